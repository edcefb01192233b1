// The environments of report expressions and the global one.
#include "report/engine/RepExprEnvironment.h"

#include "platform/rtl/AppTitle.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvElementConstant.h"
#include "report/engine/RepEvElementError.h"
#include "report/engine/RepEvElementString.h"
#include "report/engine/RepEvElementWrapper.h"
#include "report/engine/RepEvEmbeddedFunction.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepExpr.h"
#include "report/engine/RepFiFo.h"

namespace {

// Keeps named expressions as variables, each an embedded function with its own evaluator, and
// provides the global environment with the program's start time, start date and title. Prepare and
// Unprepare are counted: the first compiles the variables, the last releases them. Preparing any
// evaluator also prepares the global environment, so work on its own variables calls back into it;
// the busy flag turns such calls away.
QString unknownFunction(const QString &name)
{
    return QStringLiteral("Unknown function : %1").arg(name);
}

// Clears the flag at the end of the scope, also after an exception. It does not restore an earlier
// value, so two scopes on one flag must not nest.
class BusyScope
{
public:
    explicit BusyScope(bool &busy) : FBusy(busy) { FBusy = true; }
    ~BusyScope() { FBusy = false; }

private:
    bool &FBusy;
};

} // namespace

TRepEvEnvironment::TRepEvEnvironment() = default;

TRepEvEnvironment::~TRepEvEnvironment()
{
    BusyScope busy(FBusy);
    FVariables.clear();
}

void TRepEvEnvironment::PrepareVariable(TRepEvEmbeddedFunction &function)
{
    // Compiling the variable calls Prepare on the global environment. If that is this one, the
    // flag makes the inner call return without counting.
    BusyScope busy(FBusy);
    function.Evaluator().SetDataSets(DataSets());
    function.Evaluator().SetEnvironment(this);
    function.Evaluator().Prepare(function.Expression());
}

void TRepEvEnvironment::SetLock(std::recursive_mutex *Lock)
{
    FLock = Lock;
    // Variables already present get the lock here, later ones in AddFunction.
    for (Variable &variable : FVariables)
        variable.Function->SetLock(Lock);
}

void TRepEvEnvironment::Prepare()
{
    // The lock is taken before the busy flag is read, so a second thread waits instead of
    // mistaking the first one's work for a nested call. It must be recursive, since the nested
    // call comes from the thread that holds it. Without a lock the guard stays empty.
    std::unique_lock<std::recursive_mutex> lock;
    if (FLock)
        lock = std::unique_lock(*FLock);
    if (FBusy)
        return;
    // The first user raises the count from 0 to 1 and compiles; a second raises it to 2 and finds
    // the variables ready.
    if (++FPrepareCount != 1)
        return;
    for (Variable &variable : FVariables)
        PrepareVariable(*variable.Function);
}

void TRepEvEnvironment::Unprepare()
{
    std::unique_lock<std::recursive_mutex> lock;
    if (FLock)
        lock = std::unique_lock(*FLock);
    if (FBusy || FPrepareCount == 0)
        return;
    if (--FPrepareCount != 0)
        return;
    BusyScope busy(FBusy);
    for (Variable &variable : FVariables)
        variable.Function->Evaluator().Unprepare();
}

int TRepEvEnvironment::IndexOf(const QString &name) const
{
    // Names are stored in upper case, so this makes the search ignore case.
    const QString upperName = AnsiUpperCase(name);
    for (size_t i = 0; i < FVariables.size(); ++i) {
        if (FVariables[i].Name == upperName)
            return static_cast<int>(i);
    }
    return -1;
}

const QString &TRepEvEnvironment::Expression(int index) const
{
    // The index is not checked: it must lie between 0 and Count() - 1.
    return FVariables[static_cast<size_t>(index)].Function->Expression();
}

void TRepEvEnvironment::AddFunction(const QString &name, const QString &expression)
{
    // A name already present keeps its old expression.
    if (IndexOf(name) >= 0)
        return;
    auto function = std::make_unique<TRepEvEmbeddedFunction>(expression);
    function->SetLock(FLock);
    // Further Prepare calls would only raise the count, so a variable added now has to be compiled
    // at once.
    if (Prepared())
        PrepareVariable(*function);
    FVariables.push_back({AnsiUpperCase(name), std::move(function)});
}

void TRepEvEnvironment::DeleteFunction(const QString &name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return;
    BusyScope busy(FBusy);
    FVariables.erase(FVariables.begin() + index);
}

void TRepEvEnvironment::RenameFunction(int index, const QString &name)
{
    if (index < 0 || index >= Count())
        return;
    // Wrappers already handed out point to the function, not to its name, so they keep working.
    FVariables[static_cast<size_t>(index)].Name = AnsiUpperCase(name);
}

