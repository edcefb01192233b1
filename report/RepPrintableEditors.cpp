// The label and expression editors: the printable's settings into the dialog and back.
#include "report/RepPrintableEditors.h"

#include "report/CustomReport.h"
#include "report/RepCustomLabel.h"
#include "report/RepExprEditor.h"
#include "report/RepExprEditorForm.h"
#include "report/RepExprText.h"
#include "report/RepLabelEditor.h"

namespace {

// Both editors take the same path in Edit: the text and the common label settings go into a
// TRepPrintableSettings, the dialog works on that copy, and a confirmed copy is written back to
// the control. A cancelled dialog therefore leaves the control untouched. Label and Expr cast the
// printable the base class holds, and the methods that read or write the text depend on that cast
// succeeding.
TRepPrintableSettings SettingsOf(const TRepCustomLabel &Label, const QString &Value)
{
    TRepPrintableSettings settings;
    settings.Value = Value;
    settings.Width = double(Label.Size()->Width());
    settings.Height = double(Label.Size()->Height());
    settings.AutoSize = Label.AutoSize();
    settings.AutoStretch = Label.AutoStretch();
    settings.Transparent = Label.Transparent();
    return settings;
}

void ApplySettings(TRepCustomLabel &Label, const TRepPrintableSettings &Settings)
{
    Label.Size()->SetWidth(Settings.Width);
    Label.Size()->SetHeight(Settings.Height);
    Label.SetAutoSize(Settings.AutoSize);
    Label.SetAutoStretch(Settings.AutoStretch);
    Label.SetTransparent(Settings.Transparent);
}

} // namespace

TRepCustomLabel *TRepLabelEditor::Label() const
{
    // Null when the printable is not a custom label; Value then gives an empty text, SetValue does
    // nothing and Edit returns false.
    return dynamic_cast<TRepCustomLabel *>(Printable());
}

TColor TRepLabelEditor::Color() const
{
    return Printable()->Color();
}

TFont *TRepLabelEditor::Font() const
{
    return Printable()->Font();
}

void TRepLabelEditor::Value(QString &S) const
{
    S = Label() ? Label()->Caption() : QString();
}

TAlignment TRepLabelEditor::Alignment() const
{
    return Printable()->Alignment();
}

void TRepLabelEditor::SetAlignment(TAlignment Value)
{
    Printable()->SetAlignment(Value);
}

void TRepLabelEditor::SetColor(TColor Value)
{
    Printable()->SetColor(Value);
}

void TRepLabelEditor::SetFont(const TFont &Value)
{
    // Copies the values into the printable's own font object, so the caller keeps ownership of the
    // font passed in.
    Printable()->Font()->Assign(Value);
}

void TRepLabelEditor::SetValue(const QString &S)
{
    if (TRepCustomLabel *label = Label())
        label->SetCaption(S);
}

bool TRepLabelEditor::Edit()
{
    TRepCustomLabel *label = Label();
    if (!label)
        return false;
    TRepPrintableSettings settings = SettingsOf(*label, label->Caption());
    if (!EditLabelSettings(settings))
        return false;
    // The text goes first because setting a caption lays the lines out again and can resize an
    // auto-sized label; done afterwards, that could override the width and height just applied.
    SetValue(settings.Value);
    ApplySettings(*label, settings);
    return true;
}

TRepExpr *TRepExprEditor::Expr() const
{
    return dynamic_cast<TRepExpr *>(Printable());
}

void TRepExprEditor::Value(QString &S) const
{
    S = Expr() ? Expr()->Expression() : QString();
}

void TRepExprEditor::SetValue(const QString &S)
{
    if (TRepExpr *expr = Expr())
        expr->SetExpression(S);
}

bool TRepExprEditor::Edit()
{
    TRepExpr *expr = Expr();
    if (!expr)
        return false;
    TRepPrintableSettings settings = SettingsOf(*expr, expr->Expression());
    // The mask is carried separately, since SettingsOf and ApplySettings handle only what a custom
    // label has.
    settings.Mask = expr->Mask();
    TWinControl *report = expr->Parent();
    // Climbs from the direct parent, for example a band, to the nearest enclosing report. Outside
    // a report the loop ends at null, and the dialog is given that.
    while (report && !dynamic_cast<TCustomReport *>(report))
        report = report->Parent();
    if (!EditExpressionSettings(settings, report))
        return false;
    SetValue(settings.Value);
    ApplySettings(*expr, settings);
    expr->SetMask(settings.Mask);
    return true;
}
