// Field classes: conversions between the stored value and the typed and text views of it.
#include "platform/db/Fields.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Gives typed access to the columns of a data set's current record. A field keeps no value itself:
// reads go through GetData and writes through SetData to the data set, with an invalid QVariant
// standing for NULL. TField raises an error for a numeric, Boolean or date view that a field class
// does not supply, and the classes below it parse, round and check before they write. A field gets
// its name first and then joins an inactive data set through SetDataSet, after which TFields finds
// it by name.
const char *TypeName(TFieldType type)
{
    switch (type) {
    case ftString:
        return "String";
    case ftSmallint:
        return "SmallInt";
    case ftInteger:
        return "Integer";
    case ftWord:
        return "Word";
    case ftBoolean:
        return "Boolean";
    case ftFloat:
        return "Float";
    case ftCurrency:
        return "Currency";
    case ftDate:
        return "Date";
    case ftTime:
        return "Time";
    case ftDateTime:
        return "DateTime";
    case ftAutoInc:
        return "AutoInc";
    case ftLargeint:
        return "LargeInt";
    default:
        return "Unknown";
    }
}

QString Number(double value)
{
    return FloatToStr(Extended(value));
}

// A stored number the money type cannot hold (written by another program): named by table file, record and field,
// so that the user can find it; a bare floating-point fault would name nothing.
[[noreturn]] void RaiseBeyondMoney(const TField &field, double value, const QString &record)
{
    // A field outside any data set still raises the error, with an empty file name.
    const TDataSet *dataSet = field.DataSet();
    throw EDatabaseError(SFieldBeyondMoney.arg(dataSet ? dataSet->SourceFileName() : QString(), record,
                                               field.FieldName(), FloatToStr(Extended(value))));
}

// The money value of the current record's value.
Currency CurrentMoney(const TField &field, double value)
{
    Currency money;
    if (!Currency::TryFrom(Extended(value), money))
        RaiseBeyondMoney(field, value, field.DataSet() ? field.DataSet()->CurrentRecordName() : QString());
    return money;
}

} // namespace

// ---- TField ----

TField::TField(TComponent *AOwner) : TField(AOwner, ftUnknown) {}

TField::TField(TComponent *AOwner, TFieldType Type) : TComponent(AOwner), FDataType(Type) {}

TField::~TField()
{
    // Detaches the field, so that the data set keeps no pointer to a destroyed one.
    if (FDataSet)
        FDataSet->FieldDestroyed(this);
}

// Null only detaches the field. Both the data set it leaves and the one it joins must be inactive.
void TField::SetDataSet(TDataSet *Value)
{
    if (Value == FDataSet)
        return;
    if (FDataSet) {
        FDataSet->CheckInactive();
        FDataSet->FieldDestroyed(this);
    }
    if (Value) {
        Value->CheckInactive();
        // Looks for the present FFieldName, so the name has to be set before the field joins.
        // Names differing only in case count as equal.
        if (Value->FindField(FFieldName))
            throw EDatabaseError(SDuplicateFieldName.arg(FFieldName));
        // Fields stand in the order in which they joined, and Index reports that position.
        Value->FFields.FList.push_back(this);
    }
    FDataSet = Value;
}

void TField::SetFieldName(const QString &Value)
{
    // An open data set refuses a new name; SetSize keeps the same rule.
    if (FDataSet)
        FDataSet->CheckInactive();
    FFieldName = Value;
}

int TField::Index() const
{
    return FDataSet ? FDataSet->FFields.IndexOf(this) : -1;
}

void TField::SetSize(int Value)
{
    if (FDataSet)
        FDataSet->CheckInactive();
    FSize = Value;
}

// A width set on the field wins; otherwise the type decides. A string field of Size 30 gets 30,
// one of Size 0 gets 20.
int TField::DisplayWidth() const
{
    if (FDisplayWidth > 0)
        return FDisplayWidth;
    switch (FDataType) {
    case ftString:
        return FSize > 0 ? FSize : 20;
    case ftBoolean:
        return 5;
    case ftSmallint:
    case ftWord:
        // Room for "-32768", the longest value of these types.
        return 6;
    case ftInteger:
    case ftAutoInc:
        // Room for "-2147483648", sign included.
        return 11;
    case ftDate:
    case ftTime:
        return 10;
    case ftDateTime:
        return 18;
    default:
        return 10;
    }
}

