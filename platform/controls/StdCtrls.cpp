// Label, edit and memo: the text controls.
#include "platform/controls/StdCtrls.h"

#include "platform/controls/ControlBridge.h"
#include "platform/controls/FontFit.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

// ---- TCustomLabel ----

TCustomLabel::TCustomLabel(TComponent *AOwner) : TGraphicControl(AOwner)
{
    FControlStyle.Include(csOpaque);
    FControlStyle.Include(csReplicatable);
    FWidth = 65;
    FHeight = 17;
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl *Value)
{
    FFocusControl = Value;
    // The target promises to announce its destruction. Notification then clears the pointer, so an
    // accelerator cannot reach a control that is gone.
    if (Value)
        Value->FreeNotification(this);
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    if (FShowAccelChar == Value)
        return;
    FShowAccelChar = Value;
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    // What lies behind a transparent label has to be painted first, so the label may no longer
    // count as opaque.
    SetOpaque(!Value);
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    // Wrapping changes the measured size, so the bounds are fitted before the repaint.
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    // AdjustBounds does nothing while the component is loading, so the size is worked out here
    // from the final font, text and width.
    AdjustBounds();
}

void TCustomLabel::DoDrawText(TRect &Rect, Cardinal Flags)
{
    QString text = GetLabelText();
    // An empty text, or a lone accelerator mark, has nothing to measure. The added space gives the
    // label the height of one line; it is added for measuring only.
    if ((Flags & DT_CALCRECT) && (text.isEmpty() || (FShowAccelChar && text == QStringLiteral("&"))))
        text += QLatin1Char(' ');
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    TCanvas *c = Canvas();
    c->SetFont(FFont);
    // Disabled text is drawn twice: a light copy one pixel down and right, then a dark one in
    // place. The light copy uses its own rectangle, so a measured result in Rect comes from the
    // last call alone.
    if (!FEnabled) {
        TRect shifted = ::Rect(Rect.Left + 1, Rect.Top + 1, Rect.Right + 1, Rect.Bottom + 1);
        c->Font().SetColor(clBtnHighlight);
        c->DrawText(text, shifted, Flags);
        c->Font().SetColor(clBtnShadow);
    }
    c->DrawText(text, Rect, Flags);
}

void TCustomLabel::Paint()
{
    // Indexed with the alignment value, so the order here must follow the enumeration: left,
    // right, center.
    static const Cardinal alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    TCanvas *c = Canvas();
    if (!FTransparent) {
        c->Brush().SetColor(FColor);
        c->Brush().SetStyle(bsSolid);
        c->FillRect(ClientRect());
    }
    c->Brush().SetStyle(bsClear);
    TRect r = ClientRect();
    Cardinal style = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | alignments[FAlignment];
    // The text is measured on a copy and the drawing rectangle is moved down. In a label 40 high,
    // a text 16 high moves by 24 at the bottom or by 12 in the center.
    if (FLayout != tlTop) {
        TRect calc = r;
        DoDrawText(calc, style | DT_CALCRECT);
        Integer shift = FLayout == tlBottom ? FHeight - calc.Bottom : (FHeight - calc.Bottom) / 2;
        r.Top += shift;
        r.Bottom += shift;
    }
    DoDrawText(r, style);
}

void TCustomLabel::AdjustBounds()
{
    if (!FAutoSize || ComponentState().Contains(csLoading))
        return;
    // Measured on a scratch surface: the label may not be on a window yet.
    TBitmap scratch(1, 1);
    TCanvas *c = scratch.Canvas();
    c->SetFont(FFont);
    // The present width is where wrapped lines break; the measuring call then replaces the right
    // and bottom with the size of the text.
    TRect r = ClientRect();
    QString text = GetLabelText();
    if (text.isEmpty())
        text = QStringLiteral(" ");
    Cardinal flags = DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0) | (FShowAccelChar ? 0 : DT_NOPREFIX);
    c->DrawText(text, r, flags);
    Integer x = FLeft;
    // The right edge stays in place: a label at Left 10 with Width 100 whose text now needs 60
    // moves to Left 50. FWidth is still the old width here.
    if (FAlignment == taRightJustify)
        x += FWidth - r.Right;
    SetBounds(x, FTop, r.Right, r.Bottom);
}

