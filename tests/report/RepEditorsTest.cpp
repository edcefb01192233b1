// The expression builder, GetExpression, the variable editor and the settings dialogs of text and expression
// printables, driven as a report designer would, plus what the builder computes without a window.
#include "platform/controls/Screen.h"
#include "report/RepDesign.h"
#include "report/RepEnvEditor.h"
#include "report/RepExprBuilder.h"
#include "report/RepLabelEditor.h"
#include "report/engine/RepExprBuilderRules.h"
#include "report/engine/RepExprEnvironment.h"
#include "report/engine/RepExprLibrary.h"

#include "controls/ExCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Grids.h"
#include "platform/controls/Mask.h"
#include "platform/controls/ScrollBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WindowSystem.h"
#include "report/RepExprEditorForm.h"
#include "report/WordWrapEdit.h"
#include "report/engine/RepExpr.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace repbuilder;
using namespace controltest;

namespace {

using kbtest::WhenShown;

// Looks only at components the owner holds directly, and returns null when none has the wanted
// type. The cast also accepts classes derived from T.
template <class T> T *FindOwned(TComponent *Owner)
{
    // Counting down finds the component added last first, so a window just opened wins over an
    // older one of the same type. With no components the loop starts at -1 and ends at once.
    for (Integer i = Owner->ComponentCount() - 1; i >= 0; --i)
        if (auto *found = dynamic_cast<T *>(Owner->Components(i)))
            return found;
    return nullptr;
}

// A running builder is owned by Application, which lets a callback reach it although GetExpression
// and the dialogs never hand it out. The result is null when no builder exists.
TRepExpressionBuilder *RunningBuilder()
{
    return FindOwned<TRepExpressionBuilder>(Application);
}

// Copies the strings so that a test can compare a whole list at once, order included.
QStringList Lines(const TStrings *strings)
{
    QStringList lines;
    for (Integer i = 0; i < strings->Count(); ++i)
        lines.append(strings->Strings(i));
    return lines;
}

// Also serves to show that EditEnvironment leaves no editor behind: the result is then null.
TRepEnvironmentEditor *RunningEditor()
{
    return FindOwned<TRepEnvironmentEditor>(Application);
}

// A form holding the two data sets of the cash book's report queries.
class TDesignForm : public TForm
{
public:
    // The data sets sit at different depths on purpose: quKasseDr belongs to the form itself,
    // quText to a panel on it. A search that looks only at the form's own components therefore
    // finds just the first.
    explicit TDesignForm(TComponent *AOwner) : TForm(AOwner)
    {
        auto *kasse = new TMemoryDataSet(
            QStringLiteral("quKasseDr"),
            {{QStringLiteral("KS_Buchungstext"), ftString, 40}, {QStringLiteral("KS_Eingang"), ftCurrency}},
            {{QStringLiteral("Porto"), 12.5}});
        InsertComponent(kasse);
        auto *panel = new TPanel(this);
        panel->SetParent(this);
        auto *texts = new TMemoryDataSet(QStringLiteral("quText"), {{QStringLiteral("BT_Text"), ftString, 40}},
                                         {{QStringLiteral("Bank")}});
        // Owned by a windowed control of the form: found by the recursive search.
        panel->InsertComponent(texts);
        // Both sets are opened with their one row, so an expression that names
        // quKasseDr.KS_Eingang can be evaluated and gives 12.5.
        kasse->Open();
        texts->Open();
    }
};

} // namespace

// ---- what needs no window ----