void TField::SetLookupDataSet(TDataSet *Value)
{
    FLookupDataSet = Value;
}

bool TField::CanModify() const
{
    // Only plain data fields can be written; for those the data set has the last word.
    if (FReadOnly || FFieldKind != fkData || !FDataSet)
        return false;
    return FDataSet->CanModify();
}

bool TField::IsIndexField() const
{
    return false;
}

// Asks the data set on each call, so the answer changes with the cursor, and also while a data
// link has set another ActiveRecord.
QVariant TField::GetData() const
{
    if (!FDataSet)
        throw EDatabaseError(SFieldNoDataSet.arg(DisplayName()));
    return FDataSet->FieldData(this);
}

// Makes no check of range or form. The typed setters do that before they call it, so a direct call
// skips those checks.
void TField::SetData(const QVariant &Value)
{
    if (!FDataSet)
        throw EDatabaseError(SFieldNoDataSet.arg(DisplayName()));
    FDataSet->SetFieldData(this, Value);
}

// Has to throw on every path: AsInteger and the other views that call it have no value to return
// afterwards.
void TField::ConversionError(const QString &Name) const
{
    throw EDatabaseError(SFieldAccessError.arg(DisplayName(), Name));
}

void TField::RangeError(double Value, double Min, double Max) const
{
    throw EDatabaseError(SFieldRangeError.arg(Number(Value), DisplayName(), Number(Min), Number(Max)));
}

bool TField::IsNull() const
{
    return GetData().isNull();
}

void TField::Clear()
{
    SetData(QVariant());
}

QVariant TField::AsVariant() const
{
    return GetData();
}

// Goes through text, which suits fields in general; numeric, Boolean and date fields override it
// to avoid the detour.
void TField::SetAsVariant(const QVariant &V)
{
    if (V.isNull())
        Clear();
    else
        SetAsString(V.toString());
}

QString TField::AsString() const
{
    return GetData().toString();
}

// Refuses by default, so a field class without a text setter fails with its field's name instead
// of losing the value.
void TField::SetAsString(const QString &)
{
    ConversionError(QStringLiteral("String"));
}

Integer TField::AsInteger() const
{
    ConversionError(QStringLiteral("Integer"));
}

void TField::SetAsInteger(Integer)
{
    ConversionError(QStringLiteral("Integer"));
}

double TField::AsFloat() const
{
    ConversionError(QStringLiteral("Float"));
}

void TField::SetAsFloat(double)
{
    ConversionError(QStringLiteral("Float"));
}

bool TField::AsBoolean() const
{
    ConversionError(QStringLiteral("Boolean"));
}

void TField::SetAsBoolean(bool)
{
    ConversionError(QStringLiteral("Boolean"));
}

TDateTime TField::AsDateTime() const
{
    ConversionError(QStringLiteral("DateTime"));
}

void TField::SetAsDateTime(TDateTime)
{
    ConversionError(QStringLiteral("DateTime"));
}

Currency TField::AsCurrency() const
{
    // Built on AsFloat, so a class that supplies a float view gets the money view with it.
    return CurrentMoney(*this, AsFloat());
}

// Converts a value handed in, not the current record's. Record serves only to name the place in
// the error; a NULL value counts as 0.
Currency TField::MoneyOf(const QVariant &Value, const QString &Record) const
{
    Currency money;
    const double value = Value.toDouble();
    if (!Currency::TryFrom(Extended(value), money))
        RaiseBeyondMoney(*this, value, Record);
    return money;
}

void TField::SetAsCurrency(Currency Value)
{
    // Takes the float route so that the limits checked in SetAsFloat hold for money too.
    SetAsFloat(Value.ToDouble());
}

QString TField::GetText(bool) const
{
    return AsString();
}

// The text for editing; DisplayText is its counterpart for showing. Both start from GetText and
// then let OnGetText replace the result, with the last argument telling the handler which of the
// two is wanted.
QString TField::Text() const
{
    QString text = GetText(false);
    // The handler takes a non-const Sender, hence the cast.
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), text, false);
    return text;
}

