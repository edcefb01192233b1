// Compiling an expression text into the element list. Each level splits the text at its first operator
// outside strings, parentheses and bracketed names and emits the operator before its operands.
#include "platform/db/DataSet.h"
#include "platform/rtl/SysUtils.h"
#include "report/engine/RepDataSetList.h"
#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvElementArgumentEnd.h"
#include "report/engine/RepEvElementConstant.h"
#include "report/engine/RepEvElementDataField.h"
#include "report/engine/RepEvElementError.h"
#include "report/engine/RepEvElementNot.h"
#include "report/engine/RepEvElementOperator.h"
#include "report/engine/RepEvElementString.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepExpr.h"
#include "report/engine/RepExprEnvironment.h"
#include "report/engine/RepExprLibrary.h"

namespace {

// Deeper nesting than any report needs; it keeps a hostile text from exhausting the stack.
constexpr int MaxCompileLevel = 1000;

// Where a character of the text stands: inside a string, at which parenthesis depth, inside a bracketed name.
class Scanner
{
public:
    // Takes the characters strictly in order, one call each. Brackets and parentheses inside a
    // string are plain text, and so is a quote inside a bracketed name, so [Driver's name] does
    // not open a string.
    void Step(QChar c)
    {
        if (c == u'\'' && !FInBracket) {
            FInString = !FInString;
        } else if (!FInString) {
            if (FInBracket) {
                if (c == u']')
                    FInBracket = false;
            } else if (c == u'(') {
                ++FDepth;
            } else if (c == u')') {
                --FDepth;
            } else if (c == u'[') {
                FInBracket = true;
            }
        }
    }
    // Asked after Step, so it covers the character just taken: a closing parenthesis that returns
    // to depth 0 is already free, an opening one is not. In "(a+b)*c" the plus stands at depth 1
    // and is passed over, while the star is free.
    bool Free() const { return !FInString && !FInBracket && FDepth == 0; }

private:
    bool FInString = false;
    bool FInBracket = false;
    int FDepth = 0;
};

struct Split
{
    // A negative position means that no operator was found; Length and Op are then without
    // meaning.
    int Position = -1; // index of the operator's first character
    int Length = 0;
    TRepEvOperator Op = opEqual;
};

// An operator counts only with text on both sides: never at the first or the last character.
bool inOperatorRange(int index, int length)
{
    // Leaving out index 0 keeps a leading sign, as in "-5", from being taken for an operator
    // without a left side; CompileFactor handles it.
    return index >= 1 && index <= length - 2;
}

bool wordFollows(const QString &text, int index, QLatin1String word)
{
    return QStringView(text).mid(index).startsWith(word, Qt::CaseInsensitive);
}

// Finds the leftmost free comparison. The two-character forms are tested before the single ones,
// otherwise "<=" would split as "<" and leave "=" at the start of the right side.
Split findRelational(const QString &text)
{
    Scanner scanner;
    const int length = static_cast<int>(text.size());
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        scanner.Step(c);
        if (!scanner.Free() || !inOperatorRange(i, length))
            continue;
        const QChar next = i + 1 < length ? text.at(i + 1) : QChar();
        if (c == u'<') {
            if (next == u'>')
                return {i, 2, opUnequal};
            if (next == u'=')
                return {i, 2, opLessOrEqual};
            return {i, 1, opLess};
        }
        if (c == u'>') {
            if (next == u'=')
                return {i, 2, opGreaterOrEqual};
            return {i, 1, opGreater};
        }
        if (c == u'=')
            return {i, 1, opEqual};
    }
    return {};
}

// The operators of the additive or the multiplicative level: two characters and one word with a blank on
// each side. The right side of the second ("-", "/") is compiled with the two characters exchanged.
struct LevelOperators
{
    QChar First;
    TRepEvOperator FirstOp;
    QChar Second;
    TRepEvOperator SecondOp;
    QLatin1String Word;
    TRepEvOperator WordOp;
};

// The blank at the end of each word is part of the match, so " order" is not read as the operator
// "or".
const LevelOperators AdditiveOperators{u'+', opPlus, u'-', opMinus, QLatin1String("or "), opOr};
const LevelOperators MultiplicativeOperators{u'*', opMul, u'/', opDiv, QLatin1String("and "), opAnd};

