// The function registry and the built-in functions of report expressions.
#include "report/engine/RepExprLibrary.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"
#include "report/engine/RepEvAverageFunction.h"
#include "report/engine/RepEvCountFunction.h"
#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvElementError.h"
#include "report/engine/RepEvElementFunction.h"
#include "report/engine/RepEvExtremeFunction.h"
#include "report/engine/RepEvMaxFunction.h"
#include "report/engine/RepEvMinFunction.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepEvSumFunction.h"
#include "report/engine/RepFiFo.h"
#include "report/engine/RepLibrary.h"

#include <cmath>

// ---- Registry ----

const TRepLibraryEntry *TRepLibrary::GetEntry(int index) const
{
    // Out-of-range indexes, including the -1 that IndexOf gives for an absent name, yield nullptr,
    // so GetFunction can chain the two calls without a test between them.
    if (index < 0 || index >= Count())
        return nullptr;
    return FEntries[static_cast<size_t>(index)].get();
}

// Appends without looking for an entry of the same name. IndexOf returns the first match, so an
// earlier registration keeps answering for its name and a later one under that name is not found
// by name. The name is stored in upper case, while description, vendor and data are kept as given.
void TRepLibrary::Add(TRepEvFunctionClass funcClass, const QString &name, const QString &description,
                      const QString &vendor, const QString &data)
{
    auto entry = std::make_unique<TRepLibraryEntry>();
    entry->Description = description;
    entry->Data = data;
    entry->FuncClass = std::move(funcClass);
    entry->Name = AnsiUpperCase(name);
    entry->Vendor = vendor;
    // The entries are held by pointer, so an address handed out by GetEntry stays valid when the
    // vector grows.
    FEntries.push_back(std::move(entry));
}

// Linear search in registration order that ignores letter case; the result is the index GetEntry
// expects, or -1.
int TRepLibrary::IndexOf(const QString &name) const
{
    for (size_t i = 0; i < FEntries.size(); ++i) {
        if (AnsiSameText(FEntries[i]->Name, name))
            return static_cast<int>(i);
    }
    return -1;
}

// Runs the entry's factory, so each call gives the caller an element of its own. A failed lookup
// gives an error element instead of a null pointer, which lets the parser put the result into the
// element list either way.
std::unique_ptr<TRepEvElement> TRepFunctionLibrary::GetFunction(const QString &name) const
{
    const TRepLibraryEntry *entry = GetEntry(IndexOf(name));
    if (!entry)
        return std::make_unique<TRepEvElementError>(QStringLiteral("Unknown function : %1").arg(name));
    return entry->FuncClass();
}

