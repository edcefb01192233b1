// The built-in functions, the aggregates over a record sequence, and the variables of the environments.
#include "report/engine/RepDataSetList.h"
#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvElementFunction.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepExpr.h"
#include "report/engine/RepExprEnvironment.h"
#include "report/engine/RepExprLibrary.h"
#include "report/engine/RepLibrary.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/report/engine/ExprTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using kbtest::describe;
using kbtest::ExprCase;

// Each check evaluates expression text and compares the text describe() makes of the result, such
// as "int 42" or "error Conversion error", with the expected one. Plain functions go through
// calculate() with a throwaway evaluator. Aggregates are prepared, stepped once per record with
// DoAggregate and then read with Value. Environment tests add variables, prepare the environment,
// and then compile expressions that look those variables up. Evaluators, environments and data set
// lists refer to one another by pointer, so the release order matters: first the evaluator, then
// the environment, then the data sets.
QString calculate(const QString &expression)
{
    // A new evaluator per call keeps the cases independent of each other. It gets neither data
    // sets nor a report environment, so expressions passed here can't use fields or report
    // variables.
    TRepEvaluator evaluator;
    // The description holds the kind as well as the value, so a function that returns "float 4"
    // where "int 4" is due fails the comparison.
    return describe(evaluator.Calculate(expression));
}