// Operators of one level have equal rank, so the leftmost wins, whichever it is. That also means
// the text to its left holds no further operator of this level.
Split findLevelOperator(const QString &text, const LevelOperators &operators)
{
    Scanner scanner;
    const int length = static_cast<int>(text.size());
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        scanner.Step(c);
        if (!scanner.Free() || !inOperatorRange(i, length))
            continue;
        if (c == operators.First)
            return {i, 1, operators.FirstOp};
        if (c == operators.Second)
            return {i, 1, operators.SecondOp};
        // The blank before the word is the anchor, so the position is one further. The trailing
        // blank is left out of the length: "a or b" gives position 2 and length 2, and the
        // operands "a " and " b" lose their blanks in CompileFactor.
        if (c == u' ' && wordFollows(text, i + 1, operators.Word))
            return {i + 1, static_cast<int>(operators.Word.size()) - 1, operators.WordOp};
    }
    return {};
}

// The right side of a "-" or "/" is compiled again at its own level; exchanging its operators keeps the
// left-to-right meaning (a - b + c compiles as a - (b - c)).
QString exchangeOperators(const QString &text, QChar a, QChar b)
{
    // The scan reads each character before replacing it, and the exchanged ones are no quotes,
    // brackets or parentheses, so the scanner's state is unaffected.
    QString result = text;
    Scanner scanner;
    for (int i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        scanner.Step(c);
        // A parenthesised part keeps its own operators because it is a single operand here. In
        // 8/2*4 the right side 2*4 becomes 2/4, and 8/(2/4) is 16, the same as from left to right.
        if (!scanner.Free())
            continue;
        if (c == a)
            result[i] = b;
        else if (c == b)
            result[i] = a;
    }
    return result;
}

// Removes plain blanks only; tabs and line breaks stay. A text of nothing but blanks becomes
// empty.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Plain Latin letters only. A name that begins with another letter or an underscore does not reach
// CompileName and has to be written in square brackets.
bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isNumberChar(QChar c)
{
    return isDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}

// Counts one level for the lifetime of a compile call, so early returns and exceptions take it
// back too. It is created only after EnterLevel has agreed.
class LevelGuard
{
public:
    explicit LevelGuard(int &level) : FLevel(level) { ++FLevel; }
    ~LevelGuard() { --FLevel; }

private:
    int &FLevel;
};

} // namespace

// An error becomes an element in the place of the operand that failed, so compiling goes on and
// the operators already in the list still find an operand.
void TRepEvaluator::EmitError(const QString &message)
{
    FFiFo->Put(std::make_unique<TRepEvElementError>(message));
}

// Only tests; the LevelGuard of the caller does the counting. One pair of parentheses passes
// through four counted calls, so about 250 nested pairs reach the limit. A flat chain of operators
// counts as well, because each right side is compiled inside the call for its left.
bool TRepEvaluator::EnterLevel()
{
    if (FLevel < MaxCompileLevel)
        return true;
    EmitError(QStringLiteral("Expression too complex"));
    return false;
}

// The lowest rank: comparisons split the text before any other operator, so conditions joined by
// "or" or "and" need parentheses, as in (a = 1) or (b = 2). For "a+1>b" the list becomes greater,
// plus, a, 1, b.
void TRepEvaluator::CompileExpression(const QString &text)
{
    if (!EnterLevel())
        return;
    LevelGuard guard(FLevel);
    const Split split = findRelational(text);
    if (split.Position < 0) {
        CompileSimpleExpression(text);
        return;
    }
    FFiFo->Put(std::make_unique<TRepEvElementOperator>(split.Op));
    // Both sides go straight to the additive level, so one level takes a single comparison; a
    // second one has to stand in parentheses.
    CompileSimpleExpression(text.left(split.Position));
    CompileSimpleExpression(text.mid(split.Position + split.Length));
}

// One routine for both ranks: operands of the additive level are terms, those of the
// multiplicative level are factors. For 7-2+1 the list is minus, 7, minus, 2, 1, which is 7-(2-1)
// = 6.
void TRepEvaluator::CompileLevel(const QString &text, LevelKind kind)
{
    if (!EnterLevel())
        return;
    LevelGuard guard(FLevel);
    const bool additive = kind == LevelKind::Additive;
    const LevelOperators &operators = additive ? AdditiveOperators : MultiplicativeOperators;
    const auto compileOperand = [&](const QString &operand) {
        if (additive)
            CompileTerm(operand);
        else
            CompileFactor(operand);
    };
    const Split split = findLevelOperator(text, operators);
    if (split.Position < 0) {
        compileOperand(text);
        return;
    }
    FFiFo->Put(std::make_unique<TRepEvElementOperator>(split.Op));
    compileOperand(text.left(split.Position));
    QString right = text.mid(split.Position + split.Length);
    // Needed only after "-" or "/": in a + b - c the grouping a + (b - c) already has the right
    // value.
    if (split.Op == operators.SecondOp)
        right = exchangeOperators(right, operators.First, operators.Second);
    // Stays on the same level, as the right side may hold further operators of this rank, while
    // the left side cannot.
    CompileLevel(right, kind);
}

