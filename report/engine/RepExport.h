// The export-filter interface: a report generated once more into a filter receives the run's start and end, each
// page's start and end and every text a printable prints.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "report/engine/SaveFileStream.h"

#include <memory>

class TRepPrinter;

class TRepExportFilter : public TObject
{
public:
    explicit TRepExportFilter(const QString &FileName);
    // A filter that was not finished drops its half-written file: the old file stays.
    ~TRepExportFilter() override;

    virtual QString Description() const { return QStringLiteral("Abstract non-working export filter"); }
    virtual QString Extension() const { return QString(); }
    virtual QString FilterName() const { return QStringLiteral("Abstract filter"); }
    virtual QString Vendor() const { return QStringLiteral("Orvia Kontoria"); }
    // True: the report does not break pages by the space left.
    virtual bool Streaming() const { return false; }
    // Paper size in 0.1 mm; the font is the report's.
    virtual void Start(Integer PaperWidth, Integer PaperHeight, TFont *Font);
    virtual void EndPage() {}
    // Completes the file: only now does it take the place of an older one.
    virtual void Finish();
    virtual void NewPage() {}
    // One text of a printable at X, Y in 0.1 mm from the page's top left corner.
    virtual void TextOut(Extended X, Extended Y, TFont *Font, TColor BackgroundColor, TAlignment Alignment,
                         const QString &Text);

    bool Active() const { return FActive; }
    const QString &FileName() const { return FFileName; }
    TObject *Owner() const { return FOwner; }
    void SetOwner(TObject *Value) { FOwner = Value; }
    TRepPrinter *RepPrinter() const { return FRepPrinter.get(); }
    // The filter holds the printer object as long as it lives, as the preview does: the metafile export reads its
    // pages when the run finishes, whatever the preview did meanwhile.
    void SetRepPrinter(std::shared_ptr<TRepPrinter> Value) { FRepPrinter = std::move(Value); }

protected:
    // The file the filter writes, made on first use under a temporary name; Finish commits it.
    TStream *Target();

private:
    std::shared_ptr<TRepPrinter> FRepPrinter;
    bool FActive = false;
    QString FFileName;
    TObject *FOwner = nullptr;
    std::unique_ptr<TSaveFileStream> FTarget;
};
