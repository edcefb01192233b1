// The design-time editor of the text printables: what a design tool shows of them and the "Text Settings" dialog
// it opens on them.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "report/RepPrintableEditor.h"

#include <QString>

class TRepCustomLabel;

class TRepLabelEditor : public TRepPrintableEditor
{
public:
    explicit TRepLabelEditor(TRepPrintable *Printable) : TRepPrintableEditor(Printable) {}

    TColor Color() const override;
    TFont *Font() const override;
    QString PrintableClass() const override { return QStringLiteral("TRepLabel"); }
    // The caption.
    void Value(QString &S) const override;
    void ShortName(QString &S) const override { S = QStringLiteral("REPLABEL"); }
    void Description(QString &S) const override { S = QStringLiteral("Text Control"); }
    virtual TAlignment Alignment() const;
    virtual void SetAlignment(TAlignment Value);
    virtual void SetColor(TColor Value);
    virtual void SetFont(const TFont &Value);
    // Writes the caption.
    virtual void SetValue(const QString &S);
    // The "Text Settings" dialog; true when confirmed with OK.
    bool Edit() override;

protected:
    TRepCustomLabel *Label() const;
};