namespace {

// Guard for numberOf: just these two kinds carry a numeric field that numberOf can read.
bool isNumber(const TRepEvResult &value)
{
    return value.Kind == resInt || value.Kind == resDouble;
}

// Widens an integer to double and takes the float field for any other kind, so the value means
// something only where isNumber holds.
double numberOf(const TRepEvResult &value)
{
    return value.Kind == resInt ? double(value.IntResult) : value.DblResult;
}

// A whole float handed on as an integer; beyond the integer range, or not a number at all, that overflows.
Integer wholeInteger(double value)
{
    // The comparison is negated because a NaN fails every comparison and so ends up here too. The
    // limit also keeps the cast below defined; the exact bound, where -2147483648 still fits and
    // 2147483648 does not, is left to RepEvCheckedInteger.
    if (!(std::fabs(value) <= 2147483648.0))
        RepEvRaiseIntOverflow();
    return RepEvCheckedInteger(static_cast<Int64>(value));
}

// Bad calls are reported as error values, so the message travels as the result of the expression,
// whereas an integer overflow is raised.
TRepEvResult wrongArguments(const QString &name)
{
    return RepEvError(QStringLiteral("Wrong arguments for %1").arg(name));
}

// Position of a character start at or after index: a low surrogate belongs to the character before it.
bool isSecondHalf(const QString &text, qsizetype index)
{
    // Both neighbours are tested, so a low surrogate without its partner counts as a character of
    // its own. Index 0 and the end of the text are never a second half.
    return index > 0 && index < text.size() && text.at(index).isLowSurrogate() && text.at(index - 1).isHighSurrogate();
}

class TRepEvIfFunction : public TRepEvElementFunction
{
public:
    // The count is tested first, so the arguments are looked at only when there are three. The
    // chosen argument is passed on with its kind unchanged; IF does not require <X> and <Y> to be
    // of the same kind.
    void CalculateResult(TRepEvResult &result) override
    {
        if (ArgumentCount() == 3 && Argument(0).Kind == resBool)
            result = Argument(0).BooResult ? Argument(1) : Argument(2);
        else
            result = wrongArguments(QStringLiteral("IF"));
    }
};

class TRepEvStrFunction : public TRepEvElementFunction
{
public:
    // Accepts booleans as well as numbers. A string argument is refused with the conversion error
    // rather than returned as it is.
    void CalculateResult(TRepEvResult &result) override
    {
        const TRepEvResult argument = Argument(0);
        if (ArgumentCount() == 1 && (isNumber(argument) || argument.Kind == resBool))
            result = RepEvString(RepEvResultToString(argument));
        else
            result = RepEvError(QStringLiteral("Conversion error"));
    }
};

// UPPER, LOWER and PRETTY: one string in, one string out.
class TRepEvTextFunction : public TRepEvElementFunction
{
public:
    // The checks shared by the three text functions; subclasses supply the conversion and the name
    // used in messages. An error argument is passed on unchanged, so the first message survives
    // nested calls such as UPPER(LOWER(...)) instead of being replaced by one about wrong
    // arguments.
    void CalculateResult(TRepEvResult &result) override
    {
        if (ArgumentCount() != 1) {
            result = RepEvError(QStringLiteral("Missing argument for %1").arg(Name()));
            return;
        }
        const TRepEvResult argument = Argument(0);
        if (argument.Kind == resError)
            result = argument;
        else if (argument.Kind != resString)
            result = wrongArguments(Name());
        else
            result = RepEvString(Convert(argument.StrResult));
    }

protected:
    virtual QString Name() const = 0;
    virtual QString Convert(const QString &text) const = 0;
};

class TRepEvUpperFunction : public TRepEvTextFunction
{
protected:
    QString Name() const override { return QStringLiteral("UPPER"); }
    QString Convert(const QString &text) const override { return AnsiUpperCase(text); }
};

class TRepEvLowerFunction : public TRepEvTextFunction
{
protected:
    QString Name() const override { return QStringLiteral("LOWER"); }
    QString Convert(const QString &text) const override { return AnsiLowerCase(text); }
};

class TRepEvPrettyFunction : public TRepEvTextFunction
{
protected:
    QString Name() const override { return QStringLiteral("PRETTY"); }
    QString Convert(const QString &text) const override
    {
        // An empty text has no character at index 0 for the next step to read.
        if (text.isEmpty())
            return text;
        // A character outside the basic plane takes two code units. Cutting after the first would
        // split the pair, and neither half could be converted or joined properly, so the head is
        // then two units long.
        const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
        return AnsiUpperCase(text.left(first)) + AnsiLowerCase(text.mid(first));
    }
};

class TRepEvTimeFunction : public TRepEvElementFunction
{
public:
    // The clock is read at each evaluation, so two evaluations in one run can give different
    // texts. The format comes from the global FormatSettings, and the result is a string, not a
    // value to calculate with.
    void CalculateResult(TRepEvResult &result) override
    {
        if (ArgumentCount() == 0)
            result = RepEvString(FormatDateTime(FormatSettings.LongTimeFormat, Now()));
        else
            result = wrongArguments(QStringLiteral("TIME"));
    }
};

class TRepEvDateFunction : public TRepEvElementFunction
{
public:
    void CalculateResult(TRepEvResult &result) override
    {
        if (ArgumentCount() == 0)
            result = RepEvString(FormatDateTime(FormatSettings.ShortDateFormat, Date()));
        else
            result = wrongArguments(QStringLiteral("DATE"));
    }
};

// Substring with a position that counts from 1 in UTF-16 code units. COPY('Report', 3, 2) gives
// start 2 and length 2, hence 'po'. Positions below 1 count as 1, negative lengths as 0, and a
// range running past the end is shortened.
class TRepEvCopyFunction : public TRepEvElementFunction
{
public:
    void CalculateResult(TRepEvResult &result) override
    {
        if (ArgumentCount() != 3 || Argument(0).Kind != resString || Argument(1).Kind != resInt ||
            Argument(2).Kind != resInt) {
            result = wrongArguments(QStringLiteral("COPY"));
            return;
        }
        const QString text = Argument(0).StrResult;
        Int64 start = std::max<Int64>(Argument(1).IntResult, 1) - 1;
        Int64 length = std::max<Int64>(Argument(2).IntResult, 0);
        // A start behind the last character is an empty string, not an error. Leaving here also
        // guarantees that start is a valid index for the steps below.
        if (start >= text.size()) {
            result = RepEvString(QString());
            return;
        }
        // A surrogate pair is one character: never start or end inside one.
        if (isSecondHalf(text, start)) {
            // The skipped half used up one unit of the requested range, so the length shrinks with
            // it and the end stays where it was. With the units A, high, low, B, position 3 and
            // length 1 give start 3 and length 0, an empty result. A requested length of 0 becomes
            // -1 here, which the final max turns back into 0.
            ++start;
            --length;
        }
        // Must come before the look at the last unit, as it keeps start + length - 1 inside the
        // text.
        length = std::min<Int64>(length, text.size() - start);
        // If the range ends on the first half of a pair and the text goes on, that half is
        // dropped: position 1 and length 2 of the units A, high, low, B give just A.
        if (length > 0 && text.at(start + length - 1).isHighSurrogate() && start + length < text.size())
            --length;
        result = RepEvString(text.mid(start, std::max<Int64>(length, 0)));
    }
};

// Serves both TRUE and FALSE, which are registered as functions without arguments; booleanClass
// fixes the value when the factory is made.
class TRepEvBooleanFunction : public TRepEvElementFunction
{
public:
    explicit TRepEvBooleanFunction(bool value) : FValue(value) {}
    void CalculateResult(TRepEvResult &result) override
    {
        if (ArgumentCount() == 0)
            result = RepEvBool(FValue);
        else
            result = RepEvError(QStringLiteral("Too many arguments"));
    }

private:
    bool FValue;
};

class TRepEvIntFunction : public TRepEvElementFunction
{
public:
    // Truncates towards zero, so INT(-2.7) is -2 and not -3. An integer passes through unchanged;
    // a float whose whole part does not fit the integer range raises the overflow instead of
    // giving an error value.
    void CalculateResult(TRepEvResult &result) override
    {
        const TRepEvResult argument = Argument(0);
        if (ArgumentCount() == 1 && argument.Kind == resInt)
            result = argument;
        else if (ArgumentCount() == 1 && argument.Kind == resDouble)
            result = RepEvInt(wholeInteger(std::trunc(argument.DblResult)));
        else
            result = wrongArguments(QStringLiteral("INT"));
    }
};

class TRepEvFracFunction : public TRepEvElementFunction
{
public:
    // The fraction keeps the sign of its argument, so FRAC(-2.75) is -0.75. An integer gives 0.0
    // as a float, so the result has the same kind for both numeric inputs.
    void CalculateResult(TRepEvResult &result) override
    {
        const TRepEvResult argument = Argument(0);
        if (ArgumentCount() == 1 && argument.Kind == resInt) {
            result = RepEvDouble(0.0);
        } else if (ArgumentCount() == 1 && argument.Kind == resDouble) {
            double whole = 0.0;
            result = RepEvDouble(std::modf(argument.DblResult, &whole));
        } else {
            result = wrongArguments(QStringLiteral("FRAC"));
        }
    }
};

class TRepEvSqrtFunction : public TRepEvElementFunction
{
public:
    void CalculateResult(TRepEvResult &result) override
    {
        const TRepEvResult argument = Argument(0);
        // Read before the kind is known, but used only behind the isNumber test below. A NaN fails
        // value >= 0.0 and gets the error value like a negative number.
        const double value = numberOf(argument);
        if (ArgumentCount() == 1 && isNumber(argument) && value >= 0.0)
            result = RepEvDouble(std::sqrt(value));
        else
            result = RepEvError(QStringLiteral("Invalid argument to SQRT function"));
    }
};

// Integer division that also takes floats. DIV(7.5, 2) rounds 7.5 to 8 and gives 4; DIV(-7, 2)
// gives -3, as the quotient is cut towards zero.
class TRepEvDivFunction : public TRepEvElementFunction
{
public:
    void CalculateResult(TRepEvResult &result) override
    {
        if (ArgumentCount() != 2 || !isNumber(Argument(0)) || !isNumber(Argument(1))) {
            result = wrongArguments(QStringLiteral("DIV"));
            return;
        }
        const Int64 x = Whole(Argument(0));
        const Int64 y = Whole(Argument(1));
        // Tested after rounding, because a divisor such as 0.4 is not zero itself but becomes zero
        // as an integer.
        if (y == 0) {
            result = RepEvError(QStringLiteral("Division by Zero"));
            return;
        }
        // Int64 keeps the one quotient beyond the range (-2147483648 div -1) checkable.
        result = RepEvInt(RepEvCheckedInteger(x / y));
    }

private:
    // Floats are rounded to the nearest integer first, halves to even.
    static Int64 Whole(const TRepEvResult &value)
    {
        if (value.Kind == resInt)
            return value.IntResult;
        // Far outside the range (or not a number) before rounding, so that Round only sees what it can hold.
        if (!(std::fabs(value.DblResult) < 4e9))
            RepEvRaiseIntOverflow();
        // The limit above is wider than the integer range, so values between the two, such as
        // 3000000000.0, still need the exact check after rounding.
        return RepEvCheckedInteger(Round(value.DblResult));
    }
};

// Accepts an argument of any kind, an error included: the error is reported as the text ERROR
// rather than passed on, so an expression can test for it.
class TRepEvTypeOfFunction : public TRepEvElementFunction
{
public:
    void CalculateResult(TRepEvResult &result) override
    {
        if (ArgumentCount() != 1) {
            result = wrongArguments(QStringLiteral("TypeOf"));
            return;
        }
        // Indexed directly by the result kind, so the names must stand in the order of the kinds'
        // numeric values, and a new kind needs an entry here.
        static const char *const names[] = {"INTEGER", "FLOAT", "STRING", "BOOLEAN", "ERROR"};
        result = RepEvString(QLatin1String(names[Argument(0).Kind]));
    }
};

class TRepEvFormatNumericFunction : public TRepEvElementFunction
{
public:
    void CalculateResult(TRepEvResult &result) override
    {
        if (ArgumentCount() != 2 || Argument(0).Kind != resString || !isNumber(Argument(1))) {
            result = wrongArguments(QStringLiteral("FORMATNUMERIC"));
            return;
        }
        // A mask that FormatFloat rejects with an exception becomes the error value of this one
        // call, so the evaluation goes on.
        try {
            result = RepEvString(FormatFloat(Argument(0).StrResult, numberOf(Argument(1))));
        } catch (const Exception &) {
            result = RepEvError(QStringLiteral("Invalid format or value specified"));
        }
    }
};

// A factory for element classes with a default constructor. The entry keeps the factory rather
// than an element, as each use in an expression needs its own arguments and, for aggregates, its
// own running state.
template <typename T> TRepEvFunctionClass classOf()
{
    return [] { return std::make_unique<T>(); };
}

// TRepEvBooleanFunction needs a constructor argument, which classOf cannot pass. The value is
// captured by copy because the factory outlives this call.
TRepEvFunctionClass booleanClass(bool value)
{
    return [value] { return std::make_unique<TRepEvBooleanFunction>(value); };
}

// Takes the library as a parameter instead of asking RepFunctionLibrary for it: it runs while that
// function's static is still being initialised, and calling it again from here would re-enter the
// initialisation.
void registerBuiltIns(TRepFunctionLibrary &library)
{
    const QString vendor = QLatin1String(RepBuiltInVendor);
    struct BuiltIn
    {
        TRepEvFunctionClass funcClass;
        const char *name;
        const char *description;
        const char *data;
    };
    // A built-in function becomes callable through its row here. The description holds the call
    // syntax and the explanation, separated by a bar. The aggregates in the table are implemented
    // at the end of this file.
    const BuiltIn builtIns[] = {
        {classOf<TRepEvIfFunction>(), "IF",
         "IF(<Exp>, <X>, <Y>)|Returns <X> or <Y> depending on the boolean expression <Exp>", "5BVV"},
        {classOf<TRepEvStrFunction>(), "STR", "STR(<X>)|Convert a numeric <X> to a string", "7N"},
        {classOf<TRepEvUpperFunction>(), "UPPER", "UPPER(<X>)|Converts a string to upper case letters", "7S"},
        {classOf<TRepEvLowerFunction>(), "LOWER", "LOWER(<X>)|Converts a string to lower case letters", "7S"},
        {classOf<TRepEvPrettyFunction>(), "PRETTY",
         "PRETTY(<X>)|Makes the first character upper case and the rest lower case", "7S"},
        {classOf<TRepEvTimeFunction>(), "TIME", "TIME|Return current time as a string", "1"},
        {classOf<TRepEvDateFunction>(), "DATE", "DATE|Return current date as a string", "1"},
        {classOf<TRepEvCopyFunction>(), "COPY", "COPY(<X>, <St>,<Len>)|Returns a substring of string X", "7SNN"},
        {classOf<TRepEvSumFunction>(), "SUM", "SUM(<X>)|Sums the numeric <X>", "3N"},
        {classOf<TRepEvCountFunction>(), "COUNT", "COUNT|Increments for each iteration", "3"},
        {classOf<TRepEvMaxFunction>(), "MAX", "MAX(<X>)|Returns the highest <X>", "3V"},
        {classOf<TRepEvMinFunction>(), "MIN", "MIN(<X>)|Returns the lowest <X>", "3V"},
        {classOf<TRepEvAverageFunction>(), "AVERAGE", "AVERAGE(<X>)|Returns the average of numeric <X>", "3N"},
        {booleanClass(true), "TRUE", "TRUE|boolean value", "5"},
        {booleanClass(false), "FALSE", "FALSE|boolean value", "5"},
        {classOf<TRepEvIntFunction>(), "INT", "INT(<X>)|Returns the integer part of <X>", "2N"},
        {classOf<TRepEvFracFunction>(), "FRAC", "FRAC(<X>)|Returns the fractional part of <X>", "2N"},
        {classOf<TRepEvSqrtFunction>(), "SQRT", "SQRT(<X>)|Returns square root of <X>", "2N"},
        {classOf<TRepEvDivFunction>(), "DIV", "DIV(<X>, <Y>) | Integer division of <X> by <Y>", "2NN"},
        {classOf<TRepEvTypeOfFunction>(), "TYPEOF", "TYPEOF(<Exp>)|Returns the data type of <Exp>", "6N"},
        {classOf<TRepEvFormatNumericFunction>(), "FORMATNUMERIC",
         "FORMATNUMERIC(<F>,<N>)|Formats numeric <N> using the mask in <F>", "7SN"},
    };
    for (const BuiltIn &builtIn : builtIns)
        library.Add(builtIn.funcClass, QLatin1String(builtIn.name), QLatin1String(builtIn.description), vendor,
                    QLatin1String(builtIn.data));
}

} // namespace

