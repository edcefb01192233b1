// Report expressions: the value record, the compiled element list and the evaluator that compiles an
// expression once and walks it per record. Problems become error values that flow through the expression.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

class TDataSet;
class TField;
class TRepEvEnvironment;
class TRepEvEmbeddedFunction;

// Raised for an unprepared evaluator and when an error value is turned into text.
KB_DECLARE_EXCEPTION(ERepExprError, Exception)

enum TRepEvResultType : Byte { resInt = 0, resDouble = 1, resString = 2, resBool = 3, resError = 4 };

// Every text that enters a value is cut to this many characters.
inline constexpr int RepEvMaxText = 255;

// Cuts to the value length without splitting a surrogate pair.
QString RepEvCutText(const QString &text);

// The value of an expression. Only the member that belongs to Kind is meaningful; an error keeps its
// message in StrResult.
struct TRepEvResult
{
    TRepEvResultType Kind = resInt;
    Integer IntResult = 0;
    double DblResult = 0.0;
    QString StrResult;
    bool BooResult = false;
};

TRepEvResult RepEvInt(Integer value);
TRepEvResult RepEvDouble(double value);
TRepEvResult RepEvString(const QString &value);
TRepEvResult RepEvBool(bool value);
TRepEvResult RepEvError(const QString &message);

// Integer results beyond 32 bits raise the platform's integer-overflow exception, as checked arithmetic does.
[[noreturn]] void RepEvRaiseIntOverflow();
Integer RepEvCheckedInteger(Int64 value);

// Integer in decimal, float in general format with 15 digits, string as is, "True"/"False";
// an error value raises ERepExprError "Error in expression : <message>".
QString RepEvResultToString(const TRepEvResult &value);

enum TRepEvOperator : Byte {
    opLess = 0,
    opLessOrEqual = 1,
    opGreater = 2,
    opGreaterOrEqual = 3,
    opEqual = 4,
    opUnequal = 5,
    opPlus = 6,
    opMinus = 7,
    opOr = 8,
    opMul = 9,
    opDiv = 10,
    opAnd = 11
};

class TRepFiFo;

// One element of a compiled expression. Elements sit in prefix order; an element that needs operands
// takes them from the same list while it computes its value.
class TRepEvElement
{
public:
    TRepEvElement() = default;
    TRepEvElement(const TRepEvElement &) = delete;
    TRepEvElement &operator=(const TRepEvElement &) = delete;
    virtual ~TRepEvElement() = default;

    virtual TRepEvResult Value(TRepFiFo &fifo);
    virtual void Reset() {}

    bool IsAggreg = false;
};

// The compiled expression: owns its elements and keeps the read position of the walk.
class TRepFiFo
{
public:
    bool Aggregate = false;

    void Put(std::unique_ptr<TRepEvElement> element);
    void Start() { FPosition = 0; }
    // The element at the read position, advancing; nullptr when the list is exhausted.
    TRepEvElement *Get();
    // The next element's value; an error value when the list is exhausted.
    TRepEvResult NextValue();

    int Count() const { return static_cast<int>(FItems.size()); }
    TRepEvElement *Item(int index) const { return FItems[static_cast<size_t>(index)].get(); }
    int Position() const { return FPosition; }

private:
    std::vector<std::unique_ptr<TRepEvElement>> FItems;
    int FPosition = 0;
};

class TRepEvElementOperator : public TRepEvElement
{
public:
    explicit TRepEvElementOperator(TRepEvOperator opCode) : OpCode(opCode) {}
    TRepEvResult Value(TRepFiFo &fifo) override;

    TRepEvOperator OpCode;
};

// The logical negation in front of a factor ("not").
class TRepEvElementNot : public TRepEvElement
{
public:
    TRepEvResult Value(TRepFiFo &fifo) override;
};

class TRepEvElementConstant : public TRepEvElement
{
public:
    explicit TRepEvElementConstant(const TRepEvResult &value) : FValue(value) {}
    TRepEvResult Value(TRepFiFo &) override { return FValue; }
    void SetValue(const TRepEvResult &value) { FValue = value; }

private:
    TRepEvResult FValue;
};

class TRepEvElementString : public TRepEvElement
{
public:
    explicit TRepEvElementString(const QString &value) : FValue(value) {}
    TRepEvResult Value(TRepFiFo &) override { return RepEvString(FValue); }
    void SetValue(const QString &value) { FValue = value; }

private:
    QString FValue;
};

class TRepEvElementError : public TRepEvElement
{
public:
    explicit TRepEvElementError(const QString &message) : ErrorMessage(message) {}
    TRepEvResult Value(TRepFiFo &) override { return RepEvError(ErrorMessage); }

    QString ErrorMessage;
};

