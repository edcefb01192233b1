// The expression language: operators, precedence, coercions, constants, names, fields and error values.
#include "report/engine/RepExpr.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "report/engine/RepDataSetList.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepExprEnvironment.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/report/engine/ExprTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kbtest::describe;
using kbtest::ExprCase;

// One booking and one booking text, named as the cash-book reports name their queries.
class RepExprFixture : public ::testing::Test
{
protected:
    // Both data sets have a field KS_BelegNr, with 7 in one and 99 in the other, so the value read
    // tells which data set was asked.
    void SetUp() override
    {
        // One row with a column for each kind of field the expressions read. Values belong to the
        // fields by position, so a new field needs its value at the same place in the row.
        kasse =
            std::make_unique<TMemoryDataSet>(QStringLiteral("quKasseDr"),
                                             std::vector<TFieldDef>{{QStringLiteral("KS_Buchungstext"), ftString, 255},
                                                                    {QStringLiteral("KS_Eingang"), ftCurrency},
                                                                    {QStringLiteral("KS_BelegNr"), ftInteger},
                                                                    {QStringLiteral("KS_MwstProz"), ftFloat},
                                                                    {QStringLiteral("KS_MonFlag"), ftBoolean},
                                                                    {QStringLiteral("KS_Datum"), ftDate},
                                                                    {QStringLiteral("KS_Tag"), ftSmallint},
                                                                    {QStringLiteral("KS_LfdNr"), ftAutoInc}},
                                             std::vector<QVariantList>{{QStringLiteral("Anfangsbestand"), 1250.5, 7,
                                                                        16.0, true, EncodeDate(1999, 9, 14), 14, 31}});
        texts = std::make_unique<TMemoryDataSet>(QStringLiteral("quText"),
                                                 std::vector<TFieldDef>{{QStringLiteral("BT_Text"), ftString, 120},
                                                                        {QStringLiteral("KS_BelegNr"), ftInteger}},
                                                 std::vector<QVariantList>{{QStringLiteral("Porto"), 99}});
        // Opened here so that both cursors stand on their single record when a test reads a field.
        kasse->Open();
        texts->Open();
        // The order is part of the tests: a field named without its data set is taken from the
        // first one that has it, so KS_BelegNr alone gives 7.
        dataSets = {kasse.get(), texts.get()};
        // Done once for the fixture. Tests that need other data sets change the contents of
        // dataSets and prepare afterwards.
        evaluator.SetDataSets(&dataSets);
    }

    // Recompiles on each call and leaves the evaluator prepared. A test that wants to read one
    // compiled expression several times calls Prepare and Value itself.
    QString evaluate(const QString &expression)
    {
        evaluator.Prepare(expression);
        return describe(evaluator.Value());
    }

    // Runs the whole table on the fixture's one evaluator, so a case also shows that the one
    // before it, often an error, has left nothing behind.
    void checkTable(const ExprCase *cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(cases[i].name);
            // The expression is added to the failure message because the case name alone does not
            // show what was evaluated.
            EXPECT_EQ(evaluate(QString::fromUtf8(cases[i].expression)), QString::fromUtf8(cases[i].expected))
                << cases[i].expression;
        }
    }

    std::unique_ptr<TMemoryDataSet> kasse;
    std::unique_ptr<TMemoryDataSet> texts;
    TRepDataSetList dataSets;
    // Declared last and so destroyed first, while the list and the data sets it refers to still
    // exist.
    TRepEvaluator evaluator;
};

