// The repeat of a held button.
#include "platform/controls/PressRepeat.h"

#include "platform/controls/ExtCtrls.h"

// Repeats an action while a press lasts. Start arms the timer with the long first wait, and each
// Tick shortens the interval and runs FStep if FHolding agrees. A false FHolding skips the step
// but leaves the timer running until Stop is called.
TPressRepeat::TPressRepeat(std::function<bool()> Holding, std::function<void()> Step)
    : FHolding(std::move(Holding)), FStep(std::move(Step))
{
}

TPressRepeat::~TPressRepeat() = default;

void TPressRepeat::Start()
{
    // The timer is made on the first press only.
    if (!FTimer) {
        FTimer = std::make_unique<TTimer>(nullptr);
        FTimer->SetEnabled(false);
        FTimer->OnTimer = [this](TObject *) { Tick(); };
    }
    FTimer->SetEnabled(false);
    FTimer->SetInterval(400);
    FTimer->SetEnabled(true);
}

void TPressRepeat::Stop()
{
    if (FTimer)
        FTimer->SetEnabled(false);
}

bool TPressRepeat::Running() const
{
    return FTimer && FTimer->Enabled();
}

void TPressRepeat::Tick()
{
    FTimer->SetInterval(100);
    if (!FHolding())
        return;
    try {
        FStep();
    } catch (...) {
        // Stopped before the rethrow, so the next tick does not repeat a failing step.
        Stop();
        throw;
    }
}
