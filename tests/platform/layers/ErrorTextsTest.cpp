// The layer's errors as the user reads them: one provoked error from each area, with its arguments in place.
#include "platform/classes/Classes.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/db/Fields.h"
#include "platform/db/Table.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/SysUtils.h"

#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using LayerErrorTexts = kbtest::PdfPrinterTest;

// Each case is a lambda over the objects declared first, with the complete message it has to
// raise. The objects are shared by the cases, so each case leaves them usable for those after it.
TEST_F(LayerErrorTexts, AreGermanWithTheirArgumentsInPlace)
{
    TStringList list;
    // One entry only, so index 3 is beyond the end.
    list.Add(QStringLiteral("Bank"));
    TTable table(nullptr);
    table.SetName(QStringLiteral("tblKasse"));
    TBooleanField cancelled(nullptr);
    cancelled.SetFieldName(QStringLiteral("Storniert"));
    // The stream stays empty, so reading four bytes from it fails.
    TMemoryStream stream;
    char buffer[4];
    TComponent component(nullptr);
    TBitmap bitmap;
    TMetafile metafile;
    TPrinter printer;
    // The job of the "printer busy" case goes to a file in the test's temporary folder.
    printer.SetOutputFileName(dir.filePath(QStringLiteral("Kassenbuch.pdf")));

    struct Case
    {
        const char *name;
        std::function<void()> provoke;
        const char *message;
    };
    const Case cases[] = {
        {"list index", [&] { list.Strings(3); }, "Listenindex überschreitet das Maximum (3)"},
        {"closed data set", [&] { table.First(); }, "tblKasse: Operation für geschlossene Datenmenge nicht ausführbar"},
        {"missing field", [&] { table.FieldByName(QStringLiteral("KS_Betrag")); },
         "tblKasse: Feld 'KS_Betrag' nicht gefunden"},
        {"wrong field type", [&] { cancelled.AsDateTime(); },
         "Feld 'Storniert' kann nicht als DateTime-Wert verwendet werden"},
        {"stream read", [&] { stream.ReadBuffer(buffer, sizeof buffer); }, "Stream-Lesefehler"},
        {"conversion", [&] { StrToInt(QStringLiteral("12a")); }, "''12a'' ist kein gültiger Integerwert"},
        {"component name", [&] { component.SetName(QStringLiteral("1Knopf")); },
         "'1Knopf' ist kein gültiger Komponentenname"},
        {"picture", [&] { bitmap.LoadFromBytes(QByteArrayLiteral("kein Bild")); }, "Bitmap ist ungültig"},
        {"metafile", [&] { metafile.LoadFromBytes(QByteArray(100, 'x')); }, "Keine erweiterte Metadatei"},
        {"printer idle", [&] { printer.NewPage(); }, "Drucker druckt gerade nicht"},
        {"printer busy",
         [&] {
             // The first call starts a job and the second one raises the error. The job is aborted
             // before the error is passed on, so the printer does not stay in the middle of
             // printing.
             printer.BeginDoc();
             try {
                 printer.BeginDoc();
             } catch (...) {
                 printer.Abort();
                 throw;
             }
         },
         "Drucker wird gerade verwendet"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.provoke();
            // Reached only when nothing was thrown; it records the failure, and the loop goes on
            // with the next case.
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            // The whole message is compared, so a missing or misplaced argument fails too.
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

} // namespace
