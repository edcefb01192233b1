// The help of the program: a window of the layer that shows German HTML pages, in place of the platform's help
// program. A help file named by the program ("Tresoria.hlp") stands for a folder of pages named after it
// ("<root>/tresoria/"), which holds "kontext<N>.html" for each help context and "inhalt.html", the contents.
// Help on help is the layer's own page.
#pragma once

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Services.h"

#include <QString>

// A read-only view of an HTML page whose links lead to further pages.
class THtmlView : public TWinControl
{
public:
    explicit THtmlView(TComponent *AOwner);
    // The page shown: a file path or a resource path (":/...").
    const QString &Source() const { return FSource; }
    void SetSource(const QString &Value);
    // The page's title as its head names it.
    QString DocumentTitle() const;
    void Back();

protected:
    // Framed by the sunken client edge, as the other text windows.
    void CreateParams(TCreateParams &Params) override;
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;

private:
    QString FSource;
};

class THelpWindow : public TForm
{
public:
    explicit THelpWindow(TComponent *AOwner);
    TPanel *pnlButtons = nullptr;
    TButton *btnInhalt = nullptr;
    TButton *btnZurueck = nullptr;
    TButton *btnSchliessen = nullptr;
    THtmlView *View = nullptr;

    // Shows Page and brings the window to the front; ContentsPage is where "Inhalt" leads.
    void ShowPage(const QString &Page, const QString &ContentsPage);

private:
    QString FContentsPage;
};

// The help service over one help window, created when help is first asked for and kept for later requests.
class THelpWindowService : public IHelpService
{
public:
    // Root: the folder (or resource folder, ":/help") that holds one folder of pages per help file.
    explicit THelpWindowService(QString Root = QStringLiteral(":/help"));
    ~THelpWindowService() override;

    bool ShowContext(const QString &HelpFile, int Context) override;
    bool ShowContents(const QString &HelpFile) override;
    bool ShowHelpOnHelp() override;

    // The window while it exists (null before the first request).
    THelpWindow *Window() const { return FWindow; }
    // The page a request for this help file and context leads to; empty when there is none.
    QString ContextPage(const QString &HelpFile, int Context) const;
    QString ContentsPage(const QString &HelpFile) const;
    QString HelpOnHelpPage() const;

private:
    bool Show(const QString &Page, const QString &Contents);
    QString PageFolder(const QString &HelpFile) const;

    QString FRoot;
    THelpWindow *FWindow = nullptr;
};

// Installs the help window as the program's help service.
void InstallHelpWindow();
