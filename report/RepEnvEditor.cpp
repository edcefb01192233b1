// The variable editor: its grid of names and expressions, the new-entry page, and its own message loop.
#include "report/RepEnvEditor.h"

#include "controls/ExCtrls.h"
#include "platform/controls/Grids.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WindowSystem.h"
#include "report/RepDialogControls.h"
#include "report/RepExprBuilder.h"
#include "report/engine/RepExprEnvironment.h"

using namespace repdialog;

// Lets the user view and change the variables of one environment at a time, the local or the
// global one, in a window with its own message loop. The grid is a copy: FillGrid loads it from
// the environment that Shown picks by the radio buttons, and CellEdited writes single cells back
// at once, so closing undoes nothing. Grid row r stands for variable r - 1, because row 0 holds
// the headings. New entries use a second group laid over the first, and ShowNewEntry swaps the
// two. EditEnvironment creates the window, waits for it to close and frees it.
TRepEnvironmentEditor::TRepEnvironmentEditor(TComponent *AOwner, TRepEvEnvironment *Environment, bool AllowGlobal)
    : TForm(AOwner), FLocal(Environment)
{
    SetCaption(QStringLiteral("User Defined Functions Edtor"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(472);
    SetClientHeight(300);

    grpNewEntry = Make<TGroupBox>(this, this, Rect(8, 8, 464, 140));
    grpNewEntry->SetCaption(QStringLiteral("New entry"));
    MakeLabel(this, grpNewEntry, 10, 24, QStringLiteral("Name :"));
    edName = Make<TEdit>(this, grpNewEntry, Rect(96, 20, 300, 44));
    MakeLabel(this, grpNewEntry, 10, 56, QStringLiteral("Expression :"));
    edExpression = Make<TEdit>(this, grpNewEntry, Rect(96, 52, 412, 76));
    btnExpression = Make<TExSpeedButton>(this, grpNewEntry, Rect(418, 52, 442, 76));
    btnExpression->SetCaption(QStringLiteral("..."));
    btnExpression->OnClick = [this](TObject *) { NewEntryBuilder(); };
    btnNewOK = MakeButton(this, grpNewEntry, Rect(276, 96, 356, 121), QStringLiteral("&OK"),
                          [this](TObject *) { NewEntryOK(); });
    btnNewCancel = MakeButton(this, grpNewEntry, Rect(362, 96, 442, 121), QStringLiteral("&Cancel"),
                              [this](TObject *) { NewEntryCancel(); });
    grpNewEntry->SetVisible(false);

    grpAvailable = Make<TGroupBox>(this, this, Rect(8, 8, 464, 256));
    grpAvailable->SetCaption(QStringLiteral("Available User Defined Functions"));
    UDFGrid = Make<TStringGrid>(this, grpAvailable, Rect(10, 20, 308, 238));
    UDFGrid->SetColCount(2);
    UDFGrid->SetFixedCols(0);
    UDFGrid->SetDefaultRowHeight(20);
    UDFGrid->SetColWidths(0, 123);
    UDFGrid->SetColWidths(1, 165);
    UDFGrid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goEditing});
    UDFGrid->OnSetEditText = [this](TObject *, Integer col, Integer row, const QString &value) {
        CellEdited(col, row, value);
    };
    UDFGrid->OnDblClick = [this](TObject *) { EditClick(); };
    rbLocal = Make<TRadioButton>(this, grpAvailable, Rect(320, 24, 446, 44));
    rbLocal->SetCaption(QStringLiteral("&Local defines"));
    rbGlobal = Make<TRadioButton>(this, grpAvailable, Rect(320, 48, 446, 68));
    rbGlobal->SetCaption(QStringLiteral("&Global defines"));
    // Local is the starting choice, and the lack of a local environment overrides it. In that case
    // the global variables are shown even when AllowGlobal is false.
    rbLocal->SetChecked(true);
    rbGlobal->SetEnabled(AllowGlobal);
    if (FLocal == nullptr) {
        rbLocal->SetEnabled(false);
        rbGlobal->SetChecked(true);
    }
    // Attached after the initial choice, so setting up the buttons can't trigger a fill; the
    // constructor fills once at its end.
    rbLocal->OnClick = [this](TObject *) { FillGrid(); };
    rbGlobal->OnClick = [this](TObject *) { FillGrid(); };

    btnClose =
        MakeButton(this, this, Rect(8, 266, 88, 291), QStringLiteral("Close"), [this](TObject *) { CloseClick(); });
    btnClose->SetDefault(true);
    // Deleting a variable is offered but does nothing.
    btnDelete = MakeButton(this, this, Rect(212, 266, 292, 291), QStringLiteral("&Delete"), nullptr);
    btnEdit =
        MakeButton(this, this, Rect(298, 266, 378, 291), QStringLiteral("&Edit"), [this](TObject *) { EditClick(); });
    btnAdd =
        MakeButton(this, this, Rect(384, 266, 464, 291), QStringLiteral("&Add"), [this](TObject *) { AddClick(); });
    FillGrid();
}