// The test clock stands at 15.03.1999 10:00:00; German settings.
const ExprCase kFunctionCases[] = {
    {"IF true", "IF(1 = 1, 'a', 'b')", "string a"},
    {"IF false", "IF(1 = 2, 'a', 'b')", "string b"},
    {"IF with a number as condition", "IF(1, 'a', 'b')", "error Wrong arguments for IF"},
    {"IF with two arguments", "IF(TRUE, 'a')", "error Wrong arguments for IF"},
    {"IF with an error as condition", "IF(1 / 0 = 1, 'a', 'b')", "error Wrong arguments for IF"},
    {"IF passes over an error in the branch not taken", "IF(TRUE, 1, 1 / 0)", "int 1"},
    {"STR of an integer", "STR(42)", "string 42"},
    {"STR of a float in the locale's format", "STR(2.5)", "string 2,5"},
    {"STR of a boolean", "STR(TRUE)", "string True"},
    {"STR of a string", "STR('x')", "error Conversion error"},
    {"STR of an error", "STR(1 / 0)", "error Conversion error"},
    {"STR with two arguments", "STR(1, 2)", "error Conversion error"},
    {"UPPER folds umlauts", "UPPER('äpfel')", "string ÄPFEL"},
    {"LOWER folds umlauts", "LOWER('ÄPFEL Öl')", "string äpfel öl"},
    {"UPPER of a number", "UPPER(1)", "error Wrong arguments for UPPER"},
    {"UPPER with two arguments", "UPPER('a', 'b')", "error Missing argument for UPPER"},
    {"LOWER without argument", "LOWER()", "error Missing argument for LOWER"},
    {"PRETTY", "PRETTY('hELLO wORLD')", "string Hello world"},
    {"PRETTY of an empty string", "PRETTY('')", "string "},
    {"PRETTY keeps the message of an error argument", "PRETTY(1 / 0)", "error Cannot divide by 0"},
    {"TIME in the long time format", "TIME", "string 10:00:00"},
    {"TIME with empty brackets", "TIME()", "string 10:00:00"},
    {"DATE in the short date format", "DATE", "string 15.03.1999"},
    {"DATE with an argument", "DATE(1)", "error Wrong arguments for DATE"},
    {"COPY from position 0 counts as 1", "COPY('abcdef', 0, 3)", "string abc"},
    {"COPY beyond the end", "COPY('abcdef', 5, 10)", "string ef"},
    {"COPY inside", "COPY('abcdef', 2, 3)", "string bcd"},
    {"COPY past the end", "COPY('abcdef', 7, 1)", "string "},
    {"COPY with a negative length", "COPY('abcdef', 2, 0 - 1)", "string "},
    {"COPY keeps commas inside the string", "COPY('a,b,c', 3, 3)", "string b,c"},
    // A character of two code units counts as two positions but is never cut.
    {"COPY takes a two-unit character whole", "COPY('a😀b', 2, 2)", "string 😀"},
    {"COPY starting inside a character moves on", "COPY('a😀b', 3, 2)", "string b"},
    {"COPY ending inside a character stops before it", "COPY('a😀b', 1, 2)", "string a"},
    {"COPY with a float position", "COPY('abcdef', 2.0, 3)", "error Wrong arguments for COPY"},
    {"COPY with two arguments", "COPY('abcdef', 2)", "error Wrong arguments for COPY"},
    {"TRUE", "TRUE", "bool true"},
    {"FALSE with empty brackets", "FALSE()", "bool false"},
    {"TRUE with an argument", "TRUE(1)", "error Too many arguments"},
    {"INT of a negative float goes toward zero", "INT(-2.7)", "int -2"},
    {"INT of an integer", "INT(5)", "int 5"},
    {"INT at the bottom of the range", "INT(-2147483648.9)", "int -2147483648"},
    {"INT of a string", "INT('5')", "error Wrong arguments for INT"},
    {"FRAC keeps the sign", "FRAC(-2.75)", "float -0.75"},
    {"FRAC of an integer", "FRAC(3)", "float 0"},
    {"FRAC of a string", "FRAC('x')", "error Wrong arguments for FRAC"},
    {"SQRT of an integer", "SQRT(16)", "float 4"},
    {"SQRT of a float", "SQRT(2.25)", "float 1.5"},
    {"SQRT of a negative number", "SQRT(-1)", "error Invalid argument to SQRT function"},
    {"SQRT of a string", "SQRT('x')", "error Invalid argument to SQRT function"},
    {"DIV rounds a half to even upwards", "DIV(7.5, 2)", "int 4"},
    {"DIV rounds a half to even downwards", "DIV(6.5, 2)", "int 3"},
    {"DIV truncates toward zero", "DIV(-7, 2)", "int -3"},
    {"DIV by zero", "DIV(7, 0)", "error Division by Zero"},
    {"DIV by a float that rounds to zero", "DIV(7, 0.4)", "error Division by Zero"},
    {"DIV with one argument", "DIV(7)", "error Wrong arguments for DIV"},
    {"DIV of a string", "DIV('7', 2)", "error Wrong arguments for DIV"},
    {"TYPEOF integer", "TYPEOF(1)", "string INTEGER"},
    {"TYPEOF float", "TYPEOF(1.0)", "string FLOAT"},
    {"TYPEOF string", "TYPEOF('a')", "string STRING"},
    {"TYPEOF boolean", "TYPEOF(1 < 2)", "string BOOLEAN"},
    {"TYPEOF error", "TYPEOF(1 / 0)", "string ERROR"},
    {"TYPEOF with two arguments", "TYPEOF(1, 2)", "error Wrong arguments for TypeOf"},
    {"a trailing comma belongs to the last argument", "TYPEOF(1,)", "string ERROR"},
    {"FORMATNUMERIC with grouping", "FORMATNUMERIC('#,0.00', 1234.5)", "string 1.234,50"},
    {"FORMATNUMERIC of an integer", "FORMATNUMERIC('000', 7)", "string 007"},
    {"FORMATNUMERIC without a mask", "FORMATNUMERIC(1, 2)", "error Wrong arguments for FORMATNUMERIC"},
    {"COUNT with an argument", "COUNT(1)", "error COUNT - Too many arguments"},
    {"function names in any case", "upper('x') + Str(1)", "string X1"},
    {"nested calls", "UPPER(COPY('abc', 2, 5))", "string BC"},
    {"a blank before the bracket is part of the name", "STR (1)", "error Unknown function : STR "},
};

