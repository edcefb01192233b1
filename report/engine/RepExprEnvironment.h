// Named variables of report expressions: the global environment ("AppName" and the start time and date)
// and one environment per report. Each variable is an expression with an evaluator of its own.
#pragma once

#include "platform/rtl/Types.h"
#include "report/engine/RepDataSetList.h"
#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvEmbeddedFunction.h"
#include "report/engine/RepEvResult.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class TRepEvEnvironment
{
public:
    TRepEvEnvironment();
    TRepEvEnvironment(const TRepEvEnvironment &) = delete;
    TRepEvEnvironment &operator=(const TRepEvEnvironment &) = delete;
    ~TRepEvEnvironment();

    // Counted: the first Prepare compiles every variable against this environment's data sets, the last
    // Unprepare releases them. Calls that come back from the variables' own evaluators are ignored.
    void Prepare();
    void Unprepare();
    bool Prepared() const { return FPrepareCount > 0; }

    // The name is kept upper-cased; a variable that is present keeps its expression.
    void AddFunction(const QString &name, const QString &expression);
    void DeleteFunction(const QString &name);
    // The variable at the index under a new name (upper-cased).
    void RenameFunction(int index, const QString &name);
    // The variable at the index gets a new compiled object for the expression; the old one goes. Only while
    // the environment is not prepared, as running evaluators may hold the old one.
    void ReplaceExpression(int index, const QString &expression);
    // A wrapper around the variable, or the error element "Unknown function : <name>"; the caller owns it.
    std::unique_ptr<TRepEvElement> GetFunction(const QString &name);
    // The variable's value; an error value for an absent name.
    TRepEvResult GetVariableValue(const QString &name);
    // The first element of the variable's compiled expression, so that a run can overwrite a constant
    // variable in place; nullptr when absent or not prepared.
    TRepEvElement *GetVariableHandle(const QString &name);
    static void SetIntegerVariable(TRepEvElement *handle, Integer value);
    static void SetStringVariable(TRepEvElement *handle, const QString &value);
    static void SetVariableValue(TRepEvElement *handle, const TRepEvResult &value);

    int Count() const { return static_cast<int>(FVariables.size()); }
    const QString &Name(int index) const { return FVariables[static_cast<size_t>(index)].Name; }
    const QString &Expression(int index) const;
    // Position of the variable (any letter case), -1 when absent.
    int IndexOf(const QString &name) const;
    void Clear();

    // Reading without an assigned list creates one that the environment owns.
    TRepDataSetList *DataSets() { return FDataSets.Get(); }
    void SetDataSets(TRepDataSetList *value) { FDataSets.Set(value); }

    // An environment that several threads use (the global one: a report thread and the window thread) prepares,
    // unprepares and evaluates its variables under this lock.
    void SetLock(std::recursive_mutex *Lock);

private:
    struct Variable
    {
        QString Name;
        std::unique_ptr<TRepEvEmbeddedFunction> Function;
    };

    void PrepareVariable(TRepEvEmbeddedFunction &function);

    std::vector<Variable> FVariables;
    int FPrepareCount = 0;
    // Set while this environment prepares or unprepares its variables.
    bool FBusy = false;
    TRepDataSetListHolder FDataSets;
    std::recursive_mutex *FLock = nullptr;
};

// The environment every evaluator falls back to; created on first use.
TRepEvEnvironment *RepGlobalEnvironment();

// Every evaluator's Prepare and Unprepare count one use of the global environment.
void RepEvPrepareGlobalEnvironment();
void RepEvUnprepareGlobalEnvironment();
