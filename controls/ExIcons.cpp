// Library cursors, the icon clipboard format and icon handles from icon data.
#include "controls/ExIcons.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/graphics/Dib.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// Turns icon data into icon handles, draws them pixel by pixel, and sets up the library's cursors
// and clipboard format. CreateRealSizeIcon saves the icon to bytes; a recognised header leads
// through the directory, ChooseIconImage and ReadIconImage, which stretches the image to 32 by 32,
// while other data goes to CopyOfIcon and keeps the icon's own size. A handle without a colour
// bitmap is monochrome, and GetIconSize and DrawIconHandle rely on that to find its image in the
// upper half of the mask. Data that breaks off early raises EOutOfResources with this message.
const QString OutOfResources = QStringLiteral("Systemressourcen erschöpft.");

// Reads little-endian values and refuses to run past the end of the data.
class TIconReader
{
public:
    // Keeps a reference and no copy, so the byte array must outlive the reader.
    explicit TIconReader(const QByteArray &data) : FData(data) {}
    qsizetype Position() const { return FPos; }
    void Seek(qsizetype pos)
    {
        // The end of the data is still a valid position; it is the next read from there that
        // throws.
        if (pos < 0 || pos > FData.size())
            throw EOutOfResources(OutOfResources);
        FPos = pos;
    }
    Byte ReadByte()
    {
        Need(1);
        return Byte(FData.at(FPos++));
    }
    Word ReadWord()
    {
        // The low byte is read in a statement of its own because the operands of | have no fixed
        // order of evaluation. The bytes 34 12 (hex) give 1234 hex.
        const Word low = ReadByte();
        return Word(low | (Word(ReadByte()) << 8));
    }
    Cardinal ReadDWord()
    {
        const Cardinal low = ReadWord();
        return low | (Cardinal(ReadWord()) << 16);
    }
    Integer ReadLong() { return Integer(ReadDWord()); }
    void Take(qsizetype count)
    {
        Need(count);
        FPos += count;
    }
    // The bytes from the current position to the end.
    QByteArrayView Rest() const { return QByteArrayView(FData).sliced(FPos); }

private:
    void Need(qsizetype count) const
    {
        // Compares with what is left instead of adding count to FPos, so a huge count cannot
        // overflow. FPos stays between 0 and the size, so the difference is never negative.
        if (count < 0 || FData.size() - FPos < count)
            throw EOutOfResources(OutOfResources);
    }
    const QByteArray &FData;
    qsizetype FPos = 0;
};

// The bitmap stretched to the system icon size.
std::unique_ptr<TBitmap> CreateStretchedBitmap(TBitmap &bitmap, Integer size, Integer height)
{
    auto result = std::make_unique<TBitmap>(size, height);
    // COLORONCOLOR drops or repeats pixels without blending them, so a stretched mask keeps its
    // two colours.
    result->Canvas()->SetStretchBltMode(COLORONCOLOR);
    result->Canvas()->StretchDraw(Rect(0, 0, size, height), &bitmap);
    return result;
}

HICON StandardApplicationIcon()
{
    auto icon = std::make_unique<TIconHandle>();
    icon->Color = std::make_unique<TBitmap>(SystemIconSize, SystemIconSize);
    icon->Mask = std::make_unique<TBitmap>(SystemIconSize, SystemIconSize);
    TCanvas *color = icon->Color->Canvas();
    TCanvas *mask = icon->Mask->Canvas();
    // White mask pixels are see-through and black ones opaque, as DrawIconHandle reads them, so
    // only the inner rectangle of the picture shows.
    mask->Brush().SetColor(clWhite);
    mask->FillRect(Rect(0, 0, SystemIconSize, SystemIconSize));
    mask->Brush().SetColor(clBlack);
    mask->FillRect(Rect(2, 4, 30, 28));
    color->Brush().SetColor(clBlack);
    color->FillRect(Rect(0, 0, SystemIconSize, SystemIconSize));
    color->Brush().SetColor(clWhite);
    color->FillRect(Rect(2, 4, 30, 28));
    color->Brush().SetColor(clNavy);
    color->FillRect(Rect(2, 4, 30, 9));
    color->Brush().SetColor(clBlack);
    color->FrameRect(Rect(2, 4, 30, 28));
    return icon;
}

