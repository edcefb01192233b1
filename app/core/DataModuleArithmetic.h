// The arithmetic of the data module's before-post and before-delete rules, without data sets or windows: which
// balance the negative-balance questions test and whether it would fall below zero, the running DM and EUR
// balances, and the VAT contained in a gross amount. The rules read the fields and hand the amounts in.
#pragma once

#include "platform/rtl/Currency.h"

#include <QString>

#include <optional>

// DM per EUR, and its reciprocal as the program writes it.
inline constexpr Extended KurseDMJeEuro = 1.95583L;
inline constexpr Extended KurseEuroJeDM = 0.5112918811962185L;

// The amounts of one booking as its fields hold them.
struct TBookingAmounts
{
    Extended In = 0;  // KS_Eingang
    Extended Out = 0; // KS_Ausgang
};

// The balance a negative-balance question tests: the EUR one when the currency text is exactly "EUR".
Currency QuestionBalance(const QString &CurrencyText, Currency KasseDM, Currency KasseEU);

// Whether saving the booking takes Balance + In - Out - Old below zero. Compared in Currency, the amounts taken
// to the nearest 1/10000 first: in binary floating point 0,10 - 0,10 can come out a hair below zero.
bool PostGoesNegative(Currency Balance, const TBookingAmounts &Amounts, Currency Old);
// Whether deleting the booking takes Balance - In + Out below zero, compared the same way.
bool DeleteGoesNegative(Currency Balance, const TBookingAmounts &Amounts);

struct TRunningBalances
{
    Currency DM;
    Currency EU;
    friend bool operator==(const TRunningBalances &, const TRunningBalances &) = default;
};

// The running balances after a booking of the month's currency ("DM" or "EUR"), its old net amount Old taken
// back. Each is computed in extended precision from the old raw value and the amounts scaled to 1/10000 and
// rounded once. Any other currency gives nothing: the balances stay as they are.
std::optional<TRunningBalances> AdvanceBalances(const TRunningBalances &Balances, const TRunningBalances &Old,
                                                const QString &MonthCurrency, const TBookingAmounts &Amounts);

// The VAT contained in the gross amount at Rate per cent, of the receipt or else of the payment, unrounded;
// nothing when both amounts are 0.
std::optional<Extended> ContainedVat(Extended Rate, const TBookingAmounts &Amounts);
