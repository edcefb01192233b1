// Bitmaps on QImage with their canvas, icons and pictures.
#include "platform/graphics/Bitmap.h"

#include "platform/classes/Streams.h"
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/IconFile.h"
#include "platform/graphics/RasterDevice.h"
#include "platform/rtl/ErrorTexts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <mutex>

namespace {

// The fill is needed because a new QImage holds uninitialised pixels.
QImage BlankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Files hold images with or without alpha; a bitmap has none, so alpha is laid over white.
QImage Opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // The painter blends the image over the white ground by its alpha. A black pixel with alpha
    // 128, for example, ends as a mid grey of about 127.
    QImage out = BlankImage(image.width(), image.height());
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(SFOpenError.arg(fileName));
    return file.readAll();
}

// Replaces an existing file. A write that takes fewer bytes than given raises EWriteError, and by
// then the old contents are already gone.
void WriteFile(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(SFCreateError.arg(fileName));
    if (file.write(data) != data.size())
        throw EWriteError(SWriteError);
}

// Lists the paths to try, best match first. A name that starts with a colon is tried unchanged,
// then each spelling (as given, upper case, lower case) gives 13 paths: the resource root, then
// three folders with four endings each. "Logo" starts with ":/Logo", ":/bitmaps/Logo",
// ":/bitmaps/Logo.bmp". Duplicates, as for a name already in upper case, only cost a repeated
// lookup.
QStringList ResourceCandidates(const QString &name)
{
    QStringList out;
    if (name.startsWith(QLatin1Char(':')))
        out << name;
    for (const QString &n : {name, name.toUpper(), name.toLower()}) {
        out << QStringLiteral(":/") + n;
        for (const char *dir : {":/bitmaps/", ":/images/", ":/icons/"})
            for (const char *ext : {"", ".bmp", ".png", ".ico"})
                out << QLatin1String(dir) + n + QLatin1String(ext);
    }
    return out;
}

// The first candidate that exists and opens wins, so the order in ResourceCandidates decides
// between resources of the same name in different folders.
QByteArray LoadResource(const QString &name)
{
    for (const QString &candidate : ResourceCandidates(name)) {
        QFile file(candidate);
        if (file.exists() && file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    throw EResNotFound(SResNotFound.arg(name));
}

} // namespace

// ---------------------------------------------------------------------------------------------- TGraphic

TGraphic::~TGraphic() = default;

void TGraphic::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    Changed();
}

// Setters, loading and canvas drawing end here. The modified flag is set before OnChange runs, so
// a handler already sees it, and it stays set until SetModified(false).
void TGraphic::Changed()
{
    FModified = true;
    if (OnChange)
        OnChange(this);
}

void TGraphic::LoadFromFile(const QString &fileName)
{
    LoadFromBytes(ReadFile(fileName));
}

// SaveToBytes runs before WriteFile opens the file, so an exception while encoding leaves an
// existing file untouched.
void TGraphic::SaveToFile(const QString &fileName) const
{
    WriteFile(fileName, SaveToBytes());
}

// A position beyond the end counts as nothing left to read. LoadFromBytes then gets an empty
// array, which bitmaps and icons reject with EInvalidGraphic.
void TGraphic::LoadFromStream(TStream &stream)
{
    const Int64 rest = stream.Size() - stream.Position();
    LoadFromBytes(stream.ReadBytes(Integer(rest < 0 ? 0 : rest)));
}

void TGraphic::SaveToStream(TStream &stream) const
{
    stream.WriteBytes(SaveToBytes());
}

// ----------------------------------------------------------------------------------------------- TBitmap

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()) {}

TBitmap::TBitmap(Integer width, Integer height) : TBitmap()
{
    SetSize(width, height);
}

TBitmap::~TBitmap()
{
    // The canvas's device points into FImage: it goes first.
    FCanvas.reset();
}

// Without pixels the size comes from the remembered empty size, so a bitmap can report a width of
// 16 while Empty() is true.
Integer TBitmap::Width() const
{
    return FImage->isNull() ? FEmptyWidth : FImage->width();
}
Integer TBitmap::Height() const
{
    return FImage->isNull() ? FEmptyHeight : FImage->height();
}
void TBitmap::SetWidth(Integer value)
{
    SetSize(value, Height());
}
void TBitmap::SetHeight(Integer value)
{
    SetSize(Width(), value);
}
bool TBitmap::Empty() const
{
    return FImage->isNull() || FImage->width() == 0 || FImage->height() == 0;
}

