// A compile error placed into a report expression: it evaluates to an error value with its message.
#pragma once

#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

#include <QString>

class TRepEvElementError : public TRepEvElement
{
public:
    explicit TRepEvElementError(const QString &message) : ErrorMessage(message) {}
    TRepEvResult Value(TRepFiFo &) override { return RepEvError(ErrorMessage); }

    QString ErrorMessage;
};