void TCustomLabel::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        TGraphicControl::Dispatch(Message);
        AdjustBounds();
        Invalidate();
        break;
    case CM_DIALOGCHAR:
        // The label passes the key's focus to its target. When the key does not match or the
        // target cannot take the focus, Result stays untouched and the key remains open to other
        // controls.
        if (FFocusControl && FEnabled && FShowAccelChar && IsAccel(Word(Message.WParam), Caption()) &&
            FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            Message.Result = 1;
        }
        break;
    default:
        TGraphicControl::Dispatch(Message);
    }
}

// ---- TCustomEdit ----

TCustomEdit::TCustomEdit(TComponent *AOwner) : TWinControl(AOwner)
{
    FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    FWidth = 121;
    FHeight = 25;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FBrush.SetColor(FColor);
}

void TCustomEdit::CreateParams(TCreateParams &Params)
{
    TWinControl::CreateParams(Params);
    // CreateWidget makes a wrapping edit only for a multi-line style without this flag, so a
    // derived class that wants one has to take the flag out again.
    Params.Style |= ES_AUTOHSCROLL;
    if (FReadOnly)
        Params.Style |= ES_READONLY;
    if (FCharCase == ecUpperCase)
        Params.Style |= ES_UPPERCASE;
    else if (FCharCase == ecLowerCase)
        Params.Style |= ES_LOWERCASE;
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
}

namespace {

QLineEdit *LineEdit(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w);
}

// A multi-line edit's window.
QPlainTextEdit *PlainEdit(QWidget *w)
{
    return qobject_cast<QPlainTextEdit *>(w);
}

// The edit's text counts a line break as two characters (CR LF), the text widget as one.
int ToEditPos(const QString &plain, int pos)
{
    // In "a", line break, "b", the widget position 2 has one break before it and becomes 3.
    return pos + int(plain.left(pos).count(QLatin1Char('\n')));
}

int ToWidgetPos(const QString &plain, int editPos)
{
    // Adds up edit characters until the wanted position is reached. In "a", line break, "b", the
    // edit positions 2 and 3 both give the widget position 2, so a position between CR and LF
    // lands after the break. A position past the end gives the length.
    int counted = 0;
    for (int i = 0; i < plain.size(); ++i) {
        if (counted >= editPos)
            return i;
        counted += plain[i] == QLatin1Char('\n') ? 2 : 1;
    }
    return int(plain.size());
}

