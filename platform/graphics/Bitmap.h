// Pictures: the graphic base class, bitmaps on QImage with their canvas, icons, pictures and image lists.
#pragma once

#include "platform/graphics/Canvas.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class TStream;

KB_DECLARE_EXCEPTION(EResNotFound, Exception)

class TGraphic : public TPersistent
{
public:
    ~TGraphic() override;

    virtual Integer Width() const = 0;
    virtual Integer Height() const = 0;
    virtual void SetWidth(Integer value) = 0;
    virtual void SetHeight(Integer value) = 0;
    virtual bool Empty() const = 0;
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool value);
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }

    // Draws the graphic stretched into r (the canvas calls this for Draw and StretchDraw).
    virtual void Draw(TCanvas *canvas, const TRect &r) const = 0;

    // File contents in the graphic's own format; LoadFromBytes throws EInvalidGraphic on bad data.
    virtual void LoadFromBytes(const QByteArray &data) = 0;
    virtual QByteArray SaveToBytes() const = 0;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    // Stream forms read the rest of the stream / write at its position (TStream of the classes layer).
    virtual void LoadFromStream(TStream &stream);
    virtual void SaveToStream(TStream &stream) const;

    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    TNotifyEvent OnChange;

protected:
    virtual void Changed();
    bool FTransparent = false;
    bool FModified = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic
{
public:
    TBitmap();
    TBitmap(Integer width, Integer height);
    ~TBitmap() override;
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    Integer Width() const override;
    Integer Height() const override;
    void SetWidth(Integer value) override;
    void SetHeight(Integer value) override;
    // Resizing keeps the pixels that still fit; new pixels are white.
    void SetSize(Integer width, Integer height);
    bool Empty() const override;

    // The bitmap's own canvas; drawing on it changes the bitmap.
    TCanvas *Canvas();

    // A monochrome bitmap holds black and white only. Turning one on maps pixels of the canvas's brush
    // colour to white and all others to black, as copying into a monochrome context does.
    bool Monochrome() const { return FMonochrome; }
    void SetMonochrome(bool value);
    TPixelFormat PixelFormat() const;
    void SetPixelFormat(TPixelFormat value);

    // tmAuto: the colour of the bottom-left pixel; tmFixed: the colour set with SetTransparentColor.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor value);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode value);

    void Draw(TCanvas *canvas, const TRect &r) const override;
    void LoadFromBytes(const QByteArray &data) override;
    // Windows bitmap file format.
    QByteArray SaveToBytes() const override;
    std::unique_ptr<TGraphic> Clone() const override;
    void Assign(const TBitmap &source);
    // Bitmaps, icons and any graphic (drawn onto a white bitmap of its size); nullptr empties.
    void Assign(TPersistent *Source) override;

    // An image of the application's resources (":/..."): the name as given, then under ":/bitmaps/" with
    // the extensions .bmp and .png, case as given or upper case.
    void LoadFromResourceName(const QString &name);
    void LoadFromImage(const QImage &image);
    void Dormant() {}
    void FreeImage() {}

    // Pixels in 32-bit RGB; for the layer and tests.
    const QImage &Image() const;
    // Source description for block copies from this bitmap.
    TBlitSource BlitSource() const;
    // Returns the palette handle; there is no palette on this platform.
    Integer Palette() const { return 0; }

private:
    friend class TBitmapDevice;
    void CanvasChanged();
    void EnsureImage() const;

    std::unique_ptr<QImage> FImage;
    // A size with one side 0 holds no pixels, yet setting Width and then Height must give the bitmap both.
    Integer FEmptyWidth = 0;
    Integer FEmptyHeight = 0;
    std::unique_ptr<TCanvas> FCanvas;
    bool FMonochrome = false;
    TPixelFormat FPixelFormat = pfDevice;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
};