void TRepEvaluator::CompileSimpleExpression(const QString &text)
{
    CompileLevel(text, LevelKind::Additive);
}

void TRepEvaluator::CompileTerm(const QString &text)
{
    CompileLevel(text, LevelKind::Multiplicative);
}

void TRepEvaluator::CompileFactor(const QString &factor)
{
    if (!EnterLevel())
        return;
    LevelGuard guard(FLevel);
    const QString text = trimBlanks(factor);
    if (text.left(3).compare(QLatin1String("not"), Qt::CaseInsensitive) == 0) {
        FFiFo->Put(std::make_unique<TRepEvElementNot>());
        CompileSimpleExpression(text.mid(3));
        return;
    }
    // An empty operand gives null characters, which match none of the branches and end in the
    // error at the bottom.
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    const QChar last = text.isEmpty() ? QChar() : text.at(text.size() - 1);
    // A lone opening character is no closing one.
    const bool closed = text.size() >= 2;
    if (isDigit(first)) {
        CompileNumber(text);
    } else if (isLetter(first)) {
        CompileName(text);
    } else if (first == u'[') {
        // A bracketed name goes directly to the variables without the function library, so a field
        // called Date can be reached as [Date] although DATE is a function.
        if (closed && last == u']')
            EvalVariable(text.mid(1, text.size() - 2));
        else
            EmitError(QStringLiteral("Missing %1").arg(QChar(u']')));
    } else if (first == u'\'') {
        if (closed && last == u'\'')
            FFiFo->Put(std::make_unique<TRepEvElementString>(RepEvCutText(text.mid(1, text.size() - 2))));
        else
            EmitError(QStringLiteral("Missing %1").arg(QChar(u'\'')));
    } else if (first == u'(') {
        // The content starts again at the comparison level, which is how parentheses override the
        // ranks.
        if (closed && last == u')')
            CompileExpression(text.mid(1, text.size() - 2));
        else
            EmitError(QStringLiteral("Missing %1").arg(QChar(u')')));
    } else if (first == u'+') {
        // A leading plus has no effect on the value and is dropped.
        CompileFactor(text.mid(1));
    } else if (first == u'-') {
        // There is no element for negation, so -x is compiled as 0-x. In -5*3 the star has split
        // the text before, so this sees just "-5".
        CompileSimpleExpression(QStringLiteral("0-") + text.mid(1));
    } else {
        EmitError(QStringLiteral("Error in expression : %1").arg(text));
    }
}

// Expects a text that starts with a digit, which CompileFactor has checked. The first loop takes
// the digits; what stops it decides between integer, float and error: "12" ends there, "12.5" goes
// on as a float, "12a" is refused.
void TRepEvaluator::CompileNumber(const QString &text)
{
    const int length = static_cast<int>(text.size());
    int i = 0;
    while (i < length && isDigit(text.at(i)))
        ++i;
    const bool isFloat = i < length && isNumberChar(text.at(i));
    while (i < length && isNumberChar(text.at(i)))
        ++i;
    const QString illegal = QStringLiteral("Illegal character in numeric contant \"%1\"");
    if (i < length) {
        EmitError(illegal.arg(text));
        return;
    }
    if (!isFloat) {
        Integer value = 0;
        // Tried as an integer first. 3000000000 has digits only but does not fit, so it falls
        // through to the float conversion.
        if (TryStrToInt(text, value)) {
            FFiFo->Put(std::make_unique<TRepEvElementConstant>(RepEvInt(value)));
            return;
        }
        // Beyond the integer range the constant is a float.
    }
    QString converted = text;
    // Expressions are written with a point, while TryStrToFloat expects the separator of the
    // current settings; with a comma there, "1.5" has to become "1,5".
    if (FormatSettings.DecimalSeparator != u'.')
        converted.replace(u'.', FormatSettings.DecimalSeparator);
    double value = 0.0;
    // The loops above check the characters, not their arrangement, so a text like "1.2.3" is
    // rejected here.
    if (!TryStrToFloat(converted, value)) {
        EmitError(illegal.arg(converted));
        return;
    }
    FFiFo->Put(std::make_unique<TRepEvElementConstant>(RepEvDouble(value)));
}

