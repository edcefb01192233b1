// The main booking window: layout, month selection, month state, activation and closing.
#include "app/core/KassenEing.h"

#include "app/core/DataModule.h"
#include "app/core/KasseDialogBar.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenRules.h"
#include "app/core/NeuMonat.h"

#include "controls/DateUtil.h"

#include "platform/controls/Screen.h"
#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include <set>

// Runs the main booking window: it builds all controls in code, shows the bookings of one month in
// a grid and keeps selectors, buttons and balance in step with the data. The constructor needs an
// existing DataModule2, creates the controls first and then calls InitMainWindow, which moves to
// the month of the last booking. A change of year or month closes the view dsKasse, sets a new
// filter, reopens it and takes over the month's state. UpdateButtons derives what is enabled from
// the state of dsKasse, and closing the window depends on that result. RecalcBestand works on
// dsKasseG and then refreshes dsKasse.
TfrmKassenEing *frmKassenEing = nullptr;
QString TextSummenWaehrung;

// Lookup field and display field are both BT_Text, so the key of a chosen entry is the booking
// text itself and not its number BT_LfdNr.
void SetupBuchTextEdit(TBuchTextEdit *Edit, TDataSource *Texts)
{
    Edit->SetMaxLength(255);
    Edit->SetLookupSource(Texts);
    Edit->SetLookupField(QStringLiteral("BT_Text"));
    Edit->SetLookupDisplay(QStringLiteral("BT_Text"));
}

QString BuchTextKeyValue(TBuchTextEdit *Edit)
{
    return Edit->GetKeyValue();
}

