// The message dialog form: built in code like the class library's, answered through ShowModal.
#include "platform/controls/Dialogs.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>

namespace {

// Indexed by the button's value in CreateMessageDialog, as is kModalResults, so both tables must
// keep the order of TMsgDlgBtn and change together.
const char *const kButtonNames[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                    "Ignore", "All", "NoToAll", "YesToAll", "Help"};
// Help has mrNone because it gives no answer; CreateMessageDialog hangs a click handler on it
// instead.
const TModalResult kModalResults[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                      mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};

// The icon of each kind, drawn with the canvas: a warning triangle, an error disc with a cross, and round
// information and question marks.
class TDialogIcon : public TGraphicControl
{
public:
    TDialogIcon(TComponent *AOwner, TMsgDlgType Type) : TGraphicControl(AOwner), FType(Type)
    {
        // Paint draws with fixed coordinates for 32 by 32 pixels, and CreateMessageDialog reserves
        // and sets the same size, so a change here has to be made in all three places.
        FWidth = 32;
        FHeight = 32;
    }

protected:
    void Paint() override
    {
        TCanvas *c = Canvas();
        c->Pen().SetColor(clBlack);
        c->Pen().SetWidth(1);
        // Centres one character over the whole icon. It must run after the shape is drawn, since
        // it goes on top and leaves the font and brush changed.
        auto mark = [&](const QString &text, TColor color) {
            c->Font().SetName(QStringLiteral("Times New Roman"));
            c->Font().SetHeight(-22);
            c->Font().SetStyle({fsBold});
            c->Font().SetColor(color);
            // A clear brush keeps the text background from painting a box over the filled shape.
            c->Brush().SetStyle(bsClear);
            TRect r = Rect(0, 0, 32, 32);
            c->DrawText(text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        };
        switch (FType) {
        case mtWarning:
            c->Brush().SetColor(clYellow);
            c->Polygon({Point(16, 1), Point(31, 29), Point(1, 29)});
            mark(QStringLiteral("!"), clBlack);
            break;
        case mtError:
            c->Brush().SetColor(clRed);
            c->Ellipse(1, 1, 31, 31);
            // The disc is already drawn with its thin black outline; only now may the pen become
            // wide and white for the cross.
            c->Pen().SetColor(clWhite);
            c->Pen().SetWidth(3);
            c->MoveTo(10, 10);
            c->LineTo(22, 22);
            c->MoveTo(22, 10);
            c->LineTo(10, 22);
            break;
        case mtInformation:
            c->Brush().SetColor(clWhite);
            c->Ellipse(1, 1, 31, 31);
            mark(QStringLiteral("i"), clBlue);
            break;
        case mtConfirmation:
            c->Brush().SetColor(clWhite);
            c->Ellipse(1, 1, 31, 31);
            mark(QStringLiteral("?"), clBlue);
            break;
        // CreateMessageDialog makes no icon for this kind and gives its width to the text.
        case mtCustom:
            break;
        }
    }

private:
    TMsgDlgType FType;
};

// The message as the dialog shows it: lines no wider than Room, broken at blanks as DrawText breaks them, a word
// too long for a line split where the line is full, and no more than MaxLines lines (the last one then ends in
// "..."). A message that needs neither comes back as it is. Only what can be shown is measured, so even a text of
// megabytes is quick.
QString FitMessage(const QString &Msg, TCanvas &Canvas, Integer Room, Integer MaxLines)
{
    // Starts from an empty rectangle, which DT_CALCRECT widens to the text. The prefix and tab
    // flags are those of the final measuring in CreateMessageDialog; if they differed, a line that
    // fits here could wrap there.
    auto width = [&Canvas](QStringView text) {
        TRect r = Rect(0, 0, 0, 0);
        Canvas.DrawText(text.toString(), r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        return r.Width();
    };
    // No character is narrower than a pixel: a piece longer than the room never fits and is not measured.
    auto fits = [&](QStringView text) { return text.size() <= Room && width(text) <= Room; };
    const QChar blank = QLatin1Char(' ');
    const QStringView text(Msg);
    QStringList lines;
    // cut means that text was left out at MaxLines, split that a word was broken. If both stay
    // false the collected lines are dropped, and DrawText's own word wrap gives the line breaks.
    bool cut = false;
    bool split = false;
    qsizetype paragraphStart = 0;
    // The comparison includes the end of the text, so an empty message gives one empty line, and
    // "a\n" gives two: "a" and an empty one.
    while (paragraphStart <= text.size()) {
        if (Integer(lines.size()) >= MaxLines) {
            cut = true;
            break;
        }
        qsizetype paragraphEnd = paragraphStart;
        while (paragraphEnd < text.size() && text[paragraphEnd] != QLatin1Char('\r') &&
               text[paragraphEnd] != QLatin1Char('\n'))
            ++paragraphEnd;
        qsizetype pos = paragraphStart;
        // The body runs at least once, so that an empty paragraph still takes up a line and counts
        // towards MaxLines.
        do {
            if (Integer(lines.size()) >= MaxLines) {
                cut = true;
                break;
            }
            // The line grows blank by blank while it fits; nothing beyond Room characters is looked at.
            const qsizetype limit = std::min<qsizetype>(paragraphEnd, pos + Room + 1);
            auto blankOrEnd = [&](qsizetype from) {
                while (from < limit && text[from] != blank)
                    ++from;
                return from;
            };
            qsizetype end = -1;
            // Tries the breaks from left to right and keeps in end the last one that fitted. If
            // ten letters fill the room, "hello brave world" accepts "hello" and refuses "hello
            // brave" (11), so the line ends at 5. Reaching limit before the end of the paragraph
            // means the word runs on past the window, so that spot is not a break. end stays -1 if
            // not even the first word fits.
            for (qsizetype next = pos;;) {
                const qsizetype blankAt = blankOrEnd(next);
                if (!fits(text.sliced(pos, blankAt - pos)) || (blankAt == limit && limit < paragraphEnd))
                    break;
                end = blankAt;
                if (blankAt >= paragraphEnd)
                    break;
                next = blankAt + 1;
            }
            if (end < 0) {
                // The first word alone is too wide: as much of it as fits, at least one character.
                qsizetype low = 1;
                // Binary search for the longest piece that fits. With 8 letters of which 5 fit,
                // middle goes 5, 7, 6 and low ends at 5. Rounding middle up matters: with low 1
                // and high 2, rounding down would give 1 again and the loop would not end. low
                // starts at 1, so pos moves on even if a single character is wider than the room.
                qsizetype high = std::max<qsizetype>(1, blankOrEnd(pos) - pos);
                while (low < high) {
                    const qsizetype middle = (low + high + 1) / 2;
                    if (width(text.sliced(pos, middle)) <= Room)
                        low = middle;
                    else
                        high = middle - 1;
                }
                end = pos + low;
                split = true;
            }
            QStringView line = text.sliced(pos, end - pos);
            // With several blanks in a row the accepted break can lie behind the first of them,
            // which would leave blanks at the end of the line.
            while (line.endsWith(blank))
                line.chop(1);
            lines << line.toString();
            pos = end;
            // The blanks at the break belong to neither line. Skipping them also moves pos on when
            // the break is at pos itself, as with a leading blank before a word that is too wide.
            // Trailing blanks bring pos to the end of the paragraph and add no line.
            while (pos < paragraphEnd && text[pos] == blank)
                ++pos;
        } while (pos < paragraphEnd);
        if (cut)
            break;
        // "\r\n" is one break.
        paragraphStart = paragraphEnd + 1;
        if (paragraphEnd + 1 < text.size() && text[paragraphEnd] == QLatin1Char('\r') &&
            text[paragraphEnd + 1] == QLatin1Char('\n'))
            ++paragraphStart;
    }
    // The last line gives up characters until the dots fit behind it; in a very narrow room only
    // the dots remain. The reference changes the entry in the list, so the join below sees it.
    if (cut && !lines.isEmpty()) {
        QString &last = lines.last();
        const QString dots = QStringLiteral("...");
        while (!last.isEmpty() && width(QString(last + dots)) > Room)
            last.chop(1);
        last += dots;
    }
    return cut || split ? lines.join(QLatin1Char('\n')) : Msg;
}

} // namespace

// Only mtCustom reads Application, which must exist by then; the other kinds have fixed texts.
QString MessageDlgCaption(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning:
        return QStringLiteral("Warnung");
    case mtError:
        return QStringLiteral("Fehler");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Bestätigen");
    case mtCustom:
        break;
    }
    return Application->Title();
}

// The ampersand marks the access key. "N&ein für alle" uses the E because "&Nein" can stand beside
// it in the same dialog.
QString MessageDlgButtonCaption(TMsgDlgBtn Button)
{
    switch (Button) {
    case mbYes:
        return QStringLiteral("&Ja");
    case mbNo:
        return QStringLiteral("&Nein");
    case mbOK:
        return QStringLiteral("OK");
    case mbCancel:
        return QStringLiteral("Abbrechen");
    case mbAbort:
        return QStringLiteral("&Abbrechen");
    case mbRetry:
        return QStringLiteral("&Wiederholen");
    case mbIgnore:
        return QStringLiteral("&Ignorieren");
    case mbAll:
        return QStringLiteral("&Alle");
    case mbNoToAll:
        return QStringLiteral("N&ein für alle");
    case mbYesToAll:
        return QStringLiteral("Ja für &alle");
    case mbHelp:
        return QStringLiteral("&Hilfe");
    }
    return QString();
}

// Works from the inside out: the text is fitted and measured first, its size and the button row
// give the client size, and only then are the controls made and placed.
TForm *CreateMessageDialog(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    constexpr Integer margin = 8;
    constexpr Integer spacing = 10;
    constexpr Integer buttonWidth = 75;
    constexpr Integer buttonHeight = 25;
    constexpr Integer buttonSpacing = 4;

    auto *form = new TForm(Application);
    form->SetBorderStyle(bsDialog);
    form->SetCaption(MessageDlgCaption(DlgType));
    form->SetPosition(poScreenCenter);

    // The icon column is 42 pixels wide, 32 for the icon and 10 for the gap, or nothing without an
    // icon.
    Integer iconWidth = DlgType == mtCustom ? 0 : 32 + spacing;
    // The message wraps at half the screen (300 pixels at least), and the dialog with its buttons stays within
    // the screen's work area however long the message is.
    const TRect work = Screen->WorkAreaRect();
    const TRect frame = form->FrameWidths();
    // With a frame of 3 pixels on each side and an icon, a screen 1920 wide gives min(960, 1856) =
    // 960, and one 320 wide gives min(300, 256) = 256. The outer max keeps the room positive on a
    // tiny work area.
    const Integer room = std::max(1, std::min(std::max(Screen->Width() / 2, 300),
                                              work.Width() - frame.Left - frame.Right - 2 * margin - iconWidth));
    // The bitmap serves only to provide a canvas for measuring; nothing is drawn on it. The canvas
    // takes the form's font so that the sizes suit the dialog.
    TBitmap scratch(1, 1);
    TCanvas *measure = scratch.Canvas();
    measure->SetFont(*form->Font());
    // At least 1, because the height of the room is divided by it below.
    const Integer lineHeight = std::max(1, measure->TextMetrics().Height);
    // Takes off the same parts that clientHeight adds up further down, so the two must stay in
    // step. A work area 1040 high with 33 pixels of frame leaves 956, which is 73 lines of 13
    // pixels.
    const Integer roomHeight = work.Height() - frame.Top - frame.Bottom - 2 * margin - spacing - buttonHeight;
    const QString text = FitMessage(Msg, *measure, room, std::max(1, roomHeight / lineHeight));
    TRect textRect = Rect(0, 0, room, 0);
    measure->DrawText(text, textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);

    std::vector<TMsgDlgBtn> buttons;
    // Walking through the enumeration gives the buttons their fixed order, whatever order the
    // caller named them in. It needs mbYes to be the first value and mbHelp the last.
    for (int b = mbYes; b <= mbHelp; ++b)
        if (Buttons.Contains(TMsgDlgBtn(b)))
            buttons.push_back(TMsgDlgBtn(b));
    // Three buttons take 3 * 75 + 2 * 4 = 233 pixels. Without buttons the formula would give -4,
    // hence the separate case.
    Integer buttonsWidth =
        buttons.empty() ? 0 : Integer(buttons.size()) * buttonWidth + (Integer(buttons.size()) - 1) * buttonSpacing;
    Integer clientWidth = std::max(iconWidth + textRect.Width(), buttonsWidth) + 2 * margin;
    // A one-line message is lower than the icon; the minimum of 32 keeps the buttons below the
    // icon.
    Integer textHeight = std::max(textRect.Height(), DlgType == mtCustom ? 0 : 32);
    Integer clientHeight = margin + textHeight + spacing + buttonHeight + margin;
    form->SetClientSize(clientWidth, clientHeight);

    if (DlgType != mtCustom) {
        auto *icon = new TDialogIcon(form, DlgType);
        icon->SetName(QStringLiteral("Image"));
        icon->SetParent(form);
        icon->SetBounds(margin, margin, 32, 32);
    }
    auto *label = new TLabel(form);
    label->SetName(QStringLiteral("Message"));
    label->SetParent(form);
    // An ampersand in the message is shown as it is, which matches the measuring with DT_NOPREFIX.
    label->SetShowAccelChar(false);
    label->SetWordWrap(true);
    // The label keeps the measured bounds set below instead of resizing itself to its caption.
    label->SetAutoSize(false);
    label->SetCaption(text);
    label->SetBounds(margin + iconWidth, margin, textRect.Width(), textRect.Height());

    // The last choice in each chain may be absent from the set, and then no button gets the role:
    // Abort, Retry and Ignore make Retry the default and leave the dialog without a cancel button.
    // With OK alone, one button has both roles.
    TMsgDlgBtn defaultButton = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbRetry;
    TMsgDlgBtn cancelButton = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
    // clientWidth is at least buttonsWidth plus both margins, so x does not fall below 8.
    Integer x = (clientWidth - buttonsWidth) / 2;
    Integer y = margin + textHeight + spacing;
    for (TMsgDlgBtn b : buttons) {
        auto *button = new TButton(form);
        button->SetName(QString::fromLatin1(kButtonNames[b]));
        button->SetParent(form);
        button->SetCaption(MessageDlgButtonCaption(b));
        button->SetModalResult(kModalResults[b]);
        button->SetDefault(b == defaultButton);
        button->SetCancel(b == cancelButton);
        button->SetBounds(x, y, buttonWidth, buttonHeight);
        // The help context is read at the click, not now, so the value that MessageDlg sets after
        // building the form counts.
        if (b == mbHelp)
            button->OnClick = [form](TObject *) { Application->HelpContext(form->HelpContext()); };
        if (b == defaultButton)
            form->SetActiveControl(nullptr), form->SetActiveControl(button);
        x += buttonWidth + buttonSpacing;
    }
    return form;
}

int TFormMessageDialogs::MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    // The deleter calls Free, and it runs as well when ShowModal leaves by an exception. The
    // result is read before the form goes.
    std::unique_ptr<TForm, void (*)(TForm *)> form(CreateMessageDialog(msg, type, buttons),
                                                   [](TForm *f) { f->Free(); });
    form->SetHelpContext(helpCtx);
    return form->ShowModal();
}

