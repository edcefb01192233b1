// The registry of functions that report expressions may call, and the aggregate functions that accumulate
// over the printed records.
#pragma once

#include "report/RepExpr.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Creates a new element of one function class.
using TRepEvFunctionClass = std::function<std::unique_ptr<TRepEvElementFunction>()>;

struct TRepLibraryEntry
{
    // The call pattern, "|", a help text.
    QString Description;
    // The category digit, then one letter per argument: N number, S string, B boolean, V any value.
    QString Data;
    TRepEvFunctionClass FuncClass;
    QString Name;
    QString Vendor;
};

class TRepLibrary
{
public:
    TRepLibrary() = default;
    TRepLibrary(const TRepLibrary &) = delete;
    TRepLibrary &operator=(const TRepLibrary &) = delete;
    virtual ~TRepLibrary() = default;

    // nullptr past the end.
    virtual const TRepLibraryEntry *GetEntry(int index) const;
    void Add(TRepEvFunctionClass funcClass, const QString &name, const QString &description, const QString &vendor,
             const QString &data);
    int Count() const { return static_cast<int>(FEntries.size()); }
    // Not case-sensitive; -1 when absent.
    int IndexOf(const QString &name) const;

private:
    std::vector<std::unique_ptr<TRepLibraryEntry>> FEntries;
};

class TRepFunctionLibrary : public TRepLibrary
{
public:
    // A new element of the named function, or the error element "Unknown function : <name>".
    std::unique_ptr<TRepEvElement> GetFunction(const QString &name) const;
};

// The library with the built-in functions, created on first use.
TRepFunctionLibrary *RepFunctionLibrary();

void RegisterRepFunction(TRepEvFunctionClass funcClass, const QString &name, const QString &description,
                         const QString &vendor, const QString &data);

// The maker's name given with every built-in function.
inline constexpr const char *RepBuiltInVendor = "Orvia Kontoria";

// ---- Aggregates ----

class TRepEvSumFunction : public TRepEvElementFunction
{
public:
    TRepEvSumFunction();
    void Aggregate() override;
    void CalculateResult(TRepEvResult &result) override;
    void Reset() override;

protected:
    TRepEvResult Sum;
    bool Assigned = false;
    // Named in the message for a wrong argument count; AVERAGE takes SUM's step under its own name.
    QString FunctionName = QStringLiteral("SUM");
};

class TRepEvAverageFunction : public TRepEvSumFunction
{
public:
    TRepEvAverageFunction();
    void Aggregate() override;
    void CalculateResult(TRepEvResult &result) override;
    void Reset() override;

protected:
    Integer Count = 0;
    TRepEvResult Average;
};

// MAX and MIN keep the extreme value; the kind of the first value taken decides how later ones compare.
class TRepEvExtremeFunction : public TRepEvElementFunction
{
public:
    void Aggregate() override;
    void CalculateResult(TRepEvResult &result) override;
    void Reset() override;

protected:
    explicit TRepEvExtremeFunction(bool greatest);
    TRepEvResult Extreme;
    bool Assigned = false;

private:
    bool FGreatest;
};

class TRepEvMaxFunction : public TRepEvExtremeFunction
{
public:
    TRepEvMaxFunction() : TRepEvExtremeFunction(true) {}
};

class TRepEvMinFunction : public TRepEvExtremeFunction
{
public:
    TRepEvMinFunction() : TRepEvExtremeFunction(false) {}
};

class TRepEvCountFunction : public TRepEvElementFunction
{
public:
    TRepEvCountFunction();
    TRepEvResult Value(TRepFiFo &fifo) override;
    void Reset() override { Count = 0; }

protected:
    Integer Count = 0;
};
