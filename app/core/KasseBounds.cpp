// The bounds of a booking's values and their messages.
#include "app/core/KasseBounds.h"

#include "app/core/KassenRules.h"

#include "platform/rtl/SysUtils.h"

bool BetragImRahmen(Currency Amount)
{
    // Both ends belong to the range: 0,00 passes and so does MaxBetrag itself, while any negative
    // amount fails.
    return Amount >= Currency() && Amount <= MaxBetrag;
}

bool BestandImRahmen(Currency Balance)
{
    return Balance >= -MaxBestand && Balance <= MaxBestand;
}

QString MaxBetragText()
{
    // The pattern gives digit grouping and two decimals, the same as for the balances in the
    // messages, so a bound and the figure it is compared with read alike.
    return FormatFloat(QStringLiteral("#,##0.00"), MaxBetrag.ToExtended());
}

QString MaxBestandText()
{
    return FormatFloat(QStringLiteral("#,##0.00"), MaxBestand.ToExtended());
}

std::optional<QString> BestandAusserhalb(const TJournalBalances &Sums)
{
    // When both balances are out of range the answer is "DM". Callers use the text both in the
    // message and to pick the balance to show.
    if (!BestandImRahmen(Sums.DM))
        return QStringLiteral("DM");
    if (!BestandImRahmen(Sums.EU))
        return QStringLiteral("EUR");
    return std::nullopt;
}

QString BetragZuGrossMeldung(const QString &FieldCaption)
{
    return QStringLiteral("Der Betrag im Feld „%1“ ist zu groß!\r\rErlaubt sind Beträge bis %2.")
        .arg(FieldCaption, MaxBetragText());
}

QString BestandZuGrossMeldung(const QString &Whrg, TDateTime Date, Currency Balance)
{
    // %4 stands twice and is filled both times from one argument: the bound is symmetric, so its
    // text serves for the lower and the upper end.
    return QStringLiteral("Mit dieser Buchung würde der Bestand in %1 am %2 %3 betragen.\r\rErlaubt ist ein Bestand "
                          "von -%4 bis %4. Die Buchung wird nicht gespeichert.")
        .arg(Whrg, FormatDateTime(QStringLiteral("dd.mm.yyyy"), Date),
             FormatFloat(QStringLiteral("#,##0.00"), Balance.ToExtended()), MaxBestandText());
}

QString BetragNegativMeldung(const QString &FieldCaption)
{
    return QStringLiteral("Der Betrag im Feld „%1“ darf nicht negativ sein.").arg(FieldCaption);
}

QString BestandZuGrossLoeschenMeldung(const QString &Whrg, TDateTime Date, Currency Balance)
{
    // Same arguments as BestandZuGrossMeldung, but worded for a balance that arises because the
    // booking is gone.
    return QStringLiteral("Ohne diese Buchung würde der Bestand in %1 am %2 %3 betragen.\r\rErlaubt ist ein Bestand "
                          "von -%4 bis %4. Die Buchung wird nicht gelöscht.")
        .arg(Whrg, FormatDateTime(QStringLiteral("dd.mm.yyyy"), Date),
             FormatFloat(QStringLiteral("#,##0.00"), Balance.ToExtended()), MaxBestandText());
}