TEST(RepExprBuilderRules, CategoriesPatternsAndArguments)
{
    EXPECT_EQ(CategoryNames(), (QStringList{"All", "Date & time", "Math & trig", "Statistical", "Database", "Logical",
                                            "Information", "Other"}));
    const TRepFunctionLibrary &library = *RepFunctionLibrary();
    struct CategoryCase
    {
        int category;
        QStringList names;
    };
    // The number is the index into CategoryNames, so 1 means "Date & time" and 5 "Logical".
    // Database has no functions and must give an empty list. Category 0 is checked apart, by its
    // size, as it follows the whole library.
    const CategoryCase categories[] = {
        {1, {"TIME", "DATE"}},
        {2, {"INT", "FRAC", "SQRT", "DIV"}},
        {3, {"SUM", "COUNT", "MAX", "MIN", "AVERAGE"}},
        {4, {}},
        {5, {"IF", "TRUE", "FALSE"}},
        {6, {"TYPEOF"}},
    };
    for (const CategoryCase &c : categories) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(FunctionsOfCategory(library, c.category), c.names);
    }
    EXPECT_EQ(FunctionsOfCategory(library, 0).size(), library.Count()) << "All lists every function";
    EXPECT_EQ(FunctionsOfCategory(library, 0).first(), QStringLiteral("IF")) << "in registration order";

    // A function's description is split at the bar: the pattern stands before it, the help text
    // after it. Without a bar, as in "TIME", the help is empty.
    const QString sum = QStringLiteral("SUM(<X>)|Sums the numeric <X>");
    EXPECT_EQ(FunctionPattern(sum), QStringLiteral("SUM(<X>)"));
    EXPECT_EQ(FunctionHelp(sum), QStringLiteral("Sums the numeric <X>"));
    EXPECT_EQ(FunctionHelp(QStringLiteral("TIME")), QString());
    // The leading digit is dropped and one letter remains for each argument, so "BVV" means three
    // argument fields.
    EXPECT_EQ(ArgumentLetters(QStringLiteral("5BVV")), QStringLiteral("BVV"));

    struct LabelCase
    {
        int number;
        char letter;
        const char *label;
    };
    // The letter picks the wording and the number is put in front of it. An unknown letter such as
    // X gives an empty label, without even the number.
    const LabelCase labels[] = {
        {1, 'N', "Argument 1 - numeric value"},
        {2, 'B', "Argument 2 - logical value"},
        {3, 'S', "Argument 3 - text Value"},
        {4, 'V', "Argument 4 - value"},
        {1, 'X', ""},
    };
    for (const LabelCase &c : labels) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(ArgumentLabel(c.number, QLatin1Char(c.letter)), QString::fromLatin1(c.label));
    }
    // Arguments are joined by commas without spaces. An empty list gives the bare name, with no
    // parentheses.
    EXPECT_EQ(FunctionCall(QStringLiteral("COPY"), {"'abc'", "1", "2"}), QStringLiteral("COPY('abc',1,2)"));
    EXPECT_EQ(FunctionCall(QStringLiteral("TIME"), {}), QStringLiteral("TIME"));
    EXPECT_EQ(OperatorText(QStringLiteral("<>")), QStringLiteral(" <> "));
    // Line breaks are removed, not replaced by a space, so "1 +" and "2" on two lines become "1
    // +2".
    EXPECT_EQ(WithoutLineBreaks(QStringLiteral("1 +\r\n2\r\n")), QStringLiteral("1 +2"));
}

