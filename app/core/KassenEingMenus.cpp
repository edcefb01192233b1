// The main window's menus and the commands that open other windows, the help, the euro calculator and the
// product's web page, and the table copies that backup and restore use.
#include "app/charts/GrafAusw.h"
#include "app/core/About.h"
#include "app/core/BuchText.h"
#include "app/core/DataModule.h"
#include "app/core/KasseTables.h"
#include "app/core/KassenEing.h"
#include "app/core/ZufallBuch.h"

#include "app/reports/Einlesen.h"
#include "app/reports/Exportieren.h"
#include "app/reports/Sichern.h"

#include "platform/db/TableCopy.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The window classes opened here are created, shown modally and freed as soon as they close.
template <class TWindow> void RunModal(TWindow *window)
{
    try {
        window->ShowModal();
    } catch (...) {
        window->Free();
        throw;
    }
    window->Free();
}

} // namespace

// The pages of the program's help, found by the help window under its help file's name. (Outside any namespace:
// the resource's initialiser is declared where this is written.)
static void RegisterHelpPages()
{
    Q_INIT_RESOURCE(TresoriaHelp);
}

void CheckOk(bool Ok, const QString &Msg)
{
    if (!Ok)
        throw Exception(Msg);
}

unsigned ExecuteProgram(const QString &CommandLine, bool Wait)
{
    // Only a program that is there is started, by its whole path: no shell and no search path can put
    // another program of that name in its place. The message names the program: it is not part of the cash
    // book (the euro calculator is installed, or not, on its own), and a bare "Fehler in CreateProcess" left
    // the user guessing what is missing.
    const QFileInfo program(CommandLine);
    CheckOk(program.isAbsolute() && program.isFile(),
            QStringLiteral("Fehler in CreateProcess: Das Programm \"%1\" ist nicht vorhanden.").arg(CommandLine));
    CheckOk(StartProcess(program.absoluteFilePath(), {}),
            QStringLiteral("Fehler in CreateProcess: Das Programm \"%1\" lässt sich nicht starten.")
                .arg(program.absoluteFilePath()));
    // Starting is all the program asks of it: nothing waits for the calculator.
    (void)Wait;
    return 0;
}

void TfrmKassenEing::CreateMenus()
{
    RegisterHelpPages();
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName(QStringLiteral("MainMenu1"));
    auto item = [this](TMenuItem *parent, const char *name, const char *caption, TNotifyEvent click) {
        auto *menuItem = new TMenuItem(this);
        menuItem->SetName(QString::fromLatin1(name));
        menuItem->SetCaption(QString::fromUtf8(caption));
        menuItem->OnClick = std::move(click);
        if (parent)
            parent->Add(menuItem);
        else
            MainMenu1->Items()->Add(menuItem);
        return menuItem;
    };
    Datei1 = item(nullptr, "Datei1", "&Datei", nullptr);
    Export1 = item(Datei1, "Export1", "&Export", [this](TObject *s) { Export1Click(s); });
    N1 = item(Datei1, "N1", "-", nullptr);
    Backup1 = item(Datei1, "Backup1", "&Sicherung erstellen", [this](TObject *s) { Backup1Click(s); });
    Sicherungeinlesen1 =
        item(Datei1, "Sicherungeinlesen1", "S&icherung einlesen", [this](TObject *s) { Sicherungeinlesen1Click(s); });
    N2 = item(Datei1, "N2", "-", nullptr);
    Zufallsbuchungen1 =
        item(Datei1, "Zufallsbuchungen1", "&Zufallsbuchungen", [this](TObject *s) { Zufallsbuchungen1Click(s); });
    Beenden1 = item(Datei1, "Beenden1", "&Beenden", [this](TObject *s) { Beenden1Click(s); });
    Extras1 = item(nullptr, "Extras1", "&Extras", nullptr);
    Eurorechner1 = item(Extras1, "Eurorechner1", "&Eurorechner...", [this](TObject *s) { Eurorechner1Click(s); });
    N3 = item(Extras1, "N3", "-", nullptr);
    WebService1 = item(Extras1, "WebService1", "&Web-Service...", [this](TObject *s) { WebService1Click(s); });
    Hilfe1 = item(nullptr, "Hilfe1", "&Hilfe", nullptr);
    Inhalt1 = item(Hilfe1, "Inhalt1", "&Inhalt", [this](TObject *s) { Inhalt1Click(s); });
    Hilfebenutzen1 = item(Hilfe1, "Hilfebenutzen1", "&Hilfe benutzen", [this](TObject *s) { Hilfebenutzen1Click(s); });
    Info1 = item(Hilfe1, "Info1", "I&nfo", [this](TObject *s) { Info1Click(s); });
    SetMenu(MainMenu1);
}

