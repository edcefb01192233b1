// The calendar day the real-desktop tests run on, whatever today is.
#pragma once

#include "platform/rtl/DateTime.h"

namespace desktop {

// 15.11.2001, 10:00; the clock runs on from there in real time.
TDateTime PinnedNow();

} // namespace desktop