QString ToEditText(QString plain)
{
    // A selection reports its line breaks as paragraph separators.
    plain.replace(QChar(0x2029), QLatin1Char('\n'));
    // The text must come with single line feeds, as the widget gives it; a CR LF already in it
    // would gain a second CR.
    return plain.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString ToWidgetText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QWidget *TCustomEdit::CreateWidget(QWidget *ParentWidget, const TCreateParams &Params)
{
    // A multi-line edit without horizontal scrolling breaks its lines at the window's width. One that scrolls
    // sideways stays a line edit here: the combo edits ask for the style only for their formatting rectangle.
    if ((Params.Style & ES_MULTILINE) && !(Params.Style & ES_AUTOHSCROLL)) {
        auto *edit = new QPlainTextEdit(ParentWidget);
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setTabChangesFocus(true);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Filled before the signal is connected, so making the window does not report a change.
        edit->setPlainText(ToWidgetText(FText));
        // FSettingText silences the signal altogether. FSettingWidgetText marks a text set by
        // code, which is reported but does not count as modified. Anything else is an edit and
        // does both.
        QObject::connect(edit, &QPlainTextEdit::textChanged, [this] {
            if (FSettingText)
                return;
            if (!FSettingWidgetText)
                FModified = true;
            GuardedCall([this] { Change(); });
        });
        return edit;
    }
    auto *edit = new QLineEdit(ParentWidget);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setText(FText);
    // setText raises only textChanged, while typing raises textEdited as well. Change therefore
    // runs for both, but DoTextEdited, which marks the text as modified, does not run for a text
    // set by code.
    QObject::connect(edit, &QLineEdit::textChanged, [this](const QString &) {
        if (!FSettingText)
            GuardedCall([this] { Change(); });
    });
    QObject::connect(edit, &QLineEdit::textEdited,
                     [this](const QString &) { GuardedCall([this] { DoTextEdited(); }); });
    return edit;
}

void TCustomEdit::UpdateWidget()
{
    if (QPlainTextEdit *plain = PlainEdit(FWidget)) {
        // Either the property or the window style makes the edit read-only, so a style added at
        // creation counts too.
        plain->setReadOnly(FReadOnly || (FStyle & ES_READONLY));
        KeepFrameRoom(plain);
        ApplyWidgetStyle(wcBase);
        return;
    }
    QLineEdit *edit = LineEdit(FWidget);
    if (!edit)
        return;
    edit->setFrame(FBorderStyle == bsSingle);
    edit->setReadOnly(FReadOnly || (FStyle & ES_READONLY));
    // The limit is the layer's (see LimitReached): Qt's own would also cut a text set by code. Setting it puts the
    // text anew, which drops the selection: only once.
    if (edit->maxLength() != 32767)
        edit->setMaxLength(32767);
    // A character that is not null only switches the masking on; Qt chooses the glyph that is
    // shown.
    edit->setEchoMode(FPasswordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    Qt::Alignment align = Qt::AlignLeft;
    if (FStyle & ES_RIGHT)
        align = Qt::AlignRight;
    else if (FStyle & ES_CENTER)
        align = Qt::AlignHCenter;
    edit->setAlignment(align | Qt::AlignVCenter);
    edit->setTextMargins(FTextMargins.Left, FTextMargins.Top, FTextMargins.Right, FTextMargins.Bottom);
    ApplyWidgetStyle(wcBase);
    ApplyCaret();
    // Comes last because the room for the text depends on the frame, the margins and the style set
    // above.
    FitTextToRoom();
}

void TCustomEdit::SetRightMargin(Integer Pixels)
{
    FTextMargins.Right = Pixels;
    if (QLineEdit *edit = LineEdit(FWidget)) {
        edit->setTextMargins(FTextMargins.Left, FTextMargins.Top, FTextMargins.Right, FTextMargins.Bottom);
        // A wider margin leaves less room, so the font may have to shrink, or may grow back after
        // a narrower one.
        FitTextToRoom();
    }
}

namespace {

// The width the line edit lays its text out in, as it computes it when it paints: its contents inside its frame,
// less the text margins and its own margin of two pixels at each side.
int TextRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // Contents 100 wide with text margins of 3 and 5 leave 100 - 8 - 4 = 88.
    return contents.marginsRemoved(edit->textMargins()).width() - 2 * 2;
}

// The width the line edit needs to show a text without scrolling: the text, the pixel it keeps after it and what
// the font's glyphs may reach beyond their advances.
int NeededWidth(const QLineEdit *edit, const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font, edit);
    const QFontMetrics whole(font, edit);
    // Negative bearings are ink outside the advance, so they are added; positive ones count as 0.
    // An advance of 50.2 with bearings of -1 at the left and 0 at the right needs 51 + 1 + 1 + 0 =
    // 53.
    return int(std::ceil(metrics.horizontalAdvance(text))) + 1 + std::max(0, -whole.minLeftBearing()) +
           std::max(0, -whole.minRightBearing());
}

} // namespace

