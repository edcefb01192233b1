// The component that offers the comma-separated export while it lives.
#pragma once

#include "platform/classes/Classes.h"

#include <QChar>

// Each component registers its filter class while it lives; two of a kind register it twice.
class TRepCSVFilter : public TComponent
{
public:
    explicit TRepCSVFilter(TComponent *AOwner);
    ~TRepCSVFilter() override;
    // One separator for every comma-separated export: each new component sets it back to ",".
    QChar Separator() const;
    void SetSeparator(QChar Value);
};

// The program-wide separator the components set.
QChar RepCSVSeparator();