// Bad arguments come back as error values, not exceptions, so good and bad cases can share one
// table and one comparison.
TEST(RepExprFunctions, EveryFunctionWithGoodAndBadArguments)
{
    // The expectations in the loop are non-fatal, so one wrong function does not hide the cases
    // after it.
    for (const ExprCase &c : kFunctionCases) {
        SCOPED_TRACE(c.name);
        // The table holds umlauts and an emoji, so both texts have to be decoded as UTF-8. Read as
        // Latin-1, the four bytes of the emoji would become four code units instead of two, and
        // the positions in the COPY cases would no longer fit.
        EXPECT_EQ(calculate(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected)) << c.expression;
    }
}

// A result outside the 32-bit range is thrown, unlike a wrong argument, which gives an error
// value. INT(2147483648.0) is one above the top. DIV(2147483647.5, 1) gets there by rounding its
// operand, as the half goes to the even 2147483648. The last case divides -2147483648 by -1, and
// 2147483648 has no integer either.
TEST(RepExprFunctions, OutOfRangeIntegersRaiseOverflow)
{
    // An infinity and a NaN have no integer either.
    const char *overflowing[] = {
        "INT(3000000000.0)",    "INT(2147483648.0)",  "INT(1E308 * 10 - 1E308 * 10)",  "DIV(3000000000.0, 1)",
        "DIV(2147483647.5, 1)", "DIV(1E308 * 10, 1)", "DIV(0 - 2147483647 - 1, 0 - 1)"};
    for (const char *expression : overflowing) {
        SCOPED_TRACE(expression);
        // The exception leaves calculate() and destroys its evaluator on the way, so the next
        // expression starts with a new one.
        EXPECT_THROW(calculate(QString::fromLatin1(expression)), EIntOverflow);
    }
}

// Three records, walked as the report walks its detail band: one aggregate step per record.
class RepExprAggregates : public ::testing::Test
{
protected:
    // The rows are unsorted in Betrag and Text, so MIN and MAX can't pass by keeping the first or
    // the last record throughout: the smallest Betrag and Text stand in the second row, the
    // largest Betrag in the first.
    void SetUp() override
    {
        // Expected totals follow from these rows: Nr gives 1 + 2 + 3 = 6, Betrag gives 10.5 + 2 +
        // 7 = 19.5 with an average of 6.5, and the rows whose Flag is true give 1 + 3 = 4.
        // Changing a row means changing kAggregateCases.
        data = std::make_unique<TMemoryDataSet>(QStringLiteral("quKasse"),
                                                std::vector<TFieldDef>{{QStringLiteral("Betrag"), ftCurrency},
                                                                       {QStringLiteral("Nr"), ftInteger},
                                                                       {QStringLiteral("Text"), ftString, 20},
                                                                       {QStringLiteral("Flag"), ftBoolean}},
                                                std::vector<QVariantList>{{10.5, 1, QStringLiteral("b"), true},
                                                                          {2.0, 2, QStringLiteral("a"), false},
                                                                          {7.0, 3, QStringLiteral("c"), true}});
        data->Open();
        // The list holds a plain pointer; ownership stays with data.
        dataSets = {data.get()};
    }

    // The list is handed over before the expression is compiled, so that names such as Nr have
    // data sets to be looked up in. A test that wants other data sets changes dataSets before
    // calling this.
    void prepare(TRepEvaluator &evaluator, const QString &expression)
    {
        evaluator.SetDataSets(&dataSets);
        evaluator.Prepare(expression);
    }

    // Takes one aggregate step per record and leaves the data set at its end. First() rewinds it,
    // so a second walk over the same data covers the same three records again.
    void walk(TRepEvaluator &evaluator)
    {
        // The step comes before Next() because the aggregate's argument is read from the record
        // the cursor stands on.
        for (data->First(); !data->Eof(); data->Next())
            evaluator.DoAggregate();
    }

    // Declared before dataSets and therefore destroyed after it, so the list does not outlive the
    // data set it points to.
    std::unique_ptr<TMemoryDataSet> data;
    // Evaluators receive the address of this list. In these tests they are locals of the test body
    // and are gone before the fixture is.
    TRepDataSetList dataSets;
};

