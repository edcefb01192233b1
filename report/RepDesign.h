// What the report library offers its design tools: the data sets a report's expressions may name.
#pragma once

#include "platform/classes/Lists.h"

#include <memory>

class TComponent;

// The data sets among Owner's components and, recursively, those of its windowed controls' components, each
// with its name as the text and itself as the object; with AllForms also the data sets that every form of the
// screen owns directly. A data set is listed once.
std::unique_ptr<TStringList> DataSetList(TComponent *Owner, bool AllForms);
