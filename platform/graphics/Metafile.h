// The metafile graphic and the canvas that records into it. A metafile holds enhanced-metafile bytes: report
// pages, the page stream, saved reports, the metafile export and the chart's clipboard copy all use them.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/EmfReader.h"

#include <QStringList>

#include <memory>

class TMetafile : public TGraphic
{
public:
    TMetafile();
    ~TMetafile() override;
    TMetafile(const TMetafile &) = delete;
    TMetafile &operator=(const TMetafile &) = delete;

    // Size in screen pixels, derived from MMWidth and MMHeight (0.01 mm) and kept in step with them.
    Integer Width() const override;
    Integer Height() const override;
    void SetWidth(Integer value) override;
    void SetHeight(Integer value) override;
    Integer MMWidth() const { return FMMWidth; }
    Integer MMHeight() const { return FMMHeight; }
    void SetMMWidth(Integer value);
    void SetMMHeight(Integer value);
    // Whether a file export should write the enhanced format; the bytes held are always enhanced.
    bool Enhanced() const { return FEnhanced; }
    void SetEnhanced(bool value);
    // The two parts of the header's description.
    QString CreatedBy() const;
    QString Description() const;

    bool Empty() const override { return !FDocument; }
    void Clear();

    // Plays the picture with its frame stretched over r.
    void Draw(TCanvas *canvas, const TRect &r) const override;

    // The whole file; raises EInvalidGraphic for anything that is not a sound enhanced metafile, and then
    // keeps the picture it had.
    void LoadFromBytes(const QByteArray &data) override;
    // An empty metafile writes no bytes.
    QByteArray SaveToBytes() const override;
    // Reads one metafile at the stream's position: exactly the bytes its header declares, so that what
    // follows (the next page of a page stream) stays in the stream.
    void LoadFromStream(TStream &stream) override;

    std::unique_ptr<TGraphic> Clone() const override;
    void Assign(const TMetafile &source);
    void Assign(TPersistent *Source) override;

    // The validated picture, nullptr when empty.
    const TEmfDocument *Document() const { return FDocument.get(); }
    // Readable records of the picture (see DecodeEmf); empty when the metafile is empty.
    QStringList Records() const;

private:
    friend class TMetafileCanvas;
    void SetDocument(std::shared_ptr<const TEmfDocument> document);

    // Pictures never change once made, so copies share them.
    std::shared_ptr<const TEmfDocument> FDocument;
    Integer FMMWidth = 0;
    Integer FMMHeight = 0;
    bool FEnhanced = true;
};

class TEmfDevice;

// Records into a metafile: drawing on it builds the picture, which the metafile receives when the canvas is
// destroyed. The metafile's size, when set, is the picture's frame; otherwise the frame follows the drawing.
class TMetafileCanvas : public TCanvas
{
public:
    // ReferenceDevice: the canvas whose resolution the picture is recorded at; nullptr for the screen.
    TMetafileCanvas(TMetafile *metafile, HDC referenceDevice);
    TMetafileCanvas(TMetafile *metafile, HDC referenceDevice, const QString &createdBy, const QString &description);
    ~TMetafileCanvas() override;
    TMetafileCanvas(const TMetafileCanvas &) = delete;
    TMetafileCanvas &operator=(const TMetafileCanvas &) = delete;

private:
    TMetafile *FMetafile;
    TEmfDevice *FEmfDevice;
};
