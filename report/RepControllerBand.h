// A band with a record controller of its own, run under a master.
#pragma once

#include "report/RepCustomBand.h"

#include <memory>

class TRepController;

// A band that drives records of its own.
class TRepControllerBand : public TRepCustomBand
{
public:
    explicit TRepControllerBand(TComponent *AOwner);
    ~TRepControllerBand() override;

    TRepController *Controller() const { return FController.get(); }
    TComponent *Master() const { return FMaster; }
    // A report, a controller or a controller band; refuses a chain that leads back to this band.
    virtual void SetMaster(TComponent *Value);
    virtual void RegisterBands();
    void SetParent(TWinControl *AParent) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TRepController> FController;
    TComponent *FMaster = nullptr;
};