// Several cases are chosen so that a wrong grouping gives another number: 8 / 2 * 4 is 16 from
// left to right but 1 if the product came first, and 10 - 2 + 3 would be 5 instead of 11. With a
// boolean beside a number both become text, so 1 < TRUE compares "1" with "True" by character
// code. On integers, and/or work on bits: 3 is 011 and 5 is 101, which gives 001 and 111.
const ExprCase kOperatorCases[] = {
    {"multiplication before addition", "1 + 2 * 3", "int 7"},
    {"brackets first", "(1 + 2) * 3", "int 9"},
    {"minus then plus runs left to right", "10 - 2 + 3", "int 11"},
    {"two minus run left to right", "10 - 2 - 3", "int 5"},
    {"division then multiplication runs left to right", "8 / 2 * 4", "float 16"},
    {"two divisions run left to right", "8 / 2 / 4", "float 1"},
    {"integer division gives a float", "7 / 2", "float 3.5"},
    {"even integer division stays a float", "6 / 3", "float 2"},
    {"leading minus", "-3 + 5", "int 2"},
    {"leading plus", "+3", "int 3"},
    {"minus before brackets", "-(2 + 3)", "int -5"},
    {"comparison binds last", "1 + 2 = 3", "bool true"},
    {"integer beside float", "1 + 2.5", "float 3.5"},
    {"float product", "1.5 * 2", "float 3"},
    {"float equality is exact", "0.1 + 0.2 = 0.3", "bool false"},
    {"integer and float compare numerically", "3 > 2.5", "bool true"},
    {"less or equal", "2 <= 2", "bool true"},
    {"greater or equal", "2 >= 3", "bool false"},
    {"unequal integers", "2 <> 2", "bool false"},
    {"string concatenation", "'ab' + 'cd'", "string abcd"},
    {"string order by character codes", "'a' < 'b'", "bool true"},
    {"string equality is case-sensitive", "'A' = 'a'", "bool false"},
    {"string unequal", "'a' <> 'A'", "bool true"},
    {"string order is not by length", "'b' > 'abc'", "bool true"},
    {"string greater or equal", "'abc' >= 'abd'", "bool false"},
    {"quoted operators are text", "'1+2' + '=3'", "string 1+2=3"},
    {"number beside string becomes text", "1 + 'x'", "string 1x"},
    {"boolean beside number becomes text", "TRUE + 1", "string True1"},
    {"boolean beside number compares as text", "1 < TRUE", "bool true"},
    {"boolean beside string compares as text", "TRUE = 'True'", "bool true"},
    {"float beside string in the locale's format", "2.5 + ' EUR'", "string 2,5 EUR"},
    {"booleans equal", "TRUE = FALSE", "bool false"},
    {"booleans unequal", "TRUE <> FALSE", "bool true"},
    {"logical or", "TRUE or FALSE", "bool true"},
    {"logical and", "TRUE and FALSE", "bool false"},
    {"word operators in any case", "TRUE AnD TRUE", "bool true"},
    {"bitwise and of integers", "3 and 5", "int 1"},
    {"bitwise or of integers", "3 or 5", "int 7"},
    {"not of a comparison", "NOT (1 = 1)", "bool false"},
    {"not without blank", "not(1 = 2)", "bool true"},
    {"not of a constant", "not TRUE", "bool false"},
    {"compared conditions", "(1 = 1) and (2 < 3)", "bool true"},
    {"integer constant at the top of the range", "2147483647", "int 2147483647"},
    {"integer constant beyond the range is a float", "2147483648", "float 2147483648"},
    {"exponent makes a float", "1E5", "float 100000"},
    {"decimal point whatever the locale", "1.25", "float 1.25"},
    {"empty expression is one blank", "", "string  "},
    {"blanks around operands", "  2   *   3  ", "int 6"},
};

TEST_F(RepExprFixture, OperatorsPrecedenceAndCoercion)
{
    checkTable(kOperatorCases, std::size(kOperatorCases));
}

