// The end marker of a function call's arguments in a compiled report expression.
#pragma once

#include "report/engine/RepEvElement.h"

// Closes the argument list of a function call.
class TRepEvElementArgumentEnd : public TRepEvElement
{
};