void TCustomEdit::FitTextToRoom()
{
    QLineEdit *edit = LineEdit(FWidget);
    if (!edit)
        return;
    const QFont normal = MakeQFont(FFont.Data());
    // Text being edited, masked text and empty text show in the control's own font. An earlier fit
    // is undone here, so turning FFitText off takes effect on the next call.
    if (!FFitText || edit->echoMode() != QLineEdit::Normal || edit->text().isEmpty()) {
        if (edit->font() != normal)
            edit->setFont(normal);
        return;
    }
    const QString text = edit->text();
    // The callback measures the text at the height it is asked about, with the same frame and
    // margins that TextRoom has counted.
    const TFontFit fit = FitFontHeight(FFont.Height(), TextRoom(edit), [&](Integer Height) {
        TFontData data = FFont.Data();
        data.Height = Height;
        return Integer(NeededWidth(edit, MakeQFont(data), text));
    });
    TFontData data = FFont.Data();
    data.Height = fit.Height;
    const QFont shown = fit.Height == FFont.Height() ? normal : MakeQFont(data);
    // The font is set only when it differs, which spares the widget a needless new layout.
    if (edit->font() != shown)
        edit->setFont(shown);
    // Too wide even so: the start shows, with the sign and the leading digits.
    if (!fit.Fits)
        edit->setCursorPosition(0);
}

QString TCustomEdit::GetText() const
{
    // While there is a window, the widget holds the current text; FText may be older and answers
    // only without one.
    if (QLineEdit *edit = LineEdit(FWidget))
        return edit->text();
    if (QPlainTextEdit *plain = PlainEdit(FWidget))
        return ToEditText(plain->toPlainText());
    return FText;
}

void TCustomEdit::SetTextValue(const QString &Value)
{
    FText = Value;
    // Cleared before the widget gets the text, so a change handler already sees an unmodified
    // edit.
    FModified = false;
    // Text the user is editing keeps the edit's type; any other is fitted to the edit when it shows.
    FFitText = !Focused();
    if (QPlainTextEdit *plain = PlainEdit(FWidget)) {
        // Tells the textChanged handler that this is not typing: Change still runs, but FModified
        // stays false.
        FSettingWidgetText = true;
        plain->setPlainText(ToWidgetText(Value));
        FSettingWidgetText = false;
        return;
    }
    if (QLineEdit *edit = LineEdit(FWidget)) {
        // Text set by code is reported (OnChange) through the edit's change notification, as typing is.
        edit->setText(Value);
        FitTextToRoom();
    }
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::DoTextEdited()
{
    FModified = true;
    // From here on the text is the user's and is no longer shrunk to fit. CM_EXIT leaves it so,
    // because FModified is set.
    FFitText = false;
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value)
        return;
    // The text already present is converted at once; characters typed later are converted under
    // WM_CHAR. Going back to ecNormal leaves the text as it is.
    FCharCase = Value;
    if (Value == ecUpperCase)
        SetText(Text().toUpper());
    else if (Value == ecLowerCase)
        SetText(Text().toLower());
}

bool TCustomEdit::LimitReached() const
{
    QLineEdit *edit = LineEdit(FWidget);
    // A limit of 0 or less means no limit. A multi-line edit has no line edit behind it, so it
    // does not report a limit either.
    if (FMaxLength <= 0 || !edit)
        return false;
    // The next character replaces the selection, so selected text does not count. With a limit of
    // 10, ten characters and three of them selected, 7 are left and typing goes on.
    return edit->text().size() - edit->selectedText().size() >= FMaxLength;
}

QString TCustomEdit::TextThatFits(const QString &Text, Integer Kept) const
{
    if (FMaxLength <= 0)
        return Text;
    // A limit of 10 with 7 kept leaves room for 3. A text already beyond the limit leaves 0; the
    // negative number would make left() return the whole string.
    return Text.left(std::max<Integer>(0, FMaxLength - Kept));
}

void TCustomEdit::SetMaxLength(Integer Value)
{
    FMaxLength = Value;
    UpdateWidget();
}

void TCustomEdit::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    UpdateWidget();
}

void TCustomEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    // UpdateWidget also reads the style bit, so it has to follow the property. A bit left over
    // would keep the edit read-only after the property is turned off.
    if (FHandle) {
        if (Value)
            FStyle |= ES_READONLY;
        else
            FStyle &= ~Cardinal(ES_READONLY);
    }
    UpdateWidget();
}

