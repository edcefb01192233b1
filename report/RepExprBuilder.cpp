// The expression builder: its five pages, what each inserts into the expression, the validation, and the runs of
// GetExpression, modal or inside another window.
#include "report/RepExprBuilder.h"

#include "controls/ExCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ScrollBox.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Services.h"
#include "report/RepDesign.h"
#include "report/RepDialogControls.h"
#include "report/RepEnvEditor.h"
#include "report/WordWrapEdit.h"
#include "report/engine/RepDataSetList.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepExpr.h"
#include "report/engine/RepExprBuilderRules.h"
#include "report/engine/RepExprEnvironment.h"
#include "report/engine/RepExprLibrary.h"
#include "report/engine/RepLibrary.h"

using namespace repbuilder;
using namespace repdialog;

// Builds a report expression by letting the user type it or insert fields, functions, variables
// and operators at the cursor. The five pages lie on one panel and ShowPage displays one at a
// time; the side pages lead back to the main page, and InsertText puts what was chosen into the
// edit. FResults records how a page ended, and the main page's entry decides the outcome.
// GetExpression runs the window modally, or moves the panel into another window and waits on that
// entry. Validation calculates the text with the variables prepared for that time only.
void TWordWrapEdit::CreateParams(TCreateParams &Params)
{
    TEdit::CreateParams(Params);
    Params.Style = (Params.Style & ~Cardinal(ES_AUTOHSCROLL)) | ES_MULTILINE;
}

namespace {

// Shared by the form, the client panel and all five pages, so that the panel fills the form and
// each page the panel.
constexpr Integer BuilderWidth = 472;
constexpr Integer BuilderHeight = 300;

const char *const OperatorCaptions[] = {"+", "-", "*", "/", "=", "<", ">", "<>", "<=", ">=", "Not", "And", "Or"};

} // namespace

