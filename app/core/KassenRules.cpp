// The window-free rules of the booking cycle.
#include "app/core/KassenRules.h"

#include "app/core/DataModule.h"
#include "app/core/DataModuleArithmetic.h"
#include "app/core/KasseBounds.h"
#include "app/core/KasseGlobal.h"

#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

QString MonthFilter(int month, int year)
{
    return Format(QStringLiteral("KS_Monat=%d and KS_Jahr=%d"), {month, year});
}

void ShowAll(TTable &table)
{
    table.Close();
    table.SetFiltered(false);
    table.SetFilter(QString());
    table.Open();
}

// Records of the journal whose amounts and balances are read at a time.
constexpr int kJournalBlock = 1024;

// An amount as its money field reads it; one the money type cannot hold is told by its field, naming the booking,
// which is looked up only then.
Currency StoredMoney(TTable &journal, TField *field, const QVariant &value, int row)
{
    Currency amount;
    if (Currency::TryFrom(Extended(value.toDouble()), amount))
        return amount;
    journal.SetRecNo(row + 1);
    return field->MoneyOf(value, journal.CurrentRecordName());
}

// Whether Balance lies beyond the bound and further out than Before, the balance the book had at the same place.
bool LeavesBound(Currency balance, Currency before)
{
    if (BestandImRahmen(balance))
        return false;
    return BestandImRahmen(before) || std::fabs(balance.ToExtended()) > std::fabs(before.ToExtended());
}

// The balance of Now that leaves the bound against Was, DM before EUR, dated Date.
std::optional<TBalanceBeyond> Beyond(const TJournalBalances &now, const TJournalBalances &was, TDateTime date)
{
    if (LeavesBound(now.DM, was.DM))
        return TBalanceBeyond{QStringLiteral("DM"), date, now.DM};
    if (LeavesBound(now.EU, was.EU))
        return TBalanceBeyond{QStringLiteral("EUR"), date, now.EU};
    return std::nullopt;
}

} // namespace

void ShowMonth(TTable &Table, int Month, int Year)
{
    Table.Close();
    Table.SetFilter(MonthFilter(Month, Year));
    Table.SetFiltered(true);
    Table.Open();
}

TJournalBalances AdvanceJournal(const TJournalBalances &Sums, const QString &Whrg, Currency In, Currency Out)
{
    TJournalBalances next = Sums;
    next.B = Sums.B + In - Out;
    if (const auto running = AdvanceBalances({Sums.DM, Sums.EU}, {}, Whrg, {In.ToExtended(), Out.ToExtended()})) {
        next.DM = running->DM;
        next.EU = running->EU;
    }
    return next;
}

void CommitAfterFailedWrite(TDatabase &Database)
{
    if (!Database.InTransaction())
        return;
    try {
        Database.Commit();
    } catch (const Exception &) {
        Database.Rollback();
    }
}

TRecalcResult RecalcJournal(TTable &Journal, TDatabase &Database)
{
    TRecalcResult result;
    Journal.DisableControls();
    try {
        // An open journal takes the rows written since through this connection as it moves to its first
        // booking: reopening it would read the table's structure and every row id again for nothing.
        Journal.Cancel();
        Journal.Open();
        Journal.First();
        TField *eingang = Journal.FieldByName(QStringLiteral("KS_Eingang"));
        TField *ausgang = Journal.FieldByName(QStringLiteral("KS_Ausgang"));
        TField *whrg = Journal.FieldByName(QStringLiteral("KS_Whrg"));
        TField *bestand = Journal.FieldByName(QStringLiteral("KS_Bestand"));
        TField *dmBestand = Journal.FieldByName(QStringLiteral("KS_DMBestand"));
        TField *euBestand = Journal.FieldByName(QStringLiteral("KS_EUBestand"));
        const std::vector<TField *> read{eingang, ausgang, whrg, bestand, dmBestand, euBestand};
        // The amounts as the money fields read them; one the money type cannot hold is told by its field, naming
        // the booking, which is looked up only then. A balance is compared as it is stored: one that is not on
        // four decimals (the opening balance's converted amount) is rewritten even though it would read right,
        // and one not written yet differs from every sum, 0 included.
        auto money = [&](TField *field, const QVariant &value, int row) {
            return StoredMoney(Journal, field, value, row);
        };
        auto differs = [&](const QVariant &stored, Currency value) {
            return stored.isNull() || stored.toDouble() != value.ToDouble();
        };
        TJournalBalances sums;
        std::vector<QVariant> values;
        const int count = Journal.RecordCount();
        // Most runs write nothing: the walk reads the few fields it compares, block by block, and moves the
        // cursor only to a booking it rewrites.
        InOneTransaction(Journal, Database, [&] {
            for (int first = 0; first < count; first += kJournalBlock) {
                const int rows = std::min(kJournalBlock, count - first);
                Journal.ReadFieldValues(first, rows, read, values);
                for (int k = 0; k < rows; ++k) {
                    const QVariant *stored = &values[size_t(k) * read.size()];
                    const QString currency = stored[2].toString();
                    sums = AdvanceJournal(sums, currency, money(eingang, stored[0], first + k),
                                          money(ausgang, stored[1], first + k));
                    const bool dm = currency == u"DM";
                    const bool eur = currency == u"EUR";
                    const bool rewrite = ((dm || eur) && differs(stored[3], dm ? sums.DM : sums.EU)) ||
                                         differs(stored[4], sums.DM) || differs(stored[5], sums.EU);
                    if (!rewrite)
                        continue;
                    Journal.SetRecNo(first + k + 1);
                    Journal.Edit();
                    if (dm || eur)
                        bestand->SetAsCurrency(dm ? sums.DM : sums.EU);
                    dmBestand->SetAsCurrency(sums.DM);
                    euBestand->SetAsCurrency(sums.EU);
                    Journal.Post();
                    ++result.Rewritten;
                }
            }
        });
        // The walk ends on the last booking.
        Journal.Last();
        result.Balances = sums;
    } catch (...) {
        Journal.EnableControls();
        throw;
    }
    Journal.EnableControls();
    return result;
}