// The null test keeps the result usable even if the local button is checked without a local
// environment.
TRepEvEnvironment *TRepEnvironmentEditor::Shown() const
{
    return rbLocal->Checked() && FLocal != nullptr ? FLocal : RepGlobalEnvironment();
}

void TRepEnvironmentEditor::FillGrid()
{
    const TRepEvEnvironment *environment = Shown();
    // One heading row plus one per variable, but at least two: 3 variables give 4 rows, none gives
    // 2, the second of them blank.
    UDFGrid->SetRowCount(std::max(2, environment->Count() + 1));
    UDFGrid->SetCells(0, 0, QStringLiteral("Name"));
    UDFGrid->SetCells(1, 0, QStringLiteral("Expression"));
    for (Integer row = 1; row < UDFGrid->RowCount(); ++row) {
        const bool present = row - 1 < environment->Count();
        UDFGrid->SetCells(0, row, present ? environment->Name(row - 1) : QString());
        UDFGrid->SetCells(1, row, present ? environment->Expression(row - 1) : QString());
    }
}

void TRepEnvironmentEditor::CellEdited(Integer ACol, Integer ARow, const QString &Value)
{
    TRepEvEnvironment *environment = Shown();
    const int index = ARow - 1;
    // Turns away the heading row (index -1) and the blank row of an empty environment (index 0
    // with a count of 0).
    if (index < 0 || index >= environment->Count())
        return;
    if (ACol == 0) {
        environment->RenameFunction(index, Value);
        // Read back so the cell shows the name the environment holds, whatever it made of the
        // typed one.
        UDFGrid->SetCells(0, ARow, environment->Name(index));
    } else if (environment->Prepared()) {
        // A variable in use keeps its compiled expression.
        UDFGrid->SetCells(1, ARow, environment->Expression(index));
    } else {
        environment->ReplaceExpression(index, Value);
    }
}

void TRepEnvironmentEditor::ShowNewEntry(bool Show)
{
    grpNewEntry->SetVisible(Show);
    grpAvailable->SetVisible(!Show);
    for (TButton *button : {btnClose, btnDelete, btnEdit, btnAdd})
        button->SetVisible(!Show);
    if (Show && edName->CanFocus())
        edName->SetFocus();
}

void TRepEnvironmentEditor::AddClick()
{
    FNewResult = neWaiting;
    edName->Clear();
    edExpression->Clear();
    ShowNewEntry(true);
}

// With a blank name the page stays open and FNewResult stays neWaiting. Otherwise the entry goes
// to the environment shown in the grid, and the refill makes it appear there.
void TRepEnvironmentEditor::NewEntryOK()
{
    // A variable needs a name to be called by.
    if (edName->Text().trimmed().isEmpty()) {
        MessageBeep();
        if (edName->CanFocus())
            edName->SetFocus();
        return;
    }
    FNewResult = neOK;
    Shown()->AddFunction(edName->Text().trimmed(), edExpression->Text());
    ShowNewEntry(false);
    FillGrid();
}

void TRepEnvironmentEditor::NewEntryCancel()
{
    FNewResult = neCancel;
    ShowNewEntry(false);
}

void TRepEnvironmentEditor::NewEntryBuilder()
{
    QString text = edExpression->Text();
    // GetExpression empties the text when it is cancelled, so it may be copied back only on true.
    if (GetExpression(edName->Text(), text, this, FLocal, this))
        edExpression->SetText(text);
}

void TRepEnvironmentEditor::EditClick()
{
    const Integer row = UDFGrid->Row();
    if (row - 1 < 0 || row - 1 >= Shown()->Count())
        return;
    QString text = UDFGrid->Cells(1, row);
    if (!GetExpression(UDFGrid->Cells(0, row), text, this, FLocal, this))
        return;
    UDFGrid->SetCells(1, row, text);
    // Passing the text through CellEdited applies the same rules as typing: a prepared variable
    // refuses it and the cell goes back to the stored expression.
    CellEdited(1, row, text);
}

void TRepEnvironmentEditor::CloseClick()
{
    FClosed = true;
    Close();
}

// Closing by the window frame doesn't pass through CloseClick, so the flag that ends the loop in
// EditEnvironment is set here too.
void TRepEnvironmentEditor::QtCloseRequested()
{
    FClosed = true;
    TForm::QtCloseRequested();
}

void EditEnvironment(TRepEvEnvironment *Environment, bool AllowGlobal)
{
    auto *editor = new TRepEnvironmentEditor(Application, Environment, AllowGlobal);
    // The editor may be freed by others while it shows; the guard notices.
    class TGoneWatch : public TComponent
    {
    public:
        explicit TGoneWatch(TComponent *Watched) : TComponent(nullptr) { Watched->FreeNotification(this); }
        bool Gone = false;

    protected:
        void Notification(TComponent *AComponent, TOperation Operation) override
        {
            TComponent::Notification(AComponent, Operation);
            if (Operation == opRemove)
                Gone = true;
        }
    };
    TGoneWatch watch(editor);
    editor->Show();
    // Gone is tested first because the later tests read the editor, which may no longer exist.
    while (!watch.Gone && !editor->Closed() && editor->Visible() && !Application->Terminated())
        Application->HandleMessage();
    if (!watch.Gone)
        editor->Free();
}