// Negative sides count as 0. On a new bitmap SetWidth(16) calls SetSize(16, 0): no image is made,
// but FEmptyWidth becomes 16. SetHeight(8) then calls SetSize(16, 8), and the pixels are
// allocated.
void TBitmap::SetSize(Integer width, Integer height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height())
        return;
    // The canvas device works on FImage, so it is flushed before the old pixels are copied and
    // told afterwards that the image has changed. Every method that replaces the image keeps this
    // order.
    auto *device = FCanvas ? static_cast<TRasterDevice *>(FCanvas->Device()) : nullptr;
    if (device)
        device->Flush();
    QImage resized;
    if (width > 0 && height > 0) {
        resized = BlankImage(width, height);
        if (!FImage->isNull()) {
            // The old image is drawn at the top left without scaling; whatever lies outside the
            // new size is cut off.
            QPainter p(&resized);
            p.drawImage(0, 0, *FImage);
        }
    }
    *FImage = resized;
    FEmptyWidth = resized.isNull() ? width : 0;
    FEmptyHeight = resized.isNull() ? height : 0;
    if (device)
        device->ImageChanged();
    Changed();
}

// The canvas is made on first use and kept until the bitmap is destroyed. Its device holds the
// address of the QImage object, so other methods assign to *FImage and never replace the FImage
// pointer itself.
TCanvas *TBitmap::Canvas()
{
    if (!FCanvas) {
        auto device = std::make_unique<TRasterDevice>(FImage.get());
        // The canvas may be created long after the bitmap became monochrome, so the device is
        // given the current state here.
        device->SetMonochrome(FMonochrome);
        FCanvas = std::make_unique<TCanvas>(std::move(device));
        FCanvas->OnChange = [this](TObject *) { CanvasChanged(); };
    }
    return FCanvas.get();
}

void TBitmap::CanvasChanged()
{
    TGraphic::Changed();
}

// Flushes the canvas device first, so that the pixels include what was drawn on the canvas. Read
// the pixels through this method rather than from FImage directly. The reference is to the
// bitmap's own image and shows later changes.
const QImage &TBitmap::Image() const
{
    if (FCanvas)
        static_cast<TRasterDevice *>(FCanvas->Device())->Flush();
    return *FImage;
}

void TBitmap::SetMonochrome(bool value)
{
    if (FMonochrome == value)
        return;
    FMonochrome = value;
    if (value) {
        FPixelFormat = pf1bit;
        if (!Empty()) {
            // The colour that becomes white is the canvas's brush colour, or white while there is
            // no canvas. The mask drops the top byte so that it compares with plain RGB values.
            const Integer bk = FCanvas ? ColorToRGB(FCanvas->Brush().Color()) & 0xFFFFFF : 0xFFFFFF;
            QImage &img = const_cast<QImage &>(Image());
            for (int y = 0; y < img.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    const Integer c = RGB(Byte(qRed(line[x])), Byte(qGreen(line[x])), Byte(qBlue(line[x])));
                    // Only an exact match becomes white. With a white brush, a pixel of 0xFFFEFEFE
                    // gives 0xFEFEFE, which differs from 0xFFFFFF, and turns black.
                    line[x] = c == bk ? 0xFFFFFFFFu : 0xFF000000u;
                }
            }
        }
    } else if (FPixelFormat == pf1bit) {
        // Leaving monochrome changes the format and the device only. The pixels stay black and
        // white, as their former colours were not kept.
        FPixelFormat = pfDevice;
    }
    if (FCanvas)
        static_cast<TRasterDevice *>(FCanvas->Device())->SetMonochrome(value);
    Changed();
}

TPixelFormat TBitmap::PixelFormat() const
{
    return FMonochrome ? pf1bit : FPixelFormat;
}

// The format is only recorded, apart from pf1bit; the pixels stay 32-bit in memory.
void TBitmap::SetPixelFormat(TPixelFormat value)
{
    if (value == pf1bit) {
        SetMonochrome(true);
        return;
    }
    // This has to come before the assignment, because leaving monochrome resets FPixelFormat to
    // pfDevice and would overwrite the new value.
    SetMonochrome(false);
    FPixelFormat = value;
}

// A fixed colour is returned as it was set. Otherwise the colour is read from the image at each
// call, so in automatic mode it follows whatever is drawn on the bottom-left pixel. An empty
// bitmap gives clDefault.
TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return FTransparentColor;
    if (Empty())
        return clDefault;
    // Row 0 is the top, so the bottom-left pixel of a bitmap 16 high is at (0, 15). A pure red
    // pixel there returns 0x020000FF.
    const QRgb p = Image().pixel(0, Height() - 1);
    // Marked palette-relative, as the colour of a pixel is.
    return RGB(Byte(qRed(p)), Byte(qGreen(p)), Byte(qBlue(p))) | 0x02000000;
}

