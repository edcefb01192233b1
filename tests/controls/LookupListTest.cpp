// The lookup control and its list over a table of booking texts: choosing by keys, mouse and typing, the
// buffer window, the scroll indicator and the wiring errors.
#include "controls/DBLookup.h"
#include "tests/controls/BookingTextFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

class LookupListTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        list = new TExDBLookupList(form);
        list->SetParent(form);
        list->SetBounds(10, 10, 150, 0);
        list->SetLookupSource(texts.Source.get());
        list->SetLookupField(QStringLiteral("BT_Text"));
        list->SetLookupDisplay(QStringLiteral("BT_Text"));
        list->SetRowCount(4);
        list->OnClick = [this](TObject *) { log << list->KeyValue(); };
        Show();
        list->SetFocus();
        log.clear();
    }
    void Key(int key, const QString &text = QString()) { TypeKey(list, key, Qt::NoModifier, text); }
    void Type(QChar c) { Key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, QString(c)); }
    void Scroll(Word code, Integer pos = 0) { list->Perform(WM_VSCROLL, MAKEWPARAM(code, Word(pos)), 0); }
    // The records the list shows now, top to bottom.
    QString Shown() const { return texts.Current(); }

    lookuptest::TBookingTexts texts;
    TExDBLookupList *list = nullptr;
};

TEST_F(LookupListTest, KeysChooseRecords)
{
    struct Step
    {
        int key;
        const char *chosen;
        int activeRow;
    };
    const Step steps[] = {
        {Qt::Key_Down, "Anfangsbestand", 0}, // nothing chosen: the first record
        {Qt::Key_Down, "Bank", 1},           {Qt::Key_Right, "Bankgebühr", 2},
        {Qt::Key_PageDown, "Miete", 3}, // three further, the window follows
        {Qt::Key_PageDown, "Strom", 3},      {Qt::Key_Up, "Reinigung", 2},
        {Qt::Key_Left, "Porto", 1},          {Qt::Key_PageUp, "Bankzinsen", 0},
        {Qt::Key_End, "Zinsen", 3},          {Qt::Key_Home, "Anfangsbestand", 0},
        {Qt::Key_Up, "Anfangsbestand", 0}, // nothing above the first
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.chosen);
        Key(s.key);
        EXPECT_EQ(list->KeyValue(), QString::fromUtf8(s.chosen));
        EXPECT_EQ(list->ShownText(), QString::fromUtf8(s.chosen));
        EXPECT_EQ(list->ActiveRow(), s.activeRow);
    }
    EXPECT_EQ(log.size(), 11);
}

TEST_F(LookupListTest, KeyOutsideTheBufferIsFoundAgainFirst)
{
    list->SetKeyValue(QStringLiteral("Telefon"));
    EXPECT_EQ(Shown(), QStringLiteral("Telefon"));
    Scroll(SB_TOP);
    EXPECT_EQ(Shown(), QStringLiteral("Anfangsbestand"));
    Key(Qt::Key_Down);
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Telefon"));
    EXPECT_EQ(Shown(), QStringLiteral("Telefon"));
    Key(Qt::Key_Down);
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Übertrag"));
}

TEST_F(LookupListTest, ScrollingMovesTheWindowNotTheChoice)
{
    list->SetKeyValue(QStringLiteral("Bank"));
    Scroll(SB_TOP);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
    struct Step
    {
        Word code;
        Integer pos;
        const char *current;
        int activeRow;
        int indicator;
    };
    const Step steps[] = {
        {SB_LINEDOWN, 0, "Bürobedarf", 3, 2}, // one below the last row shown
        {SB_PAGEDOWN, 0, "Reinigung", 3, 2},  // a page on, the last row shown stays in view
        {SB_LINEUP, 0, "Bankzinsen", 0, 2},   // one above the first row shown
        {SB_THUMBPOSITION, 4, "Zinsen", 3, 4},
        {SB_PAGEUP, 0, "Miete", 0, 2}, // back a page, the first row shown stays in view
        {SB_THUMBPOSITION, 0, "Anfangsbestand", 0, 0},
        {SB_BOTTOM, 0, "Zinsen", 3, 4},
        {SB_THUMBPOSITION, 1, "Miete", 0, 2},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.current);
        Scroll(s.code, s.pos);
        EXPECT_EQ(Shown(), QString::fromUtf8(s.current));
        EXPECT_EQ(list->ActiveRow(), s.activeRow);
        EXPECT_EQ(GetScrollPos(list, SB_VERT), s.indicator);
        EXPECT_EQ(list->KeyValue(), QStringLiteral("Bank"));
    }
}