QString TField::DisplayText() const
{
    QString text = GetText(true);
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), text, true);
    return text;
}

void TField::SetText(const QString &Value)
{
    // A handler replaces the default completely: unless it writes the value itself, nothing is
    // stored.
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetTextValue(Value);
}

void TField::FocusControl()
{
    // The request travels through the data set to its data links, so a field needs no knowledge of
    // controls.
    if (FDataSet)
        FDataSet->DataEvent(deFocusControl, this);
}

// ---- TStringField ----

TStringField::TStringField(TComponent *AOwner) : TField(AOwner, ftString)
{
    // The default until the column's own width is set, equal to the width DisplayWidth assumes for
    // strings without a Size.
    SetSize(20);
}

QString TStringField::AsString() const
{
    return GetData().toString();
}

void TStringField::SetAsString(const QString &Value)
{
    // The field holds at most Size characters, as a column of that width would; an empty text is NULL.
    const QString text = Size() > 0 ? Value.left(Size()) : Value;
    // With Size 5, "Kassenbuch" is stored as "Kasse". A Size of 0 sets no limit.
    SetData(text.isEmpty() ? QVariant() : QVariant(text));
}

Integer TStringField::AsInteger() const
{
    return StrToInt(AsString());
}

void TStringField::SetAsInteger(Integer Value)
{
    SetAsString(IntToStr(Value));
}

double TStringField::AsFloat() const
{
    return double(StrToFloat(AsString()));
}

void TStringField::SetAsFloat(double Value)
{
    SetAsString(Number(Value));
}

// Only the first letter counts, in either case: "ja", "Yes" and "true" are True. Everything else,
// "1" and NULL included, is False.
bool TStringField::AsBoolean() const
{
    const QString s = AsString();
    if (s.isEmpty())
        return false;
    const QChar c = s[0].toUpper();
    return c == u'T' || c == u'Y' || c == u'J';
}

void TStringField::SetAsBoolean(bool Value)
{
    // Writes letters that AsBoolean reads back correctly.
    SetAsString(Value ? QStringLiteral("T") : QStringLiteral("F"));
}

TDateTime TStringField::AsDateTime() const
{
    return StrToDateTime(AsString());
}

void TStringField::SetAsDateTime(TDateTime Value)
{
    SetAsString(DateTimeToStr(Value));
}

void TStringField::SetAsVariant(const QVariant &V)
{
    if (V.isNull())
        Clear();
    else
        SetAsString(V.toString());
}

// ---- TNumericField ----

TNumericField::TNumericField(TComponent *AOwner, TFieldType Type) : TField(AOwner, Type)
{
    SetAlignment(taRightJustify);
}

// ---- TIntegerField ----

TIntegerField::TIntegerField(TComponent *AOwner)
    : TIntegerField(AOwner, ftInteger, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max())
{
}

// Low and High are the bounds of the type, used as long as the field has no limits of its own.
TIntegerField::TIntegerField(TComponent *AOwner, TFieldType Type, Int64 Low, Int64 High)
    : TNumericField(AOwner, Type), FLow(Low), FHigh(High)
{
}

void TIntegerField::CheckRange(Int64 Value) const
{
    Int64 low = FLow, high = FHigh;
    // Two zeros mean that no limits are set. With a minimum of 0 and a maximum of 100 the limits
    // replace the type's bounds, so 0 passes and 101 is refused.
    if (FMinValue != 0 || FMaxValue != 0) {
        low = FMinValue;
        high = FMaxValue;
    }
    if (Value < low || Value > high)
        RangeError(double(Value), double(low), double(high));
}

QString TIntegerField::AsString() const
{
    const QVariant v = GetData();
    return v.isNull() ? QString() : IntToStr(v.toLongLong());
}

void TIntegerField::SetAsString(const QString &Value)
{
    // Emptying an edit makes the field NULL, not 0.
    if (Value.isEmpty()) {
        Clear();
        return;
    }
    Int64 v = 0;
    // Parsed with 64 bits, so that "3000000000" counts as a number and fails in CheckRange, with
    // an error naming the field and its limits, rather than as invalid text.
    if (!TryStrToInt64(Value, v))
        throw EConvertError(SInvalidInteger.arg(Value));
    CheckRange(v);
    SetData(QVariant(qint64(v)));
}