// Errors are ordinary values here, and their messages are compared letter for letter, so a change
// of wording in the engine has to be made here too. Some messages show where the text was split:
// in 1 = 1 = TRUE the first equals sign divides it, and the rest, "1 = TRUE", begins with a digit
// and is read as a number. In 1E-5 the minus divides it, which leaves "1E" as the left operand.
const ExprCase kErrorCases[] = {
    {"boolean order", "TRUE < FALSE", "error Operator < is not compatible with boolean expressions"},
    {"boolean order named as written", "TRUE >= FALSE", "error Operator >= is not compatible with boolean expressions"},
    {"boolean sum", "TRUE + FALSE", "error Cannot add boolean expressions"},
    {"boolean difference", "TRUE - FALSE", "error Cannot subtract boolean expressions"},
    {"boolean product", "TRUE * TRUE", "error Cannot multiply boolean expressions"},
    {"boolean quotient", "TRUE / TRUE", "error Cannot divide boolean expressions"},
    {"string difference", "'a' - 'b'", "error Cannot subtract string expressions"},
    {"string product", "'a' * 'b'", "error Cannot multiply string expressions"},
    {"string quotient", "'a' / 'b'", "error Cannot divide string expressions"},
    {"float or", "1.5 or 2.5", "error Operator OR is not compatible with numeric expressions"},
    {"float and", "1.5 and 2", "error Operator AND is not compatible with numeric expressions"},
    {"string or", "'a' or 'b'", "error Operator OR is not compatible with string expressions"},
    {"string and", "'a' and 'b'", "error Operator AND is not compatible with string expressions"},
    {"integer divided by zero", "5 / 0", "error Cannot divide by 0"},
    {"float divided by zero", "5.0 / 0.0", "error Cannot divide by 0"},
    {"integer divided by float zero", "5 / 0.0", "error Cannot divide by 0"},
    {"not of a number", "NOT 5", "error Invalid use of NOT"},
    {"not replaces an error operand", "NOT FOO", "error Invalid use of NOT"},
    {"unclosed string", "'abc", "error Missing '"},
    {"lone quote", "'", "error Missing '"},
    {"unclosed bracket", "(1 + 2", "error Missing )"},
    {"unclosed name", "[Name", "error Missing ]"},
    {"stray character", "#", "error Error in expression : #"},
    {"operator without right operand", "1 +", "error Illegal character in numeric contant \"1 +\""},
    {"second decimal point, shown with the locale's separator", "1.2.3",
     "error Illegal character in numeric contant \"1,2,3\""},
    {"letters after digits", "12abc", "error Illegal character in numeric contant \"12abc\""},
    {"signed exponent is split at its sign", "1E-5", "error Illegal character in numeric contant \"1E\""},
    {"relational operators do not chain", "1 = 1 = TRUE", "error Illegal character in numeric contant \"1 = TRUE\""},
    // The operator scan sees the untrimmed text: after a blank, a minus is binary with nothing on its left.
    {"blank before a leading minus", "( -3)", "error Error in expression : "},
    {"unknown function", "FOO(1)", "error Unknown function : FOO"},
    {"unknown name", "foo", "error Unknown function : FOO"},
    {"opening bracket of a call never closed", "SUM(1", "error Unknown function : "},
    {"left error wins over right error", "(1 / 0) + FOO", "error Cannot divide by 0"},
    {"right error wins over a value", "1 + FOO", "error Unknown function : FOO"},
    {"error is not turned into text beside a string", "FOO + 'x'", "error Unknown function : FOO"},
    {"error travels through brackets and operators", "2 * (3 + 'a' * 2)", "error Cannot multiply string expressions"},
};

// Nothing is thrown for these expressions; syntax errors, unknown names and unsuitable operands
// all arrive through Value().
TEST_F(RepExprFixture, ErrorValues)
{
    checkTable(kErrorCases, std::size(kErrorCases));
}

// Field classes shrink to a few kinds: currency and float fields give floats; integer, small
// integer and auto-increment fields give integers; a date becomes text. A name with a data set is
// looked up in that one alone, so quText.KS_Eingang is unknown although quKasseDr has such a
// field. Unknown names appear in capitals in the message.
const ExprCase kFieldCases[] = {
    {"data set and field", "quKasseDr.KS_Eingang", "float 1250.5"},
    {"field alone", "KS_Eingang", "float 1250.5"},
    {"names in any case", "qukassedr.ks_eingang", "float 1250.5"},
    {"field in brackets", "[KS_Buchungstext]", "string Anfangsbestand"},
    {"first data set with the field wins", "KS_BelegNr", "int 7"},
    {"named data set is asked", "quText.KS_BelegNr", "int 99"},
    {"field of the second data set", "BT_Text", "string Porto"},
    {"small integer field", "KS_Tag", "int 14"},
    {"auto-increment field is an integer field too", "KS_LfdNr", "int 31"},
    {"float field", "KS_MwstProz", "float 16"},
    {"boolean field", "KS_MonFlag", "bool true"},
    {"date field as its plain text", "KS_Datum", "string 14.09.1999"},
    {"field in arithmetic", "KS_Eingang * 2", "float 2501"},
    {"field in a condition", "KS_MonFlag and (KS_Tag > 10)", "bool true"},
    {"field texts joined", "KS_Buchungstext + ' ' + STR(KS_BelegNr)", "string Anfangsbestand 7"},
    {"unknown data set", "quNone.KS_Eingang", "error Unknown function : QUNONE.KS_EINGANG"},
    {"unknown field of a known data set", "quText.KS_Eingang", "error Unknown function : QUTEXT.KS_EINGANG"},
};

TEST_F(RepExprFixture, FieldReferences)
{
    checkTable(kFieldCases, std::size(kFieldCases));
}

TEST_F(RepExprFixture, ConstantsUnderAFullStopLocale)
{
    // Constants are written with a full stop whatever the locale; only messages and texts follow it.
    FormatSettings.DecimalSeparator = u'.';
    // Both separators are exchanged together, so that the full stop does not serve as decimal and
    // thousands separator at once.
    FormatSettings.ThousandSeparator = u',';
    // The last two expressions also stand in the tables above, where the comma locale shows
    // "1,2,3" and "2,5 EUR". Only the texts differ, not how the constants are read.
    const ExprCase cases[] = {
        {"decimal point", "1.25 * 2", "float 2.5"},
        {"second decimal point shown as written", "1.2.3", "error Illegal character in numeric contant \"1.2.3\""},
        {"float as text", "2.5 + ' EUR'", "string 2.5 EUR"},
    };
    checkTable(cases, std::size(cases));
}

