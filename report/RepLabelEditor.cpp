// The text and expression settings dialogs.
#include "report/RepLabelEditor.h"

#include "controls/ExCtrls.h"
#include "platform/controls/Mask.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"
#include "report/RepDialogControls.h"
#include "report/RepExprBuilder.h"
#include "report/RepExprEditorForm.h"

using namespace repdialog;

namespace {

// Builds two modal dialogs that edit a caller's settings struct. The Edit functions create the
// form, copy the struct into the controls with Fill, run it, and call Read only after OK, so any
// other way out leaves the struct untouched. The expression dialog derives from the text dialog:
// it rearranges the controls the base constructor made, and its Fill and Read add the format mask
// to what the base versions transfer.
TCheckBox *MakeCheckBox(TComponent *Owner, TWinControl *Parent, const TRect &Bounds, const QString &Caption)
{
    auto *box = Make<TCheckBox>(Owner, Parent, Bounds);
    box->SetCaption(Caption);
    return box;
}

QString SizeText(double value)
{
    // Fractions are lost here: a width of 12.4 is shown as "12", and confirming the dialog then
    // stores 12.
    return IntToStr(Round(value));
}

// Blanks of the mask count for nothing; an empty field keeps the old size.
double SizeValue(const QString &text, double old)
{
    bool ok = false;
    // The conversion fails on an empty string and on a blank between digits, so "12  " gives 12,
    // while "" and "1 2" both give the old size.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : old;
}

} // namespace

TRepLabelEditorForm::TRepLabelEditorForm(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Text Settings"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(328);
    SetClientHeight(176);
    // The inputs are parented to this box and placed relative to it; only the box and the two
    // buttons sit on the form itself.
    grpProperties = Make<TGroupBox>(this, this, Rect(8, 8, 320, 136));
    grpProperties->SetCaption(QStringLiteral("Properties"));
    lblValue = MakeLabel(this, grpProperties, 10, 24, QStringLiteral("Text"));
    Value = Make<TEdit>(this, grpProperties, Rect(80, 20, 302, 44));
    MakeLabel(this, grpProperties, 10, 56, QStringLiteral("Width"));
    edWidth = Make<TMaskEdit>(this, grpProperties, Rect(80, 52, 130, 76));
    // The mask takes digits only, so no sign or decimal point can be typed, and four places limit
    // a typed size to 9999.
    edWidth->SetEditMask(QStringLiteral("9999"));
    edWidth->SetMaxLength(4);
    MakeLabel(this, grpProperties, 150, 56, QStringLiteral("Height"));
    edHeight = Make<TMaskEdit>(this, grpProperties, Rect(200, 52, 250, 76));
    edHeight->SetEditMask(QStringLiteral("9999"));
    edHeight->SetMaxLength(4);
    cbAutosize = MakeCheckBox(this, grpProperties, Rect(10, 90, 100, 110), QStringLiteral("Autosize"));
    cbStretch = MakeCheckBox(this, grpProperties, Rect(110, 90, 200, 110), QStringLiteral("Stretch"));
    cbTransparent = MakeCheckBox(this, grpProperties, Rect(210, 90, 302, 110), QStringLiteral("Transparent"));
    btnOK = Make<TButton>(this, this, Rect(152, 144, 232, 169));
    btnOK->SetCaption(QStringLiteral("OK"));
    btnOK->SetDefault(true);
    // The modal result ends ShowModal with the value the Edit functions test, so the buttons need
    // no click handlers.
    btnOK->SetModalResult(mrOk);
    btnCancel = Make<TButton>(this, this, Rect(240, 144, 320, 169));
    btnCancel->SetCaption(QStringLiteral("Cancel"));
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
}

void TRepLabelEditorForm::Fill(const TRepPrintableSettings &Settings)
{
    Value->SetText(Settings.Value);
    edWidth->SetText(SizeText(Settings.Width));
    edHeight->SetText(SizeText(Settings.Height));
    cbAutosize->SetChecked(Settings.AutoSize);
    cbStretch->SetChecked(Settings.AutoStretch);
    cbTransparent->SetChecked(Settings.Transparent);
}

void TRepLabelEditorForm::Read(TRepPrintableSettings &Settings) const
{
    Settings.Value = Value->Text();
    // The current width is passed as the fallback, so Settings must already hold valid sizes when
    // Read is called.
    Settings.Width = SizeValue(edWidth->Text(), Settings.Width);
    Settings.Height = SizeValue(edHeight->Text(), Settings.Height);
    Settings.AutoSize = cbAutosize->Checked();
    Settings.AutoStretch = cbStretch->Checked();
    Settings.Transparent = cbTransparent->Checked();
}

TRepExprEditorForm::TRepExprEditorForm(TComponent *AOwner, TComponent *Report)
    : TRepLabelEditorForm(AOwner), FReport(Report)
{
    SetCaption(QStringLiteral("Expression settings"));
    lblValue->SetCaption(QStringLiteral("Expression"));
    // The field shrinks from 80..302 to 80..274, which leaves a gap of 4 before the builder button
    // at 278.
    Value->SetWidth(Value->Width() - 28);
    btnBuilder = Make<TExSpeedButton>(this, grpProperties, Rect(278, 20, 302, 44));
    btnBuilder->SetCaption(QStringLiteral("..."));
    btnBuilder->OnClick = [this](TObject *) { ShowExprBuilder(); };
    // The format mask goes below the size; the flags and buttons move down to make room.
    SetClientHeight(ClientHeight() + 32);
    // The form, the box, the flags and the buttons must all move by the same 32: the flags go from
    // 90 to 122, below the mask row that ends at 108, and the buttons stay 8 below the box.
    grpProperties->SetHeight(grpProperties->Height() + 32);
    MakeLabel(this, grpProperties, 10, 88, QStringLiteral("Format mask"));
    Mask = Make<TComboBox>(this, grpProperties, Rect(80, 84, 302, 108));
    for (TControl *control : {static_cast<TControl *>(cbAutosize), static_cast<TControl *>(cbStretch),
                              static_cast<TControl *>(cbTransparent)})
        control->SetTop(control->Top() + 32);
    btnOK->SetTop(btnOK->Top() + 32);
    btnCancel->SetTop(btnCancel->Top() + 32);
}

void TRepExprEditorForm::Fill(const TRepPrintableSettings &Settings)
{
    TRepLabelEditorForm::Fill(Settings);
    Mask->SetText(Settings.Mask);
}

void TRepExprEditorForm::Read(TRepPrintableSettings &Settings) const
{
    TRepLabelEditorForm::Read(Settings);
    // The base Read never touches Mask, so it keeps its value when a struct goes through the plain
    // text dialog.
    Settings.Mask = Mask->Text();
}

void TRepExprEditorForm::ShowExprBuilder()
{
    // The builder works on a copy, and the field is replaced only when GetExpression returns true.
    QString text = Value->Text();
    if (GetExpression(QString(), text, FReport, nullptr, nullptr))
        Value->SetText(text);
}

bool EditLabelSettings(TRepPrintableSettings &Settings)
{
    // Created without an owner, the form is destroyed just once, when this function returns.
    TRepLabelEditorForm form(nullptr);
    form.Fill(Settings);
    if (form.ShowModal() != mrOk)
        return false;
    form.Read(Settings);
    return true;
}

bool EditExpressionSettings(TRepPrintableSettings &Settings, TComponent *Report)
{
    TRepExprEditorForm form(nullptr, Report);
    form.Fill(Settings);
    if (form.ShowModal() != mrOk)
        return false;
    form.Read(Settings);
    return true;
}