TEST(RepExprBuilderRules, ValidationTexts)
{
    struct Case
    {
        const char *name;
        TRepEvResult value;
        const char *message;
    };
    // The message depends on the type of the result. A double is shown with the locale's decimal
    // comma, so 2.5 reads 2,5. An empty string takes the error form, with nothing after the colon.
    const Case cases[] = {
        {"integer", RepEvInt(7), "There are no errors. The result is : 7"},
        {"float in the locale's format", RepEvDouble(2.5), "There are no errors. The result is : 2,5"},
        {"string", RepEvString(QStringLiteral("Porto")), "There are no errors. The result is : Porto"},
        {"boolean", RepEvBool(false), "There are no errors. The result is : False"},
        {"error with its message", RepEvError(QStringLiteral("Cannot divide by 0")), "ERROR: Cannot divide by 0"},
        {"an empty string reads as an error without message", RepEvString(QString()), "ERROR: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidationMessage(c.value), QString::fromUtf8(c.message));
    }
}

TEST(RepDesign, DataSetListSearchesOwnedControlsAndForms)
{
    auto *form = new TDesignForm(nullptr);
    const auto own = DataSetList(form, false);
    EXPECT_EQ(Lines(own.get()), (QStringList{"quKasseDr", "quText"}));
    // Each entry carries its data set as the object beside the name. quKasseDr was inserted first,
    // so it is both entry 0 and component 0 of the form.
    EXPECT_EQ(own->Objects(0), form->Components(0));

    // A plain component owned by the form: only the forms' own data sets come in, and each once.
    auto *report = new TComponent(form);
    // The plain component owns no data set itself, so what is listed comes from the forms alone.
    const auto all = DataSetList(report, true);
    EXPECT_EQ(Lines(all.get()), QStringList{"quKasseDr"}) << "a form's data sets are not searched recursively";
    // Here the form is both the starting point and one of the forms searched. quKasseDr is met
    // both ways but counts once, and quText comes from the recursive part, which makes 2.
    const auto both = DataSetList(form, true);
    EXPECT_EQ(both->Count(), 2);
    // The form owns the plain component as well, so this frees both.
    form->Free();
}

// ---- the builder ----

class ExpressionBuilder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        design = new TDesignForm(nullptr);
        local.AddFunction(QStringLiteral("Netto"), QStringLiteral("100"));
        // The builder is given the address of the fixture's environment, which must outlive it. As
        // a member, local is destroyed only after TearDown has freed the builder.
        builder = new TRepExpressionBuilder(Application, design, &local);
        builder->Show();
    }
    void TearDown() override
    {
        // The builder goes first, while the form and the variables it works with still exist.
        builder->Free();
        design->Free();
        // Handles messages still waiting after the windows are gone, so that they do not run into
        // the next test.
        Application->ProcessMessages();
    }
    TWordWrapEdit *Edit() const { return builder->ExpressionEdit(); }
    // The text is set first because the selection refers to positions in the new text. A length of
    // 0 places only the cursor.
    void SetExpression(const QString &text, int selStart, int selLength)
    {
        Edit()->SetText(text);
        Edit()->SetSelStart(selStart);
        Edit()->SetSelLength(selLength);
    }

    TDesignForm *design = nullptr;
    TRepEvEnvironment local;
    TRepExpressionBuilder *builder = nullptr;
};

