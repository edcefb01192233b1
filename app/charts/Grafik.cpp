// The chart evaluation window.
#include "app/charts/Grafik.h"

#include "app/charts/GrafAusw.h"
#include "app/charts/GrafikGlyphs.h"
#include "app/core/KasseDialogBar.h"

#include "chart/AreaSeries.h"
#include "chart/BarSeries.h"
#include "chart/ChartPen.h"
#include "chart/CustomBarSeries.h"
#include "chart/CustomChartPanelExtended.h"
#include "chart/CustomSeries.h"
#include "chart/HorizBarSeries.h"
#include "chart/LineSeries.h"
#include "chart/PointSeries.h"
#include "chart/SeriesBezier.h"
#include "chart/SeriesPie.h"
#include "chart/SeriesPointer.h"
#include "chart/SeriesRegistry.h"

#include "platform/printers/Printers.h"
#include "platform/rtl/SysUtils.h"

#include <array>

namespace {

// Draws the chart for the choice made in the selection window: either the development of each text
// by day or month, one series per text, or a distribution with one pie slice per text. The
// constructor builds the toolbar, the chart, ten series and three summing queries. FormCreate then
// sets kind, titles and colours and calls FillChart, which runs a query for each text and adds the
// points. A click on a chart kind swaps the class of all series. The handlers that change the look
// end in UpdateToolbarState, which brings buttons and drawing styles in line with the chart.
constexpr std::array<TColor, 10> SerienFarben = {clBlue, clGreen,  clRed,    clLime,   clGray,
                                                 clNavy, clPurple, clSilver, clYellow, clBlack};
// One pointer style per series index, so that lines can be told apart without colour. The last
// entry repeats the first.
constexpr std::array<TSeriesPointerStyle, 10> ZeigerStile = {psRectangle, psCircle,    psTriangle, psDownTriangle,
                                                             psCross,     psDiagCross, psStar,     psDiamond,
                                                             psSmallDot,  psRectangle};
// Seven shapes, repeated from index 7 on. Entry 0 is also the common shape while the one-colour
// view is off.
constexpr std::array<TBarStyle, 10> BalkenStile = {bsRectangle, bsRectGradient, bsPyramid,   bsInvPyramid,   bsCilinder,
                                                   bsEllipse,   bsArrow,        bsRectangle, bsRectGradient, bsPyramid};
// The constructor creates this many series and the loops below run over them. It must match the
// size of the three tables and the limit of ten texts in the selection window.
constexpr Integer SerienAnzahl = 10;

// Raises a range error for an index outside 0 to 9, so a wrong index does not read past the table.
template <class T> T At(const std::array<T, 10> &Table, Integer Index)
{
    if (Index < 0 || Index >= Integer(Table.size()))
        RaiseRangeError();
    return Table[size_t(Index)];
}

// One select over the bookings of one currency; the other currency's column converts at the fixed rate.
// The two halves are joined with "union all": they are disjoint by currency, and a plain union drops a row that
// equals one of the other half (1.955,83 DM and 1.000,00 EUR booked under one text give the same sums).
QStringList SummenSql(const QString &Select, const QString &Group)
{
    // Select carries the marks %DM% and %EUR%, which each half fills with its own sum and the
    // converted one. A euro sum of 100 gives 195.583 in the DM column and 100 in the euro column,
    // so the rows of both halves can be added column by column.
    QStringList sql;
    for (const char *currency : {"DM", "EUR"}) {
        const bool dm = currency[0] == 'D';
        if (!dm)
            sql << QStringLiteral("union all");
        sql << QString(Select)
                   .replace(QStringLiteral("%DM%"), dm ? QStringLiteral("Sum(KS_Eingang-KS_Ausgang)")
                                                       : QStringLiteral("Sum(KS_Eingang-KS_Ausgang)*1.95583"))
                   .replace(QStringLiteral("%EUR%"), dm ? QStringLiteral("Sum(KS_Eingang-KS_Ausgang)/1.95583")
                                                        : QStringLiteral("Sum(KS_Eingang-KS_Ausgang)"));
        sql << QStringLiteral("From Kasse") << QStringLiteral("WHERE  KS_BuchungsText = :BuchText")
            << QStringLiteral("And KS_Datum >= :DatumVon") << QStringLiteral("And KS_Datum <= :DatumBis")
            << QStringLiteral("And KS_Whrg = '%1'").arg(QString::fromLatin1(currency));
        // Without a grouping each half yields exactly one row, even if no booking matches.
        if (!Group.isEmpty())
            sql << Group;
    }
    return sql;
}

// Only prepares the query; SetParameters later fills in text and period and opens it.
TQuery *NewSummenQuery(TComponent *Owner, const char *Name, const QStringList &Sql)
{
    auto *query = new TQuery(Owner);
    query->SetName(QString::fromLatin1(Name));
    query->SetDatabaseName(QStringLiteral("Kasse"));
    query->SetSQL(Sql);
    return query;
}

// The name must equal the column's alias in the select, because the values are looked up by it
// later.
void AddCurrencyField(TQuery *Query, TComponent *Owner, const char *Name)
{
    auto *field = new TCurrencyField(Owner);
    field->SetFieldName(QString::fromLatin1(Name));
    field->SetDisplayFormat(QStringLiteral("#,##0.00"));
    field->SetDataSet(Query);
}

void AddSmallintField(TQuery *Query, TComponent *Owner, const char *Name)
{
    auto *field = new TSmallintField(Owner);
    field->SetFieldName(QString::fromLatin1(Name));
    field->SetDataSet(Query);
}

} // namespace

