// The expression builder's edit: a long expression breaks into lines instead of scrolling sideways.
#pragma once

#include "platform/controls/StdCtrls.h"

class TWordWrapEdit : public TEdit
{
public:
    explicit TWordWrapEdit(TComponent *AOwner) : TEdit(AOwner) {}

protected:
    void CreateParams(TCreateParams &Params) override;
};
