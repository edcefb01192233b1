// The controls a report design puts on its bands: fixed texts, field values, expression values, system data and
// shapes. The four text controls share one layout: the text is broken into lines at the control's width (or the
// control takes the width of its text), and the lines print one under the other; a control that may stretch grows
// its band or goes on in the next column or page.
#pragma once

#include "report/RepPrintable.h"
#include "report/engine/RepExpr.h"

#include <QStringList>

#include <functional>
#include <memory>

class TDataSet;
class TField;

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
};

class TRepLabel : public TRepCustomLabel
{
public:
    explicit TRepLabel(TComponent *AOwner) : TRepCustomLabel(AOwner) {}
    TRepPrintableEditorClass EditorClass() const override;
};

// The value of a data set's field, formatted by Mask when the field is not a text.
class TRepDBText : public TRepCustomLabel
{
public:
    explicit TRepDBText(TComponent *AOwner);
    ~TRepDBText() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    const QString &DataField() const { return FDataField; }
    // Shows the field name as the design caption.
    void SetDataField(const QString &Value);
    const QString &Mask() const { return FMask; }
    void SetMask(const QString &Value) { FMask = Value; }
    TField *Field() const { return FField; }

    bool GetCaptionBased() const override { return !FIsMemo; }
    void BeginPrintRun() override;
    void Print(Integer OffsetX, Integer OffsetY) override;
    void EndPrintRun() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    QString FieldText() const;

    TField *FField = nullptr;
    Integer FFieldNo = 0;
    bool FFieldOK = false;
    TDataSet *FDataSet = nullptr;
    QString FDataField;
    QString FMask;
    bool FIsMemo = false;
};

// The value of an expression over the report's data sets and variables; aggregates step once per detail record.
class TRepExpr : public TRepCustomLabel
{
public:
    explicit TRepExpr(TComponent *AOwner);
    ~TRepExpr() override;

    TRepEvaluator *Evaluator() const { return FEvaluator.get(); }
    const QString &Expression() const { return FExpression; }
    // Shows the expression, or "(none)", as the design caption.
    void SetExpression(const QString &Value);
    const QString &Mask() const { return FMask; }
    void SetMask(const QString &Value);
    // The report or sub-detail whose detail records step the aggregates; none: the report, when aggregating.
    TComponent *Master() const { return FMaster; }
    void SetMaster(TComponent *Value);
    bool ResetAfterPrint() const { return FResetAfterPrint; }
    void SetResetAfterPrint(bool Value) { FResetAfterPrint = Value; }

    void Reset();
    TRepPrintableEditorClass EditorClass() const override;
    void BeginPrintRun() override;
    void Print(Integer OffsetX, Integer OffsetY) override;
    void Notify(TObject *Sender, Byte Operation) override;
    void EndPrintRun() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TRepEvaluator> FEvaluator;
    QString FExpression;
    QString FMask;
    TComponent *FMaster = nullptr;
    bool FResetAfterPrint = false;
};

enum TRepSysDataType { rsTime, rsDate, rsDateTime, rsPageNumber, rsReportTitle, rsDetailCount, rsDetailNo };

// "Time", "Date", "Date/Time", "Page#", "Report title", "Detail count", "Detail no".
QString RepSysDataName(TRepSysDataType Data);

// Time, date, page number, report title or record counts, after a fixed text.
class TRepSysData : public TRepCustomLabel
{
public:
    explicit TRepSysData(TComponent *AOwner);

    TRepSysDataType Data() const { return FData; }
    void SetData(TRepSysDataType Value);
    // Printed before the value.
    const QString &Text() const { return FText; }
    void SetText(const QString &Value);

    void Print(Integer OffsetX, Integer OffsetY) override;
    void EndPrintRun() override;

private:
    void ShowDesignCaption();

    TRepSysDataType FData = rsTime;
    QString FText;
};

enum TRepShapeType { rsRectangle, rsCircle, rsVertLine, rsHorLine, rsTopAndBottom, rsRightAndLeft };

class TRepShape : public TRepPrintable
{
public:
    explicit TRepShape(TComponent *AOwner);
    ~TRepShape() override;

    TRepShapeType Shape() const { return FShape; }
    void SetShape(TRepShapeType Value);
    TPen *Pen() const { return FPen.get(); }
    void SetPen(const TPen &Value) { FPen->Assign(Value); }
    TBrush *Brush() const { return FBrush.get(); }
    void SetBrush(const TBrush &Value) { FBrush->Assign(Value); }

    void Print(Integer OffsetX, Integer OffsetY) override;

protected:
    void Paint() override;

private:
    void Draw(TCanvas *Canvas, const TRect &Rect, Integer Right, Integer Bottom) const;

    TRepShapeType FShape = rsRectangle;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
};
