// The chart selection window.
#include "app/charts/GrafAusw.h"

#include "app/charts/Grafik.h"
#include "app/core/KasseDialogBar.h"
#include "app/core/ReportWindowContext.h"

#include "controls/DateUtil.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/Screen.h"
#include "platform/rtl/SysUtils.h"

#include <vector>

// Lets the user pick a period, a currency, a kind of evaluation and some booking texts, then runs
// the chart window modally on that choice. A changed period reopens the query and refills the
// source list; a changed kind needs at most another filter on the open query. Each refill also
// empties the destination list, so the period handlers first check whether anything really
// changed. The chart button freezes period and texts in FDatumVon, FDatumBis and FAuswahlListe,
// which the chart window reads while it is being built.
TfrmGrafikAuswahl *frmGrafikAuswahl = nullptr;

namespace {

// The query's filter for the distribution radio buttons, by their tag.
const QString FilterTexte[2] = {QStringLiteral("BTyp='E'"), QStringLiteral("BTyp='A'")};

// Tag 1 gives the receipts and tag 2 the payments. Tag 0, which the daily and monthly buttons
// carry, raises a range error instead of reading before the table.
const QString &FilterText(Integer Tag)
{
    if (Tag < 1 || Tag > 2)
        RaiseRangeError();
    return FilterTexte[Tag - 1];
}

// The texts with receipts, tagged 'E', and those with payments, tagged 'A', in the period.
QStringList BuchungsTexteSql()
{
    // The fragments form one condition: brackets opened in the first two close in the last, so
    // they must stay together and in this order. Across years the first year is cut below, the
    // last one above, and the years between count whole. November 1999 to February 2001 takes
    // months 11 and 12 of 1999, all of 2000 and months 1 and 2 of 2001.
    const QStringList period = {
        QStringLiteral("( (:MaxJahr = :MinJahr and KS_Jahr=:MinJahr and KS_Monat >= :MinMonat and KS_Monat <= "
                       ":MaxMonat) or"),
        QStringLiteral("(:MaxJahr > :MinJahr and ( (KS_Jahr = :MinJahr and KS_Monat >= :MinMonat) or"),
        QStringLiteral("(KS_Jahr = :MaxJahr and KS_Monat <= :MaxMonat) or"),
        QStringLiteral("(KS_Jahr > :MinJahr and KS_Jahr < :MaxJahr) )))"),
    };
    QStringList sql = {QStringLiteral("Select Ks_Buchungstext, 'E' As BTyp"), QStringLiteral("From Kasse"),
                       QStringLiteral("Where (KS_Eingang>0) and")};
    sql += period;
    // The union merges repeated bookings of a text within one type. A text with both receipts and
    // payments keeps two rows, because BTyp differs, and the filter on BTyp relies on that.
    sql << QStringLiteral("union") << QStringLiteral("Select Ks_Buchungstext, 'A' As BTyp")
        << QStringLiteral("From Kasse") << QStringLiteral("Where (KS_Ausgang>0) and");
    sql += period;
    sql << QStringLiteral("order by Ks_Buchungstext");
    return sql;
}

// The hourglass while a query runs, put back however the run ends.
struct THourGlass
{
    THourGlass() { Screen->SetCursor(crHourGlass); }
    ~THourGlass() { Screen->SetCursor(crDefault); }
    THourGlass(const THourGlass &) = delete;
    THourGlass &operator=(const THourGlass &) = delete;
};

// Refuses what does not fit into 16 unsigned bits; a plain cast would turn -1 into 65535 and 65536
// into 0.
Word WordOf(Integer Value)
{
    if (Value < 0 || Value > 0xFFFF)
        RaiseRangeError();
    return Word(Value);
}

} // namespace