void TRepEvEnvironment::ReplaceExpression(int index, const QString &expression)
{
    // Refused while prepared, because the old function is destroyed and compiled expressions may
    // still point to it.
    if (index < 0 || index >= Count() || Prepared())
        return;
    BusyScope busy(FBusy);
    FVariables[static_cast<size_t>(index)].Function = std::make_unique<TRepEvEmbeddedFunction>(expression);
}

std::unique_ptr<TRepEvElement> TRepEvEnvironment::GetFunction(const QString &name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return std::make_unique<TRepEvElementError>(unknownFunction(AnsiUpperCase(name)));
    // The wrapper gets a plain pointer and the environment keeps the function, so the variable
    // must outlive the expressions compiled with it.
    return std::make_unique<TRepEvElementWrapper>(FVariables[static_cast<size_t>(index)].Function.get());
}

TRepEvResult TRepEvEnvironment::GetVariableValue(const QString &name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return RepEvError(unknownFunction(AnsiUpperCase(name)));
    TRepFiFo unused;
    return FVariables[static_cast<size_t>(index)].Function->Value(unused);
}

TRepEvElement *TRepEvEnvironment::GetVariableHandle(const QString &name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return nullptr;
    const TRepFiFo *fifo = FVariables[static_cast<size_t>(index)].Function->Evaluator().FiFo();
    if (!fifo || fifo->Count() == 0)
        return nullptr;
    // The handle is the first compiled element, which is the whole variable only when its
    // expression is a single constant. It dies with the compiled list, so it must be fetched again
    // after Unprepare.
    return fifo->Item(0);
}

void TRepEvEnvironment::SetIntegerVariable(TRepEvElement *handle, Integer value)
{
    // Any other element, or a null handle, fails the cast and nothing is set.
    if (auto *constant = dynamic_cast<TRepEvElementConstant *>(handle))
        constant->SetValue(RepEvInt(value));
}

void TRepEvEnvironment::SetStringVariable(TRepEvElement *handle, const QString &value)
{
    if (auto *text = dynamic_cast<TRepEvElementString *>(handle))
        text->SetValue(value);
}

void TRepEvEnvironment::SetVariableValue(TRepEvElement *handle, const TRepEvResult &value)
{
    // A constant takes a value of any kind, a string element only a string.
    if (auto *constant = dynamic_cast<TRepEvElementConstant *>(handle))
        constant->SetValue(value);
    else if (auto *text = dynamic_cast<TRepEvElementString *>(handle); text && value.Kind == resString)
        text->SetValue(value.StrResult);
}

void TRepEvEnvironment::Clear()
{
    BusyScope busy(FBusy);
    FVariables.clear();
}

// ---- The global environment ----

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Evaluators may outlive the environment at program end; they must then leave it alone.
TRepEvEnvironment *GGlobalEnvironment = nullptr;

// Made on first use rather than at program start, so the application's title is already set; the start time and
// date are the program's, recorded when it started.
struct GlobalEnvironmentHolder
{
    GlobalEnvironmentHolder()
    {
        const TDateTime start = ProgramStartTime();
        Environment.AddFunction(QStringLiteral("AppStartTime"),
                                quoted(FormatDateTime(FormatSettings.LongTimeFormat, start)));
        Environment.AddFunction(QStringLiteral("AppStartDate"),
                                quoted(FormatDateTime(FormatSettings.ShortDateFormat, start)));
        Environment.AddFunction(QStringLiteral("AppName"), quoted(ApplicationTitle()));
        Environment.SetLock(&Lock);
        GGlobalEnvironment = &Environment;
    }
    // Runs before the members are destroyed, so evaluators that end with Environment already find
    // nullptr.
    ~GlobalEnvironmentHolder() { GGlobalEnvironment = nullptr; }

    // A report thread prepares and reads the global variables while the window thread may do the same.
    std::recursive_mutex Lock;
    // Declared after Lock and so destroyed before it: the mutex outlives the variables that point
    // to it.
    TRepEvEnvironment Environment;
};

// The pointer is also null before the first use, so it cannot tell the program's end; this flag
// can.
bool GGlobalEnvironmentGone = false;

} // namespace

TRepEvEnvironment *RepGlobalEnvironment()
{
    static GlobalEnvironmentHolder holder;
    // Constructed after holder and therefore destroyed before it, so the flag is set before the
    // environment goes.
    static struct AtExit
    {
        ~AtExit() { GGlobalEnvironmentGone = true; }
    } atExit;
    return &holder.Environment;
}

void RepEvPrepareGlobalEnvironment()
{
    if (!GGlobalEnvironmentGone)
        RepGlobalEnvironment()->Prepare();
}

void RepEvUnprepareGlobalEnvironment()
{
    // Asks the pointer and not RepGlobalEnvironment, so that a release never creates the
    // environment.
    if (GGlobalEnvironment)
        GGlobalEnvironment->Unprepare();
}
