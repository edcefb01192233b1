// The field classes of a data set: typed access to one column of the current record, with sizes, ranges,
// display formats and the text events that the windows hook into.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class TDataSet;
class TField;

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftAutoInc,
    ftLargeint,
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

using TFieldNotifyEvent = std::function<void(TField *Sender)>;
using TFieldGetTextEvent = std::function<void(TField *Sender, QString &Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField *Sender, const QString &Text)>;

class TField : public TComponent
{
public:
    explicit TField(TComponent *AOwner);
    ~TField() override;

    // Attaching a field to a data set before it opens makes it a persistent field: the data set uses it instead
    // of creating one of its own.
    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);

    const QString &FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value);
    int FieldNo() const { return FFieldNo; }
    int Index() const;
    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind Value) { FFieldKind = Value; }
    int Size() const { return FSize; }
    void SetSize(int Value);

    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString &Value) { FDisplayLabel = Value; }
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int Value) { FDisplayWidth = Value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool CanModify() const;
    bool IsIndexField() const;

    // Lookup fields take their value from another data set by key.
    const QString &KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString &Value) { FKeyFields = Value; }
    TDataSet *LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet *Value);
    const QString &LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const QString &Value) { FLookupKeyFields = Value; }
    const QString &LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const QString &Value) { FLookupResultField = Value; }
    bool Lookup() const { return FFieldKind == fkLookup; }

    bool IsNull() const;
    void Clear();

    QVariant Value() const { return AsVariant(); }
    void SetValue(const QVariant &V) { SetAsVariant(V); }
    virtual QVariant AsVariant() const;
    virtual void SetAsVariant(const QVariant &V);

    virtual QString AsString() const;
    virtual void SetAsString(const QString &Value);
    virtual Integer AsInteger() const;
    virtual void SetAsInteger(Integer Value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double Value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool Value);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime Value);
    virtual Currency AsCurrency() const;
    virtual void SetAsCurrency(Currency Value);
    // Value (one of this field's values, as a walk that reads stored values itself has it) as money; a value the
    // money type cannot hold raises a German EDatabaseError naming the table file, Record and the field.
    Currency MoneyOf(const QVariant &Value, const QString &Record) const;

    // Text as edited (OnGetText with DisplayText false) and as shown; Text assignment goes through OnSetText.
    QString Text() const;
    void SetText(const QString &Value);
    QString DisplayText() const;

    void FocusControl();

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnValidate;
    TFieldNotifyEvent OnChange;

protected:
    TField(TComponent *AOwner, TFieldType Type);

    // The stored value of the record the data set currently shows; a null QVariant is NULL.
    QVariant GetData() const;
    // Validates (OnValidate), stores and reports the change.
    void SetData(const QVariant &Value);
    [[noreturn]] void ConversionError(const QString &TypeName) const;
    void RangeError(double Value, double Min, double Max) const;

    virtual QString GetText(bool Display) const;
    virtual void SetTextValue(const QString &Value) { SetAsString(Value); }
    void SetDataType(TFieldType Value) { FDataType = Value; }

private:
    friend class TDataSet;
    friend class TFields;

    TDataSet *FDataSet = nullptr;
    TDataSet *FLookupDataSet = nullptr;
    QString FFieldName;
    QString FDisplayLabel;
    QString FKeyFields, FLookupKeyFields, FLookupResultField;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    TAlignment FAlignment = taLeftJustify;
    int FFieldNo = 0;
    int FSize = 0;
    int FDisplayWidth = 0;
    bool FRequired = false;
    bool FReadOnly = false;
    bool FVisible = true;
    // Position of the column in the data set's record buffer; -1 while unbound.
    int FBufferIndex = -1;
};

class TStringField : public TField
{
public:
    explicit TStringField(TComponent *AOwner);

    QString AsString() const override;
    void SetAsString(const QString &Value) override;
    Integer AsInteger() const override;
    void SetAsInteger(Integer Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool Value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;
    void SetAsVariant(const QVariant &V) override;
};

class TNumericField : public TField
{
public:
    const QString &DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &Value) { FDisplayFormat = Value; }
    const QString &EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString &Value) { FEditFormat = Value; }

protected:
    TNumericField(TComponent *AOwner, TFieldType Type);

