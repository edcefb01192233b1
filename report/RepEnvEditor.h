// The editor of report variables ("user defined functions"): the variables of the local or the global
// environment in a grid, edited in place or with the expression builder, and new ones added.
#pragma once

#include "platform/controls/Forms.h"

class TButton;
class TEdit;
class TExSpeedButton;
class TGroupBox;
class TRadioButton;
class TRepEvEnvironment;
class TStringGrid;

class TRepEnvironmentEditor : public TForm
{
public:
    enum TNewEntryResult { neWaiting = 0, neOK = 1, neCancel = 2 };

    // Without Environment only the global variables can be shown; without AllowGlobal only the local ones.
    TRepEnvironmentEditor(TComponent *AOwner, TRepEvEnvironment *Environment, bool AllowGlobal);

    // The environment the grid shows now.
    TRepEvEnvironment *Shown() const;
    bool Closed() const { return FClosed; }
    TNewEntryResult NewEntryResult() const { return FNewResult; }
    // Fills the grid from the shown environment.
    void FillGrid();

    // What the buttons do.
    void AddClick();
    void NewEntryOK();
    void NewEntryCancel();
    void NewEntryBuilder();
    void EditClick();
    void CloseClick();
    // A cell's edited text arrives: a name renames, an expression replaces the variable's (not while prepared).
    void CellEdited(Integer ACol, Integer ARow, const QString &Value);

    TGroupBox *grpNewEntry = nullptr;
    TEdit *edName = nullptr;
    TEdit *edExpression = nullptr;
    TExSpeedButton *btnExpression = nullptr;
    TButton *btnNewOK = nullptr;
    TButton *btnNewCancel = nullptr;
    TGroupBox *grpAvailable = nullptr;
    TStringGrid *UDFGrid = nullptr;
    TRadioButton *rbLocal = nullptr;
    TRadioButton *rbGlobal = nullptr;
    TButton *btnClose = nullptr;
    TButton *btnDelete = nullptr;
    TButton *btnEdit = nullptr;
    TButton *btnAdd = nullptr;

protected:
    void QtCloseRequested() override;

private:
    void ShowNewEntry(bool Show);

    TRepEvEnvironment *FLocal;
    bool FClosed = false;
    TNewEntryResult FNewResult = neWaiting;
};

// Shows the editor, not modally, and handles messages until "Close" or until its window is closed or goes.
void EditEnvironment(TRepEvEnvironment *Environment, bool AllowGlobal);
