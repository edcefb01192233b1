// Image lists: equally sized images, each with a mask of its transparent pixels.
#include "platform/graphics/Bitmap.h"

#include "platform/graphics/FontEngine.h"

#include <QImage>
#include <QPainter>

// Holds a row of equally sized cells, each a colour picture plus a black and white mask, and
// paints one cell at a time onto a canvas. Bitmaps arrive as horizontal strips: Add and AddMasked
// prepare a mask and AddEntries cuts strip and mask into cells, while AddIcon and AddEmpty build a
// single entry directly. Picture and mask stay apart in FImages and are joined when Draw runs,
// through Composite or Silhouette. An entry's index is its position in FImages, and edits report
// through Changed once the list is updated.
struct TImageList::Entry
{
    QImage Image; // RGB32
    QImage Mask;  // RGB32: white transparent, black opaque
};

namespace {

// TColor keeps red in the low byte and QRgb keeps it in the third, so the bytes are reordered:
// clRed, 0x0000FF, becomes 0xFFFF0000. Alpha is set to full so that the result compares equal to
// opaque image pixels.
QRgb KeyPixel(TColor color)
{
    const Integer rgb = ColorToRGB(color) & 0xFFFFFF;
    return 0xFF000000u | (QRgb(GetRValue(rgb)) << 16) | (QRgb(GetGValue(rgb)) << 8) | GetBValue(rgb);
}

// The cell at column of a strip, cut or padded to the list's size (padding is transparent).
QImage Cell(const QImage &strip, int column, int width, int height, QRgb fill)
{
    QImage cell(width, height, QImage::Format_RGB32);
    cell.fill(fill);
    QPainter p(&cell);
    p.drawImage(QPoint(0, 0), strip, QRect(column * width, 0, width, height));
    return cell;
}

QImage Composite(const QImage &image, const QImage &mask)
{
    // The conversion gives each pixel full alpha and a separate buffer, so clearing masked pixels
    // leaves the stored entry as it was. The mask must be at least as large as the image, because
    // its rows are read by the image's coordinates.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((m[x] & 0xFFFFFF) != 0)
                line[x] = 0;
    }
    return out;
}

// An image of one colour where the entry is opaque, transparent elsewhere.
QImage Silhouette(const QImage &mask, QRgb color)
{
    // A new QImage has undefined contents; the loop writes every pixel, so no fill is needed.
    QImage out(mask.size(), QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = (m[x] & 0xFFFFFF) != 0 ? 0 : color;
    }
    return out;
}

} // namespace

TImageList::TImageList(TComponent *AOwner) : TImageList(AOwner, 16, 16) {}

// A size of at least 1 keeps the division by FWidth in AddEntries valid.
TImageList::TImageList(TComponent *AOwner, Integer width, Integer height)
    : TComponent(AOwner), FWidth(std::max(1, width)), FHeight(std::max(1, height))
{
}

TImageList::~TImageList() = default;

// Existing entries have the old size and cannot be kept, so a real change empties the list. Asking
// for the current size keeps the images and reports nothing.
void TImageList::SetSize(Integer width, Integer height)
{
    // Clamped before the comparison, so SetSize(0, 16) on a 1 by 16 list counts as no change.
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    FImages.clear();
    Changed();
}

