// The application's title for code below the window layer (the report's "AppName"): the application object
// gives its title through this hook, so that such code needs no window header.
#pragma once

#include <QString>

#include <functional>

// The title, or an empty text while no application object is there.
QString ApplicationTitle();
// Installs where the title comes from; nullptr removes it.
void SetApplicationTitleSource(std::function<QString()> Source);
