// The record controller that walks a data set: detail, header and footer bands and the query's parameters.
#pragma once

#include "report/RepCustomController.h"

// Ties a data set to the detail, header and footer bands of its records and overrides the base
// controller's run steps. The links are plain pointers to components, and Notification is
// overridden to hear of their removal.
class TDataSet;
class TRepCustomBand;

class TRepController : public TRepCustomController
{
public:
    explicit TRepController(TComponent *OwnerComponent) : TRepCustomController(OwnerComponent) {}
    ~TRepController() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    TRepCustomBand *DetailBand() const { return FDetailBand; }
    void SetDetailBand(TRepCustomBand *Value);
    TRepCustomBand *FooterBand() const { return FFooterBand; }
    void SetFooterBand(TRepCustomBand *Value);
    TRepCustomBand *HeaderBand() const { return FHeaderBand; }
    void SetHeaderBand(TRepCustomBand *Value);
    Integer DetailNumber() const { return FDetailNumber; }
    bool ParamsFromVariables() const { return FParamsFromVariables; }

    // Empty until assigned, and calling an empty std::function throws, so test it before a call.
    // The handler answers through its MoreData reference.
    TRepOnNeedDataEvent OnNeedData;

    void Execute() override;
    void Prepare() override;
    void PrintEmpty() override;
    void RegisterBands() override;
    void RegisterDataSet() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    // The data set and band fields have derived pointer types that cannot bind to TComponent *&,
    // so a caller needs a TComponent * variable for them.
    void Refer(TComponent *&Field, TComponent *Value);
    void CopyVariablesToParams();
    bool HasData() const;

    TDataSet *FDataSet = nullptr;
    TRepCustomBand *FDetailBand = nullptr;
    TRepCustomBand *FFooterBand = nullptr;
    TRepCustomBand *FHeaderBand = nullptr;
    Integer FDetailNumber = 0;
    bool FParamsFromVariables = false;
};
