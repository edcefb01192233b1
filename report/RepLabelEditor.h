// The settings dialog of a text printable ("Text Settings"): the text, the size, and the autosize, stretch and
// transparency flags. The expression printable's dialog builds on it.
#pragma once

#include "platform/controls/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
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

// Runs the dialog on the settings; true (and the settings changed) when confirmed with OK.
bool EditLabelSettings(TRepPrintableSettings &Settings);
