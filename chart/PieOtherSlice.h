// The pie's "other" slice, which small slices are merged into.
#pragma once

#include "platform/classes/Classes.h"

#include <QString>

// Keeps a pie's rule for merging small slices: the style selects a percent or a value test, and
// one number serves as the limit for either.
class TPieSeries;

enum TPieOtherStyle { poNone, poBelowPercent, poBelowValue };

class TPieOtherSlice : public TPersistent
{
public:
    explicit TPieOtherSlice(TPieSeries *Owner) : FOwner(Owner) {}
    void Assign(TPersistent *Source) override;
    TPieOtherStyle Style() const { return FStyle; }
    void SetStyle(TPieOtherStyle Value);
    const QString &Text() const { return FText; }
    void SetText(const QString &Value);
    double Value() const { return FValue; }
    void SetValue(double Value);

private:
    TPieOtherStyle FStyle = poNone;
    QString FText = QStringLiteral("Other");
    double FValue = 0;
    // Not owned, and set only by the constructor here, so the pie must outlive this object.
    TPieSeries *FOwner;
};
