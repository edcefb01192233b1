// The help window as the help service: which page each request shows, and requests for pages that are not there.
#include "tests/support/TestEnvironment.h"

#include "platform/controls/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a temporary help folder holding three small pages and a service rooted there,
// asks the service for a page, and then reads the result from the service's window: the source of
// its view, its visibility and its caption. Each written page has its own file name as its title,
// so a matching caption shows that the page was loaded and not merely named. A failed first
// request must leave the service without a window, so a null window is itself a checked result.
class HelpWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is the help file's base name in lower case; requests for Tresoria.hlp and for
        // TRESORIA.HLP with a path both have to end up here.
        QDir(Root.path()).mkpath(QStringLiteral("tresoria"));
        for (const char *page : {"kontext1.html", "kontext4.html", "inhalt.html"}) {
            QFile file(Folder() + QString::fromLatin1(page));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray("<html><head><title>") + page + "</title></head><body>x</body></html>");
        }
    }
    void TearDown() override
    {
        // Tests whose requests all fail leave no window, so it may be null here.
        if (Service.Window())
            Service.Window()->Free();
        Application->ProcessMessages();
    }
    QString Folder() const { return Root.path() + QStringLiteral("/tresoria/"); }

    QTemporaryDir Root;
    // Must stay declared after Root: the initialiser reads Root.path(), and the service is
    // destroyed before the folder is removed.
    THelpWindowService Service{Root.path()};
};

TEST_F(HelpWindowTest, EachRequestShowsItsPage)
{
    struct Case
    {
        const char *name;
        std::function<bool(THelpWindowService &)> request;
        QString page;
        const char *title;
    };
    const Case cases[] = {
        {"a context of the help file", [](auto &s) { return s.ShowContext("Tresoria.hlp", 4); },
         Folder() + "kontext4.html", "kontext4.html"},
        {"the file named with a Windows path and in other case",
         [](auto &s) { return s.ShowContext("C:\\x\\TRESORIA.HLP", 1); }, Folder() + "kontext1.html", "kontext1.html"},
        {"the contents", [](auto &s) { return s.ShowContents("Tresoria.hlp"); }, Folder() + "inhalt.html",
         "inhalt.html"},
        {"help on help", [](auto &s) { return s.ShowHelpOnHelp(); }, ":/layerhelp/hilfe.html", "Hilfe benutzen"},
    };
    // One service runs through all the cases, so from the second case on a window that already
    // shows a page has to change to another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.request(Service));
        ASSERT_NE(Service.Window(), nullptr);
        EXPECT_TRUE(Service.Window()->Visible());
        EXPECT_EQ(Service.Window()->View->Source(), c.page);
        EXPECT_EQ(Service.Window()->Caption(), QStringLiteral("Hilfe - ") + QString::fromUtf8(c.title));
    }
}

TEST_F(HelpWindowTest, ARequestWithoutItsPageShowsNothing)
{
    // Context 9 has no page, Anderes.hlp has no folder, and an empty name points to no help file
    // at all.
    EXPECT_FALSE(Service.ShowContext(QStringLiteral("Tresoria.hlp"), 9));
    EXPECT_FALSE(Service.ShowContext(QStringLiteral("Anderes.hlp"), 1));
    EXPECT_FALSE(Service.ShowContents(QString()));
    EXPECT_EQ(Service.Window(), nullptr);
    // The window that is open stays on its page.
    ASSERT_TRUE(Service.ShowContext(QStringLiteral("Tresoria.hlp"), 1));
    EXPECT_FALSE(Service.ShowContext(QStringLiteral("Tresoria.hlp"), 2));
    EXPECT_EQ(Service.Window()->View->Source(), Folder() + QStringLiteral("kontext1.html"));
}

TEST_F(HelpWindowTest, InhaltLeadsToTheContentsOfTheFileShown)
{
    ASSERT_TRUE(Service.ShowContext(QStringLiteral("Tresoria.hlp"), 1));
    // The request named only a context, so the contents page has to be derived from the help file
    // on show; going back then returns to the page before it.
    Service.Window()->btnInhalt->Click();
    EXPECT_EQ(Service.Window()->View->Source(), Folder() + QStringLiteral("inhalt.html"));
    Service.Window()->btnZurueck->Click();
    EXPECT_EQ(Service.Window()->View->Source(), Folder() + QStringLiteral("kontext1.html"));
}

} // namespace
