// The clipboard over the desktop's clipboard (MIME types underneath), with a format registry of its own.
#include "platform/graphics/Clipboard.h"

#include "platform/graphics/Metafile.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <map>

namespace {

// Maps clipboard format numbers to MIME types and moves bytes between callers and whichever
// clipboard service is in force. Data put through TClipboard passes through Put, which gathers it
// in FPending until the outermost Close hands the whole list to ClipboardService(). Reads go
// straight to the service, so they do not see what is still pending. A number without a MIME type
// makes reads come back empty and SetBuffer raise. The registry, the installed service and the one
// object behind Clipboard() are shared by the whole process.
std::map<QString, Cardinal> &RegisteredFormats()
{
    static std::map<QString, Cardinal> formats;
    return formats;
}

class TDesktopClipboardService : public TClipboardService
{
public:
    void SetContent(const TContent &content) override
    {
        auto data = std::make_unique<QMimeData>();
        for (const auto &[type, bytes] : content) {
            if (type == QLatin1String("text/plain"))
                data->setText(QString::fromUtf8(bytes));
            else
                data->setData(type, bytes);
        }
        // The clipboard takes ownership of the QMimeData, so the unique_ptr lets go of it here.
        QGuiApplication::clipboard()->setMimeData(data.release());
    }
    QStringList MimeTypes() const override
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data ? data->formats() : QStringList();
    }
    QByteArray Data(const QString &mimeType) const override
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data ? data->data(mimeType) : QByteArray();
    }
};

TClipboardService *InstalledService = nullptr;

} // namespace

// Keys are lower case, so "Vesta Icon" and "VESTA ICON" share one entry. Numbers follow the order
// of registration: the first name gets $C000, the second $C001. They stay unique because entries
// are only ever added.
Cardinal RegisterClipboardFormat(const QString &name)
{
    auto &formats = RegisteredFormats();
    const QString key = name.toLower();
    const auto it = formats.find(key);
    if (it != formats.end())
        return it->second;
    // Registered formats of the window system start at $C000.
    const Cardinal number = 0xC000 + Cardinal(formats.size());
    formats.emplace(key, number);
    return number;
}

QString ClipboardMimeType(Cardinal format)
{
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return QStringLiteral("text/plain");
    case CF_BITMAP:
        return QStringLiteral("image/png");
    case CF_ENHMETAFILE:
        return QStringLiteral("image/x-emf");
    default:
        break;
    }
    // The map is keyed by name, so a number needs a search through all of it. "Vesta Icon" is
    // stored as "vesta icon" and comes out as "application/x-kassenbuch-vesta-icon".
    for (const auto &[name, number] : RegisteredFormats())
        if (number == format)
            return QStringLiteral("application/x-kassenbuch-") +
                   QString(name).replace(QLatin1Char(' '), QLatin1Char('-'));
    return {};
}

Cardinal CF_VESTAICON()
{
    static const Cardinal format = RegisterClipboardFormat(QStringLiteral("Vesta Icon"));
    return format;
}

QString VestaIconMimeType()
{
    return ClipboardMimeType(CF_VESTAICON());
}

void IconToMimeData(const TIcon &icon, QMimeData &data)
{
    data.setData(VestaIconMimeType(), icon.SaveToBytes());
}

bool IconFromMimeData(const QMimeData &data, TIcon &icon)
{
    if (!data.hasFormat(VestaIconMimeType()))
        return false;
    // Data of the right type that cannot be unpacked counts as no icon; only an Exception is
    // turned into false.
    try {
        icon.LoadFromBytes(data.data(VestaIconMimeType()));
    } catch (const Exception &) {
        return false;
    }
    return true;
}

// ---- services ----

TClipboardService::~TClipboardService() = default;

void TMemoryClipboardService::SetContent(const TContent &content)
{
    FContent = content;
    ++Writes;
}

QStringList TMemoryClipboardService::MimeTypes() const
{
    QStringList types;
    for (const auto &[type, bytes] : FContent)
        types << type;
    return types;
}

QByteArray TMemoryClipboardService::Data(const QString &mimeType) const
{
    for (const auto &[type, bytes] : FContent)
        if (type == mimeType)
            return bytes;
    return {};
}

