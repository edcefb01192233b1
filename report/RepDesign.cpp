// The data sets a designer offers for expressions.
#include "report/RepDesign.h"

#include "platform/controls/Forms.h"
#include "platform/db/DataSet.h"

namespace {

void AddDataSets(TComponent *Owner, TStringList &List, bool Deep)
{
    for (Integer i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent *component = Owner->Components(i);
        auto *dataSet = dynamic_cast<TDataSet *>(component);
        // A form that is also the owner would bring its data sets twice.
        if (dataSet != nullptr && List.IndexOfObject(dataSet) < 0)
            List.AddObject(dataSet->Name(), dataSet);
        else if (dataSet == nullptr && Deep && dynamic_cast<TWinControl *>(component) != nullptr)
            AddDataSets(component, List, true);
    }
}

} // namespace

std::unique_ptr<TStringList> DataSetList(TComponent *Owner, bool AllForms)
{
    auto list = std::make_unique<TStringList>();
    if (Owner != nullptr)
        AddDataSets(Owner, *list, true);
    if (AllForms)
        for (Integer i = 0; i < Screen->FormCount(); ++i)
            AddDataSets(Screen->Forms(i), *list, false);
    return list;
}