TEST_F(RepExprFixture, FieldOfAnUnknownClassGivesAnError)
{
    TMemoryDataSet odd(QStringLiteral("quOdd"), {{QStringLiteral("Blob"), ftString, 10}}, {{QStringLiteral("x")}});
    // A persistent field of the base class: no value kind belongs to it.
    TField blob(nullptr);
    // Named and attached before the data set is opened, so that the open data set works with this
    // field object for its column Blob.
    blob.SetFieldName(QStringLiteral("Blob"));
    blob.SetDataSet(&odd);
    odd.Open();
    // Added to the fixture's list, not put in its place; the expression names the data set, so the
    // order does not matter.
    dataSets.append(&odd);
    // The field is found, so the message is not the one for an unknown name. What fails is
    // choosing a kind for its value.
    EXPECT_EQ(evaluate(QStringLiteral("quOdd.Blob")), QStringLiteral("error Field Blob is of unknown type"));
    // The evaluator belongs to the fixture and outlives both locals, so it has to drop the
    // compiled expression while they exist. Closing comes next, before blob is destroyed ahead of
    // odd.
    evaluator.Unprepare();
    odd.Close();
}

TEST_F(RepExprFixture, FieldFollowsTheRecordAndSurvivesReopening)
{
    TMemoryDataSet journal(QStringLiteral("quJournal"), {{QStringLiteral("KS_Ausgang"), ftCurrency}}, {{10.0}, {2.5}});
    journal.Open();
    dataSets = {&journal};
    // Prepared once for the whole test. Going through evaluate() would compile again before each
    // reading and hide an expression that clings to an old record or field object.
    evaluator.Prepare(QStringLiteral("KS_Ausgang"));
    EXPECT_EQ(describe(evaluator.Value()), QStringLiteral("float 10"));
    journal.Next();
    // Moving the cursor is enough to change the value; the expression reads the current record at
    // the time of the call.
    EXPECT_EQ(describe(evaluator.Value()), QStringLiteral("float 2.5"));
    // Reopening makes new field objects; the compiled expression must reach the new one.
    journal.Close();
    journal.Open();
    // Reopening also returns to the first record, hence 10 again and not the 2.5 read last.
    EXPECT_EQ(describe(evaluator.Value()), QStringLiteral("float 10"));
    // The journal is a local and the evaluator is not, so the expression is released before the
    // data set goes.
    evaluator.Unprepare();
}

TEST_F(RepExprFixture, TextsAreCutTo255Characters)
{
    const QString x300(300, u'x');
    // The limit applies to a single constant: of 300 characters 255 remain, with no error.
    EXPECT_EQ(evaluate(QLatin1Char('\'') + x300 + QLatin1Char('\'')), QStringLiteral("string ") + QString(255, u'x'));
    // Neither operand exceeds the limit, only their sum of 300 does. The cut therefore has to come
    // from the concatenation, which keeps the 200 a's and the first 55 b's.
    const QString joined = QStringLiteral("'%1' + '%2'").arg(QString(200, u'a'), QString(100, u'b'));
    EXPECT_EQ(evaluate(joined), QStringLiteral("string ") + QString(200, u'a') + QString(55, u'b'));
    // A character made of two code units is kept whole or dropped whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 254 units and a pair make 256. Cutting at 255 would leave half of the pair, so the result
    // ends at 254, one short of the limit.
    const TRepEvResult cut = RepEvString(QString(254, u'a') + emoji);
    EXPECT_EQ(cut.StrResult, QString(254, u'a'));
    // Error messages obey the same limit as string values.
    EXPECT_EQ(RepEvError(QString(400, u'e')).StrResult.size(), 255);
}

TEST_F(RepExprFixture, IntegerOverflowRaises)
{
    // Each leaves the 32-bit range by another operator: one above the top, one below the bottom at
    // -2147483649, and a product of 4294967296.
    const char *overflowing[] = {"2147483647 + 1", "0 - 2147483647 - 2", "65536 * 65536"};
    for (const char *expression : overflowing) {
        SCOPED_TRACE(expression);
        // Prepare stands outside the expectation: compiling these expressions must succeed, and
        // only reading them raises.
        evaluator.Prepare(QString::fromLatin1(expression));
        EXPECT_THROW(evaluator.Value(), EIntOverflow);
    }
    // One float operand moves the whole addition to floats, where the value fits.
    EXPECT_EQ(evaluate(QStringLiteral("2147483647 + 1.0")), QStringLiteral("float 2147483648"));
    // The smallest integer is still a valid result; only going beyond it raises.
    EXPECT_EQ(evaluate(QStringLiteral("-2147483647 - 1")), QStringLiteral("int -2147483648"));
}

