// The text printables' common part: breaking the text into lines, sizing the control to its text, printing the
// lines onto the page or into the export filter, and growing the band for lines that do not fit. Also the fixed
// text.
#include "report/RepCustomLabel.h"

#include "platform/graphics/FontEngine.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"
#include "report/CustomReport.h"
#include "report/RepCustomBand.h"
#include "report/RepFrame.h"
#include "report/RepLabel.h"
#include "report/RepPrintable.h"
#include "report/RepPrintableEditor.h"
#include "report/RepPrintableEditors.h"
#include "report/RepPrntr.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepLabelLayout.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Frame widths are in points.
Extended FrameNative(const TRepFrame &Frame)
{
    return Round(Frame.Width() * 254.0L / 72);
}

// Measures texts of a control's font in native units (0.1 mm) on the destination of a print: the printer object's
// canvas, at its resolution, or the screen's measure when the run has no canvas.
class TDestinationText
{
public:
    TDestinationText(const TRepPrinter &Printer, const TFont &Font)
        : FCanvas(Printer.Canvas()), FFont(Font), FXFactor(Printer.XFactor()), FYFactor(Printer.YFactor())
    {
        TakeFont();
    }

    // The canvas takes the font at its own resolution: the size in points stays, as on a page.
    void TakeFont()
    {
        if (!FCanvas)
            return;
        const Integer ppi = Integer(Round(FXFactor * 254));
        TFont &font = FCanvas->Font();
        font.Assign(FFont);
        if (ppi > 0 && FFont.PixelsPerInch() != ppi) {
            font.SetPixelsPerInch(ppi);
            font.SetHeight(MulDiv(FFont.Height(), ppi, FFont.PixelsPerInch()));
        }
    }

    Extended Width(const QString &Text) const
    {
        if (FCanvas && FXFactor > 0)
            return FCanvas->TextWidth(Text) / FXFactor;
        return FontTextExtent(FFont.Data(), Text).cx * 254.0L / FFont.PixelsPerInch();
    }

    // From the top of a line to its base line.
    Extended Ascent() const
    {
        if (FCanvas && FYFactor > 0)
            return FCanvas->TextMetrics().Ascent / FYFactor;
        return FontTextMetrics(FFont.Data()).Ascent * 254.0L / FFont.PixelsPerInch();
    }

    // The resolution texts are measured at: the canvas's, or the font's own without one.
    Integer PixelsPerInch() const
    {
        const Integer ppi = FCanvas ? Integer(Round(FXFactor * 254)) : 0;
        return ppi > 0 ? ppi : FFont.PixelsPerInch();
    }

    Extended LineHeight() const
    {
        if (FCanvas && FYFactor > 0)
            return FCanvas->TextHeight(QStringLiteral("W")) / FYFactor;
        return FontTextExtent(FFont.Data(), QStringLiteral("W")).cy * 254.0L / FFont.PixelsPerInch();
    }

private:
    TCanvas *FCanvas;
    const TFont &FFont;
    Extended FXFactor;
    Extended FYFactor;
};

// The length of the unit at the end (or start) of a text: a surrogate pair is one character.
int LastUnitLength(const QString &Text)
{
    const int n = int(Text.size());
    return n >= 2 && Text[n - 1].isLowSurrogate() && Text[n - 2].isHighSurrogate() ? 2 : 1;
}

int FirstUnitLength(const QString &Text)
{
    return Text.size() >= 2 && Text[0].isHighSurrogate() && Text[1].isLowSurrogate() ? 2 : 1;
}

// Below five points a figure is no longer read reliably on paper: narrower places print it whole at that size.
constexpr Integer MinFigurePoints = 5;