namespace {

// The order matters: an entry's position plus one is the month number, so March sits at index 2.
// The selectors are set with month - 1 accordingly.
const char *const MonatsNamen[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// Every edit made here is bound to DataModule2->tKasse, so the data module must exist before the
// window is built. An empty hint leaves hints switched off for the edit; the pointer itself must
// not be null, as its first character is read.
TDBEdit *NewDBEdit(TWinControl *parent, TComponent *owner, const char *name, const char *field, int maxLength,
                   const char *hint, TRect bounds)
{
    auto *edit = new TDBEdit(owner);
    edit->SetName(QString::fromLatin1(name));
    edit->SetParent(parent);
    edit->SetBoundsRect(bounds);
    edit->SetDataSource(DataModule2->tKasse);
    edit->SetDataField(QString::fromLatin1(field));
    edit->SetMaxLength(maxLength);
    if (*hint) {
        edit->SetHint(QString::fromUtf8(hint));
        edit->SetShowHint(true);
    }
    return edit;
}

} // namespace

// The controls are made before the window is handed to the data module, because context methods
// such as CurrencyLabelCaption read them without a test. FormCreate comes last since it fills the
// selectors and opens the data.
TfrmKassenEing::TfrmKassenEing(TComponent *AOwner) : TForm(AOwner)
{
    frmKassenEing = this;
    BeginLoading();
    CreateComponents();
    EndLoading();
    // The panel's first size comes from the alignment, before its window exists to report it.
    Panel1Resize(Panel1);
    DataModule2->SetMainWindow(this);
    FormCreate(this);
}

TfrmKassenEing::~TfrmKassenEing()
{
    FormDestroy(this);
}

void TfrmKassenEing::CreateComponents()
{
    SetName(QStringLiteral("frmKassenEing"));
    SetCaption(QStringLiteral("Orvia Kontoria Kassenbuch"));
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetHelpContext(1);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetHeight(-11);
    SetBounds(0, 0, 800, 600);

    CreateMenus();

    FormPlacement1 = new TFormPlacement(this);
    FormPlacement1->SetName(QStringLiteral("FormPlacement1"));
    // Equal minimum and maximum fix the width at 800, while the height may grow from 600 upwards.
    // Panel1Resize gives the extra height to the grid.
    FormPlacement1->MinMaxInfo()->SetMinTrackWidth(800);
    FormPlacement1->MinMaxInfo()->SetMaxTrackWidth(800);
    FormPlacement1->MinMaxInfo()->SetMinTrackHeight(600);
    AppEvents1 = new TAppEvents(this);
    AppEvents1->SetName(QStringLiteral("AppEvents1"));
    RepTextFilter1 = new TRepTextFilter(this);
    RepTextFilter1->SetName(QStringLiteral("RepTextFilter1"));
    RepCSVFilter1 = new TRepCSVFilter(this);
    RepCSVFilter1->SetName(QStringLiteral("RepCSVFilter1"));
    RepCSVFilter1->SetSeparator(u',');
    RepRTFFilter1 = new TRepRTFFilter(this);
    RepRTFFilter1->SetName(QStringLiteral("RepRTFFilter1"));
    RepExcelFilter1 = new TRepExcelFilter(this);
    RepExcelFilter1->SetName(QStringLiteral("RepExcelFilter1"));
    RepWMFFilter1 = new TRepWMFFilter(this);
    RepWMFFilter1->SetName(QStringLiteral("RepWMFFilter1"));
    RepWMFFilter1->SetEnhanced(true);

    SpeedBar1 = NewWindowBar(this);
    btnDruck =
        AddSpeedItem("btnDruck", "D&ruck", "Druckprogramm auswählen", [this](TObject *s) { btnDruckClick(s); });
    btnBuchText = AddSpeedItem("btnBuchText", "B&uchungstext", "Buchungstexte verwalten",
                               [this](TObject *s) { btnBuchTextClick(s); });
    btnGrafik =
        AddSpeedItem("btnGrafik", "&Grafik", "Grafische Auswertung|", [this](TObject *s) { btnGrafikClick(s); });
    btnNeu = AddSpeedItem("btnNeu", "&Neu", "Ein- und Ausgänge in das Kassenbuch eingeben.",
                          [this](TObject *s) { btnNeuClick0(s); });
    btnAendern = AddSpeedItem("btnAendern", "Än&dern", "Bestehende Buchung verändern.",
                              [this](TObject *s) { btnAendernClick(s); });
    btnAendern->SetEnabled(false);
    btnLoeschen = AddSpeedItem("btnLoeschen", "&Löschen", "Bestehende Buchung löschen.",
                               [this](TObject *s) { btnLoeschenClick(s); });
    btnLoeschen->SetEnabled(false);
    btnSpeichern = AddSpeedItem("btnSpeichern", "&Speichern",
                                "Mit Speichern beenden Sie die Eingabe und schreiben\r\nden eingebenen Vorgang in das "
                                "Kassenbuch.",
                                [this](TObject *s) { btnSpeichernClick0(s); });
    btnAbbruch = AddSpeedItem("btnAbbruch", "&Abbruch", "Mit Abruch beenden Sie die Eingabe ohne zu speichern.",
                              [this](TObject *s) { btnAbbruchClick0(s); });
    btnHilfe = AddSpeedItem("btnHilfe", "&Hilfe", "Öffnet die Hilfe zu diesem Fenster.",
                            [this](TObject *s) { btnHilfeClick(s); });
    btnBeenden = AddSpeedItem("btnBeenden", "&Beenden", "Mit Beenden schließen Sie das Fenster.",
                              [this](TObject *s) { btnOkClick0(s); });

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption(QString());
    Panel1->OnResize = [this](TObject *s) { Panel1Resize(s); };

    auto bigBold = [](TControl *control) {
        control->Font()->SetHeight(-16);
        control->Font()->SetStyle({fsBold});
    };
    Label8 = NewLabel(Panel1, this, "Label8", "Jahr:", 10, 12);
    bigBold(Label8);
    KSJahr = new TComboBox(this);
    KSJahr->SetName(QStringLiteral("KSJahr"));
    KSJahr->SetParent(Panel1);
    KSJahr->SetStyle(csDropDownList);
    // Thirteen rows show the usual list without scrolling: this year with six before and six
    // after. Further years that hold bookings make the list longer than that.
    KSJahr->SetDropDownCount(13);
    KSJahr->SetBounds(58, 8, 80, 26);
    bigBold(KSJahr);
    Label9 = NewLabel(Panel1, this, "Label9", "Monat:", 160, 12);
    bigBold(Label9);
    KSMonat = new TComboBox(this);
    KSMonat->SetName(QStringLiteral("KSMonat"));
    KSMonat->SetParent(Panel1);
    KSMonat->SetStyle(csDropDownList);
    KSMonat->SetDropDownCount(12);
    KSMonat->SetBounds(226, 8, 130, 26);
    bigBold(KSMonat);
    for (const char *name : MonatsNamen)
        KSMonat->Items()->Add(QString::fromUtf8(name));
    // Both events lead to the same handler, so one choice may run it more than once. That does no
    // harm as it rebuilds the view from the current selection each time.
    for (TComboBox *box : {KSJahr, KSMonat}) {
        box->OnChange = [this](TObject *s) { lcbJahrMonatWechsel(s); };
        box->OnClick = [this](TObject *s) { lcbJahrMonatWechsel(s); };
    }
    Label3 = NewLabel(Panel1, this, "Label3", "Währung:", 390, 12);
    bigBold(Label3);
    lblWhrg = NewLabel(Panel1, this, "lblWhrg", "", 480, 12);
    bigBold(lblWhrg);

    Bevel1 = new TBevel(this);
    Bevel1->SetName(QStringLiteral("Bevel1"));
    Bevel1->SetParent(Panel1);
    Bevel1->SetShape(bsTopLine);
    Bevel1->SetBounds(6, 42, 680, 4);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetParent(Panel1);
    DBGrid1->SetBounds(6, 50, 682, 300);
    DBGrid1->SetColor(clWhite);
    DBGrid1->SetHint(QStringLiteral("Liste der eingebenen Kassenbuchungen"));
    DBGrid1->SetShowHint(true);
    DBGrid1->SetParentFont(false);
    DBGrid1->Font()->SetName(QStringLiteral("Arial"));
    DBGrid1->Font()->SetHeight(-13);
    DBGrid1->TitleFont()->SetName(QStringLiteral("Arial"));
    DBGrid1->TitleFont()->SetHeight(-12);
    DBGrid1->TitleFont()->SetStyle({fsBold});
    DBGrid1->SetFixedColor(clSilver);
    // Rows are selected as a whole and dgEditing is left out, so bookings are changed through the
    // fields in Panel3 and not in the cells.
    DBGrid1->SetOptions({dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection,
                         dgConfirmDelete, dgCancelOnExit});
    struct ColumnDef
    {
        const char *field, *title;
        int width;
    };
    // The widths add up to 651 of the grid's 682 pixels, which leaves 31 for lines, border and
    // scroll bar. Keep the sum below the grid's width when adding or widening a column.
    for (const ColumnDef &c :
         {ColumnDef{"KS_BelegNr", "Nr.", 29}, ColumnDef{"KS_Datum", "Datum", 69},
          ColumnDef{"KS_Buchungstext", "Buchungstext", 153}, ColumnDef{"KS_Eingang", "Eingang", 95},
          ColumnDef{"KS_Ausgang", "Ausgang", 86}, ColumnDef{"KS_MwstProz", "MwSt %", 50},
          ColumnDef{"KS_MwstBetrag", "MwSt-Betrag", 79}, ColumnDef{"KS_Bestand", "Bestand", 90}}) {
        TColumn *column = DBGrid1->Columns().Add();
        column->SetFieldName(QString::fromLatin1(c.field));
        column->Title().SetCaption(QString::fromUtf8(c.title));
        column->Title().SetAlignment(taCenter);
        column->SetWidth(c.width);
    }
    DBGrid1->SetDataSource(DataModule2->tKasse);

    Panel3 = new TPanel(this);
    Panel3->SetName(QStringLiteral("Panel3"));
    Panel3->SetParent(Panel1);
    Panel3->SetBevelOuter(bvNone);
    Panel3->SetBorderStyle(bsSingle);
    Panel3->SetCaption(QString());
    Panel3->SetBounds(6, 360, 682, 112);

    Label1 = NewLabel(Panel3, this, "Label1", "Tag:", 10, 8);
    KSTag = new TComboBox(this);
    KSTag->SetName(QStringLiteral("KSTag"));
    KSTag->SetParent(Panel3);
    // Unlike the year and month lists this box accepts typing, so its length is limited to two
    // characters and its keys pass through KSTagKeyPress.
    KSTag->SetMaxLength(2);
    KSTag->SetBounds(10, 24, 56, 24);
    KSTag->OnKeyPress = [this](TObject *s, QChar &key) { KSTagKeyPress(s, key); };
    Label2 = NewLabel(Panel3, this, "Label2", "Text:", 80, 8);
    lcbBuText = new TBuchTextEdit(this);
    lcbBuText->SetName(QStringLiteral("lcbBuText"));
    lcbBuText->SetParent(Panel3);
    lcbBuText->SetBounds(80, 24, 380, 24);
    SetupBuchTextEdit(lcbBuText, DataModule2->dsBText);
    lcbBuText->OnEnter = [this](TObject *s) { lcbBuTextEnter(s); };
    lcbBuText->OnChange = [this](TObject *s) { lcbBuTextChange(s); };
    lcbBuText->OnExit = [this](TObject *s) { lcbBuTextExit(s); };
    lcbBuText->OnCloseUp = [this](TObject *s) { lcbBuTextCloseUp(s); };
    lcbBuText->OnKeyUp = [this](TObject *s, Word &key, TShiftState shift) { lcbBuTextKeyUp(s, key, shift); };
    HookBuchTextTab();

    lblEingang = NewLabel(Panel3, this, "lblEingang", "Eingang:", 10, 58);
    DBEingang =
        NewDBEdit(Panel3, this, "DBEingang", "KS_Eingang", 10, "Eingangsbetrag eingeben", Rect(10, 74, 110, 98));
    lblAusgang = NewLabel(Panel3, this, "lblAusgang", "Ausgang:", 122, 58);
    DBAusgang =
        NewDBEdit(Panel3, this, "DBAusgang", "KS_Ausgang", 10, "Ausgangsbetrag eingeben", Rect(122, 74, 222, 98));
    lblMwPr = NewLabel(Panel3, this, "lblMwPr", "Mwst-Satz:", 234, 58);
    DBMwstPr = NewDBEdit(Panel3, this, "DBMwstPr", "KS_MwstProz", 5, "Mehrwertsteuersatz oder 0 eingeben.",
                         Rect(234, 74, 300, 98));
    Label5 = NewLabel(Panel3, this, "Label5", "Mwst-Betrag:", 312, 58);
    DBMwstBetrag = NewDBEdit(Panel3, this, "DBMwstBetrag", "KS_MwstBetrag", 0, "", Rect(312, 74, 412, 98));
    // The VAT amount is for display only: the edit takes no input and is therefore left out of the
    // key filter below.
    DBMwstBetrag->SetEnabled(false);
    for (TDBEdit *edit : {DBEingang, DBAusgang, DBMwstPr})
        edit->OnKeyPress = [this](TObject *s, QChar &key) { AmountKeyPress(s, key); };
    Label4 = NewLabel(Panel3, this, "Label4", "aktueller Bestand:", 480, 58);
    lblBestand = NewLabel(Panel3, this, "lblBestand", "", 480, 74);
    // Automatic sizing is switched off before the bounds are set, so the label keeps its 180
    // pixels and the balance stays aligned to the right edge.
    lblBestand->SetAutoSize(false);
    lblBestand->SetAlignment(taRightJustify);
    lblBestand->SetBounds(480, 74, 180, 22);
    lblBestand->Font()->SetHeight(-16);
    lblBestand->Font()->SetStyle({fsBold});

    // A second table object on the bookings, with its own position and the year and month index.
    // ReopenLastMonth can work through it without moving or refiltering the view shown in the
    // grid.
    tblKasseMF = new TTable(this);
    tblKasseMF->SetName(QStringLiteral("tblKasseMF"));
    tblKasseMF->SetDatabaseName(QStringLiteral("Kasse"));
    tblKasseMF->SetTableName(QStringLiteral("Kasse.DB"));
    tblKasseMF->SetIndexName(QStringLiteral("Ix_JahrMonat"));
    dsKasseMF = new TDataSource(this);
    dsKasseMF->SetName(QStringLiteral("dsKasseMF"));
    dsKasseMF->SetDataSet(tblKasseMF);

    SetActiveControl(DBGrid1);
    OnActivate = [this](TObject *s) {
        // Only the first activation at start-up; coming back from the program's own windows does not count.
        if (!FActivated) {
            FActivated = true;
            FormActivate(s);
        }
    };
    OnCloseQuery = [this](TObject *s, bool &canClose) { FormCloseQuery(s, canClose); };
    OnKeyPress = [this](TObject *s, QChar &key) { FormKeyPress(s, key); };
    OnKeyDown = [this](TObject *s, Word &key, TShiftState shift) { FormKeyDown(s, key, shift); };
}

TSpeedItem *TfrmKassenEing::AddSpeedItem(const char *Name, const char *Caption, const char *Hint, TNotifyEvent Click)
{
    return AddWindowBarItem(SpeedBar1, Name, Caption, Hint, std::move(Click));
}

// ---- TDataModuleContext ----

QString TfrmKassenEing::CurrencyLabelCaption() const
{
    return lblWhrg->Caption();
}

QString TfrmKassenEing::BookingText() const
{
    return lcbBuText->Text();
}

void TfrmKassenEing::SetBookingText(const QString &Text)
{
    // Showing the same text again would put the caret back to the start while the user types.
    if (lcbBuText && lcbBuText->Text() != Text)
        lcbBuText->SetText(Text);
}

void TfrmKassenEing::SetBalanceCaption(const QString &Caption)
{
    lblBestand->SetCaption(Caption);
}

// ---- Creation, month selection and state ----

void TfrmKassenEing::FormCreate(TObject *)
{
    InitMainWindow();
}

// Without a selection the text is empty and toInt yields 0, so callers then get the year 0 and no
// error.
int TfrmKassenEing::ChosenYear() const
{
    return KSJahr->Text().toInt();
}

// A year that is not in the list gives index -1 and clears the selection. InitMainWindow therefore
// lists every year with bookings before it selects one.
void TfrmKassenEing::SelectYear(int Year)
{
    KSJahr->SetItemIndex(KSJahr->Items()->IndexOf(QString::number(Year)));
}

// For March 2024 the filter reads KS_Monat=3 and KS_Jahr=2024. It tests the stored month and year
// columns, not KS_Datum, so a booking appears only where these columns place it.
void TfrmKassenEing::FilterMonthView()
{
    TTable *view = DataModule2->dsKasse;
    view->SetFilter(Format(QStringLiteral("KS_Monat=%d and KS_Jahr=%d"), {ChosenMonth(), ChosenYear()}));
    view->SetFiltered(true);
}

void TfrmKassenEing::InitMainWindow()
{
    SetCaption(QStringLiteral("Orvia Kontoria Kassenbuch"));
    // FormatSettings applies to the whole program, so this sets how dates are written and read
    // outside this window too.
    FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FTextGeaendert = false;
    FSpeichert = false;
    FEingabeGesperrt = 0;
    FEingabeModus = 0;
    Zufallsbuchungen1->SetVisible(Testmodus);

    TDataModule2 *dm = DataModule2;
    Word year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    // Month and year must both be selected before FillDayList runs, because it works out the
    // number of days from the two selectors.
    KSMonat->SetItemIndex(month - 1);
    // Today's year with six before and after, and every year that holds bookings, so that older data stays
    // reachable and the year shown is always the year of the month shown.
    std::set<int> years;
    // The set removes duplicates and sorts. In 2024, with bookings from 2015 and 2023, the list
    // holds 2015 and then 2018 to 2030.
    for (int y = year - 6; y <= year + 6; ++y)
        years.insert(y);
    // Without a connection the query is skipped and only the thirteen years around today are
    // offered.
    if (dm->Database1->Connected()) {
        TQuery query(nullptr);
        query.SetDatabaseName(QStringLiteral("Kasse"));
        query.SetSQL({QStringLiteral("select distinct KS_Jahr from Kasse where KS_Jahr is not null")});
        query.Open();
        for (; !query.Eof(); query.Next())
            years.insert(query.Fields()[0]->AsInteger());
    }
    KSJahr->Items()->Clear();
    for (int y : years)
        KSJahr->Items()->Add(QString::number(y));
    SelectYear(year);
    FillDayList();

    TTable *view = dm->dsKasse;
    view->Close();
    // The old filter has to go before Last, or the search would end at the last booking of the
    // month shown before and not of the whole table.
    view->SetFiltered(false);
    view->SetFilter(QString());
    view->Open();
    view->Last();
    dm->dsKasseG->Open();
    dm->tblBText->Open();
    // An empty cash book has no last booking to go to. The view stays closed, the selectors stay
    // on today, and InitMainWindow runs again once the opening balance has been posted.
    if (view->IsEmpty()) {
        view->Close();
        return;
    }
    DecodeDate(dm->dsKasseFields.KS_Datum->AsDateTime(), year, month, day);
    FLetzterMonat = month;
    FLetztesJahr = year;
    view->Close();
    view->SetFilter(Format(QStringLiteral("KS_Monat=%d and KS_Jahr=%d"), {FLetzterMonat, FLetztesJahr}));
    view->SetFiltered(true);
    view->Open();
    // The month's state is taken from the view only after it is reopened with the new filter, and
    // the currency caption is set after that. lcbJahrMonatWechsel keeps the same order.
    TakeMonthState(*view);
    lblWhrg->SetCaption(AktWaehrung);
    // The year is selected first because SyncSelectorsToRecord may call FillDayList, which reads
    // the year from KSJahr. With the old year still selected, February could get the wrong number
    // of days.
    SelectYear(FLetztesJahr);
    SyncSelectorsToRecord();
}

// RecalcBestand opens the month view if InitMainWindow left it closed for an empty book.
// UpdateButtons comes last as it reads the state and record count of that view.
void TfrmKassenEing::FormActivate(TObject *)
{
    DataModule2->dsKasseG->Open();
    DisableInput();
    DataModule2->tblBText->Open();
    RecalcBestand();
    UpdateButtons();
}

// The view is closed while its filter changes and reopened afterwards, so the grid never mixes two
// months. In input mode 3 the change is ignored and the view stays as it is.
void TfrmKassenEing::lcbJahrMonatWechsel(TObject *)
{
    if (FEingabeModus == 3)
        return;
    TTable *view = DataModule2->dsKasse;
    view->Close();
    FilterMonthView();
    view->Open();
    TakeMonthState(*view);
    lblWhrg->SetCaption(AktWaehrung);
    if (BuchAnzahl == 0)
        KSTag->SetItemIndex(0);
    FillDayList();
    // FillDayList has just reset the selection to the first day, so the day of the current booking
    // is set after it. Day 17 is at index 16.
    if (BuchAnzahl > 0) {
        Word year = 0, month = 0, day = 0;
        DecodeDate(DataModule2->dsKasseFields.KS_Datum->AsDateTime(), year, month, day);
        KSTag->SetItemIndex(day - 1);
    }
    btnAendern->SetEnabled(BuchAnzahl > 0);
    btnLoeschen->SetEnabled(BuchAnzahl > 0);
    if (BuchAnzahl == 0)
        KSTag->SetItemIndex(0);
    UpdateButtons();
}

// Fills in one entry per day, padded to two characters, so that index plus one is the day.
// February 2024 gives 29 entries from " 1" to "29". The selection always returns to the first day,
// so callers set their own day afterwards.
void TfrmKassenEing::FillDayList()
{
    const int days = DaysInMonth(ChosenYear(), ChosenMonth());
    KSTag->Items()->Clear();
    for (int d = 1; d <= days; ++d)
        KSTag->Items()->Add(Format(QStringLiteral("%2d"), {d}));
    KSTag->SetItemIndex(0);
}

// Moves the selectors to the current booking. A closed or empty view or a booking without a date
// leaves them as they are.
void TfrmKassenEing::SyncSelectorsToRecord()
{
    TTable *view = DataModule2->dsKasse;
    if (!view->Active() || view->IsEmpty() || DataModule2->dsKasseFields.KS_Datum->IsNull())
        return;
    Word year = 0, month = 0, day = 0;
    DecodeDate(DataModule2->dsKasseFields.KS_Datum->AsDateTime(), year, month, day);
    KSMonat->SetItemIndex(month - 1);
    // The day list is rebuilt only when its length does not fit: going from April to June keeps
    // the 30 entries.
    if (KSTag->Items()->Count() != DaysInMonth(year, month))
        FillDayList();
    // The year comes from KS_Jahr, the column the view is filtered by. If it is not listed, the
    // first entry is selected, so the box is not left blank.
    const int index = KSJahr->Items()->IndexOf(QString::number(DataModule2->dsKasseFields.KS_Jahr->AsInteger()));
    KSJahr->SetItemIndex(index >= 0 ? index : 0);
    KSTag->SetItemIndex(day - 1);
}

// Splits the controls into those for browsing and those for an open record, which are never
// enabled together. Call it after each change of the view's state or record count, since nothing
// here updates by itself.
void TfrmKassenEing::UpdateButtons()
{
    const TDataSetState state = DataModule2->dsKasse->State();
    const bool editing = state == dsEdit || state == dsInsert || state == dsSetKey;
    for (TSpeedItem *item : {btnNeu, btnBeenden, btnHilfe, btnBuchText, btnGrafik})
        item->SetEnabled(!editing);
    // Locked during input because a change here would close and refilter the view under the open
    // record.
    KSJahr->SetEnabled(!editing);
    KSMonat->SetEnabled(!editing);
    btnSpeichern->SetEnabled(editing);
    btnAbbruch->SetEnabled(editing);
    // Active is tested first, so the record count is asked only of an open view.
    const bool records = DataModule2->dsKasse->Active() && DataModule2->dsKasse->RecordCount() > 0;
    for (TSpeedItem *item : {btnAendern, btnLoeschen, btnDruck})
        item->SetEnabled(!editing && records);
}

// The state of the "Beenden" button stands for "no input open", so UpdateButtons also decides
// whether the window may close. This holds for every way of closing, not just for the button.
void TfrmKassenEing::FormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = btnBeenden->Enabled();
    if (!CanClose)
        MessageDlg(SBeendenSieZuerst, mtInformation, {mbOK}, 0);
}

