// The metafile graphic and the canvas that records into it.
#include "platform/graphics/Metafile.h"

#include "platform/classes/Streams.h"
#include "platform/graphics/EmfDecoder.h"
#include "platform/graphics/EmfDevice.h"
#include "platform/graphics/EmfPlayer.h"
#include "platform/rtl/ErrorTexts.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a picture as a shared, unchanging enhanced-metafile document together with a size in
// hundredths of a millimetre, and converts that size to and from screen pixels. LoadFromStream
// passes one metafile's bytes to LoadFromBytes, which parses them and hands the result to
// SetDocument, where picture and size are replaced together. TMetafileCanvas records through a
// TEmfDevice and calls SetDocument from its destructor, so the metafile must outlive the canvas
// and shows the new picture only after that.
constexpr Integer HundredthsPerInch = 2540;

// Rounds halves away from zero, as MulDiv does. Value may be a 33-bit extent; the result is pinned to 32 bits.
Integer ScaleRounded(Int64 value, Integer numerator, Integer denominator)
{
    // Reference sizes can come from a file's header; a zero there gives a size of 0 instead of a
    // division by zero.
    if (denominator == 0)
        return 0;
    Int64 product = value * numerator;
    Int64 d = denominator;
    if (d < 0) {
        product = -product;
        d = -d;
    }
    // Integer division cuts towards zero, so half the divisor is added to the magnitude first: 5 *
    // 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3. This relies on d being positive, which the
    // sign swap above ensures.
    const Int64 result = product >= 0 ? (product + d / 2) / d : -((-product + d / 2) / d);
    return Integer(std::clamp<Int64>(result, -0x7FFFFFFF, 0x7FFFFFFF));
}

// Right minus left of a picture's rectangle, in 64 bits: the fields come from files.
Int64 Extent(Integer from, Integer to)
{
    return Int64(to) - from;
}

// With no device the default reference is returned unchanged.
TEmfReference ReferenceOf(HDC device)
{
    TEmfReference reference;
    if (!device || !device->Device())
        return reference;
    // The same physical size as the screen's reference, at the device's resolution.
    const Integer ppi = std::max(1, device->Device()->PixelsPerInch());
    // The millimetres stay and the pixel count follows the resolution: 254 mm at 600 pixels per
    // inch becomes 6000 pixels.
    reference.Pixels = {Integer(std::lround(reference.Millimeters.cx * ppi / 25.4)),
                        Integer(std::lround(reference.Millimeters.cy * ppi / 25.4))};
    return reference;
}

std::unique_ptr<TEmfDevice> MakeDevice(const TMetafile &metafile, const TEmfReference &reference)
{
    auto toPixels = [](Integer hundredths, Integer pixels, Integer millimeters) {
        // Both lengths are brought to hundredths of a millimetre: 2000 hundredths on a reference
        // of 1280 pixels over 320 mm is 2000 * 1280 / 32000 = 80 pixels.
        return ScaleRounded(hundredths, pixels, millimeters * 100);
    };
    const TSize size{toPixels(metafile.MMWidth(), reference.Pixels.cx, reference.Millimeters.cx),
                     toPixels(metafile.MMHeight(), reference.Pixels.cy, reference.Millimeters.cy)};
    auto device = std::make_unique<TEmfDevice>(reference, size);
    // A frame needs both dimensions; if either is zero or negative none is set.
    if (metafile.MMWidth() > 0 && metafile.MMHeight() > 0)
        device->Writer().SetFrame({0, 0, metafile.MMWidth(), metafile.MMHeight()});
    return device;
}

} // namespace

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

Integer TMetafile::Width() const
{
    return ScaleRounded(FMMWidth, ScreenPixelsPerInch, HundredthsPerInch);
}
Integer TMetafile::Height() const
{
    return ScaleRounded(FMMHeight, ScreenPixelsPerInch, HundredthsPerInch);
}

// Stored in the finer unit, so a pixel size survives the round trip: at 96 pixels per inch, 100
// pixels become 2646 hundredths, which Width turns back into 100.
void TMetafile::SetWidth(Integer value)
{
    SetMMWidth(ScaleRounded(value, HundredthsPerInch, ScreenPixelsPerInch));
}
void TMetafile::SetHeight(Integer value)
{
    SetMMHeight(ScaleRounded(value, HundredthsPerInch, ScreenPixelsPerInch));
}

// Changes the nominal size alone; the document and its header keep their own frame.
void TMetafile::SetMMWidth(Integer value)
{
    if (value == FMMWidth)
        return;
    FMMWidth = value;
    Changed();
}

void TMetafile::SetMMHeight(Integer value)
{
    if (value == FMMHeight)
        return;
    FMMHeight = value;
    Changed();
}

void TMetafile::SetEnhanced(bool value)
{
    if (value == FEnhanced)
        return;
    FEnhanced = value;
    Changed();
}

QString TMetafile::CreatedBy() const
{
    // The header's description holds its parts separated by null characters: from "App\0Title",
    // section 0 is "App" and section 1, used by Description, is "Title". A missing part gives an
    // empty string.
    return FDocument ? FDocument->Header().Description.section(QChar(0), 0, 0) : QString();
}

QString TMetafile::Description() const
{
    return FDocument ? FDocument->Header().Description.section(QChar(0), 1, 1) : QString();
}

// Drops this metafile's share of the document; copies that share it keep theirs. FEnhanced is left
// as it is.
void TMetafile::Clear()
{
    FDocument.reset();
    FMMWidth = FMMHeight = 0;
    Changed();
}

