// Base of the text printables: fixed texts, field values, expression values and system data. They share one layout:
// the text is broken into lines at the control's width (or the control takes the width of its text), and the lines
// print one under the other; a control that may stretch grows its band or goes on in the next column or page.
#pragma once

#include "report/RepPrintable.h"

#include <QString>
#include <QStringList>

#include <functional>

using TRepLabelOnPrintEvent = std::function<void(TObject *Sender, QString &Value)>;

class TRepCustomLabel : public TRepPrintable
{
public:
    explicit TRepCustomLabel(TComponent *AOwner);
    ~TRepCustomLabel() override;

    // Takes the width of its longest line; its text is then never wrapped.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }
    // Lines that do not fit the control's height grow the band or go on in the next column or page.
    bool AutoStretch() const { return FAutoStretch; }
    void SetAutoStretch(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // The text is a figure (an amount, a balance, a number): it is never broken into lines or cut, since a cut
    // figure is a different figure; one wider than the control is set in a smaller font that fits its width.
    bool Figure() const { return FFigure; }
    void SetFigure(bool Value);
    // The design text; writing it writes the printed text too and lays the lines out again.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    // The text laid out and printed.
    const QString &PrintCaption() const { return FPrintCaption; }
    // The source lines of a control that is not caption based.
    QStringList &Lines() { return FLines; }
    const QStringList &FormattedLines() const { return FFormattedLines; }
    // The next line to print of a text that goes on in the next column or page.
    Integer CurrentLine() const { return FCurrentLine; }
    bool LayoutValid() const { return FLayoutValid; }

    // The stored "FontSize": read from a form, applied to the font when loading ends (when above 0).
    Integer FontSize() const { return FFontSize; }
    void ReadFontSize(Integer Value) { FFontSize = Value; }
    Integer WriteFontSize() const;

    TRepLabelOnPrintEvent OnPrint;

    virtual bool GetCaptionBased() const { return FCaptionBased; }
    // Breaks the text into FormattedLines and, with AutoSize, sizes the control to them (only on a parent).
    virtual void LayoutTextLines();

    void BeginPrintRun() override;
    void Print(Integer OffsetX, Integer OffsetY) override;
    void SetAlignment(TAlignment Value) override;
    void EndPrintRun() override;
    void SetName(const QString &NewName) override;
    void SetParent(TWinControl *AParent) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
    void Loaded() override;
    void Paint() override;
    void WndProc(TMessage &Message) override;
    // Descendants put the value of a print here; the design caption stays.
    void SetPrintCaption(const QString &Value)
    {
        FPrintCaption = Value;
        FLayoutValid = false;
    }
    // Descendants say with each print whether the value they print is a number; the design caption is not.
    void SetPrintFigure(bool Value)
    {
        FPrintFigure = Value;
        FLayoutValid = false;
    }
    bool PrintsFigure() const { return FFigure || FPrintFigure; }

    bool FCaptionBased = true;

private:
    // Width of a text in pixels at the report's zoom (the control's own measure without a report).
    Integer TextWidthOf(const QString &Text) const;
    // One paragraph source into FormattedLines.
    void FormatText(QString Text);
    void FormatParagraph(const QString &Text);
    bool Designing() const { return ComponentState().Contains(csDesigning); }

    bool FLayoutValid = false;
    bool FAutoSize = true;
    bool FAutoStretch = false;
    QString FCaption;
    Integer FCurrentLine = 0;
    QString FPrintCaption;
    Integer FFontSize = 0;
    QStringList FFormattedLines;
    QStringList FLines;
    bool FWordWrap = true;
    bool FInAutoSize = false;
    bool FFigure = false;
    bool FPrintFigure = false;
};
