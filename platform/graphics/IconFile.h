// The icon file the layer writes: one 32-bit image with its alpha, and the AND mask readers without alpha use.
#pragma once

#include <QByteArray>

class QImage;

// The icon file of Image (an empty array for a null image). An image larger than the format's 256 pixels a side
// is scaled down to fit. Every byte is written from the picture, the padding included, so the same picture
// always gives the same bytes.
QByteArray EncodeIconFile(const QImage &Image);