// The icon as it is, split into colour and mask by drawing it on black and on white.
HICON CopyOfIcon(const TIcon &source)
{
    // An icon without a size still gets bitmaps of one pixel.
    const Integer width = std::max(1, source.Width());
    const Integer height = std::max(1, source.Height());
    auto icon = std::make_unique<TIconHandle>();
    icon->Color = std::make_unique<TBitmap>(width, height);
    icon->Mask = std::make_unique<TBitmap>(width, height);
    TBitmap onWhite(width, height);
    TCanvas *black = icon->Color->Canvas();
    black->Brush().SetColor(clBlack);
    black->FillRect(Rect(0, 0, width, height));
    black->Draw(0, 0, &source);
    onWhite.Canvas()->Brush().SetColor(clWhite);
    onWhite.Canvas()->FillRect(Rect(0, 0, width, height));
    onWhite.Canvas()->Draw(0, 0, &source);
    TCanvas *mask = icon->Mask->Canvas();
    for (Integer y = 0; y < height; ++y)
        for (Integer x = 0; x < width; ++x) {
            // A pixel the icon leaves unpainted shows both backgrounds: black in the first
            // drawing, white in the second. A black pixel of the icon is black in both, so it
            // stays opaque.
            const bool transparent =
                black->Pixel(x, y) == clBlack && (onWhite.Canvas()->Pixel(x, y) & 0xFFFFFF) == clWhite;
            mask->SetPixel(x, y, transparent ? clWhite : clBlack);
        }
    return icon;
}

// Expects the reader at the start of the image's header and moves it on part by part, so each
// Rest() begins with the part decoded next. A size in the header that runs past the data fails in
// Take, and format errors leave as EOutOfResources too, so callers have one exception to handle.
HICON ReadIconImage(TIconReader &reader)
{
    QImage picture;
    QImage transparency;
    Word bitCount = 0;
    try {
        // The image's header and colour table, its pixel rows and its AND mask follow each other.
        const TDib dib(reader.Rest(), TDib::dkIconImage);
        // Checked before any pixel is decoded, so an oversized header costs no decoding work.
        if (dib.Width() > 256 || dib.Height() > 256)
            throw EOutOfResources(OutOfResources);
        bitCount = dib.BitCount();
        reader.Take(dib.InfoSize());
        picture = dib.Decode(reader.Rest());
        reader.Take(qsizetype(dib.BitsSize()));
        transparency = dib.DecodeMask(reader.Rest());
    } catch (const EInvalidGraphic &) {
        throw EOutOfResources(OutOfResources);
    }
    TBitmap image;
    image.LoadFromImage(picture);
    TBitmap mask;
    mask.LoadFromImage(transparency);

    auto icon = std::make_unique<TIconHandle>();
    if (bitCount == 1) {
        // A monochrome icon keeps image and mask in one bitmap of double height.
        auto stretchedImage = CreateStretchedBitmap(image, SystemIconSize, SystemIconSize);
        auto stretchedMask = CreateStretchedBitmap(mask, SystemIconSize, SystemIconSize);
        // The bitmap is 32 by 64, with the image in rows 0 to 31 and the mask in rows 32 to 63.
        // Color stays null, which is what marks the handle as monochrome.
        icon->Mask = std::make_unique<TBitmap>(SystemIconSize, 2 * SystemIconSize);
        icon->Mask->Canvas()->Draw(0, 0, stretchedImage.get());
        icon->Mask->Canvas()->Draw(0, SystemIconSize, stretchedMask.get());
        icon->Mask->SetMonochrome(true);
    } else {
        icon->Color = CreateStretchedBitmap(image, SystemIconSize, SystemIconSize);
        icon->Mask = CreateStretchedBitmap(mask, SystemIconSize, SystemIconSize);
        icon->Mask->SetMonochrome(true);
    }
    return icon;
}

} // namespace

// ---- cursors and clipboard ----

const std::vector<TLibraryCursor> &LibraryCursors()
{
    // Built once on the first call, so the returned reference stays valid for later callers.
    static const std::vector<TLibraryCursor> cursors = {
        {crHand, QStringLiteral(":/cursors/EX_HANDCUR.png"), {6, 0}},
        {crDragHand, QStringLiteral(":/cursors/EX_DRAGCUR.png"), {8, 8}},
    };
    return cursors;
}

void RegisterLibraryGraphics()
{
    // The flag covers only the resources and the clipboard format. The cursors are looked at on
    // every call, and numbers already filled are left alone.
    static bool registered = false;
    if (!registered) {
        registered = true;
        // The cursor images have names under ":/", which can be found only after their resource
        // bundle is registered.
        Q_INIT_RESOURCE(ControlsResources);
        CF_VESTAICON();
    }
    // A call made before the screen object exists leaves the cursors to the next one.
    if (Screen == nullptr)
        return;
    // The table holds cursor handles that the layer made; an image that cannot be read leaves the arrow.
    for (const TLibraryCursor &cursor : LibraryCursors())
        if (Screen->Cursors(cursor.Number) == 0)
            Screen->SetCursors(cursor.Number, LoadCursorFromFile(cursor.ResourceName, cursor.HotSpot));
}

// ---- icon handles ----

Integer BytesPerScanline(Integer bits)
{
    // Rows are padded to whole 32-bit units: 1 bit takes 4 bytes, 32 bits take 4 and 33 bits take
    // 8.
    return ((bits + 31) / 32) * 4;
}