TEST_F(ExpressionBuilder, OperatorsGoToTheCursorInPlaceOfTheSelection)
{
    struct Case
    {
        const char *name;
        const char *text;
        int selStart, selLength;
        const char *button;
        const char *result;
        int cursor;
    };
    // The cursor ends up behind the inserted text, blanks included. In "AB" at position 1, " + "
    // adds three characters, so the cursor stands at 4; " And " adds five and gives 6. A selected
    // X is replaced, which gives the same cursor as inserting at its start.
    const Case cases[] = {
        {"at the cursor", "AB", 1, 0, "+", "A + B", 4},
        {"over the selection", "AXB", 1, 1, "*", "A * B", 4},
        {"a word operator", "a", 1, 0, "And", "a And ", 6},
        {"two characters", "", 0, 0, "<>", " <> ", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetExpression(QString::fromLatin1(c.text), c.selStart, c.selLength);
        TButton *button = builder->OperatorButton(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        button->Click();
        EXPECT_EQ(Edit()->Text(), QString::fromLatin1(c.result));
        EXPECT_EQ(Edit()->SelStart(), c.cursor);
        EXPECT_EQ(FocusedControl(), Edit()) << "the focus goes back to the expression";
    }
    builder->btnClear->Click();
    EXPECT_EQ(Edit()->Text(), QString());
}

TEST_F(ExpressionBuilder, FieldsFunctionsAndVariablesAreInserted)
{
    // A data set's field.
    SetExpression(QString(), 0, 0);
    builder->btnDataField->Click();
    EXPECT_EQ(builder->ActivePage(), TRepExpressionBuilder::pgDataField);
    EXPECT_EQ(Lines(builder->cbDataSets->Items()), (QStringList{"quKasseDr", "quText"}));
    EXPECT_EQ(Lines(builder->lbFields->Items()), (QStringList{"KS_Buchungstext", "KS_Eingang"}));
    // The second field is chosen, so that a builder which took the first one regardless would
    // fail. Data set and field are joined with a dot.
    builder->lbFields->SetItemIndex(1);
    builder->btnFieldOK->Click();
    EXPECT_EQ(builder->ActivePage(), TRepExpressionBuilder::pgMain);
    EXPECT_EQ(Edit()->Text(), QStringLiteral("quKasseDr.KS_Eingang"));

    // A function with arguments: one labelled field each, inserted as NAME(a,b,c).
    SetExpression(QString(), 0, 0);
    builder->btnFunction->Click();
    builder->lbCategories->SetItemIndex(5);
    // The index was set from code, so the test calls CategoryChosen itself; the function list,
    // pattern and help text are read after that. Index 5 is the Logical category, whose first
    // function is IF.
    builder->CategoryChosen();
    EXPECT_EQ(Lines(builder->lbFunctions->Items()), (QStringList{"IF", "TRUE", "FALSE"}));
    EXPECT_EQ(builder->lblPattern->Caption(), QStringLiteral("IF(<Exp>, <X>, <Y>)"));
    EXPECT_EQ(builder->lblHelp->Caption(),
              QStringLiteral("Returns <X> or <Y> depending on the boolean expression <Exp>"));
    builder->btnContinue->Click();
    // Stops the test here if the page did not change, since the argument fields used below belong
    // to it.
    ASSERT_EQ(builder->ActivePage(), TRepExpressionBuilder::pgParameters);
    const auto &fields = builder->ArgumentFields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].Label->Caption(), QStringLiteral("Argument 1 - logical value"));
    EXPECT_EQ(fields[1].Label->Caption(), QStringLiteral("Argument 2 - value"));
    EXPECT_EQ(fields[2].Label->Caption(), QStringLiteral("Argument 3 - value"));
    // The arguments go into the call just as typed. The builder adds no quotes, so the text
    // constants below bring their own.
    fields[0].Edit->SetText(QStringLiteral("Netto > 0"));
    fields[1].Edit->SetText(QStringLiteral("'ja'"));
    fields[2].Edit->SetText(QStringLiteral("'nein'"));
    builder->btnParametersOK->Click();
    EXPECT_EQ(Edit()->Text(), QStringLiteral("IF(Netto > 0,'ja','nein')"));

    // A function without arguments goes in by its name alone; Cancel on a page inserts nothing.
    SetExpression(QString(), 0, 0);
    builder->btnFunction->Click();
    builder->lbCategories->SetItemIndex(1);
    builder->CategoryChosen();
    // TIME is the first function of category 1 and takes no arguments, so Continue inserts it
    // directly and no arguments are filled in.
    builder->btnContinue->Click();
    EXPECT_EQ(Edit()->Text(), QStringLiteral("TIME"));
    builder->btnFunction->Click();
    builder->btnFunctionCancel->Click();
    EXPECT_EQ(builder->PageResult(TRepExpressionBuilder::pgFunction), TRepExpressionBuilder::prCancel);
    EXPECT_EQ(Edit()->Text(), QStringLiteral("TIME"));

    // Variables: the local ones first, then the global ones; the value shown is the variable's expression.
    SetExpression(QString(), 0, 0);
    builder->btnVariable->Click();
    const QStringList variables = Lines(builder->lbVariables->Items());
    // The global variables are not listed one by one here; the test needs only NETTO and at least
    // three more names.
    ASSERT_GE(variables.size(), 4);
    EXPECT_EQ(variables.first(), QStringLiteral("NETTO"));
    EXPECT_TRUE(variables.contains(QStringLiteral("APPNAME")));
    // The first variable is already selected when the page opens, so its expression shows without
    // a click.
    EXPECT_EQ(builder->lblVariableValue->Caption(), QStringLiteral("100"));
    builder->btnVariableOK->Click();
    // The name goes in as the environment holds it, in upper case, although it was added as
    // "Netto".
    EXPECT_EQ(Edit()->Text(), QStringLiteral("NETTO"));
}

