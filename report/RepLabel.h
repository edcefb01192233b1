// The fixed text of a report design.
#pragma once

#include "report/RepCustomLabel.h"

class TRepLabel : public TRepCustomLabel
{
public:
    explicit TRepLabel(TComponent *AOwner) : TRepCustomLabel(AOwner) {}
    TRepPrintableEditorClass EditorClass() const override;
};