Integer ColorsOf(Integer bitCount)
{
    // Only these depths have a colour table here, of 2, 16 or 256 entries; other depths give 0.
    if (bitCount == 1 || bitCount == 4 || bitCount == 8)
        return 1 << bitCount;
    return 0;
}

Word DisplayColorCount(Integer bitsPerPixel, Integer planes)
{
    const Integer bits = bitsPerPixel * planes;
    // From 16 bits on the count would not fit in a Word, so 0 is returned instead. 4 bits give 16
    // and 8 bits give 256.
    if (bits >= 16)
        return 0;
    return Word(1u << bits);
}

Integer ChooseIconImage(const std::vector<TIconDirEntry> &entries, Word displayColors)
{
    Integer chosen = -1;
    Word firstColors = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Word colors = entries[i].Colors();
        // An exact match ends the search at once. With displayColors 0, only an entry whose own
        // count is 0 can match.
        if (colors == displayColors)
            return Integer(i);
        if (chosen < 0) {
            if (colors <= displayColors) {
                chosen = Integer(i);
                firstColors = colors;
            }
        } else if (colors > firstColors) {
            chosen = Integer(i);
        }
    }
    // Without a candidate the first image is taken. An empty list gives 0 as well, so the caller
    // must rule that out before using the index.
    return chosen < 0 ? 0 : chosen;
}

HICON CreateRealSizeIconFromBytes(const QByteArray &data, Word displayColors)
{
    TIconReader reader(data);
    reader.ReadWord(); // reserved
    const Word type = reader.ReadWord();
    const Word count = reader.ReadWord();
    // Type 0 is answered with the built-in picture before the count is looked at, so it needs no
    // directory.
    if (type == 0)
        return StandardApplicationIcon();
    if (type != 1 || count == 0)
        throw EOutOfResources(OutOfResources);
    // The whole directory is read before an image is chosen; a count larger than the data holds
    // throws in the reader.
    std::vector<TIconDirEntry> entries(count);
    for (TIconDirEntry &e : entries) {
        e.Width = reader.ReadByte();
        e.Height = reader.ReadByte();
        e.ColorCount = reader.ReadByte();
        e.Reserved = reader.ReadByte();
        e.Planes = reader.ReadWord();
        e.BitCount = reader.ReadWord();
        e.BytesInRes = reader.ReadDWord();
        e.ImageOffset = reader.ReadDWord();
    }
    const TIconDirEntry &chosen = entries[std::size_t(ChooseIconImage(entries, displayColors))];
    // The offset counts from the start of the data, not from the end of the directory.
    reader.Seek(qsizetype(chosen.ImageOffset));
    return ReadIconImage(reader);
}

HICON CreateRealSizeIcon(const TIcon &icon)
{
    const QByteArray data = icon.SaveToBytes();
    if (data.size() >= 4) {
        const Word type = Word(Byte(data.at(2)) | (Byte(data.at(3)) << 8));
        const Word reserved = Word(Byte(data.at(0)) | (Byte(data.at(1)) << 8));
        // Only headers that CreateRealSizeIconFromBytes accepts are passed on. The display is
        // taken as 32 bits deep, so the colour count handed over is 0.
        if (reserved == 0 && (type == 0 || type == 1))
            return CreateRealSizeIconFromBytes(data, DisplayColorCount(32, 1));
    }
    return CopyOfIcon(icon);
}

void GetIconSize(const TIconHandle *icon, Integer &width, Integer &height)
{
    // These defaults stay in place for a null icon and for a handle that has neither bitmap.
    width = SystemIconSize;
    height = SystemIconSize;
    if (icon == nullptr)
        return;
    if (icon->Color) {
        width = icon->Color->Width();
        height = icon->Color->Height();
    } else if (icon->Mask) {
        width = icon->Mask->Width();
        // The mask holds image and mask one above the other, so a height of 64 means an icon 32
        // high.
        height = icon->Mask->Height() / 2;
    }
}

void DrawIconHandle(TCanvas *canvas, Integer x, Integer y, const TIconHandle &icon)
{
    Integer width = 0;
    Integer height = 0;
    GetIconSize(&icon, width, height);
    if (!icon.Mask)
        return;
    TCanvas *mask = icon.Mask->Canvas();
    // A monochrome handle has its mask below its image, so mask rows start at height while the
    // image is read from row 0.
    const Integer maskTop = icon.Color ? 0 : height;
    for (Integer py = 0; py < height; ++py)
        for (Integer px = 0; px < width; ++px) {
            // A mask pixel that is not black leaves the canvas as it was.
            if ((mask->Pixel(px, py + maskTop) & 0xFFFFFF) != 0)
                continue;
            const TColor color = icon.Color ? icon.Color->Canvas()->Pixel(px, py) : mask->Pixel(px, py);
            canvas->SetPixel(x + px, y + py, color);
        }
}