TEST_F(ExpressionBuilder, ValidationShowsTheValueOrTheError)
{
    struct Case
    {
        const char *name;
        const char *expression;
        const char *message;
    };
    // The expressions are evaluated for real: the multiplication comes first, so 1 + 2 * 3 gives
    // 7, and Netto with 100 plus the field with 12.5 gives 112,5. The empty string is valid as an
    // expression but still gets the error form of the message.
    const Case cases[] = {
        {"a trailing operator is no number", "1 +", "ERROR: Illegal character in numeric contant \"1 +\""},
        {"arithmetic", "1 + 2 * 3", "There are no errors. The result is : 7"},
        {"a local variable and a field", "Netto + quKasseDr.KS_Eingang", "There are no errors. The result is : 112,5"},
        {"an empty string", "''", "ERROR: "},
        {"line breaks typed into the edit are no part of it", "1 +\r\n1", "There are no errors. The result is : 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected message is registered before the click, because the message is shown while
        // Click is still running.
        kbtest::Dialogs().ExpectShowMessage(QString::fromUtf8(c.message));
        SetExpression(QString::fromLatin1(c.expression), 0, 0);
        builder->btnValidate->Click();
    }
    // This matters beyond the builder: an environment left prepared refuses new expressions in the
    // variable editor.
    EXPECT_FALSE(local.Prepared()) << "the variables are released after the test";
}

TEST(GetExpression, OkGivesTheTextWithoutLineBreaksCancelGivesNothing)
{
    QString expression = QStringLiteral("1 +");
    // The callback is set up before the call, because GetExpression returns only when the builder
    // has been closed. Everything done in the window must therefore happen inside the callback.
    WhenShown([] {
        TRepExpressionBuilder *builder = RunningBuilder();
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(builder->Heading(), QStringLiteral("Betrag"));
        // The length 3 is the whole of "1 +", so typing at once replaces the old expression.
        EXPECT_EQ(builder->ExpressionEdit()->SelLength(), 3) << "the expression starts selected";
        builder->ExpressionEdit()->SetText(QStringLiteral("1 +\r\n2"));
        builder->btnOK->Click();
    });
    EXPECT_TRUE(GetExpression(QStringLiteral("Betrag"), expression, nullptr, nullptr, nullptr));
    EXPECT_EQ(expression, QStringLiteral("1 +2"));

    WhenShown([] {
        TRepExpressionBuilder *builder = RunningBuilder();
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(builder->Heading(), QStringLiteral("Enter expression:")) << "no caption keeps the heading";
        builder->ExpressionEdit()->SetText(QStringLiteral("2"));
        builder->btnCancel->Click();
    });
    EXPECT_FALSE(GetExpression(QString(), expression, nullptr, nullptr, nullptr));
    // Cancel empties the string passed in; it keeps neither the earlier "1 +2" nor the typed "2".
    // A caller that needs the old expression must hold its own copy.
    EXPECT_EQ(expression, QString());
}

// ---- the variable editor ----

class VariableEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        local.AddFunction(QStringLiteral("Netto"), QStringLiteral("100"));
        // Brutto refers to Netto, so the second expression depends on the first variable. The
        // variables have indexes 0 and 1 in the environment but rows 1 and 2 in the grid, below
        // the heading row.
        local.AddFunction(QStringLiteral("Brutto"), QStringLiteral("Netto * 1.16"));
        editor = new TRepEnvironmentEditor(Application, &local, true);
        editor->Show();
    }
    void TearDown() override
    {
        // The editor works on local through a pointer, so it is freed here, before the fixture's
        // members are destroyed.
        editor->Free();
        Application->ProcessMessages();
    }
    QStringList Row(Integer row) const { return {editor->UDFGrid->Cells(0, row), editor->UDFGrid->Cells(1, row)}; }
    // Types Text into a grid cell and ends the edit with Enter.
    void EditCell(Integer col, Integer row, const QString &text)
    {
        editor->UDFGrid->SetFocus();
        editor->UDFGrid->SetRow(row);
        editor->UDFGrid->SetCol(col);
        // F2 opens the cell's own editor, so the row and column must be set before it. The text is
        // then put into that editor and Enter hands it to the grid, the path a typed change takes.
        TypeKey(editor->UDFGrid, Qt::Key_F2);
        ASSERT_TRUE(editor->UDFGrid->EditorMode());
        editor->UDFGrid->InplaceEditor()->SetText(text);
        TypeKey(editor->UDFGrid->InplaceEditor(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }

    TRepEvEnvironment local;
    TRepEnvironmentEditor *editor = nullptr;
};

TEST_F(VariableEditor, ShowsAddsRenamesAndEditsVariables)
{
    EXPECT_EQ(Row(0), (QStringList{"Name", "Expression"}));
    EXPECT_EQ(Row(1), (QStringList{"NETTO", "100"}));
    EXPECT_EQ(Row(2), (QStringList{"BRUTTO", "Netto * 1.16"}));

    // Add: the new-entry page replaces the grid until OK or Cancel.
    editor->btnAdd->Click();
    EXPECT_TRUE(editor->grpNewEntry->Visible());
    EXPECT_FALSE(editor->grpAvailable->Visible());
    editor->edName->SetText(QStringLiteral("Steuer"));
    editor->edExpression->SetText(QStringLiteral("Brutto - Netto"));
    editor->btnNewOK->Click();
    EXPECT_EQ(editor->NewEntryResult(), TRepEnvironmentEditor::neOK);
    EXPECT_TRUE(editor->grpAvailable->Visible());
    // Only the name is turned to upper case; the expression keeps its spelling.
    EXPECT_EQ(Row(3), (QStringList{"STEUER", "Brutto - Netto"}));
    editor->btnAdd->Click();
    editor->edName->SetText(QStringLiteral("Verworfen"));
    editor->btnNewCancel->Click();
    // Netto, Brutto and Steuer make three. The cancelled entry had a name by then, yet did not
    // reach the environment.
    EXPECT_EQ(local.Count(), 3);

    // A new entry without a name is refused with a beep.
    int beeps = 0;
    // The handler refers to the local counter, so it is taken back before the counter goes out of
    // scope.
    SetBeepHandler([&] { ++beeps; });
    editor->btnAdd->Click();
    // No name is typed before OK. The refusal also shows that the page opens empty again, since
    // the name of the cancelled entry would otherwise have been accepted.
    editor->btnNewOK->Click();
    SetBeepHandler(nullptr);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(editor->grpNewEntry->Visible());
    // A refused entry leaves the page open, so it has to be cancelled before the grid can be used
    // again.
    editor->btnNewCancel->Click();

    // Editing a name renames (upper-cased); editing an expression gives the variable a new one.
    EditCell(0, 1, QStringLiteral("Net"));
    EXPECT_EQ(local.Name(0), QStringLiteral("NET"));
    EXPECT_EQ(Row(1), (QStringList{"NET", "100"}));
    EditCell(1, 1, QStringLiteral("250"));
    EXPECT_EQ(local.Expression(0), QStringLiteral("250"));
    // The value is read from a freshly prepared environment; with the old compiled expression it
    // would still be 100.
    local.Prepare();
    EXPECT_EQ(local.GetVariableValue(QStringLiteral("NET")).IntResult, 250) << "compiled anew";
    // Needed before the next change, because expressions cannot be edited while the environment is
    // prepared.
    local.Unprepare();

    // While the variables are in use an expression cell goes back to the old text.
    local.Prepare();
    // Row 2 is variable 1. Both the cell and the environment are checked, since the cell's text
    // was changed first and has to be put back.
    EditCell(1, 2, QStringLiteral("0"));
    EXPECT_EQ(Row(2), (QStringList{"BRUTTO", "Netto * 1.16"}));
    EXPECT_EQ(local.Expression(1), QStringLiteral("Netto * 1.16"));
    local.Unprepare();

    // The global variables instead of the local ones.
    editor->rbGlobal->SetChecked(true);
    EXPECT_EQ(editor->Shown(), RepGlobalEnvironment());
    // The extra row is the heading.
    EXPECT_EQ(editor->UDFGrid->RowCount(), RepGlobalEnvironment()->Count() + 1);
    editor->btnDelete->Click();
    EXPECT_EQ(RepGlobalEnvironment()->Count(), editor->UDFGrid->RowCount() - 1) << "Delete does nothing";
}

TEST_F(VariableEditor, EditRunsTheBuilderInsideTheEditor)
{
    // Edit works on the grid's current row, here BRUTTO.
    editor->UDFGrid->SetRow(2);
    WhenShown([this] {
        TRepExpressionBuilder *builder = RunningBuilder();
        ASSERT_NE(builder, nullptr);
        ASSERT_NE(builder->Client(), nullptr);
        // The builder's client area is moved into the editor while the builder's own window stays
        // hidden. The builder object is still owned by Application, so RunningBuilder finds it as
        // usual.
        EXPECT_EQ(GetParentForm(builder->Client()), editor) << "the builder shows inside the editor";
        EXPECT_FALSE(builder->Visible());
        EXPECT_EQ(builder->Heading(), QStringLiteral("BRUTTO"));
        EXPECT_EQ(builder->ExpressionEdit()->Text(), QStringLiteral("Netto * 1.16"));
        kbtest::SaveScreenshot(editor, QStringLiteral("report_builder_in_variable_editor"));
        builder->ExpressionEdit()->SetText(QStringLiteral("Netto * 1.19"));
        builder->btnOK->Click();
    });
    editor->btnEdit->Click();
    // OK must reach both the environment and the grid row.
    EXPECT_EQ(local.Expression(1), QStringLiteral("Netto * 1.19"));
    EXPECT_EQ(Row(2), (QStringList{"BRUTTO", "Netto * 1.19"}));

    // Closing the editor's window while the builder runs in it ends the builder as cancelled.
    WhenShown([this] { editor->Close(); });
    editor->btnEdit->Click();
    EXPECT_EQ(local.Expression(1), QStringLiteral("Netto * 1.19"));
}

TEST(EditEnvironment, RunsUntilCloseOrTheWindowCloses)
{
    TRepEvEnvironment local;
    local.AddFunction(QStringLiteral("Netto"), QStringLiteral("100"));
    // EditEnvironment runs until the editor is closed, so the callback has to be in place
    // beforehand, and it must end with something that closes the window.
    WhenShown([] {
        TRepEnvironmentEditor *editor = RunningEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->Visible());
        EXPECT_TRUE(editor->rbLocal->Checked());
        EXPECT_FALSE(editor->rbGlobal->Enabled()) << "global editing not allowed";
        kbtest::SaveScreenshot(editor, QStringLiteral("report_variable_editor"));
        editor->btnClose->Click();
    });
    EditEnvironment(&local, false);
    // Null means the editor was freed, not just hidden, since a hidden one would still be among
    // Application's components.
    EXPECT_EQ(RunningEditor(), nullptr) << "the editor is gone";

    WhenShown([] {
        TRepEnvironmentEditor *editor = RunningEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->rbLocal->Enabled()) << "no local environment";
        EXPECT_TRUE(editor->rbGlobal->Checked());
        editor->Close();
    });
    // Without a local environment the editor starts on the global variables. This run ends by
    // closing the window instead of pressing the button, and cleans up in the same way.
    EditEnvironment(nullptr, true);
    EXPECT_EQ(RunningEditor(), nullptr);
}

