// A variable of a report expression environment: an expression with an evaluator of its own.
#pragma once

#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

#include <QString>

#include <memory>
#include <mutex>

class TRepEvaluator;

// A variable placed into expressions through TRepEvElementWrapper.
class TRepEvEmbeddedFunction : public TRepEvElement
{
public:
    explicit TRepEvEmbeddedFunction(const QString &expression);
    ~TRepEvEmbeddedFunction() override;

    // "Recursive calls not allowed" when the variable reaches itself while it is being evaluated.
    TRepEvResult Value(TRepFiFo &fifo) override;
    void Reset() override;

    TRepEvaluator &Evaluator() { return *FEvaluator; }
    const QString &Expression() const { return FExpression; }
    // A variable shared between threads evaluates under its environment's lock.
    void SetLock(std::recursive_mutex *Lock) { FLock = Lock; }

private:
    std::unique_ptr<TRepEvaluator> FEvaluator;
    QString FExpression;
    bool FEvaluating = false;
    std::recursive_mutex *FLock = nullptr;
};