Integer TIntegerField::AsInteger() const
{
    // NULL reads as 0 here and in AsFloat; only IsNull tells the two apart.
    return Integer(GetData().toLongLong());
}

void TIntegerField::SetAsInteger(Integer Value)
{
    CheckRange(Value);
    SetData(QVariant(qint64(Value)));
}

double TIntegerField::AsFloat() const
{
    return double(GetData().toLongLong());
}

void TIntegerField::SetAsFloat(double Value)
{
    // Rounded before the check: with a maximum of 100, 100.4 becomes 100 and passes.
    const Int64 v = Round(Extended(Value));
    CheckRange(v);
    SetData(QVariant(qint64(v)));
}

bool TIntegerField::AsBoolean() const
{
    return GetData().toLongLong() != 0;
}

Currency TIntegerField::AsCurrency() const
{
    return CurrentMoney(*this, double(GetData().toLongLong()));
}

void TIntegerField::SetAsVariant(const QVariant &V)
{
    // The variant's type picks the route: text is parsed, floating-point values are rounded, and
    // the rest is read as a 64-bit integer. All but NULL pass CheckRange.
    if (V.isNull())
        Clear();
    else if (V.typeId() == QMetaType::QString)
        SetAsString(V.toString());
    else if (V.typeId() == QMetaType::Double || V.typeId() == QMetaType::Float)
        SetAsFloat(V.toDouble());
    else {
        const Int64 v = V.toLongLong();
        CheckRange(v);
        SetData(QVariant(qint64(v)));
    }
}

QString TIntegerField::GetText(bool Display) const
{
    const QVariant v = GetData();
    if (v.isNull())
        return {};
    // Showing and editing have separate formats; without one the plain digits are given.
    const QString &format = Display ? DisplayFormat() : EditFormat();
    if (!format.isEmpty())
        return FormatFloat(format, Extended(v.toLongLong()));
    return IntToStr(v.toLongLong());
}

TSmallintField::TSmallintField(TComponent *AOwner) : TIntegerField(AOwner, ftSmallint, -32768, 32767) {}

TWordField::TWordField(TComponent *AOwner) : TIntegerField(AOwner, ftWord, 0, 65535) {}

TAutoIncField::TAutoIncField(TComponent *AOwner)
    : TIntegerField(AOwner, ftAutoInc, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max())
{
    // The table gives the number: the program never writes it.
    SetReadOnly(true);
}

// ---- TFloatField ----

TFloatField::TFloatField(TComponent *AOwner) : TFloatField(AOwner, ftFloat) {}

TFloatField::TFloatField(TComponent *AOwner, TFieldType Type) : TNumericField(AOwner, Type) {}

QString TFloatField::AsString() const
{
    const QVariant v = GetData();
    return v.isNull() ? QString() : FloatToStr(Extended(v.toDouble()));
}

void TFloatField::SetAsString(const QString &Value)
{
    if (Value.isEmpty()) {
        Clear();
        return;
    }
    // Hands over to SetAsFloat, so typed text meets the same checks as a number set by code.
    SetAsFloat(double(StrToFloat(Value)));
}

Integer TFloatField::AsInteger() const
{
    // Rounds to a whole number instead of cutting off the fraction.
    return Integer(Round(Extended(AsFloat())));
}

void TFloatField::SetAsInteger(Integer Value)
{
    SetAsFloat(double(Value));
}

double TFloatField::AsFloat() const
{
    return GetData().toDouble();
}

void TFloatField::SetAsFloat(double Value)
{
    // Has to come before the limits: each comparison with NaN is false, so NaN would pass the
    // range test below.
    if (!std::isfinite(Value))
        throw EDatabaseError(SInvalidFieldValue.arg(DisplayName()));
    // As in TIntegerField, two zeros mean no limits.
    if ((FMinValue != 0 || FMaxValue != 0) && (Value < FMinValue || Value > FMaxValue))
        RangeError(Value, FMinValue, FMaxValue);
    SetData(QVariant(Value));
}

Currency TFloatField::AsCurrency() const
{
    return CurrentMoney(*this, AsFloat());
}