// One expression with its value at two moments: with no record counted yet, and after one walk
// over the three records.
struct AggregateCase
{
    const char *name;
    // Decoded as Latin-1, like the two expected texts, so entries have to stay within ASCII.
    const char *expression;
    // The value after Prepare and again after Reset. Its kind counts too: AVERAGE starts as a
    // float, while SUM, MIN, MAX and COUNT start as an integer, even over texts or booleans.
    const char *before;
    // The value after three steps. SUM(IF(Nr = 2, 0.5, Nr)) runs through 1, 1.5 and 4.5, so it
    // changes from integer to float at the second record and stays a float when the integer 3 is
    // added.
    const char *after;
};

// Cases with wrong arguments or unsuitable kinds still begin at 0, because the argument is first
// judged in an aggregate step. What surrounds an aggregate is worked out on reading: SUM(Nr) +
// COUNT gives 6 + 3 = 9, and STR(SUM(Nr)) turns the current total into text.
const AggregateCase kAggregateCases[] = {
    {"SUM of integers", "SUM(Nr)", "int 0", "int 6"},
    {"SUM of currency", "SUM(Betrag)", "int 0", "float 19.5"},
    {"SUM of a product", "SUM(Nr * 2)", "int 0", "int 12"},
    {"SUM of a condition", "SUM(IF(Flag, Nr, 0))", "int 0", "int 4"},
    {"SUM goes on as a float once a float arrives", "SUM(IF(Nr = 2, 0.5, Nr))", "int 0", "float 4.5"},
    {"SUM of texts", "SUM(Text)", "int 0", "error Cannot add string expressions"},
    {"SUM of booleans", "SUM(Flag)", "int 0", "error Cannot add boolean expressions"},
    {"SUM with two arguments", "SUM(Nr, 1)", "int 0", "error Wrong arguments for SUM"},
    {"AVERAGE of integers", "AVERAGE(Nr)", "float 0", "float 2"},
    {"AVERAGE of currency", "AVERAGE(Betrag)", "float 0", "float 6.5"},
    {"AVERAGE of texts", "AVERAGE(Text)", "float 0", "error Cannot add string expressions"},
    {"AVERAGE with two arguments", "AVERAGE(Nr, 1)", "float 0", "error Wrong arguments for AVERAGE"},
    {"MAX of integers", "MAX(Nr)", "int 0", "int 3"},
    {"MIN of currency", "MIN(Betrag)", "int 0", "float 2"},
    {"MAX of texts", "MAX(Text)", "int 0", "string c"},
    {"MIN of texts", "MIN(Text)", "int 0", "string a"},
    {"MIN of booleans", "MIN(Flag)", "int 0", "bool false"},
    {"MAX of booleans", "MAX(Flag)", "int 0", "bool true"},
    {"MAX with two arguments", "MAX(Nr, 1)", "int 0", "error Wrong arguments for MAX"},
    {"COUNT", "COUNT", "int 0", "int 3"},
    {"two aggregates in one expression", "SUM(Nr) + COUNT", "int 0", "int 9"},
    {"aggregate inside a function", "STR(SUM(Nr))", "string 0", "string 6"},
};

// Takes each case through prepare, read, walk, read twice, reset and walk again, which is the life
// of an aggregate in a band that is printed for several groups.
TEST_F(RepExprAggregates, SequencesWithReset)
{
    for (const AggregateCase &c : kAggregateCases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop so that no total is carried from one case to the next.
        TRepEvaluator evaluator;
        prepare(evaluator, QString::fromLatin1(c.expression));
        // The whole expression counts as an aggregate even when the aggregate is buried in it, as
        // in STR(SUM(Nr)).
        EXPECT_TRUE(evaluator.IsAggreg());
        EXPECT_EQ(describe(evaluator.Value()), QLatin1String(c.before));
        walk(evaluator);
        EXPECT_EQ(describe(evaluator.Value()), QLatin1String(c.after));
        // Reading is no step.
        EXPECT_EQ(describe(evaluator.Value()), QLatin1String(c.after));
        // Reset clears the totals but keeps the compiled expression; no Prepare follows before the
        // next walk.
        evaluator.Reset();
        EXPECT_EQ(describe(evaluator.Value()), QLatin1String(c.before));
        // After a reset the sequence starts over instead of going on.
        walk(evaluator);
        // If the old total had survived the reset, SUM(Nr) would read 12 here and COUNT would read
        // 6.
        EXPECT_EQ(describe(evaluator.Value()), QLatin1String(c.after));
    }
}

