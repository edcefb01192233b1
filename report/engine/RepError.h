// The report library's own exception: its messages are the library's English texts.
#pragma once

#include "platform/rtl/Exceptions.h"

KB_DECLARE_EXCEPTION(ERepError, Exception)
