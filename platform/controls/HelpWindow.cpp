// The help window and the help service over it.
#include "platform/controls/HelpWindow.h"

#include "platform/controls/ControlBridge.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Turns help requests into page paths and shows the pages in one reused window. The service
// derives a path from the help file's name, checks that the page exists and hands it to
// THelpWindow::ShowPage, which makes it the source of the THtmlView. UrlOf and PageOf translate
// between the layer's paths and Qt's addresses, so ":/help/a.html" becomes "qrc:/help/a.html" and
// back. The view's FSource holds the page even while there is no widget.
QUrl UrlOf(const QString &page)
{
    return page.startsWith(u':') ? QUrl(QStringLiteral("qrc") + page) : QUrl::fromLocalFile(page);
}

QString PageOf(const QUrl &url)
{
    // path() leaves out the scheme and its colon, so the colon is put back in front for a resource
    // path.
    return url.scheme() == u"qrc" ? u':' + url.path() : url.toLocalFile();
}

} // namespace

// ---- THtmlView ----

THtmlView::THtmlView(TComponent *AOwner) : TWinControl(AOwner)
{
    FWidth = 300;
    FHeight = 200;
    // The view keeps the window colour instead of following its parent's.
    FParentColor = false;
    FColor = clWindow;
    FBrush.SetColor(FColor);
}

void THtmlView::CreateParams(TCreateParams &Params)
{
    TWinControl::CreateParams(Params);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

QWidget *THtmlView::CreateWidget(QWidget *ParentWidget, const TCreateParams &)
{
    auto *browser = new QTextBrowser(ParentWidget);
    browser->setOpenLinks(true);
    browser->setOpenExternalLinks(false);
    browser->setFocusPolicy(Qt::ClickFocus);
    // Pages lead to pages of the help; an address of the web goes to the desktop's browser.
    QObject::connect(browser, &QTextBrowser::anchorClicked, [this, browser](const QUrl &url) {
        if (url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"mailto") {
            // Setting the source inside this signal stops QTextBrowser from following the link
            // itself, so the current help page stays in view.
            browser->setSource(UrlOf(FSource));
            GuardedCall([&] { OpenDocument(url.toString()); });
        }
    });
    QObject::connect(browser, &QTextBrowser::sourceChanged, [this](const QUrl &url) {
        // FSource follows the links the user takes, so a widget created anew shows the last page;
        // web addresses must not get in, as the handler above returns to FSource.
        if (url.scheme() != u"http" && url.scheme() != u"https" && url.scheme() != u"mailto")
            FSource = PageOf(url);
    });
    // Loads a page that was set before the widget existed.
    if (!FSource.isEmpty())
        browser->setSource(UrlOf(FSource));
    return browser;
}

void THtmlView::UpdateWidget()
{
    if (auto *browser = qobject_cast<QTextBrowser *>(FWidget))
        KeepFrameRoom(browser);
    ApplyWidgetStyle(wcBase);
}

void THtmlView::SetSource(const QString &Value)
{
    FSource = Value;
    if (auto *browser = qobject_cast<QTextBrowser *>(FWidget))
        browser->setSource(UrlOf(Value));
}

QString THtmlView::DocumentTitle() const
{
    auto *browser = qobject_cast<QTextBrowser *>(FWidget);
    return browser ? browser->documentTitle() : QString();
}

void THtmlView::Back()
{
    if (auto *browser = qobject_cast<QTextBrowser *>(FWidget))
        browser->backward();
}

// ---- THelpWindow ----

THelpWindow::THelpWindow(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(QStringLiteral("HelpWindow"));
    SetCaption(QStringLiteral("Hilfe"));
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 560, 480);

    pnlButtons = new TPanel(this);
    pnlButtons->SetParent(this);
    pnlButtons->SetAlign(alTop);
    pnlButtons->SetHeight(36);
    pnlButtons->SetBevelOuter(bvNone);
    pnlButtons->SetCaption(QString());
    auto button = [this](const char *caption, int left, TNotifyEvent click) {
        auto *b = new TButton(this);
        b->SetParent(pnlButtons);
        // Each button starts 96 after the last, 90 wide plus a gap of 6: 6, 102, 198. A height of
        // 24 at top 6 leaves 6 below in the panel of 36.
        b->SetBounds(left, 6, 90, 24);
        b->SetCaption(QString::fromUtf8(caption));
        b->OnClick = std::move(click);
        return b;
    };
    // View and FContentsPage are read at the click, so the view may be created after the buttons
    // and the latest contents page counts.
    btnInhalt = button("&Inhalt", 6, [this](TObject *) { View->SetSource(FContentsPage); });
    btnZurueck = button("&Zurück", 102, [this](TObject *) { View->Back(); });
    btnSchliessen = button("&Schließen", 198, [this](TObject *) { Close(); });
    btnSchliessen->SetCancel(true);

    View = new THtmlView(this);
    View->SetParent(this);
    View->SetAlign(alClient);
    EndLoading();
}