// COUNT makes the steps visible, while multiplying the sum by 0 keeps its value out of the result.
// The first step gives a count of 1 and a sum of 2147483647; the second raises the count to 2 and
// then fails on adding 1.
TEST_F(RepExprAggregates, IntegerOverflowInSumRaisesAndEndsTheStep)
{
    // The two values together are one more than the largest integer, so the overflow falls exactly
    // on the second record.
    TMemoryDataSet big(QStringLiteral("quBig"), {{QStringLiteral("Nr"), ftInteger}}, {{2147483647}, {1}});
    big.Open();
    // Points the fixture's list at a local data set. The evaluator is declared after big and so is
    // destroyed before it.
    dataSets = {&big};
    TRepEvaluator evaluator;
    // COUNT comes first in the element list, so it has counted when SUM raises.
    prepare(evaluator, QStringLiteral("COUNT + SUM(Nr) * 0"));
    // Steps are taken by hand instead of through walk(), because the second one has to be caught
    // on its own.
    evaluator.DoAggregate();
    big.Next();
    EXPECT_THROW(evaluator.DoAggregate(), EIntOverflow);
    // The failed step must not leave the evaluator counting on every later reading.
    EXPECT_EQ(describe(evaluator.Value()), QStringLiteral("int 2"));
    // An evaluator still in its stepping state would count during a reading and show 3 or more
    // here.
    EXPECT_EQ(describe(evaluator.Value()), QStringLiteral("int 2"));
    evaluator.Unprepare();
}

// The walk brings the total to 6. Preparing the same text on the same evaluator must not find that
// 6 again.
TEST_F(RepExprAggregates, PrepareStartsWithClearedState)
{
    TRepEvaluator evaluator;
    prepare(evaluator, QStringLiteral("SUM(Nr)"));
    walk(evaluator);
    // There is deliberately no Unprepare in between: Prepare alone has to discard the earlier
    // state.
    prepare(evaluator, QStringLiteral("SUM(Nr)"));
    EXPECT_EQ(describe(evaluator.Value()), QStringLiteral("int 0"));
}

// The variables of one report, as the report's constructor defines them.
class RepExprEnvironmentTest : public ::testing::Test
{
protected:
    // Defines the variables but does not prepare the environment, so that a test can add its own
    // variables first and then call functions.Prepare().
    void SetUp() override
    {
        // The starting expression decides which setter fits. "0" compiles to an integer constant,
        // which SetIntegerVariable can overwrite; a quoted text compiles to a string constant for
        // SetStringVariable.
        functions.AddFunction(QStringLiteral("PAGENUMBER"), QStringLiteral("0"));
        functions.AddFunction(QStringLiteral("COLUMNNUMBER"), QStringLiteral("0"));
        functions.AddFunction(QStringLiteral("REPORTTITLE"), QStringLiteral("''"));
        evaluator.SetEnvironment(&functions);
    }
    // The evaluator is released first, while the environment its expression was compiled against
    // is still prepared. Both calls have to bear repetition, since a test may already have made
    // them itself.
    void TearDown() override
    {
        evaluator.Unprepare();
        functions.Unprepare();
    }

    // Compiles anew on each call and leaves the evaluator prepared until the next call or
    // TearDown. Names of report variables need functions.Prepare() to have run before.
    QString evaluate(const QString &expression)
    {
        evaluator.Prepare(expression);
        return describe(evaluator.Value());
    }

    // The evaluator keeps a pointer to this environment, so it is declared first and destroyed
    // last.
    TRepEvEnvironment functions;
    TRepEvaluator evaluator;
};

