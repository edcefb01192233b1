// What leaves the program as files through the real dialogs: each export format chosen by its name in the real
// save dialog of the preview writes a file of that format.
#include "tests/desktop/DesktopProgram.h"

#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"

#include "report/RepPreview.h"
#include "report/RepStandardPreview.h"
#include "report/engine/RepAsciiExportFilter.h"
#include "report/engine/RepCommaSeparatedFilter.h"
#include "report/engine/RepRTFExportFilter.h"
#include "report/engine/RepWMFExportFilter.h"
#include "report/engine/RepXLSFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace desktop;

namespace {

// Gives the dialog only while it is modal, visible and active, since real clicks and keys reach it
// only then; otherwise null. The steps ask anew instead of keeping a pointer.
QFileDialog *ShownFileDialog()
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() && dialog->isActiveWindow() ? dialog : nullptr;
}

QPoint CentreOf(QWidget *Widget)
{
    return Widget->mapToGlobal(Widget->rect().center());
}

// Compares plain bytes, so Text must stand in the file as it is encoded here; the word looked for
// below is pure ASCII. Text ends at its first zero byte.
bool Contains(const QByteArray &Bytes, const char *Text)
{
    return Bytes.contains(QByteArray(Text));
}

struct TFormatCase
{
    const char *Name; // the case, and the base name typed
    // A function rather than a string, so that no filter is made until a step asks for the name.
    QString (*FormatName)();
    const char *Written; // the file the export leaves, in lower case
    // The content that only a file of this format has.
    bool (*IsFormat)(const QByteArray &);
};

// Makes a temporary filter just to ask for its name, so the test looks for the name the filter
// itself gives.
template <class TFilter> QString FormatNameOf()
{
    return TFilter(QString()).FilterName();
}

// No base name may begin with another one: the export is found by the pattern base*, and a base
// "text" would also match "textexport.txt".
const TFormatCase kFormats[] = {
    {"textexport", FormatNameOf<TRepAsciiExportFilter>, "textexport.txt",
     [](const QByteArray &b) { return Contains(b, "Wareneinkauf") && !b.contains('\0') && !b.startsWith("{\\rtf"); }},
    {"csvexport", FormatNameOf<TRepCommaSeparatedFilter>, "csvexport.csv",
     [](const QByteArray &b) { return Contains(b, "Wareneinkauf") && b.contains(',') && !b.contains('\0'); }},
    {"rtfexport", FormatNameOf<TRepRTFExportFilter>, "rtfexport.rtf",
     [](const QByteArray &b) { return b.startsWith("{\\rtf") && Contains(b, "Wareneinkauf"); }},
    // A spreadsheet file starts with the record that opens a workbook stream (type 09, version byte 00..08).
    {"xlsexport", FormatNameOf<TRepXLSFilter>, "xlsexport.xls",
     [](const QByteArray &b) {
         // The size is tested first, which keeps the two indexed bytes within the data.
         return b.size() > 4 && b[0] == 0x09 && (b[1] == 0x00 || b[1] == 0x02 || b[1] == 0x04 || b[1] == 0x08);
     }},
    // One enhanced metafile per page (the main window asks for enhanced ones): record type 1, the header, first
    // and " EMF" at byte 40.
    {"wmfexport", FormatNameOf<TRepWMFExportFilter>, "wmfexport001.emf",
     [](const QByteArray &b) { return b.size() > 44 && b[0] == 0x01 && b[1] == 0 && b.mid(40, 4) == " EMF"; }},
};

} // namespace

// Queues five steps for each format and two to close the preview, then starts the program. Each
// format begins from the finished preview that the one before it has to leave behind.
TEST(PreviewSave, EachFormatChosenByNameInTheDialogWritesThatFormat)
{
    TDesktopProgram program(TDesktopProgram::StandardBook);
    // Filled while the dialog is up and read after it has gone. The steps capture by value, so a
    // plain QString would be copied while still empty; the shared pointer lets them see the later
    // value.
    auto folder = std::make_shared<QString>();
    TScenario scenario;
    program.PrintAllBookings(scenario);
    for (const TFormatCase &format : kFormats) {
        const QString base = QString::fromLatin1(format.Name);
        // The reference is to an element of kFormats, which outlives the loop, so steps run later
        // may still use it.
        const auto formatName = [&format] { return format.FormatName(); };
        // Finds the combo box by the object name in Qt's own widget dialog. Call it only while
        // that dialog is shown.
        const auto typeCombo = [] {
            return ShownFileDialog()->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        };
        scenario
            .Step(
                QStringLiteral("the preview before %1").arg(base), [] { return PreviewFinished(); },
                [] { ClickControl(ShownForm<TRepStandardPreview>()->SaveReport); })
            .Step(
                QStringLiteral("the save dialog for %1").arg(base),
                [] { return ShownFileDialog() && ShownFileDialog()->windowHandle()->isExposed(); },
                [=] {
                    *folder = ShownFileDialog()->directory().absolutePath();
                    ClickAt(CentreOf(typeCombo()));
                })
            .Step(
                QStringLiteral("the list of formats for %1").arg(base),
                [=] { return !ListItemCentre(typeCombo(), formatName()).isNull(); },
                [=] { ClickAt(ListItemCentre(typeCombo(), formatName())); })
            .Step(
                QStringLiteral("the format chosen for %1").arg(base),
                [=] { return !ListShowing(typeCombo()) && typeCombo()->currentText().startsWith(formatName()); },
                [=] {
                    Screenshot(QStringLiteral("save-") + base);
                    ClickAt(CentreOf(ShownFileDialog()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))));
                    // Selects whatever name the dialog already offers, so that the typed one
                    // replaces it.
                    PressKeys({QStringLiteral("ctrl+a")});
                    TypeText(base);
                    PressKeys({QStringLiteral("Return")});
                })
            .Step(
                QStringLiteral("the file %1 written and the preview back").arg(base),
                [=] {
                    // The pattern leaves the ending open because the export adds it: "wmfexport"
                    // has to find "wmfexport001.emf".
                    return !ShownFileDialog() && PreviewFinished() &&
                           !QDir(*folder).entryList({base + u'*'}, QDir::Files).isEmpty();
                },
                [=, &format] {
                    const QStringList files = QDir(*folder).entryList({base + u'*'}, QDir::Files);
                    // A failed ASSERT leaves only this lambda, which is enough to keep first() off
                    // an empty list. For the metafiles, one per page, it also requires a report of
                    // one page.
                    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
                    EXPECT_EQ(files.first().toLower(), QString::fromLatin1(format.Written))
                        << "the name typed without an extension";
                    QFile file(QDir(*folder).filePath(files.first()));
                    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                    EXPECT_TRUE(format.IsFormat(file.readAll()))
                        << format.Name << ": " << qPrintable(files.first()) << " is not of the chosen format";
                });
    }
    scenario
        .Step(
            "the preview after the last format", [] { return PreviewFinished(); },
            [] { ClickControl(ShownForm<TRepStandardPreview>()->ExitButton); })
        .Step(
            "the preview to close", [&] { return !ShownForm<TRepStandardPreview>() && program.MainWindowReady(); },
            [&] { program.End(); });
    scenario.Start();
    ASSERT_TRUE(program.Startup().Start());
    program.Startup().Run();
    // Expectations in a step that was never reached cannot fail, so this check catches a program
    // that ended early.
    EXPECT_TRUE(scenario.Finished());
}