// The initialiser runs once, even when several threads make the first call together, and the
// pointer is returned only after the built-ins are in. The instance is static, so callers must not
// delete it.
TRepFunctionLibrary *RepFunctionLibrary()
{
    static TRepFunctionLibrary *library = [] {
        static TRepFunctionLibrary instance;
        registerBuiltIns(instance);
        return &instance;
    }();
    return library;
}

// Asking for the library creates it first if needed, so the built-ins come before anything
// registered here and keep their names against a later duplicate.
void RegisterRepFunction(TRepEvFunctionClass funcClass, const QString &name, const QString &description,
                         const QString &vendor, const QString &data)
{
    RepFunctionLibrary()->Add(std::move(funcClass), name, description, vendor, data);
}

// ---- Aggregates ----

TRepEvSumFunction::TRepEvSumFunction()
{
    IsAggreg = true;
}

// Takes in one value. The first value decides the kind of the sum, and later ones may turn it from
// integer to float: 1, 2, 0.5 give integer 1, integer 3, then float 3.5.
void TRepEvSumFunction::Aggregate()
{
    if (ArgumentCount() != 1) {
        // Uses the FunctionName member rather than a literal, because AVERAGE runs this method too
        // and sets its own name there.
        Sum = wrongArguments(FunctionName);
        Assigned = true;
        return;
    }
    const TRepEvResult value = Argument(0);
    // The first value is stored instead of added, so whatever Sum still holds from before a Reset
    // does not count.
    if (!Assigned) {
        Assigned = true;
        if (isNumber(value) || value.Kind == resError)
            Sum = value;
        else
            Sum = RepEvError(QStringLiteral("Cannot add %1 expressions")
                                 .arg(value.Kind == resString ? QLatin1String("string") : QLatin1String("boolean")));
        return;
    }
    // Once the sum is an error it stays one until Reset, so later values cannot cover up the
    // failure.
    if (Sum.Kind == resError)
        return;
    if (value.Kind == resString) {
        Sum = RepEvError(QStringLiteral("Cannot add string expressions"));
    } else if (value.Kind == resInt && Sum.Kind == resInt) {
        // Added in Int64 so that a sum such as 2147483647 + 1 is seen by the check instead of
        // wrapping around.
        Sum.IntResult = RepEvCheckedInteger(Int64(Sum.IntResult) + value.IntResult);
    } else if (isNumber(value)) {
        // Integers and floats mixed: the sum goes on as a float rather than dropping fractions.
        Sum = RepEvDouble(numberOf(Sum) + numberOf(value));
    }
}