// Each pointer is cleared only if it still refers to this window, so a window created in the
// meantime keeps its registration. DataModule2 is tested because it may already be gone.
void TfrmKassenEing::FormDestroy(TObject *)
{
    if (frmKassenEing == this)
        frmKassenEing = nullptr;
    if (DataModule2 && DataModule2->MainWindow() == this)
        DataModule2->SetMainWindow(nullptr);
}

// Keeps Panel3 at the bottom and gives the rest to the grid. With Panel1 at 520, Panel3 at 112 and
// the grid's top at 50, Panel3 moves to 403 and the grid becomes 348 high, ending at 398 with gaps
// of 5 on either side of Panel3's top and bottom.
void TfrmKassenEing::Panel1Resize(TObject *)
{
    // The event is connected before the grid and Panel3 exist, hence the null tests. In the
    // example above, heights up to 172 are left alone, as the grid would get no height or a
    // negative one.
    if (!Panel3 || !DBGrid1 || Panel1->Height() <= Panel3->Height() + DBGrid1->Top() + 10)
        return;
    Panel3->SetTop(Panel1->Height() - Panel3->Height() - 5);
    DBGrid1->SetHeight(Panel1->Height() - Panel3->Height() - DBGrid1->Top() - 10);
}

void TfrmKassenEing::FormKeyPress(TObject *, QChar &Key)
{
    // Key preview lets the form see Enter before the focused control. While saving is possible,
    // Enter saves and is swallowed; otherwise it goes on to the control.
    if (Key.unicode() == 13 && btnSpeichern->Enabled()) {
        Key = QChar(0);
        btnSpeichernClick0(this);
    }
}

