/*
 * Keeps one replaceable title callback in a function-local static, so it exists before any static
 * initialiser installs or calls it.
 */
#include "platform/rtl/AppTitle.h"

namespace {

std::function<QString()> &titleSource()
{
    static std::function<QString()> source;
    return source;
}

} // namespace

QString ApplicationTitle()
{
    return titleSource() ? titleSource()() : QString();
}

void SetApplicationTitleSource(std::function<QString()> Source)
{
    titleSource() = std::move(Source);
}