private:
    QString FDisplayFormat;
    QString FEditFormat;
};

class TIntegerField : public TNumericField
{
public:
    explicit TIntegerField(TComponent *AOwner);

    Integer MinValue() const { return FMinValue; }
    void SetMinValue(Integer Value) { FMinValue = Value; }
    Integer MaxValue() const { return FMaxValue; }
    void SetMaxValue(Integer Value) { FMaxValue = Value; }

    QString AsString() const override;
    void SetAsString(const QString &Value) override;
    Integer AsInteger() const override;
    void SetAsInteger(Integer Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    bool AsBoolean() const override;
    Currency AsCurrency() const override;
    void SetAsVariant(const QVariant &V) override;

protected:
    TIntegerField(TComponent *AOwner, TFieldType Type, Int64 Low, Int64 High);
    QString GetText(bool Display) const override;

private:
    void CheckRange(Int64 Value) const;
    Integer FMinValue = 0;
    Integer FMaxValue = 0;
    Int64 FLow, FHigh;
};

class TSmallintField : public TIntegerField
{
public:
    explicit TSmallintField(TComponent *AOwner);
};

class TWordField : public TIntegerField
{
public:
    explicit TWordField(TComponent *AOwner);
};

class TAutoIncField : public TIntegerField
{
public:
    explicit TAutoIncField(TComponent *AOwner);
};

class TFloatField : public TNumericField
{
public:
    explicit TFloatField(TComponent *AOwner);

    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value) { FMinValue = Value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value) { FMaxValue = Value; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value) { FPrecision = Value; }
    // Shown in the currency format when no display format is set.
    bool IsCurrency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }

    QString AsString() const override;
    void SetAsString(const QString &Value) override;
    Integer AsInteger() const override;
    void SetAsInteger(Integer Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    Currency AsCurrency() const override;
    void SetAsCurrency(Currency Value) override;
    void SetAsVariant(const QVariant &V) override;

protected:
    TFloatField(TComponent *AOwner, TFieldType Type);
    QString GetText(bool Display) const override;

private:
    double FMinValue = 0;
    double FMaxValue = 0;
    int FPrecision = 15;
    bool FCurrency = false;
};

// Money: without a display format it shows the amount as the money type holds it (four decimals), every digit.
class TCurrencyField : public TFloatField
{
public:
    explicit TCurrencyField(TComponent *AOwner);
};

class TBooleanField : public TField
{
public:
    explicit TBooleanField(TComponent *AOwner);

    // "True;False" by default; the texts accepted and shown for the two values.
    const QString &DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const QString &Value) { FDisplayValues = Value; }

    QString AsString() const override;
    void SetAsString(const QString &Value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool Value) override;
    Integer AsInteger() const override;
    void SetAsInteger(Integer Value) override;
    void SetAsVariant(const QVariant &V) override;

private:
    QString TrueText() const;
    QString FalseText() const;
    QString FDisplayValues;
};

class TDateTimeField : public TField
{
public:
    explicit TDateTimeField(TComponent *AOwner);

    const QString &DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &Value) { FDisplayFormat = Value; }

    QString AsString() const override;
    void SetAsString(const QString &Value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    void SetAsVariant(const QVariant &V) override;

protected:
    TDateTimeField(TComponent *AOwner, TFieldType Type);
    QString GetText(bool Display) const override;

private:
    QString FDisplayFormat;
};

// Whole days only: a time part handed to a date field is dropped, so that stored dates compare as days.
class TDateField : public TDateTimeField
{
public:
    explicit TDateField(TComponent *AOwner);
    void SetAsDateTime(TDateTime Value) override;
};

// The field list of a data set, in column order.
class TFields
{
public:
    int Count() const { return int(FList.size()); }
    TField *operator[](int Index) const { return FList.at(size_t(Index)); }
    TField *Fields(int Index) const { return FList.at(size_t(Index)); }
    TField *FindField(const QString &FieldName) const;
    TField *FieldByName(const QString &FieldName) const;
    int IndexOf(const TField *Field) const;
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

private:
    friend class TDataSet;
    friend class TField;
    std::vector<TField *> FList;
};

// Creates the field class for a type; the data set creates its default fields through it.
TField *CreateFieldOfType(TFieldType Type, TComponent *AOwner);