void TfrmKassenEing::FormKeyDown(TObject *, Word &Key, TShiftState Shift)
{
    // The grid's own delete would pass by the booking rules: Ctrl+Del there deletes as "Löschen" does, or not.
    if (Key == VK_DELETE && Shift.Contains(ssCtrl) && ActiveControl() == DBGrid1) {
        // Cleared before the button is tested, so the grid does not see the key even when deleting
        // is not allowed.
        Key = 0;
        if (btnLoeschen->Enabled())
            btnLoeschenClick(DBGrid1);
    }
}

// Close asks FormCloseQuery first, so an open input is refused here too.
void TfrmKassenEing::btnOkClick0(TObject *)
{
    Close();
}

// ---- Balance recalculation ----

void TfrmKassenEing::RecalcBestand()
{
    TDataModule2 *dm = DataModule2;
    // Drawn before the recalculation starts, since the window cannot repaint while that call runs.
    Repaint();
    Screen->SetCursor(crHourGlass);
    TRecalcResult result;
    try {
        result = RecalcJournal(*dm->dsKasseG, *dm->Database1);
    } catch (...) {
        // What was written stays; the balances and the label keep what they showed.
        Screen->SetCursor(crDefault);
        // The cursor is already restored when the error is shown. The early return leaves the
        // three stored balances and the label unchanged.
        Application->HandleException(this);
        return;
    }
    Screen->SetCursor(crDefault);
    const TJournalBalances &b = result.Balances;
    // Of the two currency balances the label shows the one for the current month: b.DM when
    // AktWaehrung is "DM", b.EU for any other value.
    lblBestand->SetCaption(Format(QStringLiteral("%m"), {AktWaehrung == u"DM" ? b.DM : b.EU}));
    KasseBestand = b.B;
    KasseDMBestand = b.DM;
    KasseEUBestand = b.EU;
    // The recalculation went through dsKasseG, so the month view has to reread its records to show
    // the new balances. A view that is still closed is opened instead.
    if (dm->dsKasse->Active())
        dm->dsKasse->Refresh();
    else
        dm->dsKasse->Open();
}

