// The design-time editors of the text and expression printables: what a design tool shows of them and the
// settings dialogs it opens on them.
#pragma once

#include "report/RepDesign.h"

class TRepCustomLabel;
class TRepExpr;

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

class TRepExprEditor : public TRepLabelEditor
{
public:
    using TRepLabelEditor::TRepLabelEditor;

    QString PrintableClass() const override { return QStringLiteral("TRepExpr"); }
    // The expression.
    void Value(QString &S) const override;
    void ShortName(QString &S) const override { S = QStringLiteral("REPEXPR"); }
    void Description(QString &S) const override { S = QStringLiteral("Expression Control"); }
    void SetValue(const QString &S) override;
    // The "Expression settings" dialog, its builder offering the data sets of the printable's report.
    bool Edit() override;

private:
    TRepExpr *Expr() const;
};