Integer TCustomEdit::SelStart() const
{
    // The caret may stand at either end of a selection, so the start comes from the selection when
    // there is one.
    if (QLineEdit *edit = LineEdit(FWidget))
        return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (QPlainTextEdit *plain = PlainEdit(FWidget))
        return ToEditPos(plain->toPlainText(), plain->textCursor().selectionStart());
    return FSelStart;
}

void TCustomEdit::SetSelStart(Integer Value)
{
    FSelStart = Value;
    // Setting the start drops the selection. Without a window these two fields are the selection,
    // and SelText cuts FText with them.
    FSelLength = 0;
    if (QLineEdit *edit = LineEdit(FWidget)) {
        edit->deselect();
        edit->setCursorPosition(Value);
    } else if (QPlainTextEdit *plain = PlainEdit(FWidget)) {
        QTextCursor cursor = plain->textCursor();
        cursor.setPosition(ToWidgetPos(plain->toPlainText(), Value));
        plain->setTextCursor(cursor);
    }
}

Integer TCustomEdit::SelLength() const
{
    if (QLineEdit *edit = LineEdit(FWidget))
        return edit->selectedText().size();
    if (QPlainTextEdit *plain = PlainEdit(FWidget)) {
        const QString text = plain->toPlainText();
        const QTextCursor cursor = plain->textCursor();
        // Both ends are converted, so each line break inside the selection counts as two
        // characters.
        return ToEditPos(text, cursor.selectionEnd()) - ToEditPos(text, cursor.selectionStart());
    }
    return FSelLength;
}