void TfrmKassenEing::btnBuchTextClick(TObject *)
{
    ShowBuchTextWindow(this);
}

void TfrmKassenEing::btnGrafikClick(TObject *)
{
    // Unowned, in its global variable while it shows.
    RunModal(frmGrafikAuswahl = new TfrmGrafikAuswahl(nullptr));
}

void TfrmKassenEing::Export1Click(TObject *)
{
    // Unlike backup and restore, the export only reads: it opens during an input as well.
    RunModal(new TfrmExport(this));
}

void TfrmKassenEing::Zufallsbuchungen1Click(TObject *)
{
    RunModal(new TfrmZufallBuch(this));
}

void TfrmKassenEing::btnHilfeClick(TObject *)
{
    Application->HelpContext(1);
}

void TfrmKassenEing::Backup1Click(TObject *)
{
    if (btnSpeichern->Enabled()) {
        MessageDlg(SBeendenSieZuerst, mtInformation, {mbOK}, 0);
        return;
    }
    RunModal(new TfrmSichern(this));
}

void TfrmKassenEing::Sicherungeinlesen1Click(TObject *)
{
    if (btnSpeichern->Enabled()) {
        MessageDlg(SBeendenSieZuerst, mtInformation, {mbOK}, 0);
        return;
    }
    RunModal(new TfrmSicherungEinlesen(this));
}

void TfrmKassenEing::Beenden1Click(TObject *)
{
    Close();
}

void TfrmKassenEing::Eurorechner1Click(TObject *)
{
    ExecuteProgram(QDir(DataModule2->ApplicationDirectory()).filePath(SEurorechner), false);
}

void TfrmKassenEing::WebService1Click(TObject *)
{
    OpenDocument(SWebSeite);
}

void TfrmKassenEing::Inhalt1Click(TObject *)
{
    Application->HelpCommand(HELP_FINDER, 0);
}

void TfrmKassenEing::Hilfebenutzen1Click(TObject *)
{
    Application->HelpCommand(HELP_HELPONHELP, 0);
}

void TfrmKassenEing::Info1Click(TObject *)
{
    RunModal(new TfrmAbout(this));
}

// ---- Table copies ----

QString TfrmKassenEing::CopyTableTo(TTable *Table, const QString &DestDir)
{
    Application->ProcessMessages();
    const QString dest = TemporaryNameFor(DestDir, TableFileName(Table->TableName()));
    CopyTableOut(*Table->Database(), Table->TableName(), dest);
    return dest;
}

QString TfrmKassenEing::CopyTableFrom(const QString &SourceFile, const QString &DestDir)
{
    Application->ProcessMessages();
    const QString name = QFileInfo(SourceFile).fileName();
    const QString dest = TemporaryNameFor(DestDir, name);
    // A backup is a file from outside: only its rows come in, into a table made as a first start makes it, so
    // that nothing else it may define (triggers, views, counters) ever runs inside the program.
    if (name.compare(QStringLiteral("BText.db"), Qt::CaseInsensitive) == 0)
        RebuildBTextTableFile(SourceFile, dest);
    else
        RebuildKasseTableFile(SourceFile, dest);
    return dest;
}