std::optional<TBalanceBeyond> BalanceBeyondBounds(TTable &Journal, const TPendingBooking &Booking)
{
    if (!Journal.Active())
        Journal.Open();
    else if (Journal.State() == dsBrowse)
        // Takes the rows another component wrote since, staying on its record.
        Journal.MoveBy(0);
    TField *lfdNr = Journal.FieldByName(QStringLiteral("KS_LfdNr"));
    TField *datum = Journal.FieldByName(QStringLiteral("KS_Datum"));
    TField *eingang = Journal.FieldByName(QStringLiteral("KS_Eingang"));
    TField *ausgang = Journal.FieldByName(QStringLiteral("KS_Ausgang"));
    TField *whrg = Journal.FieldByName(QStringLiteral("KS_Whrg"));
    const std::vector<TField *> read{lfdNr, datum, eingang, ausgang, whrg};

    // Was: the balances of the journal as it stands; Now: with the booking in its place. They part at the first
    // place the booking changes, and only from there on is a balance checked.
    TJournalBalances was;
    TJournalBalances now;
    bool changed = false;
    bool placed = Booking.Action == TPendingAction::Delete;
    std::optional<TBalanceBeyond> found;
    auto place = [&] {
        now = AdvanceJournal(now, Booking.Whrg, Booking.In, Booking.Out);
        changed = placed = true;
        found = Beyond(now, was, Booking.Datum);
    };
    // Index order: date, then number; a new booking gets a number above every one there is.
    auto comesBefore = [&](TDateTime date, Int64 number) {
        return Booking.Datum < date || (Booking.Datum == date && Booking.LfdNr != 0 && Booking.LfdNr < number);
    };

    std::vector<QVariant> values;
    const int count = Journal.RecordCount();
    for (int first = 0; first < count && !found; first += kJournalBlock) {
        const int rows = std::min(kJournalBlock, count - first);
        Journal.ReadFieldValues(first, rows, read, values);
        for (int k = 0; k < rows && !found; ++k) {
            const QVariant *stored = &values[size_t(k) * read.size()];
            const Int64 number = stored[0].toLongLong();
            const TDateTime date = stored[1].toDouble();
            if (!placed && comesBefore(date, number)) {
                place();
                if (found)
                    break;
            }
            const QString currency = stored[4].toString();
            const Currency in = StoredMoney(Journal, eingang, stored[2], first + k);
            const Currency out = StoredMoney(Journal, ausgang, stored[3], first + k);
            was = AdvanceJournal(was, currency, in, out);
            if (Booking.LfdNr != 0 && number == Booking.LfdNr) {
                // The booking leaves its old place.
                changed = true;
                continue;
            }
            if (!changed) {
                now = was;
                continue;
            }
            now = AdvanceJournal(now, currency, in, out);
            found = Beyond(now, was, date);
        }
    }
    if (!found && !placed)
        place();
    return found;
}

int FirstSheetOfOpenMonth(int LastSheet, int Count)
{
    return LastSheet - (std::max(Count, 1) - 1) / BuchungenJeBlatt;
}

