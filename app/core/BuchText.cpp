// The booking-texts window.
#include "app/core/BuchText.h"

#include "app/core/DataModule.h"
#include "app/core/KasseDialogBar.h"
#include "app/core/KassenEing.h"
#include "app/core/KassenRules.h"

#include "platform/controls/Dialogs.h"
#include "platform/rtl/Exceptions.h"

// Shows the booking texts in a grid with an input panel below it, both bound to the same table
// through dsBText. The window is either browsing or editing: the new and change buttons put the
// table into insert or edit state, and saving or cancelling brings it back. After each such step
// UpdateTextButtons and EnableInputPanel bring the controls in line with the table. The side of a
// text, E or A, has no bound control: the radio buttons are set from the record when the data
// changes and written back just before it is posted.
TfrmBuchText *frmBuchText = nullptr;

namespace {

// TColor holds blue in the high byte and red in the low one, so 0xFF0000 is blue and 0x0000FF is
// red.
constexpr TColor clTextBlau = TColor(0xFF0000);
constexpr TColor clTextRot = TColor(0x0000FF);
constexpr TColor clTextSchwarz = TColor(0x000000);

TDBEdit *NewDBEdit(TWinControl *Parent, TComponent *Owner, const char *Name, TDataSource *Source, const char *Field,
                   TRect Bounds)
{
    auto *edit = new TDBEdit(Owner);
    edit->SetName(QString::fromLatin1(Name));
    edit->SetParent(Parent);
    // The rectangle gives edges, not sizes: Rect(100, 44, 560, 68) becomes an edit 460 wide and 24
    // high.
    edit->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    edit->SetDataSource(Source);
    edit->SetDataField(QString::fromLatin1(Field));
    edit->Font()->SetColor(clTextBlau);
    return edit;
}

} // namespace

// Walks down through the windowed children first and then treats the control itself, so it works
// for a panel as well as for a single grid. Controls that are not data-aware, such as the radio
// buttons, keep their state; EnableInputPanel switches those separately.
void EnableDataControls(TWinControl *Control, bool Enable)
{
    for (int i = 0; i < Control->ControlCount(); ++i)
        if (auto *child = dynamic_cast<TWinControl *>(Control->Controls(i)))
            EnableDataControls(child, Enable);
    if (!dynamic_cast<IDataAwareControl *>(Control))
        return;
    Control->SetEnabled(Enable);
    Control->SetColor(Enable ? clWindow : clWhite);
}