// ---- New month ----

void TfrmKassenEing::OpenNewMonth()
{
    // The window has no owner, so both the normal and the exception path must free it. The chosen
    // currency is read before that, while the window still exists.
    auto *window = new TfrmNeuerMonat(nullptr, KSJahr->Text(), KSMonat->Text(), ChosenMonth());
    TModalResult result = mrCancel;
    QString currency;
    try {
        result = window->ShowModal();
        currency = window->NeuWaehrung();
    } catch (...) {
        window->Free();
        throw;
    }
    window->Free();
    // Anything but OK is handled like "Abbruch", and neither the currency nor the open-month flag
    // is set.
    if (result != mrOk) {
        btnAbbruchClick0(this);
        return;
    }
    // Every choice other than "DM" becomes "EUR", so FNeueWaehrung holds one of these two texts
    // after OK.
    FNeueWaehrung = currency == u"DM" ? QStringLiteral("DM") : QStringLiteral("EUR");
    lblWhrg->SetCaption(FNeueWaehrung);
    // The new month starts with the balance from the last RecalcBestand, shown in the chosen
    // currency. Nothing is converted here, as both amounts are already held.
    lblBestand->SetCaption(Format(QStringLiteral("%m"), {FNeueWaehrung == u"DM" ? KasseDMBestand : KasseEUBestand}));
    FNeuerMonatOffen = 1;
}

void TfrmKassenEing::ReopenLastMonth()
{
    // The count of the month's records: a record being appended is not one of them.
    if (DataModule2->dsKasse->RecordCount() != 0)
        return;
    ::ReopenLastMonth(*tblKasseMF, *DataModule2->Database1, FGeloeschtesBlatt);
}