// ---- the settings dialogs ----

TEST(PrintableSettings, FilledFromAndReadBackIntoThePrintable)
{
    TRepPrintableSettings settings{
        QStringLiteral("quKasseDr.KS_Eingang"), 250, 45.6, true, false, true, QStringLiteral("#,##0.00")};
    auto *form = new TRepExprEditorForm(nullptr, nullptr);
    form->Fill(settings);
    EXPECT_EQ(form->Caption(), QStringLiteral("Expression settings"));
    EXPECT_EQ(form->Value->Text(), QStringLiteral("quKasseDr.KS_Eingang"));
    EXPECT_EQ(form->edWidth->Text().trimmed(), QStringLiteral("250"));
    // The field shows whole numbers, so a height of 45.6 appears as 46.
    EXPECT_EQ(form->edHeight->Text().trimmed(), QStringLiteral("46"));
    EXPECT_EQ(form->Mask->Text(), QStringLiteral("#,##0.00"));
    kbtest::SaveScreenshot(form, QStringLiteral("report_expression_settings"));

    form->edWidth->SetText(QStringLiteral("300"));
    form->edHeight->SetText(QString());
    form->cbStretch->SetChecked(true);
    form->Mask->SetText(QStringLiteral("0.0"));
    // Read changes an existing record, so it starts from a copy of the settings. An emptied field
    // leaves the value already there, which is why the height stays at the exact 45.6 and does not
    // become the 46 that was displayed.
    TRepPrintableSettings read = settings;
    form->Read(read);
    EXPECT_EQ(read.Width, 300);
    EXPECT_EQ(read.Height, 45.6) << "an emptied size keeps the printable's";
    EXPECT_TRUE(read.AutoStretch);
    EXPECT_EQ(read.Mask, QStringLiteral("0.0"));
    // The form was created without an owner, so the test frees it.
    form->Free();

    auto *labelForm = new TRepLabelEditorForm(nullptr);
    labelForm->Fill({QStringLiteral("Kassenbuch"), 400, 50, false, false, false, QString()});
    EXPECT_EQ(labelForm->Caption(), QStringLiteral("Text Settings"));
    EXPECT_EQ(labelForm->lblValue->Caption(), QStringLiteral("Text"));
    kbtest::SaveScreenshot(labelForm, QStringLiteral("report_text_settings"));
    labelForm->Free();

    // OK writes, Cancel leaves the settings alone.
    TRepPrintableSettings label{QStringLiteral("Seite"), 100, 20, false, false, false, QString()};
    WhenShown([] {
        // This dialog is found as the active form. The cast gives null if some other window is in
        // front, and the check below then ends the callback.
        auto *dialog = dynamic_cast<TRepLabelEditorForm *>(Screen->ActiveForm());
        ASSERT_NE(dialog, nullptr);
        dialog->Value->SetText(QStringLiteral("Blatt"));
        dialog->btnCancel->Click();
    });
    // "Blatt" was typed before Cancel, so the unchanged "Seite" shows that edits stay in the
    // dialog until OK.
    EXPECT_FALSE(EditLabelSettings(label));
    EXPECT_EQ(label.Value, QStringLiteral("Seite"));
    WhenShown([] {
        auto *dialog = dynamic_cast<TRepLabelEditorForm *>(Screen->ActiveForm());
        ASSERT_NE(dialog, nullptr);
        dialog->Value->SetText(QStringLiteral("Blatt"));
        dialog->btnOK->Click();
    });
    EXPECT_TRUE(EditLabelSettings(label));
    EXPECT_EQ(label.Value, QStringLiteral("Blatt"));
}