TfrmBuchText::TfrmBuchText(TComponent *AOwner) : TForm(AOwner)
{
    frmBuchText = this;
    BeginLoading();
    SetName(QStringLiteral("frmBuchText"));
    SetCaption(QStringLiteral("Buchungs-Texte"));
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    SetHelpContext(5);
    SetKeyPreview(true);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetHeight(-13);
    SetClientWidth(792);
    SetClientHeight(569);

    FormPlacement1 = new TFormPlacement(this);
    FormPlacement1->SetName(QStringLiteral("FormPlacement1"));
    FormPlacement1->MinMaxInfo()->SetMinTrackWidth(800);
    FormPlacement1->MinMaxInfo()->SetMaxTrackWidth(800);
    FormPlacement1->MinMaxInfo()->SetMinTrackHeight(600);

    tblBText = new TTable(this);
    tblBText->SetName(QStringLiteral("tblBText"));
    tblBText->SetDatabaseName(QStringLiteral("Kasse"));
    tblBText->SetTableName(QStringLiteral("BText.db"));
    tblBText->SetIndexFieldNames(QStringLiteral("BT_Text"));
    tblBTextFields = CreateBTextFields(tblBText, this);
    // An assigned OnSetText replaces the field's own conversion, so typed text gets into the rate
    // by way of DataModule2->SetNumericText.
    tblBTextFields.BT_MwSt->OnSetText = [this](TField *field, const QString &text) {
        tblBTextBT_MwStSetText(field, text);
    };
    tblBText->BeforePost = [this](TDataSet *dataSet) { tblBTextBeforePost(dataSet); };
    dsBText = new TDataSource(this);
    dsBText->SetName(QStringLiteral("dsBText"));
    dsBText->SetDataSet(tblBText);
    dsBText->OnDataChange = [this](TObject *s, TField *field) { dsBTextDataChange(s, field); };

    SpeedBar1 = NewWindowBar(this);
    auto add = [this](const char *name, const char *caption, const char *hint, TNotifyEvent click) {
        return AddWindowBarItem(SpeedBar1, name, caption, hint, std::move(click));
    };
    btnNeu = add("btnNeu", "&Neu", "Neue Buchungstexte  eingeben.", [this](TObject *s) { btnNeuClick(s); });
    btnAendern =
        add("btnAendern", "Än&dern", "Bestehende Buchungstexte verändern.", [this](TObject *s) { btnAendernClick(s); });
    // Stays disabled until the first activation, when UpdateTextButtons knows whether the table
    // has rows.
    btnAendern->SetEnabled(false);
    btnLoeschen = add("btnLoeschen", "&Löschen", "Bestehende Buchungstexte löschen.",
                      [this](TObject *s) { btnLoeschenClick(s); });
    btnLoeschen->SetEnabled(false);
    btnSpeichern = add("btnSpeichern", "&Speichern", "Beenden der Eingabe mit Speicherung\r\ndes Buchunstextes.",
                       [this](TObject *s) { btnSpeichernClick(s); });
    btnAbbruch = add("btnAbbruch", "&Abbruch", "Mit Abruch beenden Sie die Eingabe ohne zu speichern.",
                     [this](TObject *s) { btnAbbruchClick(s); });
    btnHilfe =
        add("btnHilfe", "&Hilfe", "Öffnet die Hilfe zu diesem Fenster.", [this](TObject *s) { btnHilfeClick(s); });
    btnOK = add("btnOK", "&Zurück", "Zurück zum Kassenbuch.", [this](TObject *s) { btnOKClick(s); });

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption(QString());

    DBGrid1 = new TDBGrid(this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetParent(Panel1);
    DBGrid1->SetBounds(6, 8, 680, 400);
    DBGrid1->SetColor(clBtnFace);
    DBGrid1->TitleFont()->SetStyle({fsBold});
    DBGrid1->SetOptions({dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection,
                         dgConfirmDelete, dgCancelOnExit});
    for (auto [field, title, width] : {std::tuple{"BT_Text", "Buchungstext", 570}, {"BT_MwSt", "St-Satz (%)", 85}}) {
        TColumn *column = DBGrid1->Columns().Add();
        column->SetFieldName(QString::fromLatin1(field));
        column->Title().SetCaption(QString::fromLatin1(title));
        column->Title().SetAlignment(taCenter);
        column->SetWidth(width);
    }
    DBGrid1->SetDataSource(dsBText);

    pgcEingabe = new TPanel(this);
    pgcEingabe->SetName(QStringLiteral("pgcEingabe"));
    pgcEingabe->SetParent(Panel1);
    pgcEingabe->SetBounds(6, 440, 680, 120);
    pgcEingabe->SetCaption(QString());
    chkEingang = new TRadioButton(this);
    chkEingang->SetName(QStringLiteral("chkEingang"));
    chkEingang->SetParent(pgcEingabe);
    chkEingang->SetBounds(16, 12, 100, 20);
    chkEingang->SetCaption(QStringLiteral("Eingang"));
    chkEingang->Font()->SetColor(clTextBlau);
    chkEingang->SetChecked(true);
    chkAusgang = new TRadioButton(this);
    chkAusgang->SetName(QStringLiteral("chkAusgang"));
    chkAusgang->SetParent(pgcEingabe);
    chkAusgang->SetBounds(140, 12, 100, 20);
    chkAusgang->SetCaption(QStringLiteral("Ausgang"));
    chkAusgang->Font()->SetColor(clTextRot);
    Label1 = NewLabel(pgcEingabe, this, "Label1", "Text:", 16, 48);
    DBBuchText = NewDBEdit(pgcEingabe, this, "DBBuchText", dsBText, "BT_Text", Rect(100, 44, 560, 68));
    Label2 = NewLabel(pgcEingabe, this, "Label2", "Mwst-Satz:", 16, 84);
    DBMwst = NewDBEdit(pgcEingabe, this, "DBMwst", dsBText, "BT_MwSt", Rect(100, 80, 160, 104));
    DBMwst->SetMaxLength(5);
    DBMwst->OnKeyPress = [this](TObject *s, QChar &key) { DBMwstKeyPress(s, key); };
    Label3 = NewLabel(pgcEingabe, this, "Label3", "%", 166, 84);
    Panel1->OnResize = [this](TObject *s) { Panel1Resize(s); };

    SetActiveControl(DBGrid1);
    OnActivate = [this](TObject *s) {
        // Only the first activation: coming back from a message does not start over.
        if (!FActivated) {
            FActivated = true;
            FormActivate(s);
        }
    };
    OnKeyPress = [this](TObject *s, QChar &key) { FormKeyPress(s, key); };
    EndLoading();
    // Lays out the grid and the input panel once here, without depending on a resize event having
    // come during loading.
    Panel1Resize(Panel1);
    // Opening the table can fire dsBTextDataChange, which uses the fields and both radio buttons,
    // so it comes after everything has been built.
    FormCreate(this);
}

TfrmBuchText::~TfrmBuchText()
{
    // The global is cleared only if it still points here; a window created later keeps its entry.
    if (frmBuchText == this)
        frmBuchText = nullptr;
}

void TfrmBuchText::FormCreate(TObject *)
{
    tblBText->Open();
}

void TfrmBuchText::FormActivate(TObject *)
{
    UpdateTextButtons();
    EnableInputPanel(pgcEingabe, false);
    EnableInputPanel(DBGrid1, true);
    DBGrid1->SetEnabled(true);
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
    CheckSideOfCurrentText();
}

// Sets the radio buttons to the opposite of Enable, so with two calls in a row the last one
// decides. Callers therefore treat the input panel first and the grid second: (panel, true),
// (grid, false) leaves the radio buttons usable for editing, while (panel, false), (grid, true)
// locks them for browsing. Swapping the calls would reverse that.
void TfrmBuchText::EnableInputPanel(TWinControl *Control, bool Enable)
{
    EnableDataControls(Control, Enable);
    chkEingang->SetEnabled(!Enable);
    chkAusgang->SetEnabled(!Enable);
}

// Derives every button from the table's state, so it must be called after Append, Edit, Post,
// Cancel or Delete, not before.
void TfrmBuchText::UpdateTextButtons()
{
    const TDataSetState state = tblBText->State();
    const bool editing = state == dsEdit || state == dsInsert || state == dsSetKey;
    btnNeu->SetEnabled(!editing);
    btnHilfe->SetEnabled(!editing);
    btnOK->SetEnabled(!editing);
    // An empty table has no row to change or delete; entering a new text stays possible.
    btnAendern->SetEnabled(!editing && !tblBText->IsEmpty());
    btnLoeschen->SetEnabled(!editing && !tblBText->IsEmpty());
    btnSpeichern->SetEnabled(editing);
    btnAbbruch->SetEnabled(editing);
}

void TfrmBuchText::CheckSideOfCurrentText()
{
    // A flag that is neither E nor A leaves the radio buttons alone. A freshly appended record has
    // an empty flag, so it starts with the side shown last.
    const QString flag = tblBTextFields.BT_EAFlag->AsString();
    if (flag == u"E")
        chkEingang->SetChecked(true);
    else if (flag == u"A")
        chkAusgang->SetChecked(true);
}

void TfrmBuchText::dsBTextDataChange(TObject *, TField *)
{
    CheckSideOfCurrentText();
}

void TfrmBuchText::btnNeuClick(TObject *)
{
    DBGrid1->SetEnabled(false);
    // 1 marks a new entry, after which btnSpeichernClick offers another one; changing, cancelling
    // and deleting reset it to 0.
    FNeuEingabe = 1;
    tblBText->Append();
    UpdateTextButtons();
    EnableInputPanel(pgcEingabe, true);
    EnableInputPanel(DBGrid1, false);
    // The default rate can be set only once Append has put the table into insert state.
    tblBTextFields.BT_MwSt->SetAsFloat(DataModule2->MwStSatz);
    // The edit can take the focus only after EnableInputPanel has enabled it.
    if (DBBuchText->CanFocus())
        DBBuchText->SetFocus();
}

void TfrmBuchText::btnAendernClick(TObject *)
{
    FNeuEingabe = 0;
    tblBText->Edit();
    UpdateTextButtons();
    EnableInputPanel(pgcEingabe, true);
    EnableInputPanel(DBGrid1, false);
    DBBuchText->Font()->SetColor(clTextSchwarz);
    DBMwst->Font()->SetColor(clTextSchwarz);
    DBGrid1->SetEnabled(false);
}

void TfrmBuchText::btnSpeichernClick(TObject *)
{
    TDataModule2 *dm = DataModule2;
    // Raised before the focus moves, because leaving the edit runs the field's text handler. If
    // the flag is false afterwards, the text was refused and the input stays open.
    dm->TextGueltig = true;
    // The active data edit hands its text to its field when the focus leaves it.
    if (TWinControl *active = ActiveControl()) {
        SelectNext(active, true, true);
        if (active->CanFocus())
            active->SetFocus();
    }
    tblBText->UpdateRecord();
    if (!dm->TextGueltig)
        return;
    TFloatField *rate = tblBTextFields.BT_MwSt;
    // Checked before Post, so the record stays in its editing state and the user can correct the
    // rate.
    if (rate->AsFloat() < 0) {
        MessageDlg(SMwStNichtNegativ, mtError, {mbOK}, 0);
        if (DBMwst->CanFocus())
            DBMwst->SetFocus();
        return;
    }
    // An empty rate reads as 0 and so passes the check above; here it is stored as a real 0
    // instead of null.
    if (rate->Text().isEmpty())
        rate->SetAsFloat(0);
    try {
        // Post runs tblBTextBeforePost first. Only its EAbort is swallowed here; a database error
        // goes on to the caller, and the buttons stay in editing mode.
        tblBText->Post();
    } catch (const EAbort &) {
        // Refused by the before-post rule: the input goes on.
        return;
    }
    // Writes the table's buffered changes to disk right after the post.
    tblBText->FlushBuffers();
    UpdateTextButtons();
    EnableInputPanel(pgcEingabe, false);
    EnableInputPanel(DBGrid1, true);
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
    // Asked only after a new entry and only once the window is back in browsing mode, so that
    // btnNeuClick starts from the usual state.
    if (FNeuEingabe == 1 && MessageDlg(SWeitereEingabe, mtInformation, {mbYes, mbNo}, 0) == mrYes)
        btnNeuClick(this);
}

void TfrmBuchText::tblBTextBeforePost(TDataSet *)
{
    // The side goes into the record before the checks. If one of them aborts, the record is still
    // being edited and the flag is set again at the next attempt.
    if (chkEingang->Checked())
        tblBTextFields.BT_EAFlag->SetAsString(QStringLiteral("E"));
    else if (chkAusgang->Checked())
        tblBTextFields.BT_EAFlag->SetAsString(QStringLiteral("A"));
    // A new record is saved without asking. For a changed one, any answer but Yes aborts the post
    // and leaves the changes in the input fields.
    if (tblBText->State() != dsInsert && MessageDlg(SSpeichernBestaetigen, mtWarning, {mbYes, mbNo}, 0) != mrYes)
        throw EAbort();
    if (tblBTextFields.BT_Text->AsString().isEmpty()) {
        MessageDlg(SBuchungstextMussEingegebenWerden, mtInformation, {mbOK}, 0);
        // EAbort is the silent exception: it stops Post without a second message, as the user has
        // just seen one.
        throw EAbort();
    }
}

void TfrmBuchText::btnAbbruchClick(TObject *)
{
    FNeuEingabe = 0;
    // Drops the changes to an existing row, or the whole row if it was being inserted.
    tblBText->Cancel();
    DBGrid1->SetEnabled(true);
    // Takes back the black that btnAendernClick gave both edits.
    DBBuchText->Font()->SetColor(clTextBlau);
    DBMwst->Font()->SetColor(clTextBlau);
    UpdateTextButtons();
    EnableInputPanel(pgcEingabe, false);
    EnableInputPanel(DBGrid1, true);
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TfrmBuchText::btnLoeschenClick(TObject *)
{
    FNeuEingabe = 0;
    tblBText->Delete();
    // Deleting the last row leaves the table empty, and the change and delete buttons must then go
    // grey.
    UpdateTextButtons();
    EnableInputPanel(pgcEingabe, false);
    EnableInputPanel(DBGrid1, true);
}

void TfrmBuchText::btnOKClick(TObject *)
{
    Close();
}

void TfrmBuchText::btnHilfeClick(TObject *)
{
    Application->HelpContext(5);
}

void TfrmBuchText::FormKeyPress(TObject *, QChar &Key)
{
    // Key preview lets the form see Enter before the focused control. It saves only while the save
    // button is enabled, which means during editing; clearing the key keeps the control from
    // handling it too.
    if (Key == QChar(13) && btnSpeichern->Enabled()) {
        Key = QChar(0);
        btnSpeichernClick(this);
    }
}

void TfrmBuchText::Panel1Resize(TObject *)
{
    // The input panel sticks to the bottom and the grid takes the rest. At a panel height of 569
    // the input starts at 569 - 120 - 5 = 444, and the grid at 8 gets 569 - 120 - 8 - 10 = 431,
    // ending at 439, 5 above it. A very low window gives the grid height 0 instead of a negative
    // one.
    pgcEingabe->SetTop(Panel1->Height() - pgcEingabe->Height() - 5);
    DBGrid1->SetHeight(std::max(0, Panel1->Height() - pgcEingabe->Height() - DBGrid1->Top() - 10));
}

void TfrmBuchText::DBMwstKeyPress(TObject *, QChar &Key)
{
    if (!IsValidNumericKey(DBMwst->Text(), Key, true, DBMwst->SelStart(), DBMwst->SelLength()))
        Key = QChar(0);
}

void TfrmBuchText::tblBTextBT_MwStSetText(TField *Sender, const QString &Text)
{
    if (DataModule2)
        DataModule2->SetNumericText(Sender, Text);
}

void ShowBuchTextWindow(TComponent *Owner)
{
    auto *window = new TfrmBuchText(Owner);
    try {
        window->ShowModal();
    } catch (...) {
        // Frees the window on the error path as well, then passes the exception on; the refresh
        // below is skipped in that case.
        window->Free();
        throw;
    }
    window->Free();
    // The module's list is the main window's lookup source.
    if (DataModule2 && DataModule2->tblBText->Active())
        DataModule2->tblBText->Refresh();
}