// mtCustom means no icon and the application's title as caption. The answer is dropped, since OK
// is the only button.
void TFormMessageDialogs::ShowMessage(const QString &msg)
{
    MessageDlg(msg, mtCustom, {mbOK}, 0);
}

int TFormMessageDialogs::MessageBox(const QString &text, const QString &caption, int flags)
{
    TMsgDlgButtons buttons;
    // flags packs three choices: the buttons in the lowest four bits, the icon in the next four,
    // the default button from bit 8 on. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124, which
    // gives Yes and No, the question mark, and index 1, so No is the default.
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        buttons = {mbOK, mbCancel};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {mbAbort, mbRetry, mbIgnore};
        break;
    case MB_YESNOCANCEL:
        buttons = {mbYes, mbNo, mbCancel};
        break;
    case MB_YESNO:
        buttons = {mbYes, mbNo};
        break;
    case MB_RETRYCANCEL:
        buttons = {mbRetry, mbCancel};
        break;
    default:
        buttons = {mbOK};
    }
    // Without icon bits the box stays mtCustom and has no icon.
    TMsgDlgType type = mtCustom;
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        type = mtError;
        break;
    case MB_ICONQUESTION:
        type = mtConfirmation;
        break;
    case MB_ICONWARNING:
        type = mtWarning;
        break;
    case MB_ICONINFORMATION:
        type = mtInformation;
        break;
    }
    std::unique_ptr<TForm, void (*)(TForm *)> form(CreateMessageDialog(text, type, buttons),
                                                   [](TForm *f) { f->Free(); });
    // Replaces the caption that CreateMessageDialog derived from the kind.
    form->SetCaption(caption);
    // MB_DEFBUTTONn makes the n-th button the default one. Escape answers only a box with a Cancel button or
    // with OK alone, as the window system's message box does.
    Integer wanted = (flags >> 8) & 0xF;
    Integer index = 0;
    // Only buttons count towards index, so the icon and the label, which were added before them,
    // do not shift it. This relies on Controls listing the buttons in the order they were added.
    for (Integer i = 0; i < form->ControlCount(); ++i)
        if (auto *button = dynamic_cast<TButton *>(form->Controls(i))) {
            // Both roles are set anew on each button, overriding the choice of
            // CreateMessageDialog. In a box with Yes and No, for instance, No was the cancel
            // button and loses that role here.
            button->SetDefault(index == wanted);
            if (index == wanted)
                form->SetActiveControl(button);
            button->SetCancel(button->ModalResult() == mrCancel ||
                              (buttons == TMsgDlgButtons{mbOK} && button->ModalResult() == mrOk));
            ++index;
        }
    return form->ShowModal();
}

std::shared_ptr<IMessageDialogService> InstallFormMessageDialogs()
{
    // The class has no data of its own, so one shared object can serve each call. The caller can
    // keep the returned service and install it again later.
    return Services::InstallMessageDialogs(std::make_shared<TFormMessageDialogs>());
}