// Keeps colour and mode in step: clDefault goes with tmAuto, any other colour with tmFixed.
// SetTransparentMode therefore works through this method instead of setting the mode itself.
void TBitmap::SetTransparentColor(TColor value)
{
    if (value == FTransparentColor && (value == clDefault) == (FTransparentMode == tmAuto))
        return;
    FTransparentColor = value;
    FTransparentMode = value == clDefault ? tmAuto : tmFixed;
    Changed();
}

// Switching a bitmap with pixels to tmFixed freezes the colour its bottom-left pixel has now;
// later drawing no longer changes it.
void TBitmap::SetTransparentMode(TTransparentMode value)
{
    if (value == FTransparentMode)
        return;
    if (value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(TransparentColor());
}

// The result points to the bitmap's image and does not copy it, so it must not outlive the bitmap.
// Without a canvas the two colours keep the defaults of TBlitSource.
TBlitSource TBitmap::BlitSource() const
{
    TBlitSource src;
    src.Image = &Image();
    src.Monochrome = FMonochrome;
    if (FCanvas) {
        src.BkColor = FCanvas->State().BkColor;
        src.TextColor = FCanvas->State().TextColor;
    }
    return src;
}

void TBitmap::Draw(TCanvas *canvas, const TRect &r) const
{
    if (Empty() || !canvas)
        return;
    const TRect source{0, 0, Width(), Height()};
    if (Transparent()) {
        // The mask removes the palette-relative mark that TransparentColor may add.
        const Integer key = ColorToRGB(TransparentColor()) & 0xFFFFFF;
        // The key colour is cleared in a converted copy, so the bitmap keeps its own pixels.
        QImage image = Image().convertToFormat(QImage::Format_ARGB32);
        // A TColor has red in its lowest byte, a QRgb has it in bits 16 to 23, so the bytes are
        // rearranged: the key 0x0000FF becomes 0xFFFF0000.
        const QRgb keyPixel = 0xFF000000u | (QRgb(GetRValue(key)) << 16) | (QRgb(GetGValue(key)) << 8) | GetBValue(key);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] | 0xFF000000u) == keyPixel)
                    line[x] = 0;
        }
        canvas->DrawImage(r, image, source);
        return;
    }
    // Canvas() is not const because it may have to create the canvas, which does not alter the
    // pixels.
    auto *self = const_cast<TBitmap *>(this);
    // A monochrome bitmap shows black and white, whatever the target's text and background colours are.
    TColor text = clBlack, bk = clWhite;
    if (FMonochrome) {
        // The setters return the previous colours, which are put back after the copy so that the
        // caller's canvas is left as it was.
        text = canvas->SetTextColor(clBlack);
        bk = canvas->SetBkColor(clWhite);
    }
    canvas->StretchBlt(r.Left, r.Top, r.Width(), r.Height(), self->Canvas(), 0, 0, Width(), Height(),
                       Cardinal(canvas->CopyMode()));
    if (FMonochrome) {
        canvas->SetTextColor(text);
        canvas->SetBkColor(bk);
    }
}

void TBitmap::LoadFromImage(const QImage &image)
{
    auto *device = FCanvas ? static_cast<TRasterDevice *>(FCanvas->Device()) : nullptr;
    if (device)
        device->Flush();
    // The depth has to be read from the source image, as Opaque turns everything into 32-bit RGB.
    const bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
    *FImage = Opaque(image);
    FEmptyWidth = FEmptyHeight = 0;
    if (device)
        device->ImageChanged();
    FMonochrome = false;
    FPixelFormat = pfDevice;
    if (mono) {
        FMonochrome = true;
        FPixelFormat = pf1bit;
    }
    if (device)
        device->SetMonochrome(FMonochrome);
    Changed();
}

// Qt recognises the format from the data, so this takes more than BMP. Decoding goes to a local
// image first, and bad data throws before the bitmap has changed.
void TBitmap::LoadFromBytes(const QByteArray &data)
{
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data) || image.isNull())
        throw EInvalidGraphic(SInvalidBitmap);
    LoadFromImage(image);
}