void TFloatField::SetAsCurrency(Currency Value)
{
    SetAsFloat(Value.ToDouble());
}

void TFloatField::SetAsVariant(const QVariant &V)
{
    if (V.isNull())
        Clear();
    else if (V.typeId() == QMetaType::QString)
        SetAsString(V.toString());
    else
        SetAsFloat(V.toDouble());
}

QString TFloatField::GetText(bool Display) const
{
    const QVariant v = GetData();
    if (v.isNull())
        return {};
    const Extended value = Extended(v.toDouble());
    const QString &format = Display ? DisplayFormat() : EditFormat();
    // An explicit format comes first, even for money fields.
    if (!format.isEmpty())
        return FormatFloat(format, value);
    // Money shows the amount it is as the money type, every digit of it: a figure cut to the float's precision
    // would differ from the balance the program computes and shows elsewhere. A stored value the money type cannot
    // hold is shown as a float.
    Currency money;
    // TryFrom runs only for money fields, and money may be read only when asMoney is true.
    const bool asMoney = (FCurrency || DataType() == ftCurrency) && Currency::TryFrom(value, money);
    // FCurrency decides the style: the currency form for showing, and fixed decimals without a
    // symbol for editing, so that the user does not have to type around the symbol.
    if (FCurrency)
        return asMoney
                   ? CurrToStrF(money, Display ? ffCurrency : ffFixed, FormatSettings.CurrencyDecimals)
                   : FloatToStrF(value, Display ? ffCurrency : ffFixed, FPrecision, FormatSettings.CurrencyDecimals);
    return asMoney ? CurrToStr(money) : FloatToStrF(value, ffGeneral, FPrecision, 0);
}

TCurrencyField::TCurrencyField(TComponent *AOwner) : TFloatField(AOwner, ftCurrency)
{
    // Makes GetText use the money style; the data type alone would give the plain number.
    SetCurrency(true);
}

// ---- TBooleanField ----

TBooleanField::TBooleanField(TComponent *AOwner) : TField(AOwner, ftBoolean) {}

// DisplayValues holds both texts, split by a semicolon: "Ja;Nein" gives "Ja" here and "Nein" in
// FalseText.
QString TBooleanField::TrueText() const
{
    if (FDisplayValues.isEmpty())
        return QStringLiteral("True");
    return FDisplayValues.section(u';', 0, 0);
}

QString TBooleanField::FalseText() const
{
    if (FDisplayValues.isEmpty())
        return QStringLiteral("False");
    // Empty when DisplayValues has no semicolon; a False value then shows as an empty text.
    return FDisplayValues.section(u';', 1, 1);
}

QString TBooleanField::AsString() const
{
    const QVariant v = GetData();
    if (v.isNull())
        return {};
    return v.toBool() ? TrueText() : FalseText();
}

void TBooleanField::SetAsString(const QString &Value)
{
    if (Value.isEmpty()) {
        Clear();
        return;
    }
    const QString t = TrueText(), f = FalseText();
    // Accepts a beginning of either text, ignoring case: for "Ja;Nein", "j" is True and "ne" is
    // False, but "Jawohl" is refused as longer than "Ja". The true text is tried first and wins
    // when both fit.
    if (!t.isEmpty() && AnsiCompareText(Value, t.left(Value.size())) == 0)
        SetAsBoolean(true);
    else if (!f.isEmpty() && AnsiCompareText(Value, f.left(Value.size())) == 0)
        SetAsBoolean(false);
    else
        throw EDatabaseError(SInvalidBoolField.arg(Value, DisplayName()));
}

bool TBooleanField::AsBoolean() const
{
    // A NULL flag reads as False.
    return GetData().toBool();
}

void TBooleanField::SetAsBoolean(bool Value)
{
    SetData(QVariant(Value));
}

Integer TBooleanField::AsInteger() const
{
    return AsBoolean() ? 1 : 0;
}

void TBooleanField::SetAsInteger(Integer Value)
{
    SetAsBoolean(Value != 0);
}

void TBooleanField::SetAsVariant(const QVariant &V)
{
    if (V.isNull())
        Clear();
    else if (V.typeId() == QMetaType::QString)
        SetAsString(V.toString());
    else
        SetAsBoolean(V.toBool());
}