// The document must not be null, as its header is read at once. Any size set earlier is
// overwritten by the one the header gives.
void TMetafile::SetDocument(std::shared_ptr<const TEmfDocument> document)
{
    FDocument = std::move(document);
    const TEmfHeader &h = FDocument->Header();
    const Int64 width = Extent(h.Frame.Left, h.Frame.Right);
    const Int64 height = Extent(h.Frame.Top, h.Frame.Bottom);
    // The frame is already in hundredths of a millimetre and is taken as it stands, provided both
    // extents are positive and fit in 32 bits.
    if (width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF) {
        FMMWidth = Integer(width);
        FMMHeight = Integer(height);
    } else {
        // A picture without a frame measures its drawn bounds.
        FMMWidth = ScaleRounded(Extent(h.Bounds.Left, h.Bounds.Right) + 1, h.Reference.Millimeters.cx * 100,
                                h.Reference.Pixels.cx);
        // Bounds include their last pixel, hence the added 1: rows 0 to 99 are 100 pixels, and
        // with 1024 pixels over 256 mm that is 100 * 25600 / 1024 = 2500.
        FMMHeight = ScaleRounded(Extent(h.Bounds.Top, h.Bounds.Bottom) + 1, h.Reference.Millimeters.cy * 100,
                                 h.Reference.Pixels.cy);
    }
    Changed();
}

void TMetafile::Draw(TCanvas *canvas, const TRect &r) const
{
    if (FDocument && canvas)
        PlayEmf(*FDocument, *canvas, r);
}

void TMetafile::LoadFromBytes(const QByteArray &data)
{
    // Parsing finishes before SetDocument is entered, so an exception leaves picture and size
    // untouched.
    SetDocument(std::make_shared<const TEmfDocument>(TEmfDocument::Parse(data)));
}

QByteArray TMetafile::SaveToBytes() const
{
    return FDocument ? FDocument->Bytes() : QByteArray();
}

void TMetafile::LoadFromStream(TStream &stream)
{
    QByteArray head(qsizetype(emf::HeaderBaseSize), '\0');
    const Integer got = stream.Read(head.data(), Integer(head.size()));
    if (got < Integer(emf::HeaderBaseSize))
        throw EInvalidGraphic(SMetafileTruncated);
    // The fixed part of the header is enough to learn the full length; 0 means the bytes are not a
    // metafile.
    const Cardinal declared = TEmfDocument::DeclaredSize(head);
    if (declared == 0)
        throw EInvalidGraphic(SNotAMetafile);
    // The lower limit also keeps the unsigned subtractions below from wrapping round to a huge
    // count.
    if (declared < emf::HeaderBaseSize || declared > emf::MaxFileSize)
        throw EInvalidGraphic(SMetafileSizeInvalid.arg(declared));
    // Check against what the stream holds before allocating, so a damaged size cannot claim the memory.
    const Int64 remaining = stream.Size() - stream.Position();
    // The header has already been consumed, so what is left in the stream is compared with the
    // declared size less that header.
    if (Int64(declared - emf::HeaderBaseSize) > remaining)
        throw EInvalidGraphic(SMetafileTruncated);
    QByteArray data = head;
    // Resizing keeps the header bytes at the front; the rest of the file is read in behind them.
    data.resize(qsizetype(declared));
    stream.ReadBuffer(data.data() + emf::HeaderBaseSize, Integer(declared - emf::HeaderBaseSize));
    LoadFromBytes(data);
}

std::unique_ptr<TGraphic> TMetafile::Clone() const
{
    auto copy = std::make_unique<TMetafile>();
    copy->Assign(*this);
    return copy;
}

void TMetafile::Assign(const TMetafile &source)
{
    if (&source == this)
        return;
    // Only the pointer is copied. The size is copied separately because it may have been changed
    // since the document was loaded.
    FDocument = source.FDocument;
    FMMWidth = source.FMMWidth;
    FMMHeight = source.FMMHeight;
    FEnhanced = source.FEnhanced;
    Changed();
}

// A null source empties the metafile, another metafile is shared through the overload above, and
// anything else is left to the base class.
void TMetafile::Assign(TPersistent *Source)
{
    if (!Source) {
        Clear();
        return;
    }
    if (auto *metafile = dynamic_cast<TMetafile *>(Source)) {
        Assign(*metafile);
        return;
    }
    TGraphic::Assign(Source);
}

QStringList TMetafile::Records() const
{
    return FDocument ? DecodeEmf(*FDocument) : QStringList();
}

TMetafileCanvas::TMetafileCanvas(TMetafile *metafile, HDC referenceDevice)
    : TMetafileCanvas(metafile, referenceDevice, QString(), QString())
{
}

TMetafileCanvas::TMetafileCanvas(TMetafile *metafile, HDC referenceDevice, const QString &createdBy,
                                 const QString &description)
    : FMetafile(metafile)
{
    // The metafile's size is read here, so changing it while recording does not alter the
    // picture's frame.
    auto device = MakeDevice(*metafile, ReferenceOf(referenceDevice));
    device->Writer().SetDescription(createdBy, description);
    // The pointer must be taken before the move, which leaves device empty; the destructor needs
    // it to finish the recording.
    FEmfDevice = device.get();
    SetDevice(std::move(device));
}

TMetafileCanvas::~TMetafileCanvas()
{
    // The picture is complete only now; it replaces what the metafile held.
    try {
        // The device still exists here, since the base class is destroyed after this body. Finish
        // and Parse run before SetDocument, so an Exception from either leaves the metafile
        // unchanged.
        FMetafile->SetDocument(
            std::make_shared<const TEmfDocument>(TEmfDocument::Parse(FEmfDevice->Writer().Finish())));
    } catch (const Exception &) {
        // The recorder only writes what the reader accepts; should that ever fail, the old picture stays
        // rather than a destructor throwing.
    }
}