TRepExpressionBuilder::TRepExpressionBuilder(TComponent *AOwner, TComponent *OwnerComponent,
                                             TRepEvEnvironment *Environment)
    : TForm(AOwner), FOwnerComponent(OwnerComponent), FEnvironment(Environment)
{
    SetCaption(QStringLiteral("Expression Wizard"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(BuilderWidth);
    SetClientHeight(BuilderHeight);
    // Holds all pages so that GetExpression can move them into another window in one step. Such a
    // window may free the panel, and the notification tells the builder of it.
    FClient = Make<TPanel>(this, this, Rect(0, 0, BuilderWidth, BuilderHeight));
    FClient->SetBevelOuter(bvNone);
    FClient->FreeNotification(this);
    // The loop variable is a reference to the pointer; a copy would leave FPages unset.
    for (TPanel *&page : FPages) {
        page = Make<TPanel>(this, FClient, Rect(0, 0, BuilderWidth, BuilderHeight));
        page->SetBevelOuter(bvNone);
    }
    BuildMainPage();
    BuildDataFieldPage();
    BuildFunctionPage();
    BuildParametersPage();
    BuildVariablePage();
    // Every function is listed until a category is chosen.
    lbCategories->SetItemIndex(0);
    CategoryChosen();
    ShowPage(pgMain);
    SetActiveControl(FExpression);
}

TRepExpressionBuilder::~TRepExpressionBuilder() = default;

void TRepExpressionBuilder::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The pages went with a window the builder was shown in: whatever was typed there is gone.
    if (Operation == opRemove && AComponent == FClient) {
        FClient = nullptr;
        // An answer already given stands; only a wait is turned into a cancel, which ends the loop
        // in GetExpression.
        if (FResults[pgMain] == prWaiting)
            FResults[pgMain] = prCancel;
    }
}

void TRepExpressionBuilder::BuildMainPage()
{
    TPanel *page = FPages[pgMain];
    FHeading = MakeLabel(this, page, 8, 8, QStringLiteral("Enter expression:"));
    FExpression = Make<TWordWrapEdit>(this, page, Rect(8, 26, 464, 86));
    auto *group = Make<TGroupBox>(this, page, Rect(8, 94, 464, 228));
    group->SetCaption(QStringLiteral("Insert at cursor position"));
    btnDataField = MakeButton(this, group, Rect(10, 22, 120, 47), QStringLiteral("&Database field"),
                              [this](TObject *) { ShowDataFieldPage(); });
    btnFunction = MakeButton(this, group, Rect(10, 54, 120, 79), QStringLiteral("&Function"),
                             [this](TObject *) { ShowFunctionPage(); });
    btnVariable = MakeButton(this, group, Rect(10, 86, 120, 111), QStringLiteral("&Variable"),
                             [this](TObject *) { ShowVariablePage(); });
    Integer index = 0;
    for (const char *caption : OperatorCaptions) {
        // Seven buttons to a row: ">=" has index 9, so column 2 and row 1, which puts it at 228,
        // 54.
        const Integer column = index % 7;
        const Integer row = index / 7;
        const QString text = QString::fromLatin1(caption);
        // Each handler keeps its own copy of the text, as the loop's string is gone by the time of
        // a click.
        FOperators.push_back(MakeButton(this, group, Bounds(140 + column * 44, 22 + row * 32, 40, 25), text,
                                        [this, text](TObject *) { InsertOperator(text); }));
        ++index;
    }
    btnValidate =
        MakeButton(this, page, Rect(8, 264, 88, 289), QStringLiteral("Valida&te"), [this](TObject *) { Validate(); });
    btnClear = MakeButton(this, page, Rect(96, 264, 176, 289), QStringLiteral("&Clear"), [this](TObject *) {
        FExpression->Clear();
        if (FExpression->CanFocus())
            FExpression->SetFocus();
    });
    btnOK =
        MakeButton(this, page, Rect(304, 264, 384, 289), QStringLiteral("OK"), [this](TObject *) { EndMain(prOK); });
    btnOK->SetDefault(true);
    btnCancel = MakeButton(this, page, Rect(392, 264, 472, 289), QStringLiteral("Cancel"),
                           [this](TObject *) { EndMain(prCancel); });
    btnCancel->SetCancel(true);
}

void TRepExpressionBuilder::BuildDataFieldPage()
{
    TPanel *page = FPages[pgDataField];
    MakeLabel(this, page, 8, 8, QStringLiteral("Insert database field in expression"));
    MakeLabel(this, page, 8, 34, QStringLiteral("Select dataset"));
    cbDataSets = Make<TComboBox>(this, page, Rect(8, 52, 220, 77));
    cbDataSets->SetStyle(csDropDownList);
    cbDataSets->OnChange = [this](TObject *) { DataSetChosen(); };
    MakeLabel(this, page, 236, 34, QStringLiteral("Available fields"));
    lbFields = Make<TListBox>(this, page, Rect(236, 52, 464, 252));
    lbFields->OnDblClick = [this](TObject *) { AcceptDataField(); };
    btnFieldOK = MakeButton(this, page, Rect(304, 264, 384, 289), QStringLiteral("OK"),
                            [this](TObject *) { AcceptDataField(); });
    btnFieldCancel =
        MakeButton(this, page, Rect(392, 264, 472, 289), QStringLiteral("Cancel"), [this](TObject *) { CancelPage(); });
}

void TRepExpressionBuilder::BuildFunctionPage()
{
    TPanel *page = FPages[pgFunction];
    MakeLabel(this, page, 8, 8, QStringLiteral("Select function"));
    MakeLabel(this, page, 8, 34, QStringLiteral("Category"));
    lbCategories = Make<TListBox>(this, page, Rect(8, 52, 150, 180));
    lbCategories->Items()->SetText(CategoryNames().join(QLatin1Char('\n')));
    lbCategories->OnClick = [this](TObject *) { CategoryChosen(); };
    MakeLabel(this, page, 160, 34, QStringLiteral("Available functions"));
    lbFunctions = Make<TListBox>(this, page, Rect(160, 52, 464, 180));
    lbFunctions->OnClick = [this](TObject *) { FunctionChosen(); };
    lbFunctions->OnDblClick = [this](TObject *) { ContinueFunction(); };
    lblPattern = MakeLabel(this, page, 8, 190, QString());
    lblPattern->Font()->SetStyle({fsBold});
    lblHelp = MakeLabel(this, page, 8, 210, QString());
    // A label made by MakeLabel has a position but no set size; the help text needs a fixed box of
    // 456 by 48 to wrap in.
    lblHelp->SetAutoSize(false);
    lblHelp->SetWordWrap(true);
    lblHelp->SetBounds(8, 210, 456, 48);
    btnContinue = MakeButton(this, page, Rect(304, 264, 384, 289), QStringLiteral("Continue"),
                             [this](TObject *) { ContinueFunction(); });
    btnFunctionCancel =
        MakeButton(this, page, Rect(392, 264, 472, 289), QStringLiteral("Cancel"), [this](TObject *) { CancelPage(); });
}

void TRepExpressionBuilder::BuildParametersPage()
{
    TPanel *page = FPages[pgParameters];
    MakeLabel(this, page, 8, 8, QStringLiteral("Enter parameters for function"));
    sbArguments = Make<TScrollBox>(this, page, Rect(8, 30, 464, 252));
    btnParametersOK = MakeButton(this, page, Rect(304, 264, 384, 289), QStringLiteral("OK"),
                                 [this](TObject *) { AcceptParameters(); });
    btnParametersCancel =
        MakeButton(this, page, Rect(392, 264, 472, 289), QStringLiteral("Cancel"), [this](TObject *) { CancelPage(); });
}

void TRepExpressionBuilder::BuildVariablePage()
{
    TPanel *page = FPages[pgVariable];
    MakeLabel(this, page, 8, 8, QStringLiteral("Select variable"));
    lbVariables = Make<TListBox>(this, page, Rect(8, 30, 464, 190));
    lbVariables->OnClick = [this](TObject *) { VariableChosen(); };
    lbVariables->OnDblClick = [this](TObject *) { AcceptVariable(); };
    MakeLabel(this, page, 8, 200, QStringLiteral("Value :"));
    lblVariableValue = MakeLabel(this, page, 60, 200, QString());
    lblVariableValue->SetAutoSize(false);
    lblVariableValue->SetWordWrap(true);
    lblVariableValue->SetBounds(60, 200, 404, 48);
    btnModifyVariables = MakeButton(this, page, Rect(8, 264, 128, 289), QStringLiteral("&Modify variables"),
                                    [this](TObject *) { ModifyVariables(); });
    btnVariableOK =
        MakeButton(this, page, Rect(304, 264, 384, 289), QStringLiteral("OK"), [this](TObject *) { AcceptVariable(); });
    btnVariableCancel =
        MakeButton(this, page, Rect(392, 264, 472, 289), QStringLiteral("Cancel"), [this](TObject *) { CancelPage(); });
}

QString TRepExpressionBuilder::Heading() const
{
    return FHeading->Caption();
}

void TRepExpressionBuilder::SetHeading(const QString &Value)
{
    FHeading->SetCaption(Value);
}

// Finds a button by its exact caption, such as "<>"; an unknown one gives nullptr.
TButton *TRepExpressionBuilder::OperatorButton(const QString &Caption) const
{
    for (TButton *button : FOperators)
        if (button->Caption() == Caption)
            return button;
    return nullptr;
}

// Only the page being shown goes back to waiting; results of the others stay readable. Going back
// to pgMain therefore keeps GetExpression's loop running.
void TRepExpressionBuilder::ShowPage(TPage Page)
{
    FActivePage = Page;
    FResults[Page] = prWaiting;
    for (Integer i = 0; i < 5; ++i) {
        FPages[i]->SetVisible(i == Page);
        FPages[i]->SetEnabled(i == Page);
    }
}

// Replaces the selection, or inserts at the cursor when there is none. GetExpression selects the
// whole text at the start, so an insert made before the cursor is moved replaces it.
void TRepExpressionBuilder::InsertText(const QString &Text)
{
    FExpression->SetSelText(Text);
    if (FExpression->CanFocus())
        FExpression->SetFocus();
}

void TRepExpressionBuilder::InsertOperator(const QString &Caption)
{
    InsertText(OperatorText(Caption));
}

// Stores the outcome twice: the page result ends the embedded loop, the modal result ends
// ShowModal.
void TRepExpressionBuilder::EndMain(TPageResult Result)
{
    FResults[pgMain] = Result;
    SetModalResult(Result == prOK ? mrOk : mrCancel);
}

void TRepExpressionBuilder::QtCloseRequested()
{
    // Closing the window counts as Cancel on every page.
    if (FActivePage != pgMain)
        FResults[FActivePage] = prCancel;
    FResults[pgMain] = prCancel;
    TForm::QtCloseRequested();
}

// The result is stored first, because ShowPage changes FActivePage and would direct it to the main
// page.
void TRepExpressionBuilder::CancelPage()
{
    FResults[FActivePage] = prCancel;
    ShowPage(pgMain);
    if (FExpression->CanFocus())
        FExpression->SetFocus();
}

// The strings are names and the objects beside them the data sets, which DataSetChosen and
// Validate cast back.
std::unique_ptr<TStringList> TRepExpressionBuilder::DataSets() const
{
    return DataSetList(FOwnerComponent, true);
}

// ---- data fields ----

void TRepExpressionBuilder::ShowDataFieldPage()
{
    const auto list = DataSets();
    cbDataSets->Items()->Assign(list.get());
    // An index of -1 means no choice, and DataSetChosen then leaves the field list empty.
    cbDataSets->SetItemIndex(list->Count() > 0 ? 0 : -1);
    DataSetChosen();
    ShowPage(pgDataField);
}

void TRepExpressionBuilder::DataSetChosen()
{
    // Cleared before the early returns, so fields of an earlier data set never stay behind.
    lbFields->Items()->Clear();
    const Integer index = cbDataSets->ItemIndex();
    if (index < 0)
        return;
    auto *dataSet = dynamic_cast<TDataSet *>(cbDataSets->Items()->Objects(index));
    if (dataSet == nullptr)
        return;
    for (const QString &name : dataSet->GetFieldNames())
        lbFields->Items()->Add(name);
    if (lbFields->Items()->Count() > 0)
        lbFields->SetItemIndex(0);
}

// With data set Orders and field Total the text Orders.Total is inserted. If either choice is
// missing, the page still closes but inserts nothing.
void TRepExpressionBuilder::AcceptDataField()
{
    const Integer set = cbDataSets->ItemIndex();
    const Integer field = lbFields->ItemIndex();
    FResults[pgDataField] = prOK;
    ShowPage(pgMain);
    FResults[pgDataField] = prOK;
    if (set >= 0 && field >= 0)
        InsertText(cbDataSets->Items()->Strings(set) + QLatin1Char('.') + lbFields->Items()->Strings(field));
}

// ---- functions ----

void TRepExpressionBuilder::ShowFunctionPage()
{
    ShowPage(pgFunction);
    FunctionChosen();
}

void TRepExpressionBuilder::CategoryChosen()
{
    const Integer category = std::max<Integer>(0, lbCategories->ItemIndex());
    lbFunctions->Items()->SetText(FunctionsOfCategory(*RepFunctionLibrary(), category).join(QLatin1Char('\n')));
    lbFunctions->SetItemIndex(lbFunctions->Items()->Count() > 0 ? 0 : -1);
    // Follows the new selection, so pattern and help belong to the function now selected, or go
    // blank with an empty list.
    FunctionChosen();
}

void TRepExpressionBuilder::FunctionChosen()
{
    const Integer index = lbFunctions->ItemIndex();
    const TRepFunctionLibrary *library = RepFunctionLibrary();
    const TRepLibraryEntry *entry =
        index >= 0 ? library->GetEntry(library->IndexOf(lbFunctions->Items()->Strings(index))) : nullptr;
    lblPattern->SetCaption(entry != nullptr ? FunctionPattern(entry->Description) : QString());
    lblHelp->SetCaption(entry != nullptr ? FunctionHelp(entry->Description) : QString());
}

// Frees the three controls of each argument before the list is emptied, as the list holds the
// pointers needed for it; emptying it also keeps AcceptParameters from reading freed edits.
void TRepExpressionBuilder::ClearArguments()
{
    for (const TArgumentField &field : FArguments) {
        field.Label->Free();
        field.Edit->Free();
        field.Button->Free();
    }
    FArguments.clear();
}

// Moves on from the chosen function. One without arguments goes straight into the expression by
// its name; others get a parameter page with a label, an edit and a builder button for each
// argument.
void TRepExpressionBuilder::ContinueFunction()
{
    const Integer index = lbFunctions->ItemIndex();
    if (index < 0)
        return;
    FResults[pgFunction] = prOK;
    FChosenFunction = lbFunctions->Items()->Strings(index);
    const TRepFunctionLibrary *library = RepFunctionLibrary();
    const TRepLibraryEntry *entry = library->GetEntry(library->IndexOf(FChosenFunction));
    // One letter per argument: a string of two letters makes two fields.
    const QString letters = entry != nullptr ? ArgumentLetters(entry->Data) : QString();
    if (letters.isEmpty()) {
        ShowPage(pgMain);
        FResults[pgFunction] = prOK;
        InsertText(FChosenFunction);
        return;
    }
    ClearArguments();
    for (Integer i = 0; i < letters.size(); ++i) {
        // Fields are 48 apart: the third (i = 2) has its label at 104 and its edit at 122.
        const Integer top = 8 + i * 48;
        TArgumentField field;
        field.Label = MakeLabel(this, sbArguments, 8, top, ArgumentLabel(i + 1, letters[i]));
        field.Edit = Make<TEdit>(this, sbArguments, Bounds(8, top + 18, 380, 24));
        field.Button = Make<TExSpeedButton>(this, sbArguments, Bounds(392, top + 18, 24, 24));
        field.Button->SetCaption(QStringLiteral("..."));
        // Captures the index and not the field, because push_back may move the stored fields.
        field.Button->OnClick = [this, i](TObject *) { EditArgument(i); };
        FArguments.push_back(field);
    }
    ShowPage(pgParameters);
    // An empty letter string has returned above, so there is a first field.
    if (FArguments.front().Edit->CanFocus())
        FArguments.front().Edit->SetFocus();
}

// Runs a second builder, modally, for one argument, so nested calls can be built level by level.
// Index 1 gives the heading "Enter 2. parameter for" and the function's name. A cancel empties
// text, so the edit is set only on true.
void TRepExpressionBuilder::EditArgument(Integer Index)
{
    if (Index < 0 || Index >= Integer(FArguments.size()))
        return;
    QString text = FArguments[std::size_t(Index)].Edit->Text();
    const QString caption = QStringLiteral("Enter %1. parameter for %2").arg(Index + 1).arg(FChosenFunction);
    if (GetExpression(caption, text, FOwnerComponent, FEnvironment, nullptr))
        FArguments[std::size_t(Index)].Edit->SetText(text);
}

// Reads the edits in argument order, blank ones included, and returns to the main page before
// inserting so that its edit can take the focus.
void TRepExpressionBuilder::AcceptParameters()
{
    QStringList arguments;
    for (const TArgumentField &field : FArguments)
        arguments.append(field.Edit->Text());
    ShowPage(pgMain);
    FResults[pgParameters] = prOK;
    InsertText(FunctionCall(FChosenFunction, arguments));
}

// ---- variables ----

void TRepExpressionBuilder::ShowVariablePage()
{
    // Local names come first, then global ones; a name known to both appears twice.
    lbVariables->Items()->Clear();
    if (FEnvironment != nullptr)
        for (int i = 0; i < FEnvironment->Count(); ++i)
            lbVariables->Items()->Add(FEnvironment->Name(i));
    const TRepEvEnvironment *global = RepGlobalEnvironment();
    for (int i = 0; i < global->Count(); ++i)
        lbVariables->Items()->Add(global->Name(i));
    lbVariables->SetItemIndex(lbVariables->Items()->Count() > 0 ? 0 : -1);
    VariableChosen();
    ShowPage(pgVariable);
}

void TRepExpressionBuilder::VariableChosen()
{
    const Integer index = lbVariables->ItemIndex();
    QString value;
    if (index >= 0) {
        const QString name = lbVariables->Items()->Strings(index);
        // The local environment is asked first, so a name held by both shows its local expression.
        const int local = FEnvironment != nullptr ? FEnvironment->IndexOf(name) : -1;
        if (local >= 0) {
            value = FEnvironment->Expression(local);
        } else {
            const TRepEvEnvironment *global = RepGlobalEnvironment();
            const int found = global->IndexOf(name);
            if (found >= 0)
                value = global->Expression(found);
        }
    }
    lblVariableValue->SetCaption(value);
}

void TRepExpressionBuilder::AcceptVariable()
{
    const Integer index = lbVariables->ItemIndex();
    ShowPage(pgMain);
    FResults[pgVariable] = prOK;
    if (index >= 0)
        InsertText(lbVariables->Items()->Strings(index));
}

void TRepExpressionBuilder::ModifyVariables()
{
    // Returns once the editor has gone; the list is then built anew, since names may have changed,
    // and the first one is selected.
    EditEnvironment(FEnvironment, true);
    ShowVariablePage();
}

// ---- validation ----

void TRepExpressionBuilder::Validate()
{
    // Both environments are prepared only for the calculation. The global one goes first and is
    // unprepared last, so it is ready for the whole time that the local one is.
    TRepEvEnvironment *global = RepGlobalEnvironment();
    global->Prepare();
    if (FEnvironment != nullptr)
        FEnvironment->Prepare();
    TRepEvResult value;
    {
        // The block makes the evaluator go before Unprepare runs, because its compiled expression
        // can point to environment variables it doesn't own. The data set list is declared before
        // the evaluator and so outlives it.
        const auto list = DataSets();
        TRepDataSetList dataSets;
        for (Integer i = 0; i < list->Count(); ++i)
            if (auto *dataSet = dynamic_cast<TDataSet *>(list->Objects(i)))
                dataSets.append(dataSet);
        TRepEvaluator evaluator;
        evaluator.SetDataSets(&dataSets);
        evaluator.SetEnvironment(FEnvironment);
        // An exception becomes an error value, so the environments are still unprepared and the
        // user sees the message.
        try {
            value = evaluator.Calculate(WithoutLineBreaks(FExpression->Text()));
        } catch (const Exception &e) {
            value = RepEvError(e.Message());
        }
    }
    if (FEnvironment != nullptr)
        FEnvironment->Unprepare();
    global->Unprepare();
    ShowMessage(ValidationMessage(value));
}

// ---- running it ----

bool GetExpression(const QString &Caption, QString &Expression, TComponent *Owner, TRepEvEnvironment *Environment,
                   TWinControl *ParentControl)
{
    // Owned by Application, while Owner only serves to find the data sets.
    auto *builder = new TRepExpressionBuilder(Application, Owner, Environment);
    // Frees the builder on every way out, exceptions included.
    struct FreeBuilder
    {
        TRepExpressionBuilder *builder;
        ~FreeBuilder() { builder->Free(); }
    } freeBuilder{builder};
    if (!Caption.isEmpty())
        builder->SetHeading(Caption);
    builder->ExpressionEdit()->SetText(Expression);
    // The selection lives in the edit's window.
    builder->ExpressionEdit()->HandleNeeded();
    builder->ExpressionEdit()->SelectAll();

    bool ok = false;
    if (ParentControl != nullptr) {
        // The builder's pages take the place of the window's own controls until a button ends them.
        TPanel *client = builder->Client();
        // Only the panel moves; the builder's own window isn't shown in this mode, but its
        // handlers go on serving the buttons.
        client->SetParent(ParentControl);
        client->SetBounds(0, 0, client->Width(), client->Height());
        client->BringToFront();
        if (builder->ExpressionEdit()->CanFocus())
            builder->ExpressionEdit()->SetFocus();
        builder->ExpressionEdit()->SelectAll();
        // Waits for messages until a button ends the builder, its window goes or closes, or the program ends.
        const auto windowShows = [builder] {
            const TCustomForm *form = builder->Client() != nullptr ? GetParentForm(builder->Client()) : nullptr;
            return form != nullptr && form->Visible();
        };
        while (builder->PageResult(TRepExpressionBuilder::pgMain) == TRepExpressionBuilder::prWaiting &&
               windowShows() && !Application->Terminated())
            Application->HandleMessage();
        // Without the panel the edit is gone too, so even an OK can't be honoured.
        ok = builder->PageResult(TRepExpressionBuilder::pgMain) == TRepExpressionBuilder::prOK &&
             builder->Client() != nullptr;
        // Given back so that the panel no longer depends on the other window when the builder is
        // freed.
        if (builder->Client() != nullptr)
            builder->Client()->SetParent(builder);
    } else {
        ok = builder->ShowModal() == mrOk &&
             builder->PageResult(TRepExpressionBuilder::pgMain) == TRepExpressionBuilder::prOK;
    }
    // A cancel hands back an empty string, not the old text, so callers have to test the result
    // before using it. Line breaks from the multi-line edit are taken out on success.
    Expression = ok ? WithoutLineBreaks(builder->ExpressionEdit()->Text()) : QString();
    return ok;
}