TClipboardService &ClipboardService()
{
    static TDesktopClipboardService desktop;
    // Chosen anew on each call, so a service installed later also serves the existing TClipboard
    // object, which keeps no reference to one.
    return InstalledService ? *InstalledService : desktop;
}

void SetClipboardService(TClipboardService *service)
{
    // Only the pointer is kept: the service must stay alive until another one or nullptr is
    // installed.
    InstalledService = service;
}

// ---- the clipboard object ----

void TClipboard::Open()
{
    // Only the outermost Open empties the list; a nested one just raises the count and keeps the
    // formats gathered so far.
    if (FOpenCount++ == 0)
        FPending.clear();
}

void TClipboard::Close()
{
    // A Close without an Open is ignored, which keeps the count from going negative.
    if (FOpenCount == 0)
        return;
    if (--FOpenCount == 0 && !FPending.empty()) {
        ClipboardService().SetContent(FPending);
        FPending.clear();
    }
}

void TClipboard::Clear()
{
    if (FOpenCount > 0)
        FPending.clear();
    else
        ClipboardService().SetContent({});
}

void TClipboard::Put(const QString &mimeType, const QByteArray &data)
{
    // Called alone, this takes the count from 0 to 1 and back, so the format replaces the
    // clipboard at once. Inside an outer Open it goes 1, 2, 1 and the data waits in FPending.
    Open();
    // A MIME type stands in the list at most once, the latest data winning. CF_TEXT and
    // CF_UNICODETEXT share text/plain, so they replace each other. The loop must stop after erase,
    // which invalidates the iterator.
    for (auto it = FPending.begin(); it != FPending.end(); ++it)
        if (it->first == mimeType) {
            FPending.erase(it);
            break;
        }
    FPending.emplace_back(mimeType, data);
    Close();
}

bool TClipboard::HasFormat(Cardinal format) const
{
    const QString type = ClipboardMimeType(format);
    return !type.isEmpty() && ClipboardService().MimeTypes().contains(type);
}

QString TClipboard::AsText() const
{
    return QString::fromUtf8(ClipboardService().Data(ClipboardMimeType(CF_UNICODETEXT)));
}

void TClipboard::SetAsText(const QString &text)
{
    Put(ClipboardMimeType(CF_UNICODETEXT), text.toUtf8());
}

QByteArray TClipboard::GetBuffer(Cardinal format) const
{
    const QString type = ClipboardMimeType(format);
    return type.isEmpty() ? QByteArray() : ClipboardService().Data(type);
}

void TClipboard::SetBuffer(Cardinal format, const QByteArray &data)
{
    const QString type = ClipboardMimeType(format);
    if (type.isEmpty())
        throw Exception(SUnknownClipboardFormat.arg(format));
    Put(type, data);
}

void TClipboard::Assign(const TMetafile &metafile)
{
    TBitmap rendering;
    // A metafile of zero width or height still gets a bitmap of at least one pixel each way.
    rendering.SetSize(std::max(1, metafile.Width()), std::max(1, metafile.Height()));
    rendering.Canvas()->Brush().SetColor(clWhite);
    rendering.Canvas()->FillRect({0, 0, rendering.Width(), rendering.Height()});
    metafile.Draw(rendering.Canvas(), {0, 0, rendering.Width(), rendering.Height()});
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    rendering.Image().save(&buffer, "PNG");
    // The outer pair holds the count above zero during both Puts, so both forms reach the service
    // in one SetContent. Without it the PNG would replace the metafile.
    Open();
    Put(ClipboardMimeType(CF_ENHMETAFILE), metafile.SaveToBytes());
    Put(ClipboardMimeType(CF_BITMAP), png);
    Close();
}

void TClipboard::Assign(const TIcon &icon)
{
    Put(VestaIconMimeType(), icon.SaveToBytes());
}

bool TClipboard::GetMetafile(TMetafile &metafile) const
{
    const QByteArray bytes = GetBuffer(CF_ENHMETAFILE);
    if (bytes.isEmpty())
        return false;
    try {
        metafile.LoadFromBytes(bytes);
    } catch (const Exception &) {
        return false;
    }
    return true;
}

TClipboard *Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