void TImageList::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Returns the index of the first new cell, or -1 when there is no picture. A null mask makes the
// strip's pixels opaque.
Integer TImageList::AddEntries(const TBitmap *image, const QImage *mask)
{
    if (!image || image->Empty())
        return -1;
    const QImage &strip = image->Image();
    // Leftover pixels that do not fill a cell are dropped: a strip 50 wide with cells of 16 gives
    // 3 cells and ignores the last 2 columns. A strip narrower than one cell still gives one.
    const int columns = std::max(1, strip.width() / FWidth);
    const Integer first = Count();
    for (int c = 0; c < columns; ++c) {
        auto entry = std::make_unique<Entry>();
        entry->Image = Cell(strip, c, FWidth, FHeight, 0xFF000000u);
        if (mask) {
            // Filled with white first, so whatever the mask strip does not cover ends up
            // transparent.
            QImage m = Cell(*mask, c, FWidth, FHeight, 0xFFFFFFFFu);
            // Any light mask pixel counts as transparent, as a monochrome mask would have it.
            for (int y = 0; y < m.height(); ++y) {
                // Composite and Silhouette treat any non-black mask pixel as transparent, so greys
                // must be settled here: grey 100 becomes black and stays opaque, grey 200 becomes
                // white.
                auto *line = reinterpret_cast<QRgb *>(m.scanLine(y));
                for (int x = 0; x < m.width(); ++x)
                    line[x] = qGray(line[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
            }
            entry->Mask = m;
        } else {
            entry->Mask = QImage(FWidth, FHeight, QImage::Format_RGB32);
            entry->Mask.fill(0xFF000000u);
            // Cells beyond the strip's height stay transparent.
            if (strip.height() < FHeight) {
                QPainter p(&entry->Mask);
                // With cells 16 high and a strip 12 high, rows 12 to 15 are marked transparent.
                p.fillRect(QRect(0, strip.height(), FWidth, FHeight - strip.height()), Qt::white);
            }
        }
        FImages.push_back(std::move(entry));
    }
    // Reported once for the whole strip, after its last cell is in the list.
    Changed();
    return first;
}

Integer TImageList::Add(const TBitmap *image, const TBitmap *mask)
{
    if (mask && !mask->Empty()) {
        const QImage m = mask->Image();
        return AddEntries(image, &m);
    }
    return AddEntries(image, nullptr);
}

// The mask is made for the whole strip and cut by AddEntries along the same columns as the
// picture. Rows are read as QRgb, so the bitmap's image must have 32 bits per pixel.
Integer TImageList::AddMasked(const TBitmap *image, TColor maskColor)
{
    if (!image || image->Empty())
        return -1;
    const QImage &src = image->Image();
    // For clDefault the key is the strip's bottom left pixel, and it serves all cells: in a 48 by
    // 16 strip that is pixel (0, 15). Alpha is forced to full here and in the loop, so the match
    // depends on colour alone.
    const QRgb key = maskColor == clDefault ? (src.pixel(0, src.height() - 1) | 0xFF000000u) : KeyPixel(maskColor);
    QImage mask(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        auto *m = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            m[x] = (line[x] | 0xFF000000u) == key ? 0xFFFFFFFFu : 0xFF000000u;
    }
    return AddEntries(image, &mask);
}

// The white mask makes the entry draw nothing as a picture, yet it takes up an index that Replace
// can fill later.
Integer TImageList::AddEmpty()
{
    auto entry = std::make_unique<Entry>();
    entry->Image = QImage(FWidth, FHeight, QImage::Format_RGB32);
    entry->Image.fill(0xFF000000u);
    entry->Mask = QImage(FWidth, FHeight, QImage::Format_RGB32);
    entry->Mask.fill(0xFFFFFFFFu);
    FImages.push_back(std::move(entry));
    Changed();
    return Count() - 1;
}

Integer TImageList::AddIcon(const TIcon *icon)
{
    if (!icon || icon->Empty())
        return -1;
    // Without further arguments scaled() stretches to exactly this size and ignores the icon's
    // proportions.
    const QImage scaled = icon->Image().scaled(FWidth, FHeight);
    auto entry = std::make_unique<Entry>();
    entry->Image = QImage(FWidth, FHeight, QImage::Format_RGB32);
    entry->Mask = QImage(FWidth, FHeight, QImage::Format_RGB32);
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) {
            const QRgb p = scaled.pixel(x, y);
            entry->Image.setPixel(x, y, p | 0xFF000000u);
            // The mask knows no partial transparency: alpha 127 becomes transparent, while 128
            // becomes opaque with its colour at full strength.
            entry->Mask.setPixel(x, y, qAlpha(p) < 128 ? 0xFFFFFFFFu : 0xFF000000u);
        }
    FImages.push_back(std::move(entry));
    Changed();
    return Count() - 1;
}

// The new cells are appended and the first is moved into place. With 5 entries, index 2 and a
// strip of three cells, Add returns 5, entry 5 moves to slot 2 and the list is cut back to 5.
void TImageList::Replace(Integer index, const TBitmap *image, const TBitmap *mask)
{
    if (index < 0 || index >= Count() || !image || image->Empty())
        return;
    const Integer added = Add(image, mask);
    if (added < 0)
        return;
    // Keep only the first cell of what was added, in the replaced slot.
    FImages[std::size_t(index)] = std::move(FImages[std::size_t(added)]);
    // added equals the old count, so this removes the emptied slot along with any further cells.
    FImages.resize(std::size_t(added));
    Changed();
}

void TImageList::ReplaceMasked(Integer index, const TBitmap *image, TColor maskColor)
{
    if (index < 0 || index >= Count() || !image || image->Empty())
        return;
    const Integer added = AddMasked(image, maskColor);
    if (added < 0)
        return;
    FImages[std::size_t(index)] = std::move(FImages[std::size_t(added)]);
    FImages.resize(std::size_t(added));
    Changed();
}

// Entries after the deleted one move down, so their indices shrink by one.
void TImageList::Delete(Integer index)
{
    if (index < 0 || index >= Count())
        return;
    FImages.erase(FImages.begin() + index);
    Changed();
}

void TImageList::Clear()
{
    if (FImages.empty())
        return;
    FImages.clear();
    Changed();
}

void TImageList::Draw(TCanvas *canvas, Integer x, Integer y, Integer index, TDrawingStyle style, TImageType type,
                      bool enabled) const
{
    if (!canvas || index < 0 || index >= Count())
        return;
    const Entry &entry = *FImages[std::size_t(index)];
    const TRect dest = Bounds(x, y, FWidth, FHeight);
    const TRect source{0, 0, FWidth, FHeight};
    if (type == itMask) {
        // The mask goes out as stored, black and white; style and enabled have no effect on it.
        canvas->DrawImage(dest, entry.Mask, source);
        return;
    }
    if (!enabled) {
        // The disabled look: the opaque pixels embossed in the button colours.
        canvas->DrawImage(Bounds(x + 1, y + 1, FWidth, FHeight), Silhouette(entry.Mask, KeyPixel(clBtnHighlight)),
                          source);
        // Drawn after the highlight, which lies one pixel lower and to the right, so the highlight
        // shows just where the shadow does not cover it.
        canvas->DrawImage(dest, Silhouette(entry.Mask, KeyPixel(clBtnShadow)), source);
        return;
    }
    // With a background colour, the normal style paints the whole cell, transparent pixels
    // included, as one opaque tile.
    if (style == dsNormal && FBkColor != clNone) {
        QImage filled(FWidth, FHeight, QImage::Format_RGB32);
        filled.fill(KeyPixel(FBkColor));
        QPainter p(&filled);
        p.drawImage(0, 0, Composite(entry.Image, entry.Mask));
        // Painting must be finished before the image is handed to the canvas.
        p.end();
        canvas->DrawImage(dest, filled, source);
        return;
    }
    // Masked pixels have alpha 0 here, so the canvas shows through them.
    canvas->DrawImage(dest, Composite(entry.Image, entry.Mask), source);
}

void TImageList::GetBitmap(Integer index, TBitmap *image) const
{
    if (!image || index < 0 || index >= Count())
        return;
    image->SetSize(0, 0);
    image->SetSize(FWidth, FHeight);
    TCanvas *canvas = image->Canvas();
    // The transparent style leaves masked pixels untouched, so the background must be filled
    // before Draw; it is black when the list has no colour of its own.
    canvas->Brush().SetColor(FBkColor == clNone ? clBlack : FBkColor);
    canvas->FillRect({0, 0, FWidth, FHeight});
    Draw(canvas, 0, 0, index, dsTransparent, itImage, true);
}

void TImageList::GetMask(Integer index, TBitmap *mask) const
{
    if (!mask || index < 0 || index >= Count())
        return;
    mask->SetSize(0, 0);
    mask->SetSize(FWidth, FHeight);
    Draw(mask->Canvas(), 0, 0, index, dsNormal, itMask, true);
}
