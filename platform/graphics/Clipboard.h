// The clipboard: the registry of clipboard formats, the clipboard object with text, metafiles, icons and
// custom formats, and the service underneath that tests replace.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QMimeData;
class TMetafile;

// Standard formats.
constexpr Cardinal CF_TEXT = 1;
constexpr Cardinal CF_BITMAP = 2;
constexpr Cardinal CF_UNICODETEXT = 13;
constexpr Cardinal CF_ENHMETAFILE = 14;

// Registers a named clipboard format; the same name (in any case) gives the same number, from $C000 up.
Cardinal RegisterClipboardFormat(const QString &name);
// The MIME type a format travels under on this platform's clipboard: text as plain text, enhanced metafiles
// as EMF, bitmaps as PNG, a registered format as "application/x-kassenbuch-<name>" (lower case, blanks as
// dashes). Empty for a number nobody registered.
QString ClipboardMimeType(Cardinal format);

// The icon format "Vesta Icon" of the extended controls, registered on first use.
Cardinal CF_VESTAICON();
QString VestaIconMimeType();
// An icon packed for and unpacked from the clipboard; false when the data holds no icon of this format.
void IconToMimeData(const TIcon &icon, QMimeData &data);
bool IconFromMimeData(const QMimeData &data, TIcon &icon);

// What lies on the clipboard: formats by MIME type with their bytes. The real one is the desktop's clipboard;
// tests install a TMemoryClipboardService.
class TClipboardService
{
public:
    using TContent = std::vector<std::pair<QString, QByteArray>>;
    virtual ~TClipboardService();
    // Replaces everything on the clipboard by these formats.
    virtual void SetContent(const TContent &content) = 0;
    virtual QStringList MimeTypes() const = 0;
    // Empty when the format is not there.
    virtual QByteArray Data(const QString &mimeType) const = 0;
};

class TMemoryClipboardService : public TClipboardService
{
public:
    void SetContent(const TContent &content) override;
    QStringList MimeTypes() const override;
    QByteArray Data(const QString &mimeType) const override;
    // How often the content was replaced (one Open ... Close puts everything on at once).
    int Writes = 0;

private:
    TContent FContent;
};

TClipboardService &ClipboardService();
// Installs a service (not owned; nullptr goes back to the desktop's clipboard).
void SetClipboardService(TClipboardService *service);

// The clipboard object. Every assignment replaces the clipboard's content, unless it lies between Open and
// Close: then the formats gather and go on together at Close, as a program puts one thing on the clipboard in
// several formats.
class TClipboard
{
public:
    void Open();
    void Close();
    void Clear();

    bool HasFormat(Cardinal format) const;
    QString AsText() const;
    void SetAsText(const QString &text);
    // The raw bytes of a format.
    QByteArray GetBuffer(Cardinal format) const;
    void SetBuffer(Cardinal format, const QByteArray &data);

    // An enhanced metafile goes on with a PNG rendering beside it, for programs that do not read metafiles.
    void Assign(const TMetafile &metafile);
    void Assign(const TIcon &icon);
    // False (and the metafile unchanged) when the clipboard holds no readable metafile.
    bool GetMetafile(TMetafile &metafile) const;

private:
    void Put(const QString &mimeType, const QByteArray &data);

    int FOpenCount = 0;
    TClipboardService::TContent FPending;
};

TClipboard *Clipboard();