// Font, at the destination's resolution, in which the widest of Lines fits Room; false when the control's own
// font already fits. The canvas is left with some font measured: the caller takes the one it prints with.
bool FitFigure(const TRepPrinter &Printer, const TFont &Font, Integer PixelsPerInch, const QStringList &Lines,
               Extended Room, TFont &Fitted)
{
    const Integer sign = Font.Height() < 0 ? -1 : 1;
    const Integer height = MulDiv(std::abs(Font.Height()), PixelsPerInch, Font.PixelsPerInch());
    const auto at = [&](TFont &Target, Integer Height) {
        Target.Assign(Font);
        Target.SetPixelsPerInch(PixelsPerInch);
        Target.SetHeight(sign * Height);
    };
    const auto widthAt = [&](Integer Height) {
        TFont trial;
        at(trial, Height);
        const TDestinationText text(Printer, trial);
        Extended width = 0;
        for (const QString &line : Lines)
            width = std::max(width, text.Width(line));
        return width;
    };
    const Integer fitted =
        TRepLabelLayout::FigureFontHeight(height, MulDiv(MinFigurePoints, PixelsPerInch, 72), Room, widthAt);
    if (fitted >= height)
        return false;
    at(Fitted, fitted);
    return true;
}

} // namespace

// ---- text layout ----

TRepCustomLabel::TRepCustomLabel(TComponent *AOwner) : TRepPrintable(AOwner)
{
    SetTransparent(false);
}

TRepCustomLabel::~TRepCustomLabel() = default;

void TRepCustomLabel::SetAutoStretch(bool Value)
{
    FAutoStretch = Value;
    Invalidate();
}

void TRepCustomLabel::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    Invalidate();
}

void TRepCustomLabel::SetFigure(bool Value)
{
    FFigure = Value;
    FLayoutValid = false;
    LayoutTextLines();
    Invalidate();
}

void TRepCustomLabel::SetCaption(const QString &Value)
{
    FCaption = Value;
    FPrintCaption = Value;
    FLayoutValid = false;
    LayoutTextLines();
    Invalidate();
}

Integer TRepCustomLabel::WriteFontSize() const
{
    return Font()->Size();
}

void TRepCustomLabel::SetName(const QString &NewName)
{
    const QString oldName = Name();
    TRepPrintable::SetName(NewName);
    if (FCaption.isEmpty() || FCaption == oldName)
        SetCaption(NewName);
}

void TRepCustomLabel::SetParent(TWinControl *AParent)
{
    TRepPrintable::SetParent(AParent);
    LayoutTextLines();
}

void TRepCustomLabel::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Lines are broken at the width.
    if (AWidth != Width())
        FLayoutValid = false;
    TRepPrintable::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TRepCustomLabel::SetAlignment(TAlignment Value)
{
    TRepPrintable::SetAlignment(Value);
    Invalidate();
}

void TRepCustomLabel::Loaded()
{
    TRepPrintable::Loaded();
    if (FFontSize > 0)
        Font()->SetSize(FFontSize);
}

void TRepCustomLabel::WndProc(TMessage &Message)
{
    TRepPrintable::WndProc(Message);
    if (Message.Msg == CM_FONTCHANGED) {
        FLayoutValid = false;
        LayoutTextLines();
    }
}

Integer TRepCustomLabel::TextWidthOf(const QString &Text) const
{
    if (const TCustomReport *report = ParentReport())
        return MulDiv(report->TextWidth(*Font(), Text), Zoom(), 100);
    return FontTextExtent(Font()->Data(), Text).cx;
}

