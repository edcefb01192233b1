// The About window.
#include "app/core/About.h"

#include "app/core/KassenEing.h"

#include "controls/ExIcons.h"

#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"

// Builds the whole window in the constructor: a button bar on the right and a client panel holding
// the title, pictures, contact list and web link. The pictures are loaded from the embedded
// resource and copied into their controls. FormCreate then fills in the texts, so it has to run
// after the labels exist. Afterwards just two clicks matter: one ends the modal window, the other
// opens the link.
static void RegisterAboutPictures()
{
    // Q_INIT_RESOURCE declares a global function and must not be used inside a namespace, which is
    // why this wrapper stands outside the anonymous one below.
    Q_INIT_RESOURCE(AboutPictures);
}

namespace {

std::unique_ptr<TBitmap> AboutPicture(const char *name)
{
    // The ":/about/" path can be resolved only once the resource is registered, so this comes
    // before the load.
    RegisterAboutPictures();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(QStringLiteral(":/about/%1.png").arg(QString::fromLatin1(name)));
    return bitmap;
}

TLabel *NewLabel(TWinControl *parent, TComponent *owner, const QString &caption, int left, int top)
{
    auto *label = new TLabel(owner);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    label->SetTransparent(true);
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(QStringLiteral("frmAbout"));
    SetBorderStyle(bsDialog);
    // With no border icons the title bar offers no close button; btnOk is there to leave the
    // window.
    SetBorderIcons({});
    SetPosition(poScreenCenter);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetHeight(-11);
    SetClientWidth(632);
    SetClientHeight(521);

    SpeedBar1 = new TSpeedBar(this);
    SpeedBar1->SetName(QStringLiteral("SpeedBar1"));
    SpeedBar1->SetParent(this);
    SpeedBar1->SetPosition(bpCustom);
    SpeedBar1->SetAlign(alRight);
    SpeedBar1->SetWidth(100);
    SpeedBar1->SetBoundLines({blLeft});
    SpeedBar1->SetOptions({sbFlatBtns, sbGrayedBtns, sbTransparentBtns});
    SpeedBar1->SetBtnWidth(85);
    SpeedBar1->SetBtnHeight(40);
    btnOk = new TSpeedItem(this);
    btnOk->SetName(QStringLiteral("btnOk"));
    SpeedBar1->AddItem(0, btnOk);
    btnOk->SetBtnCaption(QStringLiteral("Zurück"));
    btnOk->SetHint(QStringLiteral("Schließt das Fenster."));
    // 7 + 85 of button width leaves 8 of the bar's 100 on the right, so the button sits about
    // centred.
    btnOk->SetLeft(7);
    btnOk->SetTop(6);
    btnOk->SetOnClick([this](TObject *s) { btnOkClick(s); });
    btnOk->SetVisible(true);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    // The client area of 632 less the bar's 100 leaves 532 for the panel. The centred labels at 8
    // with width 516 therefore keep a margin of 8 on both sides; change these widths together.
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption(QString());
    Panel1->SetParentColor(false);
    Panel1->SetColor(clWindow);

    lbProgramm = new TExLabel(this);
    lbProgramm->SetName(QStringLiteral("lbProgramm"));
    lbProgramm->SetParent(Panel1);
    lbProgramm->SetAutoSize(false);
    lbProgramm->SetBounds(8, 16, 516, 40);
    lbProgramm->SetAlignment(taCenter);
    lbProgramm->Font()->SetName(QStringLiteral("Times New Roman"));
    lbProgramm->Font()->SetHeight(-32);
    lbProgramm->Font()->SetStyle({fsBold});
    lbProgramm->Font()->SetColor(clNavy);
    lbProgramm->SetShadowColor(clSilver);
    lbProgramm->SetShadowSize(3);
    lbProgramm->SetShadowPos(spRightBottom);
    lbProgramm->SetTransparent(true);

    lbVersion = new TLabel(this);
    lbVersion->SetName(QStringLiteral("lbVersion"));
    lbVersion->SetParent(Panel1);
    lbVersion->SetAutoSize(false);
    lbVersion->SetBounds(8, 62, 516, 18);
    lbVersion->SetAlignment(taCenter);
    lbVersion->Font()->SetHeight(-14);
    lbVersion->SetTransparent(true);

    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetParent(Panel1);
    Image1->SetBounds(24, 100, 96, 96);
    {
        Image1->Picture()->Bitmap()->Assign(*AboutPicture("PROGRAMM"));
    }

    AMTrBmp2 = new TAMTrBmp(this);
    AMTrBmp2->SetName(QStringLiteral("AMTrBmp2"));
    AMTrBmp2->SetParent(Panel1);
    AMTrBmp2->SetLeft(360);
    AMTrBmp2->SetTop(104);
    {
        // The temporary bitmap lives until the end of this statement, which is enough because
        // SetPicture copies it. SetPicture also sizes the control, so only left and top are given
        // above.
        AMTrBmp2->SetPicture(AboutPicture("LOGO1").get());
    }
    // Has to follow SetPicture, which sets the colour from the lower-left pixel and would
    // overwrite this one; on an empty picture the call does nothing.
    AMTrBmp2->SetTransparentColor(clSilver);

    AMTrBmp3 = new TAMTrBmp(this);
    AMTrBmp3->SetName(QStringLiteral("AMTrBmp3"));
    AMTrBmp3->SetParent(Panel1);
    AMTrBmp3->SetLeft(352);
    AMTrBmp3->SetTop(400);
    {
        AMTrBmp3->SetPicture(AboutPicture("LOGO2").get());
    }
    AMTrBmp3->SetTransparentColor(clWhite);

    struct Contact
    {
        const char *caption;
        const char *text;
    };
    const Contact contacts[] = {
        {"Vertrieb:", "Orvia Kontoria Software-Vertrieb\nAm Kassenplatz 12\n12345 Musterstadt"},
        {"Kundenservice:", "Montag bis Freitag, 9 bis 17 Uhr"},
        {"Tel.:", "01234 / 56 78 90"},
        {"Fax:", "01234 / 56 78 99"},
        {"Design und Realisierung:", "Orvia Kontoria Entwicklung"},
        {"Projektleitung:", "Orvia Kontoria Projektbüro"},
    };
    int top = 220;
    for (const Contact &c : contacts) {
        TLabel *caption = NewLabel(Panel1, this, QString::fromUtf8(c.caption), 24, top);
        caption->Font()->SetStyle({fsBold});
        TLabel *text = NewLabel(Panel1, this, QString::fromUtf8(c.text), 176, top);
        // Both lists grow in step, so the same index gives a caption and its text.
        Captions.push_back(caption);
        Contacts.push_back(text);
        // Each line of text takes 16, plus a gap of 8. The first entry has two line breaks, so it
        // takes 3 x 16 + 8 = 56 and the second starts at 276; the five single-line entries add 24
        // each, ending at 396 and putting the link at 404.
        top += (QString::fromUtf8(c.text).count(u'\n') + 1) * 16 + 8;
    }

    Label16 = NewLabel(Panel1, this, SWebAdresse, 176, top + 8);
    Label16->SetName(QStringLiteral("Label16"));
    Label16->Font()->SetColor(clBlue);
    Label16->Font()->SetStyle({fsUnderline});
    Label16->SetCursor(crHandPoint);
    Label16->OnClick = [this](TObject *s) { Label16Click(s); };

    lbFuss = new TLabel(this);
    lbFuss->SetName(QStringLiteral("lbFuss"));
    lbFuss->SetParent(Panel1);
    lbFuss->SetAutoSize(false);
    lbFuss->SetBounds(8, 492, 516, 16);
    lbFuss->SetAlignment(taCenter);
    lbFuss->SetTransparent(true);
    lbFuss->SetCaption(QStringLiteral("Das Kassenbuch für Ihre Bareinnahmen und Barausgaben - in DM und Euro."));

    EndLoading();
    FormCreate(this);
}

void TfrmAbout::FormCreate(TObject *)
{
    SetCaption(Format(QStringLiteral("Über %s"), {QStringLiteral("Orvia Kontoria Kassenbuch")}));
    lbProgramm->SetCaption(QStringLiteral("Orvia Kontoria Kassenbuch"));
    lbVersion->SetCaption(Format(QStringLiteral("Version %s"), {QStringLiteral("1.1")}));
}

void TfrmAbout::btnOkClick(TObject *)
{
    SetModalResult(mrOk);
}

void TfrmAbout::Label16Click(TObject *)
{
    // Disabled while the address is being opened, so that a further click on the label does not
    // open it again.
    Label16->SetEnabled(false);
    // The shell's "open" knew an address without its scheme; the desktop's opener needs it.
    const QString address = Label16->Caption();
    OpenDocument(address.contains(QStringLiteral("://")) ? address : QStringLiteral("https://") + address);
    Label16->SetEnabled(true);
}