void THelpWindow::ShowPage(const QString &Page, const QString &ContentsPage)
{
    FContentsPage = ContentsPage;
    // Help on help passes no contents page, and the button must not load an empty one.
    btnInhalt->SetEnabled(!ContentsPage.isEmpty());
    View->SetSource(Page);
    Show();
    BringToFront();
    // Read only after the page is set and the window shown, because DocumentTitle is empty while
    // the view has no widget.
    const QString title = View->DocumentTitle();
    SetCaption(title.isEmpty() ? QStringLiteral("Hilfe") : QStringLiteral("Hilfe - ") + title);
}

// ---- THelpWindowService ----

THelpWindowService::THelpWindowService(QString Root) : FRoot(std::move(Root)) {}

// The window's OnDestroy handler holds this service's pointer, so it is removed before a surviving
// window could call it.
THelpWindowService::~THelpWindowService()
{
    // The window belongs to the application, which may be gone already.
    if (FWindow)
        FWindow->OnDestroy = nullptr;
}

QString THelpWindowService::PageFolder(const QString &HelpFile) const
{
    // Backslashes become slashes so that a Windows path splits on every system:
    // "C:\Prog\Tresoria.hlp" gives "tresoria" and, with the default root, ":/help/tresoria/".
    const QString base = QFileInfo(QString(HelpFile).replace(u'\\', u'/')).completeBaseName().toLower();
    return base.isEmpty() ? QString() : FRoot + u'/' + base + u'/';
}

QString THelpWindowService::ContextPage(const QString &HelpFile, int Context) const
{
    const QString folder = PageFolder(HelpFile);
    const QString page = folder + QStringLiteral("kontext%1.html").arg(Context);
    // Without the folder test an empty help file name would leave a bare "kontext12.html", looked
    // up in the working directory.
    return !folder.isEmpty() && QFileInfo(page).isFile() ? page : QString();
}

QString THelpWindowService::ContentsPage(const QString &HelpFile) const
{
    const QString folder = PageFolder(HelpFile);
    const QString page = folder + QStringLiteral("inhalt.html");
    return !folder.isEmpty() && QFileInfo(page).isFile() ? page : QString();
}

QString THelpWindowService::HelpOnHelpPage() const
{
    return QStringLiteral(":/layerhelp/hilfe.html");
}

bool THelpWindowService::Show(const QString &Page, const QString &Contents)
{
    // A request without a page reports false and leaves an open window as it is.
    if (Page.isEmpty())
        return false;
    if (!FWindow) {
        FWindow = new THelpWindow(Application);
        // When the window is destroyed the pointer is cleared, and the next request creates a new
        // one.
        FWindow->OnDestroy = [this](TObject *) { FWindow = nullptr; };
    }
    FWindow->ShowPage(Page, Contents);
    return true;
}

bool THelpWindowService::ShowContext(const QString &HelpFile, int Context)
{
    return Show(ContextPage(HelpFile, Context), ContentsPage(HelpFile));
}

bool THelpWindowService::ShowContents(const QString &HelpFile)
{
    return Show(ContentsPage(HelpFile), ContentsPage(HelpFile));
}

bool THelpWindowService::ShowHelpOnHelp()
{
    // Resources linked in from a static library must be registered by name, or the page may not be
    // found.
    Q_INIT_RESOURCE(LayerHelp);
    return Show(HelpOnHelpPage(), QString());
}

void InstallHelpWindow()
{
    Services::InstallHelp(std::make_shared<THelpWindowService>());
}