void TRepCustomLabel::LayoutTextLines()
{
    if (!Parent())
        return;
    FFormattedLines.clear();
    const TCustomReport *report = ParentReport();
    const Integer lineHeight = report ? report->TextHeight(*Font(), QStringLiteral("W")) * Zoom() / 100 + 1 : 0;
    if (GetCaptionBased()) {
        FormatText(FPrintCaption);
        if (!FInAutoSize && report && Height() < lineHeight)
            SetHeight(lineHeight);
    } else if (FLines.isEmpty() && Designing()) {
        FormatText(FPrintCaption);
    } else if (FAutoSize) {
        FFormattedLines = FLines;
    } else {
        for (const QString &line : std::as_const(FLines))
            FormatText(line);
    }
    if (FAutoSize && !FInAutoSize && report) {
        Integer width = 0;
        for (const QString &line : std::as_const(FFormattedLines))
            width = std::max(width, TextWidthOf(line));
        if (Frame()->DrawLeft())
            width += Frame()->Width();
        if (Frame()->DrawRight())
            width += Frame()->Width();
        FInAutoSize = true;
        // The text's anchor stays where the design put it.
        Integer left = Left();
        if (Alignment() == taRightJustify)
            left += Width() - width;
        else if (Alignment() == taCenter)
            left += (Width() - width) / 2;
        Integer height = Height();
        if (FFormattedLines.isEmpty() && Designing())
            height = lineHeight;
        height = std::max(height, lineHeight);
        SetBounds(left, Top(), width, height);
        FInAutoSize = false;
    }
    FLayoutValid = true;
}

void TRepCustomLabel::FormatText(QString Text)
{
    Text.remove(QLatin1Char('\n'));
    if (!Text.contains(QLatin1Char('\r'))) {
        FormatParagraph(Text);
        return;
    }
    for (const QString &piece : Text.split(QLatin1Char('\r')))
        FormatParagraph(piece);
}

void TRepCustomLabel::FormatParagraph(const QString &Text)
{
    // A figure is one line however narrow its control: a break after its sign or a cut digit changes it.
    if (FAutoSize || PrintsFigure()) {
        FFormattedLines << Text;
        return;
    }
    const Integer width = Width();
    const auto fits = [&](const QString &text) { return TextWidthOf(text) <= width; };
    const qsizetype before = FFormattedLines.size();
    QString line;
    bool ended = false;
    for (qsizetype start = 0; start < Text.size() && !ended;) {
        // A word runs up to and including the next space or hyphen.
        qsizetype end = start;
        while (end < Text.size() && Text[end] != QLatin1Char(' ') && Text[end] != QLatin1Char('-'))
            ++end;
        if (end < Text.size())
            ++end;
        QString word = Text.mid(start, end - start);
        start = end;

        if (fits(line + word)) {
            line += word;
            continue;
        }
        if (line.isEmpty()) {
            // A word wider than the whole line keeps the characters that fit.
            while (!word.isEmpty()) {
                const int unit = FirstUnitLength(word);
                if (TextWidthOf(line + word.left(unit)) >= width)
                    break;
                line += word.left(unit);
                word.remove(0, unit);
            }
            FFormattedLines << line;
            line.clear();
        } else {
            FFormattedLines << line;
            line.clear();
            // A control that does not wrap keeps only its first line.
            if (!FWordWrap) {
                ended = true;
                break;
            }
            if (fits(word)) {
                line = word;
            } else {
                while (!word.isEmpty() && !fits(word))
                    word.chop(LastUnitLength(word));
                FFormattedLines << word;
            }
        }
        if (!FWordWrap)
            ended = true;
    }
    // A paragraph whose last word went to a line of its own leaves no empty line behind.
    if (!ended && (!line.isEmpty() || FFormattedLines.size() == before))
        FFormattedLines << line;
}

// ---- printing ----

void TRepCustomLabel::BeginPrintRun()
{
    TRepPrintable::BeginPrintRun();
    // A run cancelled in the middle of a stretching text must not leave the next one halfway down it.
    SetIsPrinted(true);
    FCurrentLine = 0;
}

void TRepCustomLabel::EndPrintRun()
{
    TRepPrintable::EndPrintRun();
    FPrintFigure = false;
}