// Only reads the state, so asking for the result does not change it. With nothing added the sum is
// the integer 0.
void TRepEvSumFunction::CalculateResult(TRepEvResult &result)
{
    result = Assigned ? Sum : RepEvInt(0);
}

void TRepEvSumFunction::Reset()
{
    // Sum keeps its old value; clearing Assigned is enough, because it is not read again before
    // the next Aggregate overwrites it.
    Assigned = false;
}

// The base constructor has already marked the element as an aggregate. Average starts as a float
// so that the result before the first value is 0.0.
TRepEvAverageFunction::TRepEvAverageFunction()
{
    FunctionName = QStringLiteral("AVERAGE");
    Average = RepEvDouble(0.0);
}

void TRepEvAverageFunction::Aggregate()
{
    // The base step must come first, as the average is worked out from the new Sum. After 2 and 3
    // the sum is 5 and the count 2, giving 2.5; numberOf makes the division a float one even for
    // an integer sum. An error in Sum becomes the average.
    TRepEvSumFunction::Aggregate();
    ++Count;
    if (isNumber(Sum))
        Average = RepEvDouble(numberOf(Sum) / Count);
    else
        Average = Sum;
}

void TRepEvAverageFunction::CalculateResult(TRepEvResult &result)
{
    result = Average;
}

