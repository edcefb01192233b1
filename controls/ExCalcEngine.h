// The pocket calculator's arithmetic without a window: the display text, the pending operator, the
// memory, and what each key does to them.
#pragma once

#include "platform/rtl/Types.h"

#include <QChar>
#include <QString>

#include <functional>

enum TCalcMode { cmNewNumber, cmEntering, cmError };

// The key kinds, in the order of the keys (digit 0 is the first key with a tag).
enum TCalcKeyKind {
    ckNone,
    ckDigit0,
    ckDigit1,
    ckDigit2,
    ckDigit3,
    ckDigit4,
    ckDigit5,
    ckDigit6,
    ckDigit7,
    ckDigit8,
    ckDigit9,
    ckSign,
    ckDecimal,
    ckDivide,
    ckMultiply,
    ckSubtract,
    ckAdd,
    ckSquareRoot,
    ckPercent,
    ckReciprocal,
    ckEquals,
    ckBackspace,
    ckClear,
    ckMemoryPlus,
    ckMemoryStore,
    ckMemoryRecall,
    ckMemoryClear,
    ckOK,
    ckCancel
};

// The kind's caption; the decimal key shows the locale's decimal separator, OK and Cancel have none.
QString CalcKeyCaption(TCalcKeyKind Kind);
// The character a key sends to the calculator (#0 for the memory keys, OK and Cancel).
QChar CalcKeyChar(TCalcKeyKind Kind);
// A key's tag: its position from digit 0 to clear, -1 for the others.
Integer CalcKeyTag(TCalcKeyKind Kind);
// The tag of the key a typed character stands for (Enter is "=", Escape "C", "." and "," the decimal key),
// -1 when no key has it.
Integer CalcTagOfChar(QChar Key);

class TCalcEngine
{
public:
    const QString &DisplayText() const { return FDisplayText; }
    void SetDisplayText(const QString &Value);
    TCalcMode Mode() const { return FMode; }
    void SetMode(TCalcMode Value) { FMode = Value; }
    QChar PendingOperator() const { return FPendingOperator; }
    void SetPendingOperator(QChar Value) { FPendingOperator = Value; }
    double LeftOperand() const { return FLeftOperand; }
    double MemoryValue() const { return FMemoryValue; }
    Byte SignificantDigits() const { return FSignificantDigits; }
    void SetSignificantDigits(Byte Value) { FSignificantDigits = Value; }
    bool BeepOnError() const { return FBeepOnError; }
    void SetBeepOnError(bool Value) { FBeepOnError = Value; }

    // One key: digits, the decimal separator, "_" (sign), "R", "Q", "C", Escape, Backspace, the operators
    // "+-*/=%" and Enter.
    void ProcessKey(QChar Key);
    // The memory keys, OK and Cancel act directly.
    void MemoryKey(TCalcKeyKind Kind);
    // The display in general format with max(2, SignificantDigits) digits; a value that is not finite is
    // the error state.
    void ShowValue(double Value);
    // 0 in the error state, else the display as a number.
    double DisplayValue() const;
    void Error();
    void Clear();
    // Normalises the display before a value leaves the calculator; false in the error state (with a beep).
    bool Accept();

    std::function<void()> OnDisplayTextChange;
    std::function<void()> OnDisplayValueSet;
    std::function<void()> OnCalcError;
    std::function<void()> OnResultReady;
    std::function<void()> OnMemoryChange;
    std::function<void(QChar &Key)> OnKeyFilter;

private:
    void StartNumber();
    void Beep() const;
    void Operator(QChar Key);
    void SetMemory(double Value);

    QString FDisplayText = QStringLiteral("0");
    TCalcMode FMode = cmNewNumber;
    QChar FPendingOperator = QLatin1Char('=');
    double FLeftOperand = 0;
    double FMemoryValue = 0;
    Byte FSignificantDigits = 15;
    bool FBeepOnError = true;
};