void TRepCustomLabel::Print(Integer OffsetX, Integer OffsetY)
{
    TCustomReport *report = ParentReport();
    TRepPrinter *printer = RunPrinter();
    if (!ShouldPrint() || !report || !printer)
        return;
    TCanvas *canvas = printer->Canvas();
    const bool draw = report->DrawOutput() && canvas;
    const bool opaque = draw && !Transparent();
    TDestinationText measure(*printer, *Font());
    // The place is read before the lines are laid out: an auto-sized control moves by its new width, and the text's
    // anchor stays where the design put it.
    const Extended designLeft = OffsetX + Size()->NativeLeft();
    const Extended designTop = OffsetY + Size()->NativeTop();
    Extended lineHeight = measure.LineHeight();

    const QString printCaption = FPrintCaption;
    bool restoreCaption = false;
    if (!FPrintCaption.isEmpty() && OnPrint) {
        QString value = FPrintCaption;
        OnPrint(this, value);
        measure.TakeFont();
        lineHeight = measure.LineHeight();
        if (value != FPrintCaption) {
            SetPrintCaption(value);
            restoreCaption = true;
        }
    }
    LayoutTextLines();

    TRepLabelLayout layout;
    const TRepFrame &frame = *Frame();
    const Extended frameWidth = FrameNative(frame);
    // The height is read only now: the layout of the lines raises a control lower than one line, and the first
    // print must see that as later ones do.
    layout.SetBox({designLeft, designTop, Size()->NativeWidth(), Size()->NativeHeight()},
                  {frame.DrawLeft(), frame.DrawTop(), frame.DrawRight(), frameWidth});
    layout.SetText({FFormattedLines, lineHeight, Alignment(), FAutoSize, Font()->Style().Contains(fsItalic)},
                   [&measure](const QString &Text) { return measure.Width(Text); });
    const TRepLabelBox box = layout.Box();

    // A figure wider than its control is set in a smaller font that fits, on the base line of the control's own font
    // so that it stands in line with its neighbours; the export gets the same line and the smaller font.
    TFont fitted;
    bool shrunk = false;
    Extended baselineShift = 0;
    if (PrintsFigure() && !FAutoSize && !FFormattedLines.isEmpty()) {
        const Extended room =
            Size()->NativeWidth() - (frame.DrawLeft() ? frameWidth : 0) - (frame.DrawRight() ? frameWidth : 0);
        // Nearly every figure fits: measured in the font the destination already holds, it is printed as it is, and
        // only a wider one pays for trying smaller fonts.
        Extended width = 0;
        for (const QString &line : std::as_const(FFormattedLines))
            width = std::max(width, measure.Width(line));
        if (width > room) {
            const Extended ascent = measure.Ascent();
            shrunk = FitFigure(*printer, *Font(), measure.PixelsPerInch(), FFormattedLines, room, fitted);
            if (shrunk)
                baselineShift = ascent - TDestinationText(*printer, fitted).Ascent();
            else
                measure.TakeFont();
        }
    }
    TFont *printFont = shrunk ? &fitted : Font();

    const auto fill = [&](Extended y1, Extended y2) {
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(Color());
        canvas->FillRect(
            TRect{printer->XPos(box.Left), printer->YPos(y1), printer->XPos(box.Left + box.Width), printer->YPos(y2)});
    };
    if (opaque)
        fill(box.Top, box.Top + box.Height);

    const TRepLabelAnchor anchor = layout.Anchor();
    Integer oldAlign = 0;
    if (canvas) {
        Integer textAlign = TA_LEFT;
        if (anchor.Alignment == taRightJustify)
            textAlign = TA_RIGHT;
        else if (anchor.Alignment == taCenter)
            textAlign = TA_CENTER;
        oldAlign = canvas->SetTextAlign(textAlign | TA_TOP);
        canvas->SetBkMode(TRANSPARENT);
    }

    TRepExportFilter *filter = report->Exporting() ? report->ExportFilter() : nullptr;
    auto *band = dynamic_cast<TRepCustomBand *>(Parent());
    bool expanded = false;
    const auto grow = [&](Extended Amount) -> std::optional<Extended> {
        if (!FAutoStretch || !band || !band->CanExpand(Amount))
            return std::nullopt;
        Extended expansion = 0;
        band->ExpandBand(Amount, expansion, expanded);
        return expansion;
    };
    const bool continuing = !IsPrinted();
    if (!continuing)
        FCurrentLine = 0;
    const qsizetype firstLine = FCurrentLine;
    const TRepLabelPlacement placement = layout.Place(FCurrentLine, grow);
    auto strip = placement.Strips.begin();
    const auto fillStripsBefore = [&](qsizetype Line) {
        for (; strip != placement.Strips.end() && strip->Before <= Line; ++strip)
            if (opaque)
                fill(strip->Top, strip->Bottom);
    };
    for (qsizetype placed = 0; placed < qsizetype(placement.Lines.size()); ++placed) {
        fillStripsBefore(placed);
        const QString &line = FFormattedLines[placement.Lines[placed].Index];
        const Extended y = placement.Lines[placed].Y;
        if (draw && !line.isEmpty())
            canvas->TextOut(printer->XPos(anchor.X), printer->YPos(y + baselineShift), line);
        if (filter)
            filter->TextOut(anchor.X, y, printFont, Color(), Alignment(), line);
    }
    fillStripsBefore(qsizetype(placement.Lines.size()));
    FCurrentLine = Integer(firstLine + qsizetype(placement.Lines.size()));
    // A text that goes on at the top of a new column or page and still fits no line never will: the rest is
    // dropped rather than printing empty pages without end.
    const bool stuck = continuing && FCurrentLine == firstLine;
    SetIsPrinted(FCurrentLine >= FFormattedLines.size() || !FAutoStretch || stuck);

    if (canvas)
        canvas->SetTextAlign(oldAlign);
    if (draw && frame.AnyFrame())
        frame.PaintFrame(canvas,
                         TRect{printer->XPos(box.Left), printer->YPos(box.Top), printer->XPos(box.Left + box.Width),
                               printer->YPos(box.Top + box.Height + placement.Grown)},
                         printer->XFactor(), printer->YFactor());
    if (restoreCaption)
        SetPrintCaption(printCaption);
}