void TRepEvAverageFunction::Reset()
{
    // The base clears Assigned but not Average, which CalculateResult returns without a test, so
    // count and average have to be set back here.
    TRepEvSumFunction::Reset();
    Count = 0;
    Average = RepEvDouble(0.0);
}

// MAX and MIN share this class; the flag turns the final comparison around and picks the name in
// the error message.
TRepEvExtremeFunction::TRepEvExtremeFunction(bool greatest) : FGreatest(greatest)
{
    IsAggreg = true;
}

void TRepEvExtremeFunction::Aggregate()
{
    if (ArgumentCount() != 1) {
        Extreme = wrongArguments(FGreatest ? QStringLiteral("MAX") : QStringLiteral("MIN"));
        Assigned = true;
        return;
    }
    const TRepEvResult value = Argument(0);
    // The first value is kept whatever its kind and decides what later values can be compared
    // with.
    if (!Assigned) {
        Extreme = value;
        Assigned = true;
        return;
    }
    // Values of a kind that does not compare with the kept one are passed over.
    int order = 0;
    // Order becomes positive when the new value is greater and negative when it is smaller. Two
    // integers are compared as integers, a mixed pair as floats. A NaN is neither greater nor
    // smaller, so order stays 0 and the kept value remains.
    if (isNumber(Extreme) && isNumber(value)) {
        if (Extreme.Kind == resInt && value.Kind == resInt)
            order = (value.IntResult > Extreme.IntResult) - (value.IntResult < Extreme.IntResult);
        else
            order = (numberOf(value) > numberOf(Extreme)) - (numberOf(value) < numberOf(Extreme));
    } else if (Extreme.Kind == resString && value.Kind == resString) {
        // Compares code units and respects letter case, so 'Zebra' sorts before 'apple' and MAX of
        // the two is 'apple'.
        order = value.StrResult.compare(Extreme.StrResult);
    } else if (Extreme.Kind == resBool && value.Kind == resBool) {
        order = int(value.BooResult) - int(Extreme.BooResult);
    }
    // Strict comparisons: of equal values the earlier one stays, which shows when integer 2 and
    // float 2.0 meet.
    if (FGreatest ? order > 0 : order < 0)
        Extreme = value;
}

void TRepEvExtremeFunction::CalculateResult(TRepEvResult &result)
{
    result = Assigned ? Extreme : RepEvInt(0);
}

void TRepEvExtremeFunction::Reset()
{
    Assigned = false;
}

TRepEvCountFunction::TRepEvCountFunction()
{
    IsAggreg = true;
}

// Overrides Value itself because the count depends on the state of the list, not on an argument.
// The arguments are still read, as the parser puts an argument end behind COUNT as well.
TRepEvResult TRepEvCountFunction::Value(TRepFiFo &fifo)
{
    GetArguments(fifo);
    // Noted before FreeArguments, since the arguments are gone afterwards.
    const bool hasArguments = ArgumentCount() > 0;
    FreeArguments();
    if (hasArguments)
        return RepEvError(QStringLiteral("COUNT - Too many arguments"));
    // Counts only while the list is in its aggregate pass; at other times the evaluation reports
    // the count reached so far.
    if (fifo.Aggregate)
        Count = RepEvCheckedInteger(Int64(Count) + 1);
    return RepEvInt(Count);
}
