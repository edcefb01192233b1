// The settings dialogs of a text printable ("Text Settings") and of an expression printable ("Expression
// settings"): the text or expression, the size, the autosize, stretch and transparency flags and, for an
// expression, its format mask.
#pragma once

#include "platform/controls/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TExSpeedButton;
class TGroupBox;
class TLabel;
class TMaskEdit;

// What the dialogs show and change of a printable. Sizes are shown and typed as whole numbers.
struct TRepPrintableSettings
{
    QString Value;
    double Width = 0;
    double Height = 0;
    bool AutoSize = false;
    bool AutoStretch = false;
    bool Transparent = false;
    QString Mask;
};

class TRepLabelEditorForm : public TForm
{
public:
    explicit TRepLabelEditorForm(TComponent *AOwner);

    void Fill(const TRepPrintableSettings &Settings);
    // The settings as typed; a size left empty keeps the one the dialog was filled with.
    void Read(TRepPrintableSettings &Settings) const;

    TGroupBox *grpProperties = nullptr;
    TLabel *lblValue = nullptr;
    TEdit *Value = nullptr;
    TMaskEdit *edWidth = nullptr;
    TMaskEdit *edHeight = nullptr;
    TCheckBox *cbAutosize = nullptr;
    TCheckBox *cbStretch = nullptr;
    TCheckBox *cbTransparent = nullptr;
    TButton *btnOK = nullptr;
    TButton *btnCancel = nullptr;
};

class TRepExprEditorForm : public TRepLabelEditorForm
{
public:
    // Report: the report the printable belongs to, whose data sets the builder offers.
    TRepExprEditorForm(TComponent *AOwner, TComponent *Report);

    void Fill(const TRepPrintableSettings &Settings);
    void Read(TRepPrintableSettings &Settings) const;
    // "...": the builder on the expression; OK puts its result into the field.
    void ShowExprBuilder();

    TExSpeedButton *btnBuilder = nullptr;
    TComboBox *Mask = nullptr;

private:
    TComponent *FReport;
};

// Runs the dialog on the settings; true (and the settings changed) when confirmed with OK.
bool EditLabelSettings(TRepPrintableSettings &Settings);
bool EditExpressionSettings(TRepPrintableSettings &Settings, TComponent *Report);
