// The About window: the program's name and version, its emblem, the logos and the distributor's contacts.
#pragma once

#include "app/core/AMTrBmp.h"

#include "controls/ExCtrls.h"
#include "controls/SpeedBar.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

#include <vector>

class TfrmAbout : public TForm
{
public:
    explicit TfrmAbout(TComponent *AOwner);

    TPanel *Panel1 = nullptr;
    TExLabel *lbProgramm = nullptr;
    TLabel *lbVersion = nullptr;
    TImage *Image1 = nullptr;
    TAMTrBmp *AMTrBmp2 = nullptr;
    TAMTrBmp *AMTrBmp3 = nullptr;
    // The captions ("Vertrieb:", ...) and their contact texts, in pairs.
    std::vector<TLabel *> Captions;
    std::vector<TLabel *> Contacts;
    TLabel *Label16 = nullptr;
    TLabel *lbFuss = nullptr;
    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnOk = nullptr;

    void FormCreate(TObject *Sender);
    void btnOkClick(TObject *Sender);
    void Label16Click(TObject *Sender);
};

// The web address the About window shows; a click opens it.
inline const QString SWebAdresse = QStringLiteral("www.orvia-kontoria.example");
