// What the data module's rules read from and show in the main booking window. The main window implements it;
// tests give a fake.
#pragma once

#include <QString>

class TDataModuleContext
{
public:
    virtual ~TDataModuleContext() = default;

    // Caption of the currency label lblWhrg.
    virtual QString CurrencyLabelCaption() const = 0;
    // Text of the booking-text edit lcbBuText, and showing a text in it.
    virtual QString BookingText() const = 0;
    virtual void SetBookingText(const QString &Text) = 0;
    // EingabeModus: 0 no input, 1 new booking, 3 change of a booking.
    virtual int InputMode() const = 0;
    // Caption of the balance label lblBestand.
    virtual void SetBalanceCaption(const QString &Caption) = 0;
};