QByteArray TBitmap::SaveToBytes() const
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The threshold turns each pixel to black or white by itself, without a dither pattern.
    QImage out = FMonochrome ? Image().convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                             : Image().convertToFormat(QImage::Format_RGB888);
    // An image without pixels cannot be written, so one white pixel stands in for it. Loading that
    // data gives a 1 x 1 bitmap, not an empty one.
    if (Empty())
        out = BlankImage(1, 1).convertToFormat(QImage::Format_RGB888);
    QImageWriter writer(&buffer, "BMP");
    writer.write(out);
    return data;
}

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(*this);
    return copy;
}

// Copies pixels, empty size, format and transparency. OnChange and the canvas stay the target's
// own, so pointers to its canvas remain valid.
void TBitmap::Assign(const TBitmap &source)
{
    if (&source == this)
        return;
    auto *device = FCanvas ? static_cast<TRasterDevice *>(FCanvas->Device()) : nullptr;
    if (device)
        device->Flush();
    *FImage = source.Image().copy();
    FEmptyWidth = source.FEmptyWidth;
    FEmptyHeight = source.FEmptyHeight;
    if (device) {
        device->ImageChanged();
        device->SetMonochrome(source.FMonochrome);
    }
    FMonochrome = source.FMonochrome;
    FPixelFormat = source.FPixelFormat;
    FTransparentColor = source.FTransparentColor;
    FTransparentMode = source.FTransparentMode;
    FTransparent = source.FTransparent;
    Changed();
}

void TBitmap::Assign(TPersistent *Source)
{
    if (!Source) {
        SetSize(0, 0);
        return;
    }
    if (auto *bitmap = dynamic_cast<TBitmap *>(Source)) {
        Assign(*bitmap);
        return;
    }
    if (auto *graphic = dynamic_cast<TGraphic *>(Source)) {
        // Emptying first drops the old pixels. A direct resize would keep those that fit, and
        // would do nothing at all if the size were equal.
        SetSize(0, 0);
        SetSize(graphic->Width(), graphic->Height());
        if (!Empty()) {
            // Graphics such as icons may have transparent parts, which show this white ground. The
            // canvas's brush stays white afterwards.
            Canvas()->Brush().SetColor(clWhite);
            Canvas()->FillRect({0, 0, Width(), Height()});
            graphic->Draw(Canvas(), {0, 0, Width(), Height()});
        }
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::LoadFromResourceName(const QString &name)
{
    LoadFromBytes(LoadResource(name));
}

// ------------------------------------------------------------------------------------------------- TIcon

TIcon::TIcon() : FImage(std::make_unique<QImage>())
{
    FTransparent = true;
}
TIcon::~TIcon() = default;
Integer TIcon::Width() const
{
    return FImage->width();
}
Integer TIcon::Height() const
{
    return FImage->height();
}

// An icon takes its size from its image, so it changes only when another image is set.
void TIcon::SetWidth(Integer)
{
    throw EInvalidGraphicOperation(SChangeIconSize);
}
void TIcon::SetHeight(Integer)
{
    throw EInvalidGraphicOperation(SChangeIconSize);
}
bool TIcon::Empty() const
{
    return FImage->isNull();
}

void TIcon::Draw(TCanvas *canvas, const TRect &r) const
{
    if (!canvas || Empty())
        return;
    canvas->DrawImage(r, *FImage, {0, 0, Width(), Height()});
}

// Decodes into a local image, so data that cannot be read throws and leaves the icon as it was.
void TIcon::LoadFromBytes(const QByteArray &data)
{
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data) || image.isNull())
        throw EInvalidGraphic(SInvalidIcon);
    SetImage(image);
}

QByteArray TIcon::SaveToBytes() const
{
    return EncodeIconFile(*FImage);
}

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    auto copy = std::make_unique<TIcon>();
    copy->Assign(*this);
    return copy;
}

void TIcon::Assign(const TIcon &source)
{
    if (&source == this)
        return;
    SetImage(*source.FImage);
}

void TIcon::Assign(TPersistent *Source)
{
    if (auto *icon = dynamic_cast<TIcon *>(Source)) {
        Assign(*icon);
        return;
    }
    if (!Source) {
        SetImage(QImage());
        return;
    }
    TGraphic::Assign(Source);
}

void TIcon::LoadFromResourceName(const QString &name)
{
    LoadFromBytes(LoadResource(name));
}

const QImage &TIcon::Image() const
{
    return *FImage;
}

// Unlike a bitmap, an icon keeps the alpha channel. A null image empties the icon, and OnChange
// runs in either case.
void TIcon::SetImage(const QImage &image)
{
    *FImage = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    Changed();
}

// ---------------------------------------------------------------------------------------------- TPicture