TEST(PrintableSettings, TheBuilderFillsTheExpressionFieldOnlyOnOk)
{
    auto *form = new TRepExprEditorForm(nullptr, nullptr);
    form->Value->SetText(QStringLiteral("1"));
    WhenShown([] {
        TRepExpressionBuilder *builder = RunningBuilder();
        ASSERT_NE(builder, nullptr);
        kbtest::SaveScreenshot(builder, QStringLiteral("report_expression_wizard"));
        builder->ExpressionEdit()->SetText(QStringLiteral("2"));
        builder->btnCancel->Click();
    });
    // Returns only after the builder has closed, so the field can be checked right away.
    form->ShowExprBuilder();
    // The string given to GetExpression is emptied on Cancel; the field must not follow it.
    EXPECT_EQ(form->Value->Text(), QStringLiteral("1")) << "cancelling leaves the field as it was";
    WhenShown([] {
        TRepExpressionBuilder *builder = RunningBuilder();
        ASSERT_NE(builder, nullptr);
        builder->ExpressionEdit()->SetText(QStringLiteral("1 + 1"));
        builder->btnOK->Click();
    });
    form->ShowExprBuilder();
    // The same steps with OK replace the whole field, and the expression is taken over as text,
    // not as its value 2.
    EXPECT_EQ(form->Value->Text(), QStringLiteral("1 + 1"));
    form->Free();
}
