// Any text as a data set's filter ("KS_Monat=9 and KS_Jahr=1999"): it parses into conditions or raises
// EDatabaseError, and what parses turns into bound SQL and evaluates against a record, never crashing or hanging.
#include "platform/db/FilterExpr.h"
#include "platform/rtl/Exceptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const TFilterExpression filter = TFilterExpression::Parse(text);
        QVariantList binds;
        filter.ToSql(binds, [](const QString &name) { return u'"' + name + u'"'; });
        filter.FieldNames();
        // Every field holds a number, a text or NULL by its name's length, so all comparisons run.
        filter.Evaluate([](const QString &name) -> QVariant {
            switch (name.size() % 3) {
            case 0:
                return QVariant();
            case 1:
                return 12.5;
            default:
                return name;
            }
        });
    } catch (const EDatabaseError &) {
    }
    return 0;
}
