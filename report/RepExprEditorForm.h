// The settings dialog of an expression printable ("Expression settings"): the text dialog with the expression's
// builder and its format mask.
#pragma once

#include "report/RepLabelEditor.h"

class TComboBox;
class TExSpeedButton;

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
bool EditExpressionSettings(TRepPrintableSettings &Settings, TComponent *Report);