void TakeMonthState(TDataSet &MonthView)
{
    BuchAnzahl = MonthView.RecordCount();
    if (BuchAnzahl > 0) {
        MonFlag = MonthView.FieldByName(QStringLiteral("KS_MonFlag"))->AsBoolean();
        const int sheet = MonthView.FieldByName(QStringLiteral("KS_BlattNr"))->AsInteger();
        if (MonFlag)
            AktBlattNr = sheet;
        else
            ErstesBlatt = FirstSheetOfOpenMonth(sheet, BuchAnzahl);
        AktWaehrung = MonthView.FieldByName(QStringLiteral("KS_Whrg"))->AsString();
    } else {
        AktWaehrung.clear();
    }
}

int NewBookingSheet(bool MonthClosed, int N, int FirstSheet, int CurrentSheet)
{
    if (!MonthClosed)
        return FirstSheet + N / BuchungenJeBlatt;
    return N == 0 ? 0 : CurrentSheet;
}

bool DayTextInMonth(const QString &DayText, int DaysInMonth)
{
    const QString day = DayText.trimmed();
    if (day.isEmpty() || day == u"0")
        return false;
    bool number = false;
    const int value = day.toInt(&number);
    // A text that is no day at all is left to the date conversion, which names it.
    return !number || value <= DaysInMonth;
}

TAmountCheck CheckAmounts(Currency In, Currency Out)
{
    if (In == Currency() && Out == Currency())
        return TAmountCheck::NoAmount;
    if (In != Currency() && Out != Currency())
        return TAmountCheck::BothAmounts;
    return TAmountCheck::Ok;
}

bool IsValidNumericKey(const QString &Text, QChar Key, bool Amount, int SelStart, int SelLength)
{
    const ushort code = Key.unicode();
    if (Key.isDigit() && code < 128)
        return true;
    if (!Amount)
        return code < 31;
    if (code < 32)
        return true;
    if (Key != FormatSettings.DecimalSeparator)
        return false;
    const int start = std::clamp(SelStart, 0, int(Text.size()));
    const QString rest = Text.left(start) + Text.mid(start + std::max(SelLength, 0));
    return !rest.contains(FormatSettings.DecimalSeparator);
}

bool FindBookingText(TDataSet &Texts, const QString &Text)
{
    if (Text.isEmpty() || Texts.IsEmpty())
        return false;
    return Texts.Locate(QStringLiteral("BT_Text"), BookingTextKey(Text), 0);
}

TNewMonthState OpenNewMonth(TTable &Table, TDatabase &Database, int Year, int Month)
{
    ShowAll(Table);
    Table.Last();
    const int lastYear = Table.FieldByName(QStringLiteral("KS_Jahr"))->AsInteger();
    const int lastMonth = Table.FieldByName(QStringLiteral("KS_Monat"))->AsInteger();
    Table.Close();

    TNewMonthState state{false, ErstesBlatt};
    if (Year < lastYear || (Year == lastYear && Month < lastMonth)) {
        state = {true, 0};
        return state;
    }

    ShowMonth(Table, lastMonth, lastYear);
    TField *sheet = Table.FieldByName(QStringLiteral("KS_BlattNr"));
    int minSheet = 0;
    if (!Table.IsEmpty()) {
        Table.First();
        minSheet = sheet->AsInteger();
        for (; !Table.Eof(); Table.Next())
            minSheet = std::min(minSheet, sheet->AsInteger());
    }
    int lastSheet = 0;
    TField *flag = Table.FieldByName(QStringLiteral("KS_MonFlag"));
    try {
        WriteEach(Table, Database, [&](int k) {
            Table.Edit();
            flag->SetAsBoolean(true);
            lastSheet = minSheet + k / BuchungenJeBlatt;
            sheet->SetAsInteger(lastSheet);
            Table.Post();
        });
    } catch (...) {
        Table.Close();
        throw;
    }
    if (lastSheet > 0)
        state.FirstSheet = lastSheet + 1;
    if (Year > lastYear)
        state.FirstSheet = 1;
    Table.Close();
    return state;
}

void ReopenLastMonth(TTable &Table, TDatabase &Database, int DeletedSheet)
{
    ShowAll(Table);
    Table.Last();
    const int year = Table.FieldByName(QStringLiteral("KS_Jahr"))->AsInteger();
    const int month = Table.FieldByName(QStringLiteral("KS_Monat"))->AsInteger();
    Table.Close();
    ShowMonth(Table, month, year);
    TField *sheet = Table.FieldByName(QStringLiteral("KS_BlattNr"));
    TField *flag = Table.FieldByName(QStringLiteral("KS_MonFlag"));
    try {
        WriteEach(Table, Database, [&](int) {
            Table.Edit();
            if (sheet->AsInteger() == 0)
                sheet->SetAsInteger(DeletedSheet);
            flag->SetAsBoolean(false);
            Table.Post();
        });
    } catch (...) {
        Table.Close();
        throw;
    }
    Table.Close();
}
