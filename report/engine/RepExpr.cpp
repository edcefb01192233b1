// Values, elements and the walk of a compiled report expression.
#include "report/engine/RepExpr.h"

#include "platform/rtl/SysUtils.h"
#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvElementArgumentEnd.h"
#include "report/engine/RepEvElementFunction.h"
#include "report/engine/RepEvElementNot.h"
#include "report/engine/RepEvElementOperator.h"
#include "report/engine/RepEvElementWrapper.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepExprEnvironment.h"
#include "report/engine/RepFiFo.h"

#include <limits>

// Evaluates a compiled expression held as a flat list in prefix order: an operator or function
// element comes first and takes its operands from the list's shared read position. Prepare builds
// the list, Value walks it from the start and Unprepare drops it. Failures inside an expression
// travel as values of kind resError, while integer overflow and the use of an unprepared evaluator
// raise exceptions. Each prepared evaluator also holds one count on the global environment, which
// Unprepare gives back.
QString RepEvCutText(const QString &text)
{
    if (text.size() <= RepEvMaxText)
        return text;
    // The limit counts UTF-16 units, so a character beyond U+FFFF takes two of them.
    int length = RepEvMaxText;
    // Half a character would be no character at all.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

TRepEvResult RepEvInt(Integer value)
{
    TRepEvResult result;
    result.Kind = resInt;
    result.IntResult = value;
    return result;
}

TRepEvResult RepEvDouble(double value)
{
    TRepEvResult result;
    result.Kind = resDouble;
    result.DblResult = value;
    return result;
}

TRepEvResult RepEvString(const QString &value)
{
    TRepEvResult result;
    result.Kind = resString;
    result.StrResult = RepEvCutText(value);
    return result;
}

TRepEvResult RepEvBool(bool value)
{
    TRepEvResult result;
    result.Kind = resBool;
    result.BooResult = value;
    return result;
}

TRepEvResult RepEvError(const QString &message)
{
    TRepEvResult result;
    result.Kind = resError;
    result.StrResult = RepEvCutText(message);
    return result;
}

QString RepEvResultToString(const TRepEvResult &value)
{
    switch (value.Kind) {
    case resInt:
        return QString::number(value.IntResult);
    case resDouble:
        return FloatToStrF(value.DblResult, ffGeneral, 15, 0);
    case resString:
        return value.StrResult;
    case resBool:
        return value.BooResult ? QStringLiteral("True") : QStringLiteral("False");
    case resError:
        break;
    }
    // Only an error value gets here. Asking for its text raises, so callers test for resError
    // first.
    throw ERepExprError(QStringLiteral("Error in expression : %1").arg(value.StrResult));
}

void RepEvRaiseIntOverflow()
{
    // The platform's own run-time error text.
    throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
}

// Narrows a result computed in 64 bits: 2147483647 + 1 arrives as 2147483648, is above the Integer
// maximum and raises instead of wrapping round.
Integer RepEvCheckedInteger(Int64 value)
{
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
        RepEvRaiseIntOverflow();
    return static_cast<Integer>(value);
}

// ---- FiFo ----

void TRepFiFo::Put(std::unique_ptr<TRepEvElement> element)
{
    FItems.push_back(std::move(element));
}

TRepEvElement *TRepFiFo::Get()
{
    // At the end of the list the position no longer moves, so further calls keep returning
    // nullptr.
    if (FPosition >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(FPosition++)].get();
}

// Passes the list on to the element, which reads its own operands from it, so one call can consume
// a whole sub-expression.
TRepEvResult TRepFiFo::NextValue()
{
    TRepEvElement *element = Get();
    if (!element)
        return RepEvError(QStringLiteral("Incomplete expression"));
    return element->Value(*this);
}

// ---- Elements ----

TRepEvResult TRepEvElement::Value(TRepFiFo &)
{
    return RepEvError(QStringLiteral("Incomplete expression"));
}

namespace {

QString operatorText(TRepEvOperator op)
{
    switch (op) {
    case opLess:
        return QStringLiteral("<");
    case opLessOrEqual:
        return QStringLiteral("<=");
    case opGreater:
        return QStringLiteral(">");
    case opGreaterOrEqual:
        return QStringLiteral(">=");
    case opEqual:
        return QStringLiteral("=");
    case opUnequal:
        return QStringLiteral("<>");
    case opPlus:
        return QStringLiteral("+");
    case opMinus:
        return QStringLiteral("-");
    case opOr:
        return QStringLiteral("OR");
    case opMul:
        return QStringLiteral("*");
    case opDiv:
        return QStringLiteral("/");
    case opAnd:
        return QStringLiteral("AND");
    }
    return {};
}

TRepEvResult incompatible(const QString &op, const char *kind)
{
    return RepEvError(QStringLiteral("Operator %1 is not compatible with %2 expressions").arg(op, QLatin1String(kind)));
}

TRepEvResult cannot(const char *verb, const char *kind)
{
    return RepEvError(QStringLiteral("Cannot %1 %2 expressions").arg(QLatin1String(verb), QLatin1String(kind)));
}

const char *verbOf(TRepEvOperator op)
{
    switch (op) {
    case opPlus:
        return "add";
    case opMinus:
        return "subtract";
    case opMul:
        return "multiply";
    default:
        return "divide";
    }
}

// The default branch answers for opUnequal, so callers must pass comparison operators only.
template <typename T> bool compare(TRepEvOperator op, const T &a, const T &b)
{
    switch (op) {
    case opLess:
        return a < b;
    case opLessOrEqual:
        return a <= b;
    case opGreater:
        return a > b;
    case opGreaterOrEqual:
        return a >= b;
    case opEqual:
        return a == b;
    default:
        return a != b;
    }
}

bool isComparison(TRepEvOperator op)
{
    // Relies on the enum declaring the comparisons first and opUnequal last among them; another
    // operator placed before it would be taken for a comparison.
    return op <= opUnequal;
}

TRepEvResult combineIntegers(TRepEvOperator op, Integer a, Integer b)
{
    if (isComparison(op))
        return RepEvBool(compare(op, a, b));
    switch (op) {
    case opPlus:
        // Widening one operand makes the whole operation 64-bit. Without it the overflow would
        // happen before the check could see it.
        return RepEvInt(RepEvCheckedInteger(Int64(a) + b));
    case opMinus:
        return RepEvInt(RepEvCheckedInteger(Int64(a) - b));
    case opMul:
        return RepEvInt(RepEvCheckedInteger(Int64(a) * b));
    case opDiv:
        if (b == 0)
            return RepEvError(QStringLiteral("Cannot divide by 0"));
        // Division gives a float even when it comes out even: 7 / 2 is 3.5, and 6 / 2 is 3 of kind
        // resDouble.
        return RepEvDouble(double(a) / double(b));
    case opOr:
        // On integers OR and AND work bit by bit: 6 OR 1 is 7, 6 AND 3 is 2.
        return RepEvInt(a | b);
    default:
        return RepEvInt(a & b);
    }
}

TRepEvResult combineFloats(TRepEvOperator op, double a, double b)
{
    // Floats are compared exactly, without a tolerance.
    if (isComparison(op))
        return RepEvBool(compare(op, a, b));
    switch (op) {
    case opPlus:
        return RepEvDouble(a + b);
    case opMinus:
        return RepEvDouble(a - b);
    case opMul:
        return RepEvDouble(a * b);
    case opDiv:
        if (b == 0.0)
            return RepEvError(QStringLiteral("Cannot divide by 0"));
        return RepEvDouble(a / b);
    // Only OR and AND are left here; they combine integers and booleans but not floats.
    default:
        return incompatible(operatorText(op), "numeric");
    }
}

TRepEvResult combineStrings(TRepEvOperator op, const QString &a, const QString &b)
{
    // QString compares by UTF-16 code unit, so case counts and "Z" is less than "a".
    if (isComparison(op))
        return RepEvBool(compare(op, a, b));
    switch (op) {
    case opPlus:
        return RepEvString(a + b);
    case opOr:
    case opAnd:
        return incompatible(operatorText(op), "string");
    default:
        return cannot(verbOf(op), "string");
    }
}

TRepEvResult combineBooleans(TRepEvOperator op, bool a, bool b)
{
    switch (op) {
    case opEqual:
        return RepEvBool(a == b);
    case opUnequal:
        return RepEvBool(a != b);
    case opOr:
        return RepEvBool(a || b);
    case opAnd:
        return RepEvBool(a && b);
    case opPlus:
    case opMinus:
    case opMul:
    case opDiv:
        return cannot(verbOf(op), "boolean");
    // The ordering comparisons end here: booleans can be equal or unequal, but neither is less
    // than the other.
    default:
        return incompatible(operatorText(op), "boolean");
    }
}

} // namespace

// For the list +, 1, *, 2, 3 the first NextValue gives 1, the second walks *, 2, 3 and gives 6,
// and the result is 7.
TRepEvResult TRepEvElementOperator::Value(TRepFiFo &fifo)
{
    // Both operands are always walked, so that the read position ends behind this operator's sub-list.
    TRepEvResult left = fifo.NextValue();
    TRepEvResult right = fifo.NextValue();
    // Errors leave before the conversions below, because RepEvResultToString raises for them. When
    // both operands failed, the left error is the one reported.
    if (left.Kind == resError)
        return left;
    if (right.Kind == resError)
        return right;
    // An integer beside a float becomes a float; any other mixed pair is turned into text. So 1 +
    // 2.5 is 3.5, while 1 + 'a' is "1a" and True + 1 is "True1".
    if (left.Kind != right.Kind) {
        if (left.Kind == resInt && right.Kind == resDouble) {
            left = RepEvDouble(left.IntResult);
        } else if (left.Kind == resDouble && right.Kind == resInt) {
            right = RepEvDouble(right.IntResult);
        } else {
            left = RepEvString(RepEvResultToString(left));
            right = RepEvString(RepEvResultToString(right));
        }
    }
    switch (left.Kind) {
    case resInt:
        return combineIntegers(OpCode, left.IntResult, right.IntResult);
    case resDouble:
        return combineFloats(OpCode, left.DblResult, right.DblResult);
    case resString:
        return combineStrings(OpCode, left.StrResult, right.StrResult);
    // Only resBool is left: errors have returned and mixed kinds have been made equal.
    default:
        return combineBooleans(OpCode, left.BooResult, right.BooResult);
    }
}

TRepEvResult TRepEvElementNot::Value(TRepFiFo &fifo)
{
    TRepEvResult operand = fifo.NextValue();
    // An operand that is itself an error is no boolean either, so its message gives way to this
    // one.
    if (operand.Kind != resBool)
        return RepEvError(QStringLiteral("Invalid use of NOT"));
    return RepEvBool(!operand.BooResult);
}

TRepEvResult TRepEvElementFunction::Value(TRepFiFo &fifo)
{
    GetArguments(fifo);
    // An aggregate step runs before the result is calculated, so that result already includes the
    // current record. Nested calls read the same list and therefore see the same flag.
    if (fifo.Aggregate)
        Aggregate();
    TRepEvResult result;
    CalculateResult(result);
    FreeArguments();
    return result;
}

// The fallback for a function class that does not override it.
void TRepEvElementFunction::CalculateResult(TRepEvResult &result)
{
    result = RepEvError(QStringLiteral("Unknown function"));
}

void TRepEvElementFunction::GetArguments(TRepFiFo &fifo)
{
    // A walk left by an exception must not leave its arguments in front of the next call's.
    ArgList.clear();
    // Each pass evaluates one whole argument. A nested call consumes its own end marker inside
    // Value, so the first marker seen here belongs to this call. The end of the list also ends the
    // loop.
    while (TRepEvElement *element = fifo.Get()) {
        if (dynamic_cast<TRepEvElementArgumentEnd *>(element))
            break;
        ArgList.push_back(element->Value(fifo));
    }
}

// A call with too few arguments gets an error value here instead of reading beyond the list.
TRepEvResult TRepEvElementFunction::Argument(int index) const
{
    if (index < 0 || index >= ArgumentCount())
        return RepEvError(QStringLiteral("Missing argument"));
    return ArgList[static_cast<size_t>(index)];
}

TRepEvResult TRepEvElementWrapper::Value(TRepFiFo &fifo)
{
    return Element->Value(fifo);
}

// ---- Evaluator ----

TRepEvaluator::TRepEvaluator() = default;

TRepEvaluator::~TRepEvaluator()
{
    // An evaluator destroyed while prepared must still give back its count on the global
    // environment.
    Unprepare();
}

void TRepEvaluator::Prepare(const QString &expression)
{
    // Preparing twice without this would count twice on the global environment, while the one
    // Unprepare that follows takes back only one.
    if (FPrepared)
        Unprepare();
    RepEvPrepareGlobalEnvironment();
    FFiFo = std::make_unique<TRepFiFo>();
    FLevel = 0;
    FTooDeep = false;
    // An empty expression is compiled as a literal of one blank, so it does not end as an
    // incomplete expression.
    CompileExpression(expression.isEmpty() ? QStringLiteral("' '") : expression);
    FPrepared = true;
}

void TRepEvaluator::Unprepare()
{
    // A repeated call must not lower the global count again, for that count would belong to
    // another evaluator.
    if (!FPrepared)
        return;
    FFiFo.reset();
    FPrepared = false;
    RepEvUnprepareGlobalEnvironment();
}

TRepEvResult TRepEvaluator::Value()
{
    if (!FPrepared)
        throw ERepExprError(QStringLiteral("Evaluator not prepared"));
    // The last walk left the read position behind its final element, or somewhere in the middle if
    // it raised.
    FFiFo->Start();
    TRepEvElement *first = FFiFo->Get();
    if (!first)
        return RepEvError(QStringLiteral("Incomplete expression"));
    return first->Value(*FFiFo);
}

void TRepEvaluator::Reset()
{
    if (!FFiFo)
        return;
    // Goes through the list by index rather than by a walk, so nothing is evaluated and the read
    // position stays where it is.
    for (int i = 0; i < FFiFo->Count(); ++i)
        FFiFo->Item(i)->Reset();
}

void TRepEvaluator::DoAggregate()
{
    if (!FPrepared)
        throw ERepExprError(QStringLiteral("Evaluator not prepared"));
    // Cleared also when the step raises, or every later reading would count as a step.
    struct AggregateMode
    {
        TRepFiFo &fifo;
        explicit AggregateMode(TRepFiFo &f) : fifo(f) { fifo.Aggregate = true; }
        ~AggregateMode() { fifo.Aggregate = false; }
    } mode(*FFiFo);
    // The same walk as for a reading; the flag alone makes the function elements call Aggregate on
    // the way.
    Value();
}

bool TRepEvaluator::IsAggreg() const
{
    if (!FFiFo)
        return false;
    // The list is flat, so a marked function is found however deep its call is nested in the
    // expression.
    for (int i = 0; i < FFiFo->Count(); ++i) {
        if (FFiFo->Item(i)->IsAggreg)
            return true;
    }
    return false;
}

void TRepEvaluator::SetAggregate(bool value)
{
    // The flag lives in the compiled list: without one the call does nothing, and Unprepare
    // discards it with the list.
    if (FFiFo)
        FFiFo->Aggregate = value;
}

TRepEvResult TRepEvaluator::Calculate(const QString &expression)
{
    Prepare(expression);
    // Unprepares on return and also when Value raises. The result is built before this runs, so it
    // does not depend on the dropped list.
    struct Unprepared
    {
        TRepEvaluator &evaluator;
        ~Unprepared() { evaluator.Unprepare(); }
    } unprepared{*this};
    return Value();
}