TEST_F(RepExprFixture, EvaluatorLifecycle)
{
    // A separate evaluator, because the fixture's one already has a data set list and the end of
    // this test is about having none.
    TRepEvaluator fresh;
    try {
        // Using an evaluator without Prepare is a mistake of the caller, not of the expression, so
        // it raises instead of giving an error value.
        fresh.Value();
        FAIL() << "an unprepared evaluator must raise";
    } catch (const ERepExprError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Evaluator not prepared"));
    }
    EXPECT_EQ(describe(fresh.Calculate(QStringLiteral("2 * 21"))), QStringLiteral("int 42"));
    // Calculate works without a Prepare before it and leaves the evaluator unprepared again.
    EXPECT_FALSE(fresh.Prepared());
    // Preparing again replaces the compiled expression.
    fresh.Prepare(QStringLiteral("1"));
    // No Unprepare in between; the value that follows must come from the second expression alone,
    // and its kind changes from integer to string.
    fresh.Prepare(QStringLiteral("'b'"));
    EXPECT_EQ(describe(fresh.Value()), QStringLiteral("string b"));
    EXPECT_FALSE(fresh.IsAggreg());
    fresh.Prepare(QStringLiteral("1 + SUM(2)"));
    // An aggregate as one operand is enough to mark the whole expression, even with a constant
    // argument and no data set.
    EXPECT_TRUE(fresh.IsAggreg());
    // Without an assigned list the evaluator makes its own, empty one.
    ASSERT_NE(fresh.DataSets(), nullptr);
    EXPECT_TRUE(fresh.DataSets()->isEmpty());
}

TEST(RepEvResultToString, EveryKind)
{
    EXPECT_EQ(RepEvResultToString(RepEvInt(-42)), QStringLiteral("-42"));
    // Floats follow the locale, here with a decimal comma, unlike constants in an expression.
    EXPECT_EQ(RepEvResultToString(RepEvDouble(2.5)), QStringLiteral("2,5"));
    // One third shows the precision: 15 digits after the comma, with no further ones from the
    // binary value.
    EXPECT_EQ(RepEvResultToString(RepEvDouble(1.0 / 3.0)), QStringLiteral("0,333333333333333"));
    EXPECT_EQ(RepEvResultToString(RepEvString(QStringLiteral("abc"))), QStringLiteral("abc"));
    EXPECT_EQ(RepEvResultToString(RepEvBool(true)), QStringLiteral("True"));
    EXPECT_EQ(RepEvResultToString(RepEvBool(false)), QStringLiteral("False"));
    try {
        // An error value has no text of its own to hand out, so converting it raises. Callers have
        // to check the kind first if an error is a possible result.
        RepEvResultToString(RepEvError(QStringLiteral("Cannot divide by 0")));
        FAIL() << "an error value has no text";
    } catch (const ERepExprError &e) {
        // The original message is kept behind a fixed prefix, so the cause remains readable in the
        // exception.
        EXPECT_EQ(e.Message(), QStringLiteral("Error in expression : Cannot divide by 0"));
    }
}

TEST_F(RepExprFixture, HostileNestingStaysAnErrorValue)
{
    // Far deeper than any report: compiling and evaluating must neither overflow the stack nor hang.
    const QString deep = QString(5000, u'(') + QStringLiteral("1") + QString(5000, u')');
    // The depth is limited by an error value, not by an exception, so a report with such an
    // expression can still show the message.
    EXPECT_EQ(evaluate(deep), QStringLiteral("error Expression too complex"));
    // A chain of 3001 ones without brackets. It checks that length alone is bounded too, not just
    // the nesting of brackets.
    QString longSum = QStringLiteral("1");
    for (int i = 0; i < 3000; ++i)
        longSum += QStringLiteral("+1");
    // Only the start is compared, which leaves open which error message a long chain gives.
    EXPECT_TRUE(evaluate(longSum).startsWith(QStringLiteral("error")));
    // The counterpart to the limit: 40 nested brackets must still evaluate, so the bound may not
    // be lowered to that depth.
    EXPECT_EQ(evaluate(QString(40, u'(') + QStringLiteral("1") + QString(40, u')')), QStringLiteral("int 1"));
}

} // namespace
