// The pictures of the chart window's tool-bar buttons (resources/charts, one per button name).
#pragma once

#include <QString>

class TSpeedItem;

// Gives Item the picture named after the button; a name without a picture leaves it as it is.
void SetGrafikGlyph(TSpeedItem *Item, const QString &Name);