// A field of one of the evaluator's data sets, read at every evaluation.
class TRepEvElementDataField : public TRepEvElement
{
public:
    explicit TRepEvElementDataField(TField *field);
    TRepEvResult Value(TRepFiFo &fifo) override;

    TDataSet *DataSet = nullptr;
    Integer FieldNo = 0;
    TField *Field = nullptr;

private:
    TField *CurrentField() const;
    QString FFieldName;
};

// Closes the argument list of a function call.
class TRepEvElementArgumentEnd : public TRepEvElement
{
};

// Base of every library function: evaluates its arguments up to the end marker, lets an aggregate
// accumulate in aggregate mode, then computes its result.
class TRepEvElementFunction : public TRepEvElement
{
public:
    TRepEvResult Value(TRepFiFo &fifo) override;
    virtual void Aggregate() {}
    virtual void CalculateResult(TRepEvResult &result);

    void GetArguments(TRepFiFo &fifo);
    void FreeArguments() { ArgList.clear(); }
    int ArgumentCount() const { return static_cast<int>(ArgList.size()); }
    // An error value for an index outside the list.
    TRepEvResult Argument(int index) const;

protected:
    std::vector<TRepEvResult> ArgList;
};

// A variable of an environment placed into a compiled expression; the variable is not owned.
class TRepEvElementWrapper : public TRepEvElement
{
public:
    explicit TRepEvElementWrapper(TRepEvElement *element) : Element(element) {}
    TRepEvResult Value(TRepFiFo &fifo) override;

    TRepEvElement *Element;
};

using TRepDataSetList = QList<TDataSet *>;

// The data set list of an evaluator or an environment: an assigned list, or one made on first reading
// and owned until another list is assigned.
class TRepDataSetListHolder
{
public:
    TRepDataSetList *Get()
    {
        if (!FList) {
            FOwnList = std::make_unique<TRepDataSetList>();
            FList = FOwnList.get();
        }
        return FList;
    }
    void Set(TRepDataSetList *value)
    {
        if (value == FList)
            return;
        if (FOwnList && FList == FOwnList.get())
            FOwnList.reset();
        FList = value;
    }
    // The list in use without making one; nullptr when none is assigned.
    TRepDataSetList *Assigned() const { return FList; }

private:
    std::unique_ptr<TRepDataSetList> FOwnList;
    TRepDataSetList *FList = nullptr;
};

class TRepEvaluator
{
public:
    TRepEvaluator();
    TRepEvaluator(const TRepEvaluator &) = delete;
    TRepEvaluator &operator=(const TRepEvaluator &) = delete;
    virtual ~TRepEvaluator();

    // Compiles the expression; never fails, problems become error elements.
    void Prepare(const QString &expression);
    void Unprepare();
    bool Prepared() const { return FPrepared; }
    // Raises ERepExprError "Evaluator not prepared" before Prepare.
    TRepEvResult Value();
    // Clears the state of the aggregate functions.
    void Reset();
    // One aggregate step: a walk in aggregate mode whose value is dropped.
    void DoAggregate();
    bool IsAggreg() const;
    void SetAggregate(bool value);
    TRepEvResult Calculate(const QString &expression);

    // Reading without an assigned list creates one that the evaluator owns.
    TRepDataSetList *DataSets() { return FDataSets.Get(); }
    void SetDataSets(TRepDataSetList *value) { FDataSets.Set(value); }
    TRepEvEnvironment *Environment() const { return FEnvironment; }
    void SetEnvironment(TRepEvEnvironment *value) { FEnvironment = value; }

    // The compiled form, for inspection; nullptr while unprepared.
    const TRepFiFo *FiFo() const { return FFiFo.get(); }

protected:
    // Emits a call of a library function, or resolves a name without arguments as a variable.
    virtual void EvalFunctionExpr(const QString &name, const QString &arguments);
    // Emits a data field, an environment variable or the error for an unknown name.
    virtual void EvalVariable(const QString &name);

private:
    void CompileExpression(const QString &text);
    void CompileSimpleExpression(const QString &text);
    void CompileTerm(const QString &text);
    enum class LevelKind { Additive, Multiplicative };
    // Either binary level: the left operand one level down, the right one again at this level.
    void CompileLevel(const QString &text, LevelKind kind);
    void CompileFactor(const QString &text);
    void CompileNumber(const QString &text);
    void CompileName(const QString &text);
    void EmitError(const QString &message);
    bool EnterLevel();

    TRepDataSetListHolder FDataSets;
    std::unique_ptr<TRepFiFo> FFiFo;
    bool FPrepared = false;
    TRepEvEnvironment *FEnvironment = nullptr;
    int FLevel = 0;
    bool FTooDeep = false;
};