// A handle is the compiled constant behind a variable. Writing through it changes what later
// readings see without compiling anything again, which is how a run can move the page number on.
TEST_F(RepExprEnvironmentTest, RunUpdatesVariablesThroughTheirHandles)
{
    EXPECT_EQ(functions.GetVariableHandle(QStringLiteral("PAGENUMBER")), nullptr) << "not compiled before Prepare";
    functions.Prepare();
    // Asked for in lower case on purpose: the look-up ignores case.
    TRepEvElement *page = functions.GetVariableHandle(QStringLiteral("pagenumber"));
    TRepEvElement *title = functions.GetVariableHandle(QStringLiteral("REPORTTITLE"));
    // Fatal checks, because the handles are written through right afterwards.
    ASSERT_NE(page, nullptr);
    ASSERT_NE(title, nullptr);
    TRepEvEnvironment::SetIntegerVariable(page, 3);
    TRepEvEnvironment::SetStringVariable(title, QStringLiteral("Kassenbuch"));
    EXPECT_EQ(evaluate(QStringLiteral("PageNumber + 1")), QStringLiteral("int 4"));
    // Square brackets enclose a name, and the name inside them is looked up regardless of case as
    // well.
    EXPECT_EQ(evaluate(QStringLiteral("[ReportTitle] + ' 1999'")), QStringLiteral("string Kassenbuch 1999"));
    EXPECT_EQ(describe(functions.GetVariableValue(QStringLiteral("PAGENUMBER"))), QStringLiteral("int 3"));
    // A string is no integer constant and the other way round: the handles stay as they are.
    TRepEvEnvironment::SetStringVariable(page, QStringLiteral("x"));
    TRepEvEnvironment::SetIntegerVariable(title, 5);
    EXPECT_EQ(describe(functions.GetVariableValue(QStringLiteral("PAGENUMBER"))), QStringLiteral("int 3"));
    EXPECT_EQ(describe(functions.GetVariableValue(QStringLiteral("REPORTTITLE"))), QStringLiteral("string Kassenbuch"));
    // Unlike the two typed setters, this one replaces the kind together with the value: the
    // integer 3 becomes the float 1.5.
    TRepEvEnvironment::SetVariableValue(page, RepEvDouble(1.5));
    EXPECT_EQ(describe(functions.GetVariableValue(QStringLiteral("PAGENUMBER"))), QStringLiteral("float 1.5"));
    // Reading an unknown variable gives an error value with the same wording as an unknown name in
    // an expression.
    EXPECT_EQ(describe(functions.GetVariableValue(QStringLiteral("NIX"))),
              QStringLiteral("error Unknown function : NIX"));
}

TEST_F(RepExprEnvironmentTest, VariablesAndTheirLookUp)
{
    // Variables are worked out on reading, not frozen at Prepare. PAGENUMBER is set to 2 only
    // afterwards, yet NETTO gives 2 * 10 = 20 and NETTO + 1 gives 21.
    functions.AddFunction(QStringLiteral("Netto"), QStringLiteral("PAGENUMBER * 10"));
    functions.AddFunction(QStringLiteral("X"), QStringLiteral("X + 1"));
    // A needs B and B needs A, so the recursion shows only after following two variables, whereas
    // X reaches itself directly.
    functions.AddFunction(QStringLiteral("A"), QStringLiteral("B"));
    functions.AddFunction(QStringLiteral("B"), QStringLiteral("A"));
    functions.AddFunction(QStringLiteral("AppName"), QStringLiteral("'Mein Bericht'"));
    // A present name keeps its expression.
    functions.AddFunction(QStringLiteral("netto"), QStringLiteral("99"));
    functions.Prepare();
    // The handle exists only once the environment is prepared, so the value can't be set earlier.
    TRepEvEnvironment::SetIntegerVariable(functions.GetVariableHandle(QStringLiteral("PAGENUMBER")), 2);
    const ExprCase cases[] = {
        {"variable built on a variable", "NETTO + 1", "int 21"},
        {"variable that reaches itself", "X", "error Recursive calls not allowed"},
        {"two variables that reach each other", "A", "error Recursive calls not allowed"},
        {"the report's variable comes before the global one", "AppName", "string Mein Bericht"},
        {"global variable", "AppStartDate", "string 15.03.1999"},
        {"global start time", "AppStartTime", "string 10:00:00"},
        {"unknown name", "Nirgends", "error Unknown function : NIRGENDS"},
    };
    // The cases share one evaluator and one environment, so the two recursion errors must not
    // spoil the look-ups that follow them.
    for (const ExprCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evaluate(QString::fromLatin1(c.expression)), QString::fromUtf8(c.expected));
    }
    // The same variable twice in one expression is no recursion.
    EXPECT_EQ(evaluate(QStringLiteral("NETTO + NETTO")), QStringLiteral("int 40"));
    functions.DeleteFunction(QStringLiteral("appname"));
    EXPECT_EQ(functions.IndexOf(QStringLiteral("APPNAME")), -1);
    // Reads back the source text, which also proves that adding "netto" with 99 did not replace
    // the first definition.
    EXPECT_EQ(functions.Expression(functions.IndexOf(QStringLiteral("Netto"))), QStringLiteral("PAGENUMBER * 10"));
}