// Always throws, and callers rely on that: they go straight on after their check without a return.
// The selection window uses it too.
void RaiseRangeError()
{
    throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
}

// Accepts 0 to 9. The index is a series in a development and a slice in a distribution.
TColor SerienFarbe(Integer Index)
{
    return At(SerienFarben, Index);
}

TSeriesPointerStyle ZeigerStil(Integer Index)
{
    return At(ZeigerStile, Index);
}

TBarStyle BalkenStil(Integer Index)
{
    return At(BalkenStile, Index);
}

// Counts month boundaries and ignores the days: from 15.11.1999 to 01.02.2000 it is 12 + 2 - 11 =
// 3. The result is negative if D2 lies in an earlier month than D1.
Integer MonateZwischen(TDateTime D1, TDateTime D2)
{
    Word y1, m1, d1, y2, m2, d2;
    DecodeDate(D1, y1, m1, d1);
    DecodeDate(D2, y2, m2, d2);
    return (Integer(y2) - Integer(y1)) * 12 + Integer(m2) - Integer(m1);
}

// The selection window is both the owner and the source of the data, and its period and copied
// texts must be in place before this runs. Several settings made here are only start values, which
// FormCreate and FillChart replace to suit the choice.
TfrmGrafischeAuswertung::TfrmGrafischeAuswertung(TfrmGrafikAuswahl *Auswahl) : TForm(Auswahl), FAuswahl(Auswahl)
{
    BeginLoading();
    SetName(QStringLiteral("frmGrafischeAuswertung"));
    SetCaption(QStringLiteral("Grafische Auswertung nach Buchungstexten"));
    SetPosition(poScreenCenter);
    SetWidth(800);
    SetHeight(600);
    SetHelpContext(3);
    SetKeyPreview(true);
    SetShowHint(true);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    Font()->SetHeight(-11);

    FormPlacement1 = new TFormPlacement(this);
    FormPlacement1->SetName(QStringLiteral("FormPlacement1"));
    FormPlacement1->MinMaxInfo()->SetMinTrackWidth(800);
    FormPlacement1->MinMaxInfo()->SetMinTrackHeight(600);

    SpeedBar2 = new TSpeedBar(this);
    SpeedBar2->SetName(QStringLiteral("SpeedBar2"));
    SpeedBar2->SetParent(this);
    SpeedBar2->SetAlign(alTop);
    SpeedBar2->SetHeight(33);
    SpeedBar2->SetBoundLines({blBottom});
    SpeedBar2->SetOptions({sbFlatBtns, sbGrayedBtns, sbTransparentBtns});
    SpeedBar2->SetBtnOffsetHorz(3);
    SpeedBar2->SetBtnOffsetVert(3);
    SpeedBar2->SetBtnWidth(24);
    SpeedBar2->SetBtnHeight(24);
    // Group 0 makes a plain push button. In group 2 one button stays pressed, as a chart always
    // has one kind; the other groups can be released and so act as switches. The name also selects
    // the glyph.
    auto item = [this](const char *name, const char *hint, int left, Integer group, TNotifyEvent click) {
        TSpeedItem *i = AddDialogBarItem(SpeedBar2, name, "", hint, left, std::move(click));
        i->SetTop(4);
        if (group) {
            i->SetGroupIndex(group);
            i->SetAllowAllUp(group != 2);
        }
        SetGrafikGlyph(i, QString::fromLatin1(name));
        return i;
    };
    btnCopy = item("btnCopy", "Kopiert die aktuelle Chart als Grafik in die Zwischenablage", 3, 0,
                   [this](TObject *s) { btnCopyClick(s); });
    btnDarstellung = item("btnDarstellung", "Schaltet zwischen Mehr-Farbiger und Ein-Farbiger Darstellung um.", 35, 1,
                          [this](TObject *s) { btnDarstellungClick(s); });
    btnStyleFlaechen = item("btnStyleFlaechen", "Flächen", 67, 2, [this](TObject *s) { btnStyleFlaechenClick(s); });
    btnStyleBalkenVert =
        item("btnStyleBalkenVert", "Vertikale Balken", 91, 2, [this](TObject *s) { btnStyleBalkenVertClick(s); });
    btnStyleLinie = item("btnStyleLinie", "Linie", 115, 2, [this](TObject *s) { btnStyleLinieClick(s); });
    btnStylePunkte = item("btnStylePunkte", "Punkte", 139, 2, [this](TObject *s) { btnStylePunkteClick(s); });
    btnPunkteEinblenden =
        item("btnPunkteEinblenden", "Punkte einblenden", 171, 6, [this](TObject *s) { btnPunkteEinblendenClick(s); });
    btnAchsenVert =
        item("btnAchsenVert", "Vertikale Achsenlinien anzeigen", 203, 4, [this](TObject *s) { btnAchsenVertClick(s); });
    btnAchsenHoriz = item("btnAchsenHoriz", "Horizontale Achsenlinien anzeigen", 227, 5,
                          [this](TObject *s) { btnAchsenHorizClick(s); });
    btn3D = item("btn3D", "3D-Ansicht umschalten", 259, 3, [this](TObject *s) { btn3DClick(s); });
    btnDrucken = item("btnDrucken", "Druckt die grafische Auswertung\nauf den aktuellen Drucker.", 291, 0,
                      [this](TObject *s) { btnDruckenClick(s); });
    btnHilfe = item("btnHilfe", "Öffnet die Hilfe zum Grafikmodul.", 315, 0, [this](TObject *s) { btnHilfeClick(s); });
    // Never shown: the kinds the window offers no button for.
    btnStyleBalkenHoriz =
        item("btnStyleBalkenHoriz", "Horizontale Balken", 347, 2, [this](TObject *s) { btnStyleBalkenHorizClick(s); });
    btnStyleLinieGlatt =
        item("btnStyleLinieGlatt", "Geglättete Linie", 371, 2, [this](TObject *s) { btnStyleLinieGlattClick(s); });
    btnStyleTorte = item("btnStyleTorte", "Tortengrafik", 395, 8, [this](TObject *s) { btnStyleTorteClick(s); });
    // They are needed although hidden: UpdateToolbarState sets their state, and FormCreate uses
    // the pie's handler for the distributions.
    for (TSpeedItem *hidden : {btnStyleBalkenHoriz, btnStyleLinieGlatt, btnStyleTorte})
        hidden->SetVisible(false);
    btnStyleLinieGlatt->SetDown(true);

    btnZurueck = new TExSpeedButton(this);
    btnZurueck->SetName(QStringLiteral("btnZurueck"));
    btnZurueck->SetParent(SpeedBar2);
    btnZurueck->SetBounds(700, 4, 81, 25);
    btnZurueck->SetCaption(QStringLiteral("&Zurück"));
    btnZurueck->SetFlat(true);
    btnZurueck->SetHint(QStringLiteral("Kehrt zur Grafikauswahl zurück."));
    btnZurueck->SetModalResult(mrCancel);
    SpeedBar2->OnResize = [this](TObject *s) { SpeedBar2Resize(s); };

    chtGrafik = new TChart(this);
    chtGrafik->SetName(QStringLiteral("chtGrafik"));
    chtGrafik->SetParent(this);
    chtGrafik->SetAlign(alClient);
    chtGrafik->SetColor(clWindow);
    chtGrafik->SetBevelOuter(bvNone);
    chtGrafik->BackWall().Brush().SetColor(clWhite);
    chtGrafik->BackWall().SetColor(clWindow);
    chtGrafik->SetBackImageMode(pbmTile);
    chtGrafik->SetMarginLeft(2);
    chtGrafik->SetMarginTop(2);
    chtGrafik->SetMarginRight(4);
    chtGrafik->SetMarginBottom(2);
    chtGrafik->SetPrintProportional(false);
    TFont &titleFont = chtGrafik->Title().Font();
    titleFont.SetName(QStringLiteral("Arial"));
    titleFont.SetHeight(-11);
    titleFont.SetColor(clBlack);
    chtGrafik->Title().Text().Add(QString());
    chtGrafik->Title().Text().Add(QString());
    TChartAxis *bottom = chtGrafik->BottomAxis();
    // FillChart later gives this axis a fixed range for a development or makes it automatic for a
    // distribution.
    bottom->SetAutomatic(false);
    bottom->SetAutomaticMaximum(false);
    bottom->SetAutomaticMinimum(false);
    bottom->SetMaximum(25);
    bottom->LabelsFont().SetName(QStringLiteral("Arial"));
    bottom->LabelsFont().SetHeight(-8);
    bottom->LabelsFont().SetColor(clBlack);
    bottom->SetLabelsMultiLine(true);
    bottom->SetLabelsSeparation(5);
    bottom->SetLabelStyle(talValue);
    bottom->SetMinorTickCount(0);
    bottom->SetRoundFirstLabel(false);
    bottom->SetTickOnLabelsOnly(false);
    TChartAxis *left = chtGrafik->LeftAxis();
    left->LabelsFont().SetName(QStringLiteral("Arial"));
    left->LabelsFont().SetHeight(-11);
    left->LabelsFont().SetColor(clBlack);
    left->SetLabelsSeparation(1);
    left->Title().SetCaption(QStringLiteral("DM"));
    chtGrafik->DepthAxis()->SetLabelsMultiLine(true);
    chtGrafik->Legend().SetAlignment(laBottom);
    chtGrafik->Legend().SetLegendStyle(lsSeries);
    chtGrafik->Legend().SetTextStyle(ltsRightValue);
    // FormCreate reaches the 3D view by toggling, so it depends on the view being flat at the
    // start.
    chtGrafik->SetView3D(false);
    chtGrafik->View3DOptions().SetElevation(333);
    chtGrafik->View3DOptions().SetPerspective(5);
    chtGrafik->View3DOptions().SetRotation(356);
    chtGrafik->View3DOptions().SetZoom(96);

    // All ten series exist from the start, whatever the number of texts; FormCreate switches off
    // the surplus ones. The order in which they join the chart gives the index used with SeriesAt
    // and the style tables.
    for (Integer i = 0; i < SerienAnzahl; ++i) {
        auto *series = new TLineSeries(this);
        series->SetName(QStringLiteral("Series%1").arg(i + 1));
        series->Marks().SetVisible(false);
        series->Marks().SetArrowLength(8);
        series->Pointer().SetStyle(psRectangle);
        series->Pointer().SetVisible(false);
        series->Pointer().SetInflateMargins(true);
        series->XValues()->SetName(QStringLiteral("X"));
        // Keeps the points sorted by X. The daily query has no order of its own, so a line could
        // otherwise run back and forth between dates.
        series->XValues()->SetOrder(loAscending);
        series->YValues()->SetName(QStringLiteral("Y"));
        series->YValues()->SetOrder(loNone);
        if (i == 0) {
            series->Marks().SetStyle(smsPercent);
            series->SetPercentFormat(QStringLiteral("(##0.00%)"));
            series->SetValueFormat(QStringLiteral("#,##0.00"));
        }
        series->SetParentChart(chtGrafik);
    }

    quTagesSummen = NewSummenQuery(this, "quTagesSummen",
                                   SummenSql(QStringLiteral("Select KS_Datum,%DM% as TagSumDM, %EUR% as TagSumEUR"),
                                             QStringLiteral("Group by KS_Datum")));
    auto *datum = new TDateField(this);
    datum->SetFieldName(QStringLiteral("KS_Datum"));
    datum->SetDataSet(quTagesSummen);
    AddCurrencyField(quTagesSummen, this, "TagSumDM");
    AddCurrencyField(quTagesSummen, this, "TagSumEUR");
    QStringList monthly = SummenSql(QStringLiteral("Select KS_Jahr, KS_Monat, %DM% as MonSumDM, %EUR% as MonSumEUR"),
                                    QStringLiteral("group by KS_Jahr, KS_Monat"));
    // Appended after both halves, so it sorts the joined result and the months of both currencies
    // come in one chronological run.
    monthly << QStringLiteral("order by KS_Jahr, KS_Monat");
    quMonatSummen = NewSummenQuery(this, "quMonatSummen", monthly);
    AddSmallintField(quMonatSummen, this, "KS_Jahr");
    AddSmallintField(quMonatSummen, this, "KS_Monat");
    AddCurrencyField(quMonatSummen, this, "MonSumDM");
    AddCurrencyField(quMonatSummen, this, "MonSumEUR");
    // The empty grouping gives one total per currency, which BuchTextWert adds up.
    quBuTextSummen =
        NewSummenQuery(this, "quBuTextSummen",
                       SummenSql(QStringLiteral("Select %DM% as BuTextSumDM, %EUR% as BuTextSumEUR"), QString()));
    AddCurrencyField(quBuTextSummen, this, "BuTextSumDM");
    AddCurrencyField(quBuTextSummen, this, "BuTextSumEUR");

    OnKeyDown = [this](TObject *s, Word &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnActivate = [this](TObject *s) { FormActivate(s); };
    EndLoading();
    FormCreate(this);
}

// Any currency text other than DM counts as euro.
bool TfrmGrafischeAuswertung::WaehrungDM() const
{
    return FAuswahl->cboWaehrung->Text() == u"DM";
}

// The order matters: the series are cleared and coloured after the first change of kind, and the
// points are added only once the final kind is set. The list of chosen texts is used without a
// check for null, so AuswahlUebernehmen must have run before.
void TfrmGrafischeAuswertung::FormCreate(TObject *)
{
    const TStringList &texte = *FAuswahl->AuswahlListe();
    const bool verteilung = FAuswahl->Verteilung();
    const QString waehrung = FAuswahl->cboWaehrung->Text();
    TStringList &title = chtGrafik->Title().Text();
    title.SetStrings(1, FormatDateTime(QStringLiteral("dd.mm.yyyy"), FAuswahl->DatumVon()) + QStringLiteral(" - ") +
                            FormatDateTime(QStringLiteral("dd.mm.yyyy"), FAuswahl->DatumBis()));
    if (verteilung) {
        title.SetStrings(0, FAuswahl->radEingang->Checked() ? QStringLiteral("Verteilung von Eingangspositionen")
                                                            : QStringLiteral("Verteilung von Ausgangspositionen"));
        btnStyleTorteClick(this);
    } else {
        title.SetStrings(0, QStringLiteral("Entwicklung von Buchungspositionen ") +
                                (FAuswahl->radAlleMonat->Checked() ? QStringLiteral("(monatsbezogen)")
                                                                   : QStringLiteral("(tagesbezogen)")));
        btnStyleLinieClick(this);
    }

    // Fetched after the change of kind, which may exchange the series object. The monthly branch
    // below changes the kind again, so this pointer must not be used after that.
    TChartSeries *first = chtGrafik->SeriesAt(0);
    first->ClearPoints();
    first->SetActive(true);
    first->SetSeriesColor(SerienFarbe(0));
    first->Marks().SetVisible(verteilung);
    first->Marks().SetStyle(smsLabelPercent);
    for (Integer i = 1; i < SerienAnzahl; ++i) {
        TChartSeries *series = chtGrafik->SeriesAt(i);
        series->ClearPoints();
        // With three texts, series 3 to 9 are switched off; a distribution keeps only series 0.
        if (i > texte.Count() - 1 || verteilung)
            series->SetActive(false);
        else
            series->SetSeriesColor(SerienFarbe(i));
    }

    if (verteilung) {
        chtGrafik->Legend().SetLegendStyle(lsAuto);
        btn3D->SetDown(true);
        // Toggles the view, which is still flat here, to 3D.
        btn3DClick(this);
        first->SetValueFormat(QStringLiteral("(#,##0.00 ") + waehrung + QStringLiteral(") "));
        FillChart(false, false);
    } else {
        chtGrafik->Legend().SetLegendStyle(lsSeries);
        // Monthly sums appear as 3D bars, while daily ones keep the flat lines chosen above.
        if (FAuswahl->radAlleMonat->Checked()) {
            btn3D->SetDown(true);
            btn3DClick(this);
            btnStyleBalkenVertClick(this);
        }
        FillChart(true, FAuswahl->radAlleTag->Checked());
    }
    chtGrafik->LeftAxis()->Title().SetCaption(QStringLiteral("Umsatz in ") + waehrung);
}

// FillChart calls this once per text and does not close the totals query itself, so a result left
// open by the previous text is closed first. Both dates belong to the period. After opening, the
// cursor stands on the first row, where the callers start reading.
void TfrmGrafischeAuswertung::SetParameters(TQuery *Query, const QString &Text)
{
    Query->Close();
    Query->ParamByName(QStringLiteral("BuchText"))->SetAsString(Text);
    // As dates: the booking dates are stored as date texts, which a number would sort before.
    Query->ParamByName(QStringLiteral("DatumVon"))->SetAsDate(FAuswahl->DatumVon());
    Query->ParamByName(QStringLiteral("DatumBis"))->SetAsDate(FAuswahl->DatumBis());
    Query->Open();
}

// With Entwicklung each text gets its own series, by day or by month. Otherwise each text becomes
// one point of series 0 and Taeglich has no effect. There must be no more texts than series and
// colours.
void TfrmGrafischeAuswertung::FillChart(bool Entwicklung, bool Taeglich)
{
    const TStringList &texte = *FAuswahl->AuswahlListe();
    TChartAxis *bottom = chtGrafik->BottomAxis();
    if (Entwicklung) {
        for (Integer i = 0; i < texte.Count(); ++i)
            chtGrafik->SeriesAt(i)->SetTitle(texte.Strings(i));
        bottom->SetAutomatic(false);
        if (Taeglich) {
            bottom->SetAxisRange(FAuswahl->DatumVon(), FAuswahl->DatumBis());
            bottom->SetIncrement(1);
            bottom->SetDateTimeFormat(QStringLiteral("dd.mm"));
        } else {
            // X is the distance from the start month. January to March gives 0 to 2 and an axis
            // from -1 to 3, which leaves room beside the first and the last bar.
            bottom->SetAxisRange(-1, MonateZwischen(FAuswahl->DatumVon(), FAuswahl->DatumBis()) + 1);
            bottom->SetIncrement(1);
            // Takes the labels from the points' own texts, since the X values are mere month
            // counts.
            bottom->SetLabelStyle(talText);
        }
    } else {
        chtGrafik->SeriesAt(0)->SetTitle(FAuswahl->radEingang->Checked()
                                             ? QStringLiteral("Grafische Auswertung nach Eingangspositionen")
                                             : QStringLiteral("Grafische Auswertung nach Ausgangspositionen"));
        bottom->SetAutomatic(true);
    }

    for (Integer i = 0; i < texte.Count(); ++i) {
        const QString &text = texte.Strings(i);
        if (!Entwicklung) {
            SetParameters(quBuTextSummen, text);
            // The colour is given per point, because all slices share one series.
            chtGrafik->SeriesAt(0)->AddPointXY(i + 1, BuchTextWert(), text + QStringLiteral(" "), SerienFarbe(i));
            continue;
        }
        TChartSeries *series = chtGrafik->SeriesAt(i);
        if (Taeglich) {
            SetParameters(quTagesSummen, text);
            series->XValues()->SetDateTime(true);
            TField *datum = quTagesSummen->FieldByName(QStringLiteral("KS_Datum"));
            for (; !quTagesSummen->Eof(); quTagesSummen->Next())
                series->AddPointXY(datum->AsDateTime(), TagesWert(), QString(), clAutomaticColor);
            quTagesSummen->Close();
        } else {
            SetParameters(quMonatSummen, text);
            TField *jahr = quMonatSummen->FieldByName(QStringLiteral("KS_Jahr"));
            TField *monat = quMonatSummen->FieldByName(QStringLiteral("KS_Monat"));
            for (; !quMonatSummen->Eof(); quMonatSummen->Next()) {
                // Rows without a usable month are skipped; continue still runs the Next in the
                // loop head.
                if (monat->AsInteger() <= 0)
                    continue;
                // Checked before the cast to Word, which would wrap larger values. A month such as
                // 13 passes here and is left to EncodeDate to refuse.
                if (jahr->AsInteger() < 0 || jahr->AsInteger() > 0xFFFF || monat->AsInteger() > 0xFFFF)
                    RaiseRangeError();
                const TDateTime d = EncodeDate(Word(jahr->AsInteger()), Word(monat->AsInteger()), 1);
                // With a start in November 1999, February 2000 lands at X = 3 with the label
                // 02.00.
                series->AddPointXY(MonateZwischen(FAuswahl->DatumVon(), d), MonatsWert(),
                                   FormatDateTime(QStringLiteral("mm.yy"), d), clAutomaticColor);
            }
            quMonatSummen->Close();
        }
    }
}

// Reads the row under the cursor in the chosen currency and drops the sign: a row with 20 received
// and 50 paid sums to -30 and is drawn as 30.
double TfrmGrafischeAuswertung::TagesWert()
{
    if (quTagesSummen->IsEmpty())
        return 0;
    const double value =
        quTagesSummen->FieldByName(WaehrungDM() ? QStringLiteral("TagSumDM") : QStringLiteral("TagSumEUR"))->AsFloat();
    return value < 0 ? value * -1 : value;
}

// Needs the cursor on a row. FillChart calls it only inside its loop, so there is no test for an
// empty result.
double TfrmGrafischeAuswertung::MonatsWert()
{
    const double value =
        quMonatSummen->FieldByName(WaehrungDM() ? QStringLiteral("MonSumDM") : QStringLiteral("MonSumEUR"))->AsFloat();
    return value < 0 ? value * -1 : value;
}

// Adds the rows of both currencies before dropping the sign, so receipts in one offset payments in
// the other: 100 from the DM half and -30 from the euro half give 70, not 130. It leaves the
// cursor at the end, so it works once per opening.
double TfrmGrafischeAuswertung::BuchTextWert()
{
    if (quBuTextSummen->IsEmpty())
        return 0;
    double dm = 0, eur = 0;
    TField *sumDM = quBuTextSummen->FieldByName(QStringLiteral("BuTextSumDM"));
    TField *sumEUR = quBuTextSummen->FieldByName(QStringLiteral("BuTextSumEUR"));
    for (; !quBuTextSummen->Eof(); quBuTextSummen->Next()) {
        dm += sumDM->AsFloat();
        eur += sumEUR->AsFloat();
    }
    const double value = WaehrungDM() ? dm : eur;
    return value < 0 ? value * -1 : value;
}

// Changes the inactive series too, so that series 0 can stand for the kind of the whole chart in
// UpdateToolbarState. That call also sets the pointer and bar styles that suit the new class.
template <class Kind> void TfrmGrafischeAuswertung::ReplaceAllSeries(const char *ClassName)
{
    const TChartSeriesClass kind = SeriesClassOf<Kind>(QString::fromLatin1(ClassName));
    for (Integer i = 0; i < SerienAnzahl; ++i) {
        TChartSeries *series = chtGrafik->SeriesAt(i);
        ReplaceSeriesClass(series, kind);
    }
    UpdateToolbarState();
}

void TfrmGrafischeAuswertung::btnStyleFlaechenClick(TObject *)
{
    ReplaceAllSeries<TAreaSeries>("TAreaSeries");
}

void TfrmGrafischeAuswertung::btnStyleBalkenHorizClick(TObject *)
{
    ReplaceAllSeries<THorizBarSeries>("THorizBarSeries");
}

void TfrmGrafischeAuswertung::btnStyleBalkenVertClick(TObject *)
{
    ReplaceAllSeries<TBarSeries>("TBarSeries");
}

void TfrmGrafischeAuswertung::btnStyleLinieClick(TObject *)
{
    ReplaceAllSeries<TLineSeries>("TLineSeries");
}

void TfrmGrafischeAuswertung::btnStylePunkteClick(TObject *)
{
    ReplaceAllSeries<TPointSeries>("TPointSeries");
}

void TfrmGrafischeAuswertung::btnStyleLinieGlattClick(TObject *)
{
    ReplaceAllSeries<TBezierSeries>("TBezierSeries");
}

// Has no visible button; FormCreate calls it for a distribution.
void TfrmGrafischeAuswertung::btnStyleTorteClick(TObject *)
{
    ReplaceAllSeries<TPieSeries>("TPieSeries");
}

// Reads kind, grid and 3D view back from the chart instead of remembering them, so it can follow
// any change. It then applies the pointer and bar styles, which depend on the series class and on
// two of the buttons.
void TfrmGrafischeAuswertung::UpdateToolbarState()
{
    // Without a window handle, as may be the case during construction, nothing is updated;
    // FormActivate runs the update again later.
    if (!chtGrafik->HandleAllocated())
        return;
    TChartSeries *first = chtGrafik->SeriesAt(0);
    btnStyleFlaechen->SetDown(dynamic_cast<TAreaSeries *>(first) != nullptr);
    btnStyleBalkenHoriz->SetDown(dynamic_cast<THorizBarSeries *>(first) != nullptr);
    btnStyleBalkenVert->SetDown(dynamic_cast<TBarSeries *>(first) != nullptr);
    btnStyleLinie->SetDown(dynamic_cast<TLineSeries *>(first) != nullptr);
    btnStylePunkte->SetDown(dynamic_cast<TPointSeries *>(first) != nullptr);
    btnStyleLinieGlatt->SetDown(dynamic_cast<TBezierSeries *>(first) != nullptr);
    btnStyleTorte->SetDown(dynamic_cast<TPieSeries *>(first) != nullptr);
    // The horizontal lines belong to the left axis and the vertical ones to the bottom axis, so
    // names and axes cross over here.
    btnAchsenHoriz->SetDown(chtGrafik->LeftAxis()->Grid().Visible());
    btnAchsenVert->SetDown(chtGrafik->BottomAxis()->Grid().Visible());
    btnPunkteEinblenden->SetVisible(dynamic_cast<TLineSeries *>(first) || dynamic_cast<TPointSeries *>(first) ||
                                    dynamic_cast<TAreaSeries *>(first));
    // A pie has no axes and its slices carry their own colours, so the grid switches, the
    // one-colour switch and the other kinds are hidden.
    const bool axes = dynamic_cast<TPieSeries *>(first) == nullptr;
    for (TSpeedItem *item : {btnDarstellung, btnStyleFlaechen, btnStyleBalkenVert, btnStyleLinie, btnStylePunkte,
                             btnAchsenVert, btnAchsenHoriz})
        item->SetVisible(axes);
    btn3D->SetDown(chtGrafik->View3D());
    for (Integer i = 0; i < SerienAnzahl; ++i) {
        TChartSeries *series = chtGrafik->SeriesAt(i);
        if (auto *line = dynamic_cast<TCustomSeries *>(series)) {
            // Point series always show their pointers. Other kinds show them when points are
            // switched on, or in the one-colour view, where they tell the series apart.
            const bool shown =
                btnDarstellung->Down() || btnPunkteEinblenden->Down() || dynamic_cast<TPointSeries *>(series);
            if (shown)
                line->Pointer().SetStyle(ZeigerStil(i));
            line->Pointer().SetVisible(shown);
        } else if (auto *bar = dynamic_cast<TBarSeries *>(series)) {
            // With a single colour the shape tells the bars apart; otherwise all of them use shape
            // 0.
            bar->SetBarStyle(btnDarstellung->Down() ? BalkenStil(i) : BalkenStil(0));
        }
    }
}

void TfrmGrafischeAuswertung::SetMehrfarbig()
{
    for (Integer i = 0; i < SerienAnzahl; ++i)
        chtGrafik->SeriesAt(i)->SetSeriesColor(SerienFarbe(i));
    chtGrafik->BottomAxis()->Grid().SetColor(clGray);
    chtGrafik->LeftAxis()->Grid().SetColor(clGray);
}

void TfrmGrafischeAuswertung::SetEinfarbig()
{
    for (Integer i = 0; i < SerienAnzahl; ++i)
        chtGrafik->SeriesAt(i)->SetSeriesColor(clBlack);
    chtGrafik->BottomAxis()->Grid().SetColor(clBlack);
    chtGrafik->LeftAxis()->Grid().SetColor(clBlack);
}

// Expects the button to have changed its state already. The colours are set first, then
// UpdateToolbarState gives lines and bars the matching styles.
void TfrmGrafischeAuswertung::btnDarstellungClick(TObject *)
{
    if (btnDarstellung->Down())
        SetEinfarbig();
    else
        SetMehrfarbig();
    UpdateToolbarState();
}

// The button's pressed state is the only record of this setting; UpdateToolbarState reads it and
// shows or hides the pointers.
void TfrmGrafischeAuswertung::btnPunkteEinblendenClick(TObject *)
{
    UpdateToolbarState();
}

void TfrmGrafischeAuswertung::btnAchsenVertClick(TObject *)
{
    TChartPen &grid = chtGrafik->BottomAxis()->Grid();
    grid.SetVisible(!grid.Visible());
    UpdateToolbarState();
}

void TfrmGrafischeAuswertung::btnAchsenHorizClick(TObject *)
{
    TChartPen &grid = chtGrafik->LeftAxis()->Grid();
    grid.SetVisible(!grid.Visible());
    UpdateToolbarState();
}

// Inverts the chart's view and ignores the button's state, so calling it twice restores the old
// view.
void TfrmGrafischeAuswertung::btn3DClick(TObject *)
{
    chtGrafik->SetView3D(!chtGrafik->View3D());
    UpdateToolbarState();
}

void TfrmGrafischeAuswertung::btnCopyClick(TObject *)
{
    chtGrafik->CopyChartToClipboard(true);
}

void TfrmGrafischeAuswertung::btnDruckenClick(TObject *)
{
    TPrinter *printer = Printer();
    // Set before the dialog opens, while the page size is read only after it, because the choice
    // made there can change the size.
    printer->SetOrientation(poLandscape);
    if (!ExecutePrinterSetupDialog(*printer, QStringLiteral("Grafik.pdf")))
        return;
    // Leaves a border of 60 units on each side: a page 1000 wide is filled from 60 to 939.
    chtGrafik->PrintChartRect(Rect(60, 60, printer->PageWidth() - 61, printer->PageHeight() - 61));
}

void TfrmGrafischeAuswertung::btnHilfeClick(TObject *)
{
    Application->HelpContext(3);
}

void TfrmGrafischeAuswertung::SpeedBar2Resize(TObject *)
{
    // Keeps the button 5 pixels from the right edge and centred in height: in a bar 800 wide and
    // 33 high, the 81 by 25 button goes to 714, 4.
    btnZurueck->SetBounds(SpeedBar2->Width() - btnZurueck->Width() - 5,
                          (SpeedBar2->Height() - btnZurueck->Height()) / 2, btnZurueck->Width(), btnZurueck->Height());
}

void TfrmGrafischeAuswertung::FormKeyDown(TObject *, Word &Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        // Clears the key so that it is not processed any further.
        Key = 0;
        SetModalResult(mrCancel);
    }
}

// Makes up for updates skipped during construction, so the buttons match the chart when the window
// becomes active.
void TfrmGrafischeAuswertung::FormActivate(TObject *)
{
    UpdateToolbarState();
}
