// A variable of a report expression environment.
#include "report/engine/RepEvEmbeddedFunction.h"

#include "report/engine/RepEvResult.h"
#include "report/engine/RepExpr.h"
#include "report/engine/RepFiFo.h"

TRepEvEmbeddedFunction::TRepEvEmbeddedFunction(const QString &expression)
    : FEvaluator(std::make_unique<TRepEvaluator>()), FExpression(expression)
{
}

TRepEvEmbeddedFunction::~TRepEvEmbeddedFunction() = default;

TRepEvResult TRepEvEmbeddedFunction::Value(TRepFiFo &)
{
    std::unique_lock<std::recursive_mutex> lock;
    if (FLock)
        lock = std::unique_lock(*FLock);
    if (FEvaluating)
        return RepEvError(QStringLiteral("Recursive calls not allowed"));
    // Cleared also when the evaluation raises, or the variable would answer as recursive from then on.
    struct Evaluating
    {
        bool &flag;
        explicit Evaluating(bool &f) : flag(f) { flag = true; }
        ~Evaluating() { flag = false; }
    } evaluating(FEvaluating);
    return FEvaluator->Value();
}

void TRepEvEmbeddedFunction::Reset()
{
    FEvaluator->Reset();
}