// Builds the controls parent first, since each child is attached to its parent at once. The combos
// and radio buttons get their handlers only near the end, and FormCreate follows last because it
// reads the finished combos and runs the first query.
TfrmGrafikAuswahl::TfrmGrafikAuswahl(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(QStringLiteral("frmGrafikAuswahl"));
    SetCaption(QStringLiteral("Grafische Auswertung nach Buchungstexten"));
    SetBorderStyle(bsDialog);
    SetBorderIcons({biSystemMenu});
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetHelpContext(2);
    SetShowHint(true);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    Font()->SetHeight(-13);
    SetClientWidth(708);
    SetClientHeight(465);

    SpeedBar1 = NewWindowBar(this);
    SpeedBar1->SetBtnOffsetHorz(9);
    SpeedBar1->SetBtnOffsetVert(3);
    btnHilfe = AddWindowBarItem(SpeedBar1, "btnHilfe", "&Hilfe", "Öffnet die Hilfe zu diesem Fenster.",
                                [this](TObject *s) { btnHilfeClick(s); });
    btnGrafik = AddWindowBarItem(SpeedBar1, "btnGrafik", "&Grafik", "Grafische Auswertung",
                                 [this](TObject *s) { btnGrafikClick(s); });
    btnAbbruch = AddWindowBarItem(SpeedBar1, "btnAbbruch", "&Zurück", "Abbruch ohne grafische Auswertung",
                                  [this](TObject *s) { btnAbbruchClick(s); });
    for (TSpeedItem *item : {btnHilfe, btnGrafik, btnAbbruch})
        item->SetLeft(9);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption(QString());

    auto label = [this](TWinControl *parent, const char *name, const char *caption, int left, int top) {
        return NewLabel(parent, this, name, caption, left, top);
    };
    auto combo = [this](TWinControl *parent, const char *name, int left, int top, int width, int lines) {
        auto *c = new TComboBox(this);
        c->SetName(QString::fromLatin1(name));
        c->SetParent(parent);
        c->SetStyle(csDropDownList);
        c->SetBounds(left, top, width, 24);
        c->SetDropDownCount(lines);
        return c;
    };
    // Reads grpAuswertung when called, so the group box must exist before the first call. The tag
    // selects the filter: 1 or 2 for the distributions, 0 for the kinds that use none.
    auto radio = [this](const char *name, const char *caption, int top, int tag) {
        auto *r = new TRadioButton(this);
        r->SetName(QString::fromLatin1(name));
        r->SetParent(grpAuswertung);
        r->SetBounds(16, top, 440, 20);
        r->SetCaption(QString::fromUtf8(caption));
        r->SetTag(tag);
        return r;
    };

    lblWaehrung = label(Panel1, "lblWaehrung", "Währung:", 16, 18);
    cboWaehrung = combo(Panel1, "cboWaehrung", 90, 14, 80, 8);
    cboWaehrung->Items()->Add(QStringLiteral("DM"));
    cboWaehrung->Items()->Add(QStringLiteral("EUR"));

    grpAuswertung = new TGroupBox(this);
    grpAuswertung->SetName(QStringLiteral("grpAuswertung"));
    grpAuswertung->SetParent(Panel1);
    grpAuswertung->SetBounds(16, 48, 576, 130);
    grpAuswertung->SetCaption(QStringLiteral("Auswertung"));
    radAlleTag = radio("radAlleTag", "Entwicklung von Buchungspositionen (täglich)", 22, 0);
    radAlleMonat = radio("radAlleMonat", "Entwicklung von Buchungspositionen (monatlich)", 46, 0);
    bvlTrenner = new TBevel(this);
    bvlTrenner->SetName(QStringLiteral("bvlTrenner"));
    bvlTrenner->SetParent(grpAuswertung);
    bvlTrenner->SetShape(bsTopLine);
    bvlTrenner->SetBounds(16, 74, 544, 4);
    radEingang = radio("radEingang", "Verteilung von Eingangspositionen", 82, 1);
    radAusgang = radio("radAusgang", "Verteilung von Ausgangspositionen", 104, 2);
    // No click handler is attached yet, so this sets the default kind without refilling the lists.
    radAlleTag->SetChecked(true);

    grpZeitraum = new TGroupBox(this);
    grpZeitraum->SetName(QStringLiteral("grpZeitraum"));
    grpZeitraum->SetParent(Panel1);
    grpZeitraum->SetBounds(16, 186, 576, 60);
    grpZeitraum->SetCaption(QStringLiteral("Zeitraum"));
    label(grpZeitraum, "lblVon", "Von:", 16, 28);
    cboMonatVon = combo(grpZeitraum, "cboMonatVon", 52, 24, 120, 12);
    cboJahrVon = combo(grpZeitraum, "cboJahrVon", 178, 24, 76, 13);
    label(grpZeitraum, "lblBis", "Bis:", 300, 28);
    cboMonatBis = combo(grpZeitraum, "cboMonatBis", 332, 24, 120, 12);
    cboJahrBis = combo(grpZeitraum, "cboJahrBis", 458, 24, 76, 13);

    label(Panel1, "lblVorhanden", "Vorhanden Buchungssätze:", 16, 256);
    label(Panel1, "lblAusgewaehlt", "Ausgewählte Buchungssätze (max 10):", 336, 256);
    auto list = [this](const char *name, int left) {
        auto *l = new TListBox(this);
        l->SetName(QString::fromLatin1(name));
        l->SetParent(Panel1);
        l->SetBounds(left, 276, 256, 176);
        l->SetMultiSelect(true);
        return l;
    };
    lsbSrcList = list("lsbSrcList", 16);
    lsbDestList = list("lsbDestList", 336);
    auto move = [this](const char *name, const char *caption, const char *hint, int top, TNotifyEvent click) {
        auto *b = new TExSpeedButton(this);
        b->SetName(QString::fromLatin1(name));
        b->SetParent(Panel1);
        b->SetBounds(288, top, 32, 26);
        b->SetCaption(QString::fromLatin1(caption));
        b->SetHint(QString::fromUtf8(hint));
        b->OnClick = std::move(click);
        return b;
    };
    IncludeBtn = move("IncludeBtn", ">", "Aktuellen Buchungssatz in die Grafik aufnehmen.", 296,
                      [this](TObject *s) { IncludeBtnClick(s); });
    IncAllBtn = move("IncAllBtn", ">>", "Alle Buchungssätze in die Grafik aufnehmen.", 328,
                     [this](TObject *s) { IncAllBtnClick(s); });
    ExcludeBtn = move("ExcludeBtn", "<", "Aktuellen Buchungssatz aus der Grafik entfernen.", 360,
                      [this](TObject *s) { ExcludeBtnClick(s); });
    ExAllBtn = move("ExAllBtn", "<<", "Alle Buchungssätze aus der Grafik entfernen.", 392,
                    [this](TObject *s) { ExAllBtnClick(s); });
    ExcludeBtn->SetEnabled(false);
    ExAllBtn->SetEnabled(false);

    quBuchungsTexte = new TQuery(this);
    quBuchungsTexte->SetName(QStringLiteral("quBuchungsTexte"));
    quBuchungsTexte->SetDatabaseName(QStringLiteral("Kasse"));
    quBuchungsTexte->SetSQL(BuchungsTexteSql());
    quBuchungsTexte->SetFilter(FilterTexte[0]);

    cboMonatVon->OnChange = cboMonatBis->OnChange = [this](TObject *s) { cboMonatChange(s); };
    cboJahrVon->OnChange = cboJahrBis->OnChange = [this](TObject *s) { cboJahrChange(s); };
    radAlleTag->OnClick = radAlleMonat->OnClick = [this](TObject *s) { radAlleMonatClick(s); };
    radEingang->OnClick = radAusgang->OnClick = [this](TObject *s) { radEingangClick(s); };
    OnKeyDown = [this](TObject *s, Word &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    EndLoading();
    FormCreate(this);
}

// Clears the global pointer only if it refers to this window, so destroying one instance does not
// hide another.
TfrmGrafikAuswahl::~TfrmGrafikAuswahl()
{
    if (frmGrafikAuswahl == this)
        frmGrafikAuswahl = nullptr;
}

// Both ends of the period get the same month and year, so it starts as a single month. The
// currency label is compared in upper case; any text but EUR, or a missing report context, selects
// DM.
void TfrmGrafikAuswahl::FormCreate(TObject *)
{
    if (const TReportWindowContext *main = ReportWindowContext()) {
        for (TComboBox *year : {cboJahrVon, cboJahrBis}) {
            year->Items()->Assign(main->YearItems());
            year->SetItemIndex(main->YearIndex());
        }
        for (TComboBox *month : {cboMonatVon, cboMonatBis}) {
            month->Items()->Assign(main->MonthItems());
            month->SetItemIndex(main->MonthIndex());
        }
        cboWaehrung->SetItemIndex(main->CurrencyLabelCaption().toUpper() == u"EUR" ? 1 : 0);
    } else {
        cboWaehrung->SetItemIndex(0);
    }
    OpenForPeriod();
    FillSourceList();
}

void TfrmGrafikAuswahl::OpenForPeriod()
{
    quBuchungsTexte->Close();
    quBuchungsTexte->ParamByName(QStringLiteral("MinMonat"))->SetAsInteger(cboMonatVon->ItemIndex() + 1);
    quBuchungsTexte->ParamByName(QStringLiteral("MaxMonat"))->SetAsInteger(cboMonatBis->ItemIndex() + 1);
    quBuchungsTexte->ParamByName(QStringLiteral("MinJahr"))->SetAsInteger(StrToInt(cboJahrVon->Text()));
    quBuchungsTexte->ParamByName(QStringLiteral("MaxJahr"))->SetAsInteger(StrToInt(cboJahrBis->Text()));
    // Comes after the year texts are converted, so a failed conversion leaves the cursor alone. If
    // Open throws, the destructor still restores it.
    THourGlass hourGlass;
    quBuchungsTexte->Open();
}

// Drops the texts chosen so far as well, since they may not occur in the new period or type. The
// filter text must be set and the query opened beforehand; a closed query leaves both lists empty.
void TfrmGrafikAuswahl::FillSourceList()
{
    lsbSrcList->Items()->Clear();
    lsbDestList->Items()->Clear();
    // The daily and monthly kinds list the rows of both types. This precedes First so that the
    // loop walks only matching rows.
    quBuchungsTexte->SetFiltered(radEingang->Checked() || radAusgang->Checked());
    if (quBuchungsTexte->Active()) {
        TField *text = quBuchungsTexte->FieldByName(QStringLiteral("KS_BuchungsText"));
        for (quBuchungsTexte->First(); !quBuchungsTexte->Eof(); quBuchungsTexte->Next())
            lsbSrcList->Items()->Add(text->AsString());
    }
    UpdateMoveButtons();
}

// Within one year the other end is dragged along: with March to April, setting the first month to
// May moves the second to May too. Across years any pair is valid, such as November to February.
void TfrmGrafikAuswahl::cboMonatChange(TObject *Sender)
{
    if (cboJahrVon->ItemIndex() == cboJahrBis->ItemIndex()) {
        if (Sender == cboMonatVon && cboMonatVon->ItemIndex() > cboMonatBis->ItemIndex())
            cboMonatBis->SetItemIndex(cboMonatVon->ItemIndex());
        else if (Sender == cboMonatBis && cboMonatBis->ItemIndex() < cboMonatVon->ItemIndex())
            cboMonatVon->SetItemIndex(cboMonatBis->ItemIndex());
    }
    // The parameters still hold the period opened last. If it is unchanged, a refill would only
    // throw away the chosen texts.
    if (quBuchungsTexte->ParamByName(QStringLiteral("MinMonat"))->AsInteger() == cboMonatVon->ItemIndex() + 1 &&
        quBuchungsTexte->ParamByName(QStringLiteral("MaxMonat"))->AsInteger() == cboMonatBis->ItemIndex() + 1)
        return;
    OpenForPeriod();
    FillSourceList();
}

// Works like the month handler, but compares texts, because the year is taken from the item's text
// and the month from its index.
void TfrmGrafikAuswahl::cboJahrChange(TObject *Sender)
{
    if (Sender == cboJahrVon && cboJahrVon->ItemIndex() > cboJahrBis->ItemIndex())
        cboJahrBis->SetItemIndex(cboJahrVon->ItemIndex());
    else if (Sender == cboJahrBis && cboJahrBis->ItemIndex() < cboJahrVon->ItemIndex())
        cboJahrVon->SetItemIndex(cboJahrBis->ItemIndex());
    if (quBuchungsTexte->ParamByName(QStringLiteral("MinJahr"))->AsString() == cboJahrVon->Text() &&
        quBuchungsTexte->ParamByName(QStringLiteral("MaxJahr"))->AsString() == cboJahrBis->Text())
        return;
    OpenForPeriod();
    FillSourceList();
}

void TfrmGrafikAuswahl::radEingangClick(TObject *Sender)
{
    quBuchungsTexte->SetFilter(FilterText(static_cast<TComponent *>(Sender)->Tag()));
    FillSourceList();
}

// Going between daily and monthly changes no rows, so the chosen texts stay. Only when a
// distribution was active before, seen by the filter still being on, are the lists refilled.
void TfrmGrafikAuswahl::radAlleMonatClick(TObject *)
{
    if (quBuchungsTexte->Filtered())
        FillSourceList();
}

// The index is taken while the selection still exists. If rows 2 and 4 of six (counted from 0)
// move, index 2 then marks the former row 3, so repeated clicks work down the list.
void TfrmGrafikAuswahl::IncludeBtnClick(TObject *)
{
    const Integer index = FirstSelectedIndex(lsbSrcList);
    MoveSelectedItems(lsbSrcList, lsbDestList->Items());
    SelectItemAt(lsbSrcList, index);
}

void TfrmGrafikAuswahl::ExcludeBtnClick(TObject *)
{
    const Integer index = FirstSelectedIndex(lsbDestList);
    MoveSelectedItems(lsbDestList, lsbSrcList->Items());
    SelectItemAt(lsbDestList, index);
}

// Clears the source only after the loop, which still reads from it. The number of texts is not
// limited here; btnGrafikClick checks it.
void TfrmGrafikAuswahl::IncAllBtnClick(TObject *)
{
    TStrings *source = lsbSrcList->Items();
    for (Integer i = 0; i < source->Count(); ++i)
        lsbDestList->Items()->AddObject(source->Strings(i), source->Objects(i));
    source->Clear();
    SelectItemAt(lsbSrcList, 0);
}

void TfrmGrafikAuswahl::ExAllBtnClick(TObject *)
{
    TStrings *source = lsbDestList->Items();
    for (Integer i = 0; i < source->Count(); ++i)
        lsbSrcList->Items()->AddObject(source->Strings(i), source->Objects(i));
    source->Clear();
    SelectItemAt(lsbDestList, 0);
}

// The indices are collected from the bottom up, so each deletion leaves the smaller ones still to
// come valid. The texts therefore arrive in reverse: of rows 1 and 3, row 3 is added first.
void TfrmGrafikAuswahl::MoveSelectedItems(TListBox *List, TStrings *Dest)
{
    // The selection is taken before the first item goes: a list box forgets it when its items change.
    TStrings *items = List->Items();
    std::vector<Integer> selected;
    for (Integer i = items->Count() - 1; i >= 0; --i)
        if (List->Selected(i))
            selected.push_back(i);
    for (Integer i : selected) {
        Dest->AddObject(items->Strings(i), items->Objects(i));
        items->Delete(i);
    }
}

Integer TfrmGrafikAuswahl::FirstSelectedIndex(TListBox *List)
{
    for (Integer i = 0; i < List->Items()->Count(); ++i)
        if (List->Selected(i))
            return i;
    return -1;
}

// Index -1 becomes 0 and an index past the end becomes the last row, so 5 in a list of three marks
// row 2. In an empty list nothing is marked, but the buttons are still updated.
void TfrmGrafikAuswahl::SelectItemAt(TListBox *List, Integer Index)
{
    if (List->CanFocus())
        List->SetFocus();
    const Integer last = List->Items()->Count() - 1;
    if (Index == -1)
        Index = 0;
    if (Index > last)
        Index = last;
    if (Index >= 0)
        List->SetSelected(Index, true);
    UpdateMoveButtons();
}

void TfrmGrafikAuswahl::UpdateMoveButtons()
{
    const bool source = lsbSrcList->Items()->Count() > 0;
    const bool dest = lsbDestList->Items()->Count() > 0;
    IncludeBtn->SetEnabled(source);
    IncAllBtn->SetEnabled(source);
    ExcludeBtn->SetEnabled(dest);
    ExAllBtn->SetEnabled(dest);
    btnGrafik->SetEnabled(dest);
}

// The period covers whole months: February to March 2001 becomes 01.02.2001 to 31.03.2001. The
// year texts must be numbers.
void TfrmGrafikAuswahl::AuswahlUebernehmen()
{
    const Word monthTo = WordOf(cboMonatBis->ItemIndex() + 1);
    const Integer yearTo = StrToInt(cboJahrBis->Text());
    FDatumVon = EncodeDate(WordOf(StrToInt(cboJahrVon->Text())), WordOf(cboMonatVon->ItemIndex() + 1), 1);
    // A combo without a selection gives month 0, which is refused before DaysInMonth is asked
    // about it.
    if (monthTo < 1 || monthTo > 12)
        RaiseRangeError();
    FDatumBis = EncodeDate(WordOf(yearTo), monthTo, Word(DaysInMonth(yearTo, monthTo)));
    FAuswahlListe = std::make_unique<TStringList>();
    FAuswahlListe->Assign(lsbDestList->Items());
}

// The copied list lives until the chart window is closed and is released on each way out,
// including an exception. More than ten texts are refused because the chart has ten series and ten
// colours.
void TfrmGrafikAuswahl::btnGrafikClick(TObject *)
{
    AuswahlUebernehmen();
    if (FAuswahlListe->Count() > 10) {
        MessageDlg(SMaximalZehnTexte, mtInformation, {mbOK}, 0);
        FAuswahlListe.reset();
        return;
    }
    // Stays null if the constructor throws, so the handler below frees only a finished window.
    TfrmGrafischeAuswertung *chart = nullptr;
    try {
        {
            // The inner block ends the hourglass before the modal window appears.
            THourGlass hourGlass;
            chart = new TfrmGrafischeAuswertung(this);
        }
        chart->ShowModal();
    } catch (...) {
        if (chart)
            chart->Free();
        FAuswahlListe.reset();
        throw;
    }
    // Freed at once although this window owns it; otherwise each further chart would leave another
    // window behind until this one closes.
    chart->Free();
    FAuswahlListe.reset();
}

void TfrmGrafikAuswahl::FormKeyDown(TObject *, Word &Key, TShiftState)
{
    HandleDialogKeys(
        Key, [this] { btnGrafikClick(this); }, [this] { btnAbbruchClick(this); });
}

void TfrmGrafikAuswahl::btnAbbruchClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TfrmGrafikAuswahl::btnHilfeClick(TObject *)
{
    Application->HelpContext(2);
}
