// The arithmetic of the data module's before-post and before-delete rules.
#include "app/core/DataModuleArithmetic.h"

#include "platform/rtl/Rounding.h"

namespace {

// The old raw value plus the amounts scaled to 1/10000, in extended precision, rounded once (halves to even).
Currency Advance(Currency balance, Currency old, Extended in, Extended out)
{
    // All terms are raw values in 1/10000, and rounding happens once at the end, so conversion
    // errors do not add up. In a DM month a receipt of 30,00 reaches the EUR balance as
    // 15,33875..., which is stored as 15,3388.
    const Extended raw = Extended(balance.Raw()) - Extended(old.Raw()) + in * 10000.0L - out * 10000.0L;
    return Currency::FromRaw(Round(raw));
}

} // namespace

Currency QuestionBalance(const QString &CurrencyText, Currency KasseDM, Currency KasseEU)
{
    return CurrencyText == u"EUR" ? KasseEU : KasseDM;
}

bool PostGoesNegative(Currency Balance, const TBookingAmounts &Amounts, Currency Old)
{
    // Balance still contains the booking's former net amount, so Old is taken out before the new
    // amounts count. With 50,00 in hand, a former 20,00 and a new payment of 40,00 the result is
    // -10,00, which is negative; exactly 0,00 is not.
    return Balance + Currency(Amounts.In) - Currency(Amounts.Out) - Old < Currency();
}

bool DeleteGoesNegative(Currency Balance, const TBookingAmounts &Amounts)
{
    return Balance - Currency(Amounts.In) + Currency(Amounts.Out) < Currency();
}

std::optional<TRunningBalances> AdvanceBalances(const TRunningBalances &Balances, const TRunningBalances &Old,
                                                const QString &MonthCurrency, const TBookingAmounts &Amounts)
{
    const auto [in, out] = Amounts;
    if (MonthCurrency == u"DM")
        return TRunningBalances{Advance(Balances.DM, Old.DM, in, out),
                                Advance(Balances.EU, Old.EU, in * KurseEuroJeDM, out * KurseEuroJeDM)};
    if (MonthCurrency == u"EUR")
        return TRunningBalances{Advance(Balances.DM, Old.DM, in * KurseDMJeEuro, out * KurseDMJeEuro),
                                Advance(Balances.EU, Old.EU, in, out)};
    return std::nullopt;
}

std::optional<Extended> ContainedVat(Extended Rate, const TBookingAmounts &Amounts)
{
    // The receipt wins when both amounts are set. The rate is taken out of the gross amount:
    // 119,00 at 19 per cent gives 19 * (119 / 119) = 19,00.
    if (Amounts.In != 0)
        return Rate * (Amounts.In / (Rate + 100));
    if (Amounts.Out != 0)
        return Rate * (Amounts.Out / (Rate + 100));
    return std::nullopt;
}