TEST_F(LookupListTest, TypeAheadRestartsAfterTwoSeconds)
{
    Type(QLatin1Char('b'));
    kbtest::Clock().Advance(1999);
    Type(QLatin1Char('a'));
    kbtest::Clock().Advance(2000);
    Type(QLatin1Char('n'));
    kbtest::Clock().Advance(10);
    Type(QLatin1Char('k'));
    Type(QLatin1Char('z'));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Bankzinsen"));
    EXPECT_EQ(list->TypedPrefix(), QStringLiteral("Bankz"));
    // Backspace shortens the prefix; the chosen record still starts with it and stays.
    Key(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(list->TypedPrefix(), QStringLiteral("Bank"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Bankzinsen"));
    Type(QLatin1Char('G'));
    EXPECT_EQ(list->TypedPrefix(), QStringLiteral("Bankg"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Bankgebühr"));
    // A letter that continues no text leaves prefix and choice.
    Type(QLatin1Char('q'));
    EXPECT_EQ(list->TypedPrefix(), QStringLiteral("Bankg"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Bankgebühr"));
    // After a longer pause a new prefix starts, in the record's letter case.
    kbtest::Clock().Advance(2001);
    Type(QLatin1Char('m'));
    EXPECT_EQ(list->TypedPrefix(), QStringLiteral("M"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Miete"));
    Key(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(list->TypedPrefix(), QString());
    // An umlaut is typed like any letter.
    SendKey(list, QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ü"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Übertrag"));
}

TEST_F(LookupListTest, EmptyRowOnTop)
{
    list->SetDisplayEmpty(QStringLiteral("(keiner)"));
    EXPECT_EQ(list->KeyValue(), QString());
    Key(Qt::Key_Down);
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Anfangsbestand"));
    EXPECT_EQ(list->ActiveRow(), 0);
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Anfangsbestand"));
    Key(Qt::Key_Up);
    EXPECT_EQ(list->KeyValue(), QString());
    EXPECT_EQ(list->Text(), QStringLiteral("(keiner)"));
    // A click on the top row chooses nothing again.
    Key(Qt::Key_Down);
    ClickAt(list->Widget(), QPoint(5, 2));
    EXPECT_EQ(list->KeyValue(), QString());
}

TEST_F(LookupListTest, RowsSnapAndStayWithinFifty)
{
    const Integer item = list->ItemHeight();
    const Integer border = list->Height() - 4 * item;
    list->SetHeight(border + 5 * item + item / 2);
    EXPECT_EQ(list->VisibleRows(), 5);
    EXPECT_EQ(list->Height(), border + 5 * item);
    list->SetRowCount(60);
    EXPECT_EQ(list->VisibleRows(), 50);
    list->SetRowCount(0);
    EXPECT_EQ(list->VisibleRows(), 1);
}

TEST_F(LookupListTest, HoldingTheMouseBelowScrollsFasterFurtherAway)
{
    QWidget *w = list->Widget();
    // Widget co-ordinates: the client area lies inside the list's frame.
    const int frame = (list->Height() - list->ClientHeight()) / 2;
    auto below = [&](int pixels) { return QPoint(5, frame + list->ClientHeight() + pixels - 1); };
    SendMouse(w, QEvent::MouseButtonPress, QPoint(5, frame + 2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Anfangsbestand"));
    struct Step
    {
        int pixelsBelow; // 0: no move, the mouse stays
        Cardinal wait;
        const char *chosen;
    };
    // One pixel below: a step every 185 ms; ten pixels: every 50 ms; from fourteen on as fast as timers go.
    const Step steps[] = {
        {1, 184, "Anfangsbestand"},       {0, 1, "Bank"},       {0, 185, "Bankgebühr"},
        {10, 49, "Bankgebühr"},           {0, 1, "Bankzinsen"}, {14, USER_TIMER_MINIMUM, "Bürobedarf"},
        {0, USER_TIMER_MINIMUM, "Miete"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.chosen);
        if (s.pixelsBelow)
            SendMouse(w, QEvent::MouseMove, below(s.pixelsBelow), Qt::NoButton, Qt::LeftButton);
        kbtest::Clock().Advance(s.wait);
        EXPECT_EQ(list->KeyValue(), QString::fromUtf8(s.chosen));
    }
    // The release chooses the row under the mouse and ends the scrolling.
    SendMouse(w, QEvent::MouseButtonRelease, QPoint(5, frame + 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Bankgebühr"));
    kbtest::Clock().Advance(1000);
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Bankgebühr"));
}

TEST_F(LookupListTest, EmptyValueIsNeverSearched)
{
    list->SetEmptyValue(QStringLiteral("Porto"));
    EXPECT_FALSE(list->FindRecord(list->KeyFieldRef(), QStringLiteral("Porto"), true));
    EXPECT_TRUE(list->FindRecord(list->KeyFieldRef(), QStringLiteral("Miete"), true));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Miete"));
}

TEST_F(LookupListTest, CircularWiringIsRefused)
{
    list->SetDataSource(texts.Source.get());
    try {
        list->SetDataField(QStringLiteral("BT_Text"));
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Zirkuläre Datenverbindungen sind nicht erlaubt"));
    }
}

TEST_F(LookupListTest, ChoosingWritesTheDataField)
{
    // A second table stores the chosen text: the list shows it and writes it.
    lookuptest::TBookingTexts target(QStringList{QStringLiteral("Miete")}, QStringLiteral("Ziel"));
    list->SetDataSource(target.Source.get());
    list->SetDataField(QStringLiteral("BT_Text"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Miete"));
    EXPECT_EQ(Shown(), QStringLiteral("Miete"));
    Key(Qt::Key_Down);
    EXPECT_EQ(target.Table->State(), dsEdit);
    EXPECT_EQ(target.Current(), QStringLiteral("Porto"));
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Porto"));
    target.Table->Cancel();
    EXPECT_EQ(list->KeyValue(), QStringLiteral("Miete"));
}

} // namespace

namespace {

TEST_F(LookupListTest, ALookupFieldBringsItsOwnList)
{
    // A table whose field "Anzeige" looks its text up in the booking texts.
    lookuptest::TBookingTexts target(QStringList{QStringLiteral("Miete")}, QStringLiteral("Ziel"));
    target.Table->Close();
    auto *text = new TStringField(target.Table.get());
    text->SetFieldName(QStringLiteral("BT_Text"));
    text->SetSize(120);
    text->SetDataSet(target.Table.get());
    auto *shown = new TStringField(target.Table.get());
    shown->SetFieldName(QStringLiteral("Anzeige"));
    shown->SetSize(120);
    shown->SetFieldKind(fkLookup);
    shown->SetKeyFields(QStringLiteral("BT_Text"));
    shown->SetLookupDataSet(texts.Table.get());
    shown->SetLookupKeyFields(QStringLiteral("BT_Text"));
    shown->SetLookupResultField(QStringLiteral("BT_Text"));
    shown->SetDataSet(target.Table.get());
    target.Table->Open();

    auto *lookup = new TExDBLookupList(form);
    lookup->SetParent(form);
    lookup->SetDataSource(target.Source.get());
    lookup->SetDataField(QStringLiteral("Anzeige"));
    EXPECT_TRUE(lookup->ListReady());
    EXPECT_EQ(lookup->LookupField(), QString());
    EXPECT_EQ(lookup->LookupSource(), nullptr);
    EXPECT_EQ(lookup->KeyValue(), QStringLiteral("Miete"));
    EXPECT_EQ(lookup->ShownField(), texts.Table->FieldByName(QStringLiteral("BT_Text")));
    for (auto write : {std::function<void()>([&] { lookup->SetLookupSource(texts.Source.get()); }),
                       std::function<void()>([&] { lookup->SetLookupField(QStringLiteral("BT_Text")); })}) {
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Eigenschaft bereits durch Lookup-Feld definiert"));
        }
    }
    lookup->Free();
}

} // namespace