void TRepCustomLabel::Paint()
{
    if (Printing())
        return;
    TRepPrintable::Paint();
    if (!FLayoutValid) {
        // Painting never resizes: only the lines are made again.
        const bool inAutoSize = FInAutoSize;
        FInAutoSize = true;
        LayoutTextLines();
        FInAutoSize = inAutoSize;
    }
    TCanvas *canvas = Canvas();
    canvas->Font().Assign(*Font());
    canvas->Font().SetHeight(MulDiv(Font()->Height(), Zoom(), 100));
    canvas->SetBkMode(TRANSPARENT);
    TRect rect = ClientRect();
    if (Frame()->DrawLeft())
        rect.Left += Frame()->Width();
    if (Frame()->DrawTop())
        rect.Top += Frame()->Width();
    if (Frame()->DrawRight())
        rect.Right -= Frame()->Width();
    Integer x = rect.Left;
    Integer align = TA_LEFT;
    if (Alignment() == taRightJustify) {
        x = rect.Right;
        align = TA_RIGHT;
    } else if (Alignment() == taCenter) {
        x = (rect.Left + rect.Right) / 2;
        align = TA_CENTER;
    }
    const Integer oldAlign = canvas->SetTextAlign(align | TA_TOP);
    Integer y = rect.Top;
    for (const QString &line : std::as_const(FFormattedLines)) {
        canvas->TextOut(x, y, line);
        y += canvas->TextHeight(line);
    }
    canvas->SetTextAlign(oldAlign);
}

// ---- fixed text ----

TRepPrintableEditorClass TRepLabel::EditorClass() const
{
    return [](TRepPrintable *Printable) -> std::unique_ptr<TRepPrintableEditor> {
        return std::make_unique<TRepLabelEditor>(Printable);
    };
}