class TIcon : public TGraphic
{
public:
    TIcon();
    ~TIcon() override;
    Integer Width() const override;
    Integer Height() const override;
    void SetWidth(Integer value) override;
    void SetHeight(Integer value) override;
    bool Empty() const override;
    void Draw(TCanvas *canvas, const TRect &r) const override;
    void LoadFromBytes(const QByteArray &data) override;
    QByteArray SaveToBytes() const override;
    std::unique_ptr<TGraphic> Clone() const override;
    void Assign(const TIcon &source);
    void Assign(TPersistent *Source) override;
    void LoadFromResourceName(const QString &name);
    // Pixels in 32-bit ARGB.
    const QImage &Image() const;
    void SetImage(const QImage &image);

private:
    std::unique_ptr<QImage> FImage;
};

// Holds one graphic of any kind; loading picks the kind by the file extension.
class TPicture : public TPersistent
{
public:
    using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

    TPicture();
    ~TPicture();

    TGraphic *Graphic() const { return FGraphic.get(); }
    // A copy of graphic (nullptr clears).
    void SetGraphic(const TGraphic *graphic);
    // The bitmap, replacing any other graphic by an empty bitmap.
    TBitmap *Bitmap();
    TIcon *Icon();
    Integer Width() const;
    Integer Height() const;
    void Assign(const TPicture &source);
    void Assign(TPersistent *Source) override;
    // Throws EInvalidGraphic for an unknown extension or bad contents.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

    // Adds a file kind by extension (without the dot, case-insensitive); "bmp", "png", "jpg", "ico" exist.
    static void RegisterFileFormat(const QString &extension, TGraphicFactory factory);

    TNotifyEvent OnChange;

private:
    void GraphicChanged();
    std::unique_ptr<TGraphic> FGraphic;
};

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };

// Images of one size with a mask each (mask white = transparent, black = opaque).
class TImageList : public TComponent
{
public:
    explicit TImageList(TComponent *AOwner);
    // The class library's CreateSize.
    TImageList(TComponent *AOwner, Integer width, Integer height);
    ~TImageList() override;

    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    // Changing the size clears the list.
    void SetSize(Integer width, Integer height);
    void SetWidth(Integer value) { SetSize(value, FHeight); }
    void SetHeight(Integer value) { SetSize(FWidth, value); }
    Integer Count() const { return Integer(FImages.size()); }
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor value) { FBkColor = value; }

    // A bitmap wider than the list is split into Width-wide images; returns the index of the first
    // (-1 when nothing was added). A null mask makes the images opaque.
    Integer Add(const TBitmap *image, const TBitmap *mask);
    // Appends an empty (fully transparent) image.
    Integer AddEmpty();
    // Pixels of maskColor (clDefault: the bottom-left pixel) become transparent.
    Integer AddMasked(const TBitmap *image, TColor maskColor);
    Integer AddIcon(const TIcon *icon);
    void Replace(Integer index, const TBitmap *image, const TBitmap *mask);
    void ReplaceMasked(Integer index, const TBitmap *image, TColor maskColor);
    void Delete(Integer index);
    void Clear();

    // itImage draws the opaque pixels; itMask draws the mask (opaque black, transparent white).
    void Draw(TCanvas *canvas, Integer x, Integer y, Integer index, TDrawingStyle style = dsNormal,
              TImageType type = itImage, bool enabled = true) const;
    void Draw(TCanvas *canvas, Integer x, Integer y, Integer index, bool enabled) const
    {
        Draw(canvas, x, y, index, dsNormal, itImage, enabled);
    }
    // The image on the list's background colour (clNone: black) at the list's size.
    void GetBitmap(Integer index, TBitmap *image) const;
    void GetMask(Integer index, TBitmap *mask) const;

    TNotifyEvent OnChange;

private:
    struct Entry;
    Integer AddEntries(const TBitmap *image, const QImage *mask);
    void Changed();

    Integer FWidth;
    Integer FHeight;
    TColor FBkColor = clNone;
    std::vector<std::unique_ptr<Entry>> FImages;
};
