// A detail band for a second data set, printed per record of its master.
#pragma once

#include "report/RepControllerBand.h"
#include "report/RepCustomController.h"
#include "report/RepSubDetailGroupBands.h"

// A controller band that carries its own data set, header and footer bands and data event, so that
// it can run as a detail loop inside a master's.
class TDataSet;

class TRepSubDetail : public TRepControllerBand
{
public:
    explicit TRepSubDetail(TComponent *AOwner);

    TRepSubDetailGroupBands *Bands() { return &FBands; }
    TDataSet *DataSet() const;
    void SetDataSet(TDataSet *Value);
    TRepCustomBand *HeaderBand() const;
    void SetHeaderBand(TRepCustomBand *Value);
    TRepCustomBand *FooterBand() const;
    void SetFooterBand(TRepCustomBand *Value);
    TRepOnNeedDataEvent &OnNeedData();
    bool PrintBefore() const;
    void SetPrintBefore(bool Value);
    bool PrintIfEmpty() const;
    void SetPrintIfEmpty(bool Value);
    void RegisterBands() override;

private:
    // Lives and dies with the band. It receives the pointer while the band is still being
    // constructed, and only stores it then.
    TRepSubDetailGroupBands FBands{this};
};
