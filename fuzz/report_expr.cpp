// Any text compiled and evaluated as a report expression: no crash, no hang, only values or the
// evaluator's own exceptions.
#include "platform/rtl/SysUtils.h"
#include "report/RepExpr.h"
#include "report/RepExprEnvironment.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

TRepEvEnvironment &reportEnvironment()
{
    static TRepEvEnvironment *environment = [] {
        SetGermanFormatSettings();
        auto *e = new TRepEvEnvironment;
        e->AddFunction(QStringLiteral("PAGENUMBER"), QStringLiteral("0"));
        e->AddFunction(QStringLiteral("REPORTTITLE"), QStringLiteral("'Kassenbuch'"));
        e->AddFunction(QStringLiteral("SELF"), QStringLiteral("SELF + 1"));
        e->AddFunction(QStringLiteral("TOTAL"), QStringLiteral("SUM(PAGENUMBER) + COUNT"));
        e->Prepare();
        return e;
    }();
    return *environment;
}

void use(const TRepEvResult &value)
{
    try {
        RepEvResultToString(value);
    } catch (const Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TRepEvaluator evaluator;
    evaluator.SetEnvironment(&reportEnvironment());
    evaluator.Prepare(text);
    try {
        use(evaluator.Value());
        evaluator.DoAggregate();
        evaluator.DoAggregate();
        use(evaluator.Value());
        evaluator.Reset();
        use(evaluator.Value());
    } catch (const Exception &) {
        // Integer overflow is the one fault an expression may raise.
    }
    evaluator.IsAggreg();
    evaluator.Unprepare();
    return 0;
}