// ---- TDateTimeField ----

TDateTimeField::TDateTimeField(TComponent *AOwner) : TDateTimeField(AOwner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent *AOwner, TFieldType Type) : TField(AOwner, Type) {}

QString TDateTimeField::AsString() const
{
    // Leaves out the display format, which may give a text that cannot be parsed back.
    return GetText(false);
}

void TDateTimeField::SetAsString(const QString &Value)
{
    if (Value.isEmpty()) {
        Clear();
        return;
    }
    SetAsDateTime(DataType() == ftDate ? StrToDate(Value) : StrToDateTime(Value));
}

TDateTime TDateTimeField::AsDateTime() const
{
    // NULL reads as 0, which is also the day 1899-12-30, so test IsNull before using the date.
    return GetData().toDouble();
}

void TDateTimeField::SetAsDateTime(TDateTime Value)
{
    // The buffer holds the day number; it becomes ISO text only in BufferToStorage.
    SetData(QVariant(double(Value)));
}

double TDateTimeField::AsFloat() const
{
    return AsDateTime();
}

void TDateTimeField::SetAsFloat(double Value)
{
    SetAsDateTime(Value);
}

void TDateTimeField::SetAsVariant(const QVariant &V)
{
    if (V.isNull())
        Clear();
    else if (V.typeId() == QMetaType::QString)
        SetAsString(V.toString());
    else
        SetAsDateTime(V.toDouble());
}

QString TDateTimeField::GetText(bool Display) const
{
    const QVariant v = GetData();
    if (v.isNull())
        return {};
    const TDateTime value = v.toDouble();
    // Applies to showing only. Text for editing follows the type, so a date field offers no time.
    if (Display && !FDisplayFormat.isEmpty())
        return FormatDateTime(FDisplayFormat, value);
    switch (DataType()) {
    case ftDate:
        return DateToStr(value);
    case ftTime:
        return TimeToStr(value);
    default:
        return DateTimeToStr(value);
    }
}

TDateField::TDateField(TComponent *AOwner) : TDateTimeField(AOwner, ftDate) {}

void TDateField::SetAsDateTime(TDateTime Value)
{
    // Cuts the time: 45351.75 becomes 45351. Text, float and variant setters all end in
    // SetAsDateTime, so none of them can bring a time into a date field.
    TDateTimeField::SetAsDateTime(std::floor(Value));
}

// ---- TFields ----

TField *TFields::FindField(const QString &FieldName) const
{
    // Ignores case; SetDataSet refuses names that differ only in case, so the first match is
    // normally the only one.
    for (TField *field : FList)
        if (field->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

// For callers that need the field: a missing one raises an error, where FindField answers null.
TField *TFields::FieldByName(const QString &FieldName) const
{
    TField *field = FindField(FieldName);
    if (!field)
        throw EDatabaseError(SFieldNotFound.arg(FieldName));
    return field;
}

int TFields::IndexOf(const TField *Field) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i] == Field)
            return int(i);
    return -1;
}

// The new field belongs to AOwner but to no data set yet; the caller still sets its name and then
// its data set.
TField *CreateFieldOfType(TFieldType Type, TComponent *AOwner)
{
    switch (Type) {
    case ftString:
        return new TStringField(AOwner);
    case ftSmallint:
        return new TSmallintField(AOwner);
    case ftInteger:
    case ftLargeint:
        return new TIntegerField(AOwner);
    case ftWord:
        return new TWordField(AOwner);
    case ftAutoInc:
        return new TAutoIncField(AOwner);
    case ftBoolean:
        return new TBooleanField(AOwner);
    case ftFloat:
        return new TFloatField(AOwner);
    case ftCurrency:
        return new TCurrencyField(AOwner);
    case ftDate:
        return new TDateField(AOwner);
    case ftTime:
    case ftDateTime:
        return new TDateTimeField(AOwner);
    default:
        // Reached for ftUnknown too, which FieldTypeOfDeclaration answers for a declaration it
        // does not recognise.
        throw EDatabaseError(SUnknownFieldType.arg(QLatin1String(TypeName(Type))));
    }
}