// With PAGENUMBER at 1 the sum is one above the largest integer and raises; with 0 it is exactly
// the largest integer. The same compiled expression is read both times, so leftovers of the failed
// reading would show in the second.
TEST_F(RepExprEnvironmentTest, AnOverflowLeavesNoStateBehind)
{
    functions.AddFunction(QStringLiteral("Letzte"), QStringLiteral("2147483647 + PAGENUMBER"));
    functions.Prepare();
    TRepEvElement *page = functions.GetVariableHandle(QStringLiteral("PAGENUMBER"));
    // The overflow leaves the walk inside the variable and inside IF's argument list.
    evaluator.Prepare(QStringLiteral("IF(TRUE, LETZTE, 0)"));
    TRepEvEnvironment::SetIntegerVariable(page, 1);
    EXPECT_THROW(evaluator.Value(), EIntOverflow);
    // Neither a stale "being evaluated" mark nor IF's half-filled argument list may survive it.
    TRepEvEnvironment::SetIntegerVariable(page, 0);
    // A leftover evaluation mark would give "Recursive calls not allowed" here, and leftover
    // arguments would give IF more than the three it accepts.
    EXPECT_EQ(describe(evaluator.Value()), QStringLiteral("int 2147483647"));
}

// The data sets are given to the environment, not to the evaluator, so DOPPELT and HALB have to
// reach their fields through the environment's list.
TEST_F(RepExprEnvironmentTest, VariablesReadTheEnvironmentsDataSets)
{
    TMemoryDataSet kasse(QStringLiteral("quKasseDr"), {{QStringLiteral("KS_Eingang"), ftCurrency}}, {{100.25}});
    kasse.Open();
    TRepDataSetList dataSets{&kasse};
    functions.SetDataSets(&dataSets);
    functions.AddFunction(QStringLiteral("Doppelt"), QStringLiteral("quKasseDr.KS_Eingang * 2"));
    functions.Prepare();
    // 100.25 * 2 is 200.5, and the 25.0625 below is 100.25 / 4; both have exact binary values, so
    // comparing texts involves no rounding.
    EXPECT_EQ(evaluate(QStringLiteral("DOPPELT")), QStringLiteral("float 200.5"));
    // A variable added while prepared is compiled at once.
    functions.AddFunction(QStringLiteral("Halb"), QStringLiteral("KS_Eingang / 4"));
    EXPECT_EQ(evaluate(QStringLiteral("HALB")), QStringLiteral("float 25.0625"));
    // kasse and dataSets are locals and are gone by the time TearDown runs, so the evaluator and
    // the environment have to let go of them here, and the list pointer is cleared last.
    evaluator.Unprepare();
    functions.Unprepare();
    functions.SetDataSets(nullptr);
}

