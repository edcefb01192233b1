/*
 * Checks one halfway case: Round(2.5) must give 2, not 3.
 */
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

TEST(Rounding, Placeholder) { EXPECT_EQ(Round(2.5), 2); }