namespace {

// Guards Formats(). The mutex is not recursive, so nothing that takes it again may be called while
// it is held.
std::mutex &FormatLock()
{
    static std::mutex lock;
    return lock;
}

// Maps lower-case extensions to factories. The table is built on first use, so formats can also be
// registered during static initialisation. Callers must hold FormatLock.
QHash<QString, TPicture::TGraphicFactory> &Formats()
{
    static QHash<QString, TPicture::TGraphicFactory> formats = {
        {QStringLiteral("bmp"), [] { return std::unique_ptr<TGraphic>(new TBitmap); }},
        {QStringLiteral("png"), [] { return std::unique_ptr<TGraphic>(new TBitmap); }},
        {QStringLiteral("jpg"), [] { return std::unique_ptr<TGraphic>(new TBitmap); }},
        {QStringLiteral("jpeg"), [] { return std::unique_ptr<TGraphic>(new TBitmap); }},
        {QStringLiteral("ico"), [] { return std::unique_ptr<TGraphic>(new TIcon); }},
    };
    return formats;
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// An extension that is already known gets the new factory in place of the old one. The factory
// must return an object, since LoadFromFile uses the result without testing it.
void TPicture::RegisterFileFormat(const QString &extension, TGraphicFactory factory)
{
    std::lock_guard<std::mutex> guard(FormatLock());
    Formats().insert(extension.toLower(), std::move(factory));
}

// The clone is made before the old graphic is released, so passing the picture's own graphic
// works. A clone has no OnChange handler, so it is connected here to forward its changes to the
// picture.
void TPicture::SetGraphic(const TGraphic *graphic)
{
    FGraphic = graphic ? graphic->Clone() : nullptr;
    if (FGraphic)
        FGraphic->OnChange = [this](TObject *) { GraphicChanged(); };
    GraphicChanged();
}

// The pointer belongs to the picture and is valid until another graphic takes its place. Putting
// in the empty bitmap does not itself raise OnChange; later changes to it do.
TBitmap *TPicture::Bitmap()
{
    auto *bitmap = dynamic_cast<TBitmap *>(FGraphic.get());
    if (!bitmap) {
        auto fresh = std::make_unique<TBitmap>();
        bitmap = fresh.get();
        FGraphic = std::move(fresh);
        FGraphic->OnChange = [this](TObject *) { GraphicChanged(); };
    }
    return bitmap;
}

TIcon *TPicture::Icon()
{
    auto *icon = dynamic_cast<TIcon *>(FGraphic.get());
    if (!icon) {
        auto fresh = std::make_unique<TIcon>();
        icon = fresh.get();
        FGraphic = std::move(fresh);
        FGraphic->OnChange = [this](TObject *) { GraphicChanged(); };
    }
    return icon;
}

Integer TPicture::Width() const
{
    return FGraphic ? FGraphic->Width() : 0;
}
Integer TPicture::Height() const
{
    return FGraphic ? FGraphic->Height() : 0;
}

void TPicture::Assign(const TPicture &source)
{
    if (&source != this)
        SetGraphic(source.FGraphic.get());
}

void TPicture::Assign(TPersistent *Source)
{
    if (!Source) {
        SetGraphic(nullptr);
    } else if (auto *picture = dynamic_cast<TPicture *>(Source)) {
        Assign(*picture);
    } else if (auto *graphic = dynamic_cast<TGraphic *>(Source)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(Source);
    }
}

void TPicture::LoadFromFile(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    TGraphicFactory factory;
    {
        // The factory is copied under the lock and called after it is released, so a factory may
        // itself register formats without a deadlock.
        std::lock_guard<std::mutex> guard(FormatLock());
        factory = Formats().value(extension);
    }
    if (!factory)
        throw EInvalidGraphic(SUnknownExtension.arg(extension));
    std::unique_ptr<TGraphic> graphic = factory();
    // Loading happens before the graphic is stored and connected. If it throws, the picture keeps
    // its old graphic; if it succeeds, OnChange runs once, from the call at the end.
    graphic->LoadFromFile(fileName);
    FGraphic = std::move(graphic);
    FGraphic->OnChange = [this](TObject *) { GraphicChanged(); };
    GraphicChanged();
}

// The graphic held determines the file format, not the extension. A picture without a graphic
// writes no file.
void TPicture::SaveToFile(const QString &fileName) const
{
    if (FGraphic)
        FGraphic->SaveToFile(fileName);
}

void TPicture::GraphicChanged()
{
    if (OnChange)
        OnChange(this);
}