TEST(RepGlobalEnvironment, PreparedExactlyWhileAnEvaluatorIs)
{
    TRepEvEnvironment *global = RepGlobalEnvironment();
    // Holds only if earlier tests in the same process have released their evaluators, since the
    // global environment is shared by the whole program.
    ASSERT_FALSE(global->Prepared());
    ASSERT_GE(global->IndexOf(QStringLiteral("AppName")), 0);
    {
        TRepEvaluator first;
        TRepEvaluator second;
        first.Prepare(QStringLiteral("AppName"));
        // This expression uses no global variable, yet the evaluator still counts as a user of the
        // global environment.
        second.Prepare(QStringLiteral("1"));
        EXPECT_EQ(first.Value().Kind, resString);
        first.Unprepare();
        // One release must not end the preparation while the second evaluator is still prepared.
        // That one is not released by hand, so its destructor at the end of the block has to do
        // it.
        EXPECT_TRUE(global->Prepared());
    }
    // The global variables' own evaluators must not keep it prepared.
    EXPECT_FALSE(global->Prepared());
}

// After the advance of 26 hours the clock stands at 12:00 on 16.03.1999. Start values taken when
// the environment is first used would show that time instead of 10:00 on 15.03.1999.
TEST(RepGlobalEnvironment, StartTimeAndDateAreTheProgramsStartNotTheFirstReports)
{
    // In a child process, whose global environment is made by this test's first report.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child runs the test program anew for this test alone, so no
    // earlier test has made the global environment. The exit code carries the result back, because
    // a failed expectation inside the child would not reach the parent. The empty pattern accepts
    // whatever the child writes to its error output.
    EXPECT_EXIT(
        {
            // The program started at the test clock's time (10:00 on 15.03.1999); the first report comes a day
            // and two hours later.
            kbtest::Clock().Advance(26 * 60 * 60 * 1000);
            TRepEvaluator time;
            time.Prepare(QStringLiteral("AppStartTime"));
            TRepEvaluator date;
            date.Prepare(QStringLiteral("AppStartDate"));
            const bool atStart = time.Value().StrResult == u"10:00:00" && date.Value().StrResult == u"15.03.1999";
            time.Unprepare();
            date.Unprepare();
            std::_Exit(atStart ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RepFunctionLibrary, RegistryEntriesAndAddedFunctions)
{
    TRepFunctionLibrary *library = RepFunctionLibrary();
    // Found by a lower-case name, although the function is called as DIV in expressions.
    const TRepLibraryEntry *div = library->GetEntry(library->IndexOf(QStringLiteral("div")));
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(div->Description, QStringLiteral("DIV(<X>, <Y>) | Integer division of <X> by <Y>"));
    EXPECT_EQ(div->Data, QStringLiteral("2NN"));
    // Entries keep fixed positions, here 0 and 20. A built-in function inserted before either of
    // them shifts these numbers.
    EXPECT_EQ(library->GetEntry(0)->Name, QStringLiteral("IF"));
    EXPECT_EQ(library->GetEntry(20)->Name, QStringLiteral("FORMATNUMERIC"));
    // The index equal to the count is one past the last entry and gives a null pointer instead of
    // raising.
    EXPECT_EQ(library->GetEntry(library->Count()), nullptr);

    class Twice : public TRepEvElementFunction
    {
    public:
        void CalculateResult(TRepEvResult &result) override
        {
            // Called without arguments, Argument(0) is no integer, so TWICE alone takes the error
            // branch just as a text argument would.
            result = Argument(0).Kind == resInt ? RepEvInt(Argument(0).IntResult * 2) : RepEvError("Twice what?");
        }
    };
    // Filed under "Other", which no category test lists: the function stays registered for the rest of the run.
    if (library->IndexOf(QStringLiteral("TWICE")) < 0)
        RegisterRepFunction([] { return std::make_unique<Twice>(); }, QStringLiteral("Twice"),
                            QStringLiteral("TWICE(<X>)|Doubles <X>"), QStringLiteral("Test"), QStringLiteral("7N"));
    // A registered function can be used by the next evaluator at once, with no further setup: 21
    // gives 42.
    EXPECT_EQ(calculate(QStringLiteral("TWICE(21)")), QStringLiteral("int 42"));
    EXPECT_EQ(calculate(QStringLiteral("TWICE")), QStringLiteral("error Twice what?"));
}

} // namespace
