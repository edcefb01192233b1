// The date and number steps an axis labels by: the 1-2-5 sequence, the table of date steps and the calendar.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Types.h"

// The 25 date steps in days; index 25 stands for no step of the table.
constexpr Integer DateTimeStepCount = 25;
double DateTimeStep(Integer Index);
// The 1-2-5 sequence: 1 -> 2 -> 5 -> 10; only for Step > 0.
double NextRoundStep(double Step);
double NextDateStep(double Step);
Integer DateStepIndex(double Step);
// Whole days of the calendar from the half month (18) to the year (24); other indices keep the date.
TDateTime TruncDateToStep(Integer StepIndex, TDateTime Value);
// One calendar step up or down from Value for the steps from the half month (18) to the year (24): to the 1st
// or the 15th, by whole months to the 1st, or by a year.
TDateTime StepCalendar(bool Up, TDateTime Value, Integer StepIndex);
