// The repeat of a held button: one step after 400 ms, then one every 100 ms while the press lasts.
#pragma once

#include <functional>
#include <memory>

class TTimer;

class TPressRepeat
{
public:
    // Holding tells whether the press still lasts; Step is the repeated action. An error raised by Step
    // stops the repeat and goes on to the timer's caller.
    TPressRepeat(std::function<bool()> Holding, std::function<void()> Step);
    ~TPressRepeat();
    TPressRepeat(const TPressRepeat &) = delete;
    TPressRepeat &operator=(const TPressRepeat &) = delete;

    // (Re)starts the wait for the first repeat.
    void Start();
    void Stop();
    bool Running() const;

private:
    void Tick();

    std::function<bool()> FHolding;
    std::function<void()> FStep;
    std::unique_ptr<TTimer> FTimer;
};