void TRepEvaluator::CompileName(const QString &text)
{
    // Cuts at the first parenthesis and takes everything up to the closing one as the argument
    // text: "STR(5)" gives STR and "5". Commas are left to EvalFunctionExpr.
    const qsizetype open = text.indexOf(u'(');
    if (open < 0)
        EvalFunctionExpr(text, QString());
    else if (text.endsWith(u')'))
        EvalFunctionExpr(text.left(open), text.mid(open + 1, text.size() - open - 2));
    else
        EvalFunctionExpr(QString(), QString());
}

// Library functions come first, so a field or variable with the name of a function is hidden
// unless it is bracketed. A function is followed in the list by its arguments and an argument end.
void TRepEvaluator::EvalFunctionExpr(const QString &name, const QString &arguments)
{
    const QString upperName = AnsiUpperCase(name);
    TRepFunctionLibrary *library = RepFunctionLibrary();
    if (library->IndexOf(upperName) < 0) {
        // With arguments the name can only be meant as a function, so the library's error element
        // goes in and the arguments are not compiled. Without them it may still be a field or a
        // variable.
        if (!arguments.isEmpty())
            FFiFo->Put(library->GetFunction(upperName));
        else
            EvalVariable(name);
        return;
    }
    FFiFo->Put(library->GetFunction(upperName));
    QString rest = arguments;
    while (!rest.isEmpty()) {
        // A fresh scanner for each round, since the rest starts outside strings and parentheses
        // again. "Name,1,3" is cut at 4, then "1,3" at 1, and "3" ends the loop.
        Scanner scanner;
        qsizetype cut = -1;
        // The last character never separates: "F(1,)" has the single argument "1,".
        for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
            const QChar c = rest.at(i);
            scanner.Step(c);
            if (c == u',' && scanner.Free()) {
                cut = i;
                break;
            }
        }
        if (cut < 0) {
            CompileExpression(rest);
            break;
        }
        CompileExpression(rest.left(cut));
        rest = rest.mid(cut + 1);
    }
    // Put in for functions without arguments too, so the end of an argument list is always marked.
    FFiFo->Put(std::make_unique<TRepEvElementArgumentEnd>());
}

// Searches data fields first, then the evaluator's own environment, then the global one, so a
// field hides a variable of the same name.
void TRepEvaluator::EvalVariable(const QString &name)
{
    if (TRepDataSetList *dataSets = FDataSets.Assigned()) {
        TField *field = nullptr;
        const qsizetype dot = name.indexOf(u'.');
        if (dot < 0) {
            // Without a data set name the first data set in list order that has the field wins.
            // Empty places in the list are skipped.
            for (TDataSet *dataSet : *dataSets) {
                if (dataSet && (field = dataSet->FindField(name)))
                    break;
            }
        } else {
            const QString dataSetName = AnsiUpperCase(name.left(dot));
            for (TDataSet *dataSet : *dataSets) {
                // The first data set with the name ends the search even if it lacks the field; the
                // whole name, dot included, is then looked up among the variables.
                if (dataSet && AnsiUpperCase(dataSet->Name()) == dataSetName) {
                    field = dataSet->FindField(name.mid(dot + 1));
                    break;
                }
            }
        }
        if (field) {
            FFiFo->Put(std::make_unique<TRepEvElementDataField>(field));
            return;
        }
    }
    std::unique_ptr<TRepEvElement> element;
    if (FEnvironment) {
        element = FEnvironment->GetFunction(name);
        // GetFunction reports an absent name through an error element, not nullptr. It is dropped
        // here so that the global environment still gets its turn.
        if (dynamic_cast<TRepEvElementError *>(element.get()))
            element.reset();
    }
    // The last place to look, so its error element is kept: an unknown name ends up in the list as
    // "Unknown function" and not as a gap.
    if (!element)
        element = RepGlobalEnvironment()->GetFunction(name);
    FFiFo->Put(std::move(element));
}
