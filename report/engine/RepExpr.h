// The evaluator of report expressions: it compiles an expression once and walks it per record. Problems become
// error values that flow through the expression.
#pragma once

#include "report/engine/RepDataSetList.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepFiFo.h"

#include <QString>

#include <memory>

class TRepEvEnvironment;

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
