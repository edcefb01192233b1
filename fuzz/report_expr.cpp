// Any text compiled and evaluated as a report expression: no crash, no hang, only values or the
// evaluator's own exceptions.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "report/engine/RepDataSetList.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepExpr.h"
#include "report/engine/RepExprEnvironment.h"
#include "tests/report/MemoryDataSet.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// One open booking row, so that names reach real fields of every value kind.
TRepDataSetList &reportDataSets()
{
    // Built on the first call and kept for the whole process, so every input is evaluated against
    // the same opened row.
    static TRepDataSetList *dataSets = [] {
        auto *kasse = new TMemoryDataSet(QStringLiteral("quKasseDr"),
                                         {{QStringLiteral("KS_Buchungstext"), ftString, 255},
                                          {QStringLiteral("KS_Eingang"), ftCurrency},
                                          {QStringLiteral("KS_BelegNr"), ftInteger},
                                          {QStringLiteral("KS_MonFlag"), ftBoolean},
                                          {QStringLiteral("KS_Datum"), ftDate}},
                                         {{QStringLiteral("Porto"), 12.5, 3, true, EncodeDate(1999, 9, 14)}});
        kasse->Open();
        return new TRepDataSetList{kasse};
    }();
    return *dataSets;
}

TRepEvEnvironment &reportEnvironment()
{
    // Shared by all inputs like the data sets. The format settings are put in place here, before
    // the first expression is evaluated.
    static TRepEvEnvironment *environment = [] {
        SetGermanFormatSettings();
        auto *e = new TRepEvEnvironment;
        e->SetDataSets(&reportDataSets());
        e->AddFunction(QStringLiteral("PAGENUMBER"), QStringLiteral("0"));
        e->AddFunction(QStringLiteral("REPORTTITLE"), QStringLiteral("'Kassenbuch'"));
        // The text names the function itself, so any input using SELF leads the evaluator back
        // into the same definition.
        e->AddFunction(QStringLiteral("SELF"), QStringLiteral("SELF + 1"));
        // Mixes aggregates with another environment function, so one name in the input reaches
        // both.
        e->AddFunction(QStringLiteral("TOTAL"), QStringLiteral("SUM(PAGENUMBER) + COUNT"));
        e->AddFunction(QStringLiteral("NETTO"), QStringLiteral("KS_Eingang * 100 / 116"));
        // Comes after the last AddFunction, so that all the definitions are there when the
        // environment is prepared.
        e->Prepare();
        return e;
    }();
    return *environment;
}

// Conversion to text can raise on its own. Catching that here lets the caller go on with the
// aggregate steps for the same expression.
void use(const TRepEvResult &value)
{
    try {
        RepEvResultToString(value);
    } catch (const Exception &) {
    }
}

} // namespace

// Each input gets a new evaluator, while environment and data sets are shared. Prepare stands
// outside the try block, so an exception from it would leave the target uncaught and end the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TRepEvaluator evaluator;
    evaluator.SetEnvironment(&reportEnvironment());
    evaluator.SetDataSets(&reportDataSets());
    evaluator.Prepare(text);
    try {
        use(evaluator.Value());
        // Nothing here moves the data set between the two calls, so both meet the same row. The
        // value is read before them, after them and again after Reset.
        evaluator.DoAggregate();
        evaluator.DoAggregate();
        use(evaluator.Value());
        evaluator.Reset();
        use(evaluator.Value());
    } catch (const Exception &) {
        // Integer overflow is the one fault an expression may raise.
    }
    // Also reached after a caught exception, so both calls must cope with an evaluator whose
    // evaluation broke off midway.
    evaluator.IsAggreg();
    evaluator.Unprepare();
    return 0;
}