void TCustomEdit::SetSelLength(Integer Value)
{
    FSelLength = Value;
    if (QLineEdit *edit = LineEdit(FWidget)) {
        // SelStart gives the start of a present selection, or else the caret, so only the length
        // changes.
        edit->setSelection(SelStart(), Value);
    } else if (QPlainTextEdit *plain = PlainEdit(FWidget)) {
        const QString text = plain->toPlainText();
        // Read before the cursor moves, since SelStart depends on the widget's present selection.
        const int start = SelStart();
        QTextCursor cursor = plain->textCursor();
        cursor.setPosition(ToWidgetPos(text, start));
        // The first position sets the anchor, and this one moves only the other end. In "a", line
        // break, "b", a start of 1 with length 2 covers widget positions 1 to 2, which is the line
        // break alone.
        cursor.setPosition(ToWidgetPos(text, start + Value), QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    }
}

QString TCustomEdit::SelText() const
{
    if (QLineEdit *edit = LineEdit(FWidget))
        return edit->selectedText();
    if (QPlainTextEdit *plain = PlainEdit(FWidget))
        return ToEditText(plain->textCursor().selectedText());
    return FText.mid(FSelStart, FSelLength);
}

void TCustomEdit::SetSelText(const QString &Value)
{
    if (QLineEdit *edit = LineEdit(FWidget)) {
        // The inserted text takes the place of the selection; without one it goes in at the caret.
        edit->insert(Value);
        return;
    }
    if (QPlainTextEdit *plain = PlainEdit(FWidget)) {
        // textCursor() returns a copy, but inserting through it changes the document and replaces
        // the selected text.
        plain->textCursor().insertText(ToWidgetText(Value));
        return;
    }
    // Without a window the text is cut and joined by hand: "abcdef" with start 2, length 3 and the
    // value "X" becomes "abXf". The start stays in front of the inserted text.
    FText = FText.left(FSelStart) + Value + FText.mid(FSelStart + FSelLength);
    FSelLength = 0;
}

void TCustomEdit::SelectAll()
{
    if (QLineEdit *edit = LineEdit(FWidget))
        edit->selectAll();
    else if (QPlainTextEdit *plain = PlainEdit(FWidget))
        plain->selectAll();
    FSelStart = 0;
    FSelLength = FText.size();
}

void TCustomEdit::ClearSelection()
{
    if (QLineEdit *edit = LineEdit(FWidget))
        edit->del();
    else if (QPlainTextEdit *plain = PlainEdit(FWidget))
        plain->textCursor().removeSelectedText();
}

void TCustomEdit::CopyToClipboard()
{
    // Sent as a message, as the clipboard keys are, so a control that handles WM_COPY itself also
    // sees this call. DefaultHandler does the copying; cut and paste work the same way.
    Perform(WM_COPY);
}
void TCustomEdit::CutToClipboard()
{
    Perform(WM_CUT);
}
void TCustomEdit::PasteFromClipboard()
{
    Perform(WM_PASTE);
}
namespace {

// The line edit draws its caret as wide as its style's text-cursor metric says; this style answers the width
// that the edit asked for (0 hides the caret) and leaves everything else to the application's style.
class TCaretStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric Metric, const QStyleOption *Option, const QWidget *Widget) const override
    {
        if (Metric == PM_TextCursorWidth) {
            // One style serves many edits, so each edit carries its caret width as a property.
            // When no widget is passed, the option may still name the object being drawn.
            const QObject *owner = Widget   ? static_cast<const QObject *>(Widget)
                                   : Option ? Option->styleObject
                                            : nullptr;
            const QVariant width = owner ? owner->property("kbCaretWidth") : QVariant();
            if (width.isValid())
                return width.toInt();
        }
        return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
};

QStyle *CaretStyle()
{
    // The style is shared and belongs to the application object, since setStyle does not take
    // ownership. When the application goes, the guarded pointer becomes null and a later call
    // makes a new style.
    static QPointer<QStyle> style;
    if (!style) {
        style = new TCaretStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void TCustomEdit::SetCaretVisible(bool Value)
{
    if (FCaretVisible == Value)
        return;
    FCaretVisible = Value;
    ApplyCaret();
}

void TCustomEdit::SetCaretWidth(Integer Value)
{
    if (FCaretWidth == Value)
        return;
    FCaretWidth = Value;
    ApplyCaret();
}

void TCustomEdit::ApplyCaret()
{
    QLineEdit *edit = LineEdit(FWidget);
    // An edit whose caret was not changed keeps its present style. Once the property is there,
    // later calls go on, so a return to the default is written too.
    if (!edit || (FCaretVisible && FCaretWidth == 0 && !edit->property("kbCaretWidth").isValid()))
        return;
    // A hidden caret is 0 wide, and a visible one without a width of its own is 1 wide.
    edit->setProperty("kbCaretWidth", FCaretVisible ? (FCaretWidth > 0 ? FCaretWidth : 1) : 0);
    if (edit->style() != CaretStyle())
        edit->setStyle(CaretStyle());
    edit->update();
}

void TCustomEdit::SetFormatRect(const TRect &Value)
{
    const TRect client = ClientRect();
    // The rectangle becomes margins: in a client area 100 wide, one from 2 to 80 gives a left
    // margin of 2 and a right one of 20. The bottom margin stays 0, and an empty rectangle clears
    // all four.
    FTextMargins = IsRectEmpty(Value) ? TRect()
                                      : Rect(std::max(0, Value.Left), std::max(0, Value.Top),
                                             std::max(0, client.Right - Value.Right), 0);
    if (QLineEdit *edit = LineEdit(FWidget))
        edit->setTextMargins(FTextMargins.Left, FTextMargins.Top, FTextMargins.Right, FTextMargins.Bottom);
}

TRect TCustomEdit::FormatRect() const
{
    const TRect client = ClientRect();
    return Rect(FTextMargins.Left, FTextMargins.Top, client.Right - FTextMargins.Right,
                client.Bottom - FTextMargins.Bottom);
}

void TCustomEdit::CMEnter(TMessage &Message)
{
    // Entering with the keyboard selects everything. With the left button down the selection is
    // left alone, so the click can place the caret. This comes before the inherited call, so an
    // enter handler can still choose another selection.
    if (FAutoSelect && !FControlState.Contains(csLButtonDown) && !(FStyle & ES_MULTILINE))
        SelectAll();
    TWinControl::CMEnter(Message);
}

void TCustomEdit::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        // A multi-line edit keeps keys such as Enter, which would otherwise go to the dialog.
        if (FStyle & ES_MULTILINE)
            Message.Result |= DLGC_WANTALLKEYS;
        break;
    case CM_TEXTCHANGED:
        TWinControl::Dispatch(Message);
        // Without a window the edit's change notification cannot report it.
        if (!FWidget)
            Change();
        break;
    case CM_ENTER:
        // The user is about to edit: in the edit's own type, scrolled to where the caret goes.
        FFitText = false;
        // Going back to the normal font comes before CMEnter, so the selection made there applies
        // to the text as it will be edited.
        FitTextToRoom();
        TWinControl::Dispatch(Message);
        break;
    case CM_EXIT:
        TWinControl::Dispatch(Message);
        // Left unchanged, the text is still the one set by code.
        if (!FModified && !FFitText && !Focused()) {
            FFitText = true;
            FitTextToRoom();
        }
        break;
    case WM_SIZE:
        TWinControl::Dispatch(Message);
        // Comes after the inherited handling, so the room is measured once the new size has been
        // dealt with.
        FitTextToRoom();
        break;
    default:
        TWinControl::Dispatch(Message);
    }
}

void TCustomEdit::DefaultHandler(TMessage &Message)
{
    QLineEdit *edit = LineEdit(FWidget);
    QPlainTextEdit *plain = PlainEdit(FWidget);
    switch (Message.Msg) {
    case WM_CHAR:
        // The edit turns the clipboard keys into clipboard messages, so a control can refuse them.
        switch (Message.WParam) {
        // These come before the limit and the case conversion, so a full edit can still be copied,
        // cut and undone.
        case 0x16:
            Perform(WM_PASTE);
            return;
        case 0x18:
            Perform(WM_CUT);
            return;
        case 0x03:
            Perform(WM_COPY);
            return;
        case 0x1A:
            Perform(WM_UNDO);
            return;
        }
        // Codes below 0x20, such as Backspace, pass even when the edit is full; otherwise the text
        // could not be shortened. A selection that makes room is already counted in LimitReached.
        if (Message.WParam >= 0x20 && LimitReached() && edit && !edit->isReadOnly())
            return;
        if (FCharCase != ecNormal && Message.WParam >= 0x20) {
            QChar c(char16_t(Message.WParam));
            // The message itself is changed, so the inherited handler below receives the converted
            // character.
            Message.WParam = (FCharCase == ecUpperCase ? c.toUpper() : c.toLower()).unicode();
        }
        break;
    case WM_KEYDOWN:
        // GetKeyState returns a negative value while the key is down.
        if (Message.WParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
            Perform(WM_PASTE);
            return;
        }
        if (Message.WParam == VK_INSERT && GetKeyState(VK_CONTROL) < 0) {
            Perform(WM_COPY);
            return;
        }
        if (Message.WParam == VK_DELETE && GetKeyState(VK_SHIFT) < 0) {
            Perform(WM_CUT);
            return;
        }
        break;
    case WM_PASTE:
        if (edit && !edit->isReadOnly()) {
            const QString pasted = QGuiApplication::clipboard()->text();
            // As much of the clipboard as the limit leaves room for; the selection makes room.
            const QString taken = TextThatFits(pasted, edit->text().size() - edit->selectedText().size());
            // A text that fits goes through the widget's own paste; a shortened one is inserted by
            // hand. With a limit of 10, eight characters and two of them selected, the first 4 of
            // the clipboard are taken.
            if (taken.size() == pasted.size())
                edit->paste();
            else if (!taken.isEmpty())
                edit->insert(taken);
        } else if (plain && !plain->isReadOnly())
            plain->paste();
        return;
    case LM_TEXTINPUT: {
        // The input is changed in place for the sender to read back; nothing is inserted here.
        auto &input = *reinterpret_cast<TTextInput *>(Message.LParam);
        if ((edit && edit->isReadOnly()) || (plain && plain->isReadOnly())) {
            input.Refused = true;
            input.Text.clear();
        } else if (edit) {
            Integer kept = edit->text().size();
            if (input.ReplacesSelection)
                kept -= edit->selectedText().size();
            // What remains is the text without the part to be replaced. With 10 characters, 2
            // selected and 3 also replaced, 5 stay, so a limit of 8 lets 3 in. The clamp keeps the
            // number from going below 0.
            kept -= std::clamp<Integer>(input.AlsoReplaced, 0, kept);
            input.Text = TextThatFits(input.Text, kept);
        }
        return;
    }
    case WM_CUT:
        if (edit && !edit->isReadOnly())
            edit->cut();
        else if (plain && !plain->isReadOnly())
            plain->cut();
        return;
    case WM_COPY:
        // Copying changes nothing, so unlike the cases around it this one does not ask whether the
        // edit is read-only.
        if (edit)
            edit->copy();
        else if (plain)
            plain->copy();
        return;
    case WM_UNDO:
        if (edit && !edit->isReadOnly())
            edit->undo();
        else if (plain && !plain->isReadOnly())
            plain->undo();
        return;
    case WM_CLEAR:
        if (edit && !edit->isReadOnly())
            edit->del();
        else if (plain && !plain->isReadOnly())
            plain->textCursor().removeSelectedText();
        return;
    }
    // Reached by keys that were not turned into a message or refused above, and by messages not
    // handled here.
    TWinControl::DefaultHandler(Message);
}

// ---- TCustomMemo ----

TCustomMemo::TCustomMemo(TComponent *AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TStringList>())
{
    FWidth = 185;
    FHeight = 89;
    FAutoSelect = false;
    FControlStyle.Exclude(csFixedHeight);
    // A change the caller makes in the list is written back as the memo's text. FSettingText is on
    // while Lines fills the list, so filling it does not come back here.
    FLines->OnChange = [this](TObject *) {
        if (!FSettingText)
            SetText(FLines->Text().chopped(FLines->Text().endsWith(QLatin1Char('\n')) ? 1 : 0));
    };
}

TCustomMemo::~TCustomMemo()
{
    // Detached first, because the handler uses this memo and must not be called while its members
    // are being destroyed.
    FLines->OnChange = nullptr;
}

TStrings *TCustomMemo::Lines()
{
    // The list is filled anew from the current text on every call, so it follows what the user has
    // typed. The same object is returned each time, and the memo keeps owning it.
    FSettingText = true;
    FLines->SetText(GetText());
    FSettingText = false;
    return FLines.get();
}

QWidget *TCustomMemo::CreateWidget(QWidget *ParentWidget, const TCreateParams &)
{
    // A memo gets a multi-line widget whatever its styles say; the base class decides by them.
    auto *edit = new QPlainTextEdit(ParentWidget);
    edit->setFocusPolicy(Qt::ClickFocus);
    // Set before the signal is connected, so making the window neither marks the text as modified
    // nor reports a change.
    edit->setPlainText(QString(FText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edit->setTabChangesFocus(true);
    QObject::connect(edit, &QPlainTextEdit::textChanged, [this] {
        if (!FSettingText) {
            FModified = true;
            GuardedCall([this] { Change(); });
        }
    });
    return edit;
}

void TCustomMemo::UpdateWidget()
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(FWidget)) {
        edit->setReadOnly(FReadOnly);
        // Wrapping is switched on the living widget, so no new window is needed.
        edit->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        KeepFrameRoom(edit);
        ApplyWidgetStyle(wcBase);
    }
}

QString TCustomMemo::GetText() const
{
    // The widget holds single line feeds, while callers get CR LF, as they do from the base class.
    if (auto *edit = qobject_cast<QPlainTextEdit *>(FWidget))
        return edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FText;
}

void TCustomMemo::SetTextValue(const QString &Value)
{
    FText = Value;
    if (auto *edit = qobject_cast<QPlainTextEdit *>(FWidget)) {
        // Converted on a copy, so FText keeps the line breaks it was given.
        QString plain = Value;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        edit->setPlainText(plain);
    }
}

void TCustomMemo::Dispatch(TMessage &Message)
{
    if (Message.Msg == WM_GETDLGCODE) {
        // The base class asks for all keys only when the multi-line style is set; a memo asks for
        // them in any case.
        Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
        return;
    }
    TCustomEdit::Dispatch(Message);
}
