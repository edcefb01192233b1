// The library's start-up services for icons and cursors: the hand and drag cursors, the icon clipboard
// format, and icon handles made from the best image of an icon's own data.
#pragma once

#include "platform/controls/Controls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Clipboard.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// Cursor numbers of the library's own cursors in the screen's cursor table.
constexpr TCursor crHand = 14000;
constexpr TCursor crDragHand = 14001;

// The images of the library cursors (resources of this library) and where their hot spot lies.
struct TLibraryCursor
{
    TCursor Number;
    QString ResourceName;
    TPoint HotSpot;
};
const std::vector<TLibraryCursor> &LibraryCursors();

// Loads the cursor images and enters them in the screen's cursor table, registers the icon clipboard
// format. Start-up calls it once the screen exists; further calls change nothing.
void RegisterLibraryGraphics();
// The icon clipboard format ("Vesta Icon") and the format registry live with the clipboard (Clipboard.h).

// ---- icon handles ----

// An icon as the window system keeps it: a colour image with an AND mask, or only a mask of double height
// (image above, mask below) for a monochrome icon.
struct TIconHandle
{
    std::unique_ptr<TBitmap> Color;
    std::unique_ptr<TBitmap> Mask;
};
using HICON = std::unique_ptr<TIconHandle>;

// The size icons are made at and reported by default.
constexpr Integer SystemIconSize = 32;

// One entry of an icon file's directory.
struct TIconDirEntry
{
    Byte Width = 0;
    Byte Height = 0;
    Byte ColorCount = 0;
    Byte Reserved = 0;
    Word Planes = 0;
    Word BitCount = 0;
    Cardinal BytesInRes = 0;
    Cardinal ImageOffset = 0;
    // The colour count as a 16-bit word of the count byte and the reserved byte after it.
    Word Colors() const { return Word(ColorCount | (Reserved << 8)); }
};

Integer BytesPerScanline(Integer bits);
Integer ColorsOf(Integer bitCount);
// The display's colour count as the image choice compares it: 0 stands for 256 colours or more.
Word DisplayColorCount(Integer bitsPerPixel, Integer planes);
// Index of the image that fits the display best.
Integer ChooseIconImage(const std::vector<TIconDirEntry> &entries, Word displayColors);

// The icon made from the best image of the icon's data, stretched to the system icon size. Raises
// EOutOfResources when the data cannot be turned into an icon.
HICON CreateRealSizeIcon(const TIcon &icon);
// Same from the bytes of an icon file (what an icon saves).
HICON CreateRealSizeIconFromBytes(const QByteArray &data, Word displayColors);
void GetIconSize(const TIconHandle *icon, Integer &width, Integer &height);
// Draws the icon with its mask at (x, y).
void DrawIconHandle(TCanvas *canvas, Integer x, Integer y, const TIconHandle &icon);
