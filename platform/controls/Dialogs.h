// Message dialogs of the class library: the real dialog forms behind MessageDlg, ShowMessage and
// Application->MessageBox, installed as the message-dialog service at program start.
#pragma once

#include "platform/controls/Forms.h"
#include "platform/rtl/Services.h"

#include <memory>

// The German caption of a dialog kind ("Warnung", "Fehler", "Information", "Bestätigen"; the application's
// title for mtCustom) and of a button ("&Ja", "&Nein", "OK", "Abbrechen", ...).
QString MessageDlgCaption(TMsgDlgType DlgType);
QString MessageDlgButtonCaption(TMsgDlgBtn Button);

// Builds the dialog form: icon, message and the buttons in their fixed order, centred at the bottom. The
// button for OK (else Yes) is the default button, Cancel (else No, else OK) the cancel button. The caller owns
// the form.
TForm *CreateMessageDialog(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);

// The real dialogs: modal forms of the layer.
class TFormMessageDialogs : public IMessageDialogService
{
public:
    int MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) override;
    void ShowMessage(const QString &msg) override;
    int MessageBox(const QString &text, const QString &caption, int flags) override;
};

// Installs TFormMessageDialogs as the message-dialog service; returns the one it replaces.
std::shared_ptr<IMessageDialogService> InstallFormMessageDialogs();
