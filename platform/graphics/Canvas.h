// The canvas: GDI-style drawing state and operations over an exchangeable device (bitmap, widget, printer
// page, metafile, or a recorder in tests).
#pragma once

#include "platform/graphics/Graphics.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QImage;
class TCanvas;
class TGraphic;

// A device context is the canvas itself; routines written against device contexts take this.
using HDC = TCanvas *;

// Raster operations of block copies (ternary: pattern = brush, source, destination).
using TCopyMode = Integer;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;
constexpr Cardinal SRCCOPY = cmSrcCopy;
constexpr Cardinal SRCAND = cmSrcAnd;
constexpr Cardinal SRCPAINT = cmSrcPaint;
constexpr Cardinal SRCINVERT = cmSrcInvert;
constexpr Cardinal NOTSRCCOPY = cmNotSrcCopy;
constexpr Cardinal MERGEPAINT = cmMergePaint;
constexpr Cardinal PATCOPY = cmPatCopy;
constexpr Cardinal PATINVERT = cmPatInvert;
constexpr Cardinal DSTINVERT = cmDstInvert;
constexpr Cardinal BLACKNESS = cmBlackness;
constexpr Cardinal WHITENESS = cmWhiteness;
// Paint the brush where the source is 1 (white), keep the destination where it is 0.
constexpr Cardinal ROP_PSDPxax = 0x00E20746;

// Background modes.
constexpr Integer TRANSPARENT = 1;
constexpr Integer OPAQUE = 2;

// Text alignment flags.
constexpr Integer TA_NOUPDATECP = 0;
constexpr Integer TA_UPDATECP = 1;
constexpr Integer TA_LEFT = 0;
constexpr Integer TA_RIGHT = 2;
constexpr Integer TA_CENTER = 6;
constexpr Integer TA_TOP = 0;
constexpr Integer TA_BOTTOM = 8;
constexpr Integer TA_BASELINE = 24;

// ExtTextOut options.
constexpr Integer ETO_OPAQUE = 2;
constexpr Integer ETO_CLIPPED = 4;

// DrawText flags.
constexpr Cardinal DT_TOP = 0x0;
constexpr Cardinal DT_LEFT = 0x0;
constexpr Cardinal DT_CENTER = 0x1;
constexpr Cardinal DT_RIGHT = 0x2;
constexpr Cardinal DT_VCENTER = 0x4;
constexpr Cardinal DT_BOTTOM = 0x8;
constexpr Cardinal DT_WORDBREAK = 0x10;
constexpr Cardinal DT_SINGLELINE = 0x20;
constexpr Cardinal DT_EXPANDTABS = 0x40;
constexpr Cardinal DT_TABSTOP = 0x80;
constexpr Cardinal DT_NOCLIP = 0x100;
constexpr Cardinal DT_EXTERNALLEADING = 0x200;
constexpr Cardinal DT_CALCRECT = 0x400;
constexpr Cardinal DT_NOPREFIX = 0x800;
constexpr Cardinal DT_INTERNAL = 0x1000;
constexpr Cardinal DT_EDITCONTROL = 0x2000;
constexpr Cardinal DT_PATH_ELLIPSIS = 0x4000;
constexpr Cardinal DT_END_ELLIPSIS = 0x8000;
constexpr Cardinal DT_MODIFYSTRING = 0x10000;
constexpr Cardinal DT_WORD_ELLIPSIS = 0x40000;
constexpr Cardinal DT_HIDEPREFIX = 0x100000;

// Polygon fill modes.
constexpr Integer ALTERNATE = 1;
constexpr Integer WINDING = 2;

// Stretch modes.
constexpr Integer BLACKONWHITE = 1;
constexpr Integer WHITEONBLACK = 2;
constexpr Integer COLORONCOLOR = 3;
constexpr Integer HALFTONE = 4;
constexpr Integer STRETCH_DELETESCANS = COLORONCOLOR;

// Mapping modes.
constexpr Integer MM_TEXT = 1;
constexpr Integer MM_ISOTROPIC = 7;
constexpr Integer MM_ANISOTROPIC = 8;

struct TTextMetric
{
    Integer Height = 0;
    Integer Ascent = 0;
    Integer Descent = 0;
    Integer InternalLeading = 0;
    Integer ExternalLeading = 0;
    Integer AveCharWidth = 0;
    Integer MaxCharWidth = 0;
};

// The complete drawing state a device primitive works with. Coordinates given to primitives are logical;
// the mapping below turns them into device pixels. The clip is kept in device pixels.
struct TCanvasState
{
    TPenData Pen;
    TBrushData Brush;
    TFontData Font;
    TColor TextColor = clBlack;
    TColor BkColor = clWhite;
    Integer BkMode = OPAQUE;
    Integer TextAlign = TA_LEFT | TA_TOP;
    TCopyMode CopyMode = cmSrcCopy;
    Integer StretchMode = BLACKONWHITE;
    Integer PolyFillMode = ALTERNATE;
    TPoint PenPos;

    Integer MapMode = MM_TEXT;
    TPoint WindowOrg;
    TSize WindowExt{1, 1};
    TPoint ViewportOrg;
    TSize ViewportExt{1, 1};

    // Without HasClip everything is drawable; with it only the union of ClipRects (possibly none).
    bool HasClip = false;
    std::vector<TRect> ClipRects;

    TPoint LPtoDP(TPoint p) const;
    TPoint DPtoLP(TPoint p) const;
    // A logical length in device units: a width keeps no sign, a height keeps its own (a font's negative height).
    Integer WidthToDevice(Integer width) const;
    Integer HeightToDevice(Integer height) const;
    TRect LPtoDP(const TRect &r) const;
    bool IsIdentityMapping() const;
};

// Pixels handed to a block copy. Image is 32-bit RGB (alpha ignored); a monochrome source holds only
// black and white. BkColor and TextColor are the source context's colours for the colour conversions.
struct TBlitSource
{
    const QImage *Image = nullptr;
    bool Monochrome = false;
    TColor BkColor = clWhite;
    TColor TextColor = clBlack;
};

// One drawing surface. The canvas resolves properties into a TCanvasState and calls these; a device
// draws with GDI's pixel rules (raster device), records metafile records, or records calls for tests.
class TCanvasDevice
{
public:
    virtual ~TCanvasDevice();

    // Size of the surface in device pixels ((0, 0) when it has none, like a recorder).
    virtual TSize Size() const = 0;
    virtual Integer PixelsPerInch() const { return ScreenPixelsPerInch; }
    // A device over pixels answers them for reading and copying, else nullptr.
    virtual const QImage *Image() const { return nullptr; }
    virtual bool Monochrome() const { return false; }

    virtual void MoveTo(const TCanvasState &state, TPoint p);
    // From state.PenPos to p, without the last pixel.
    virtual void LineTo(const TCanvasState &state, TPoint p) = 0;
    virtual void Polyline(const TCanvasState &state, const std::vector<TPoint> &points) = 0;
    virtual void Polygon(const TCanvasState &state, const std::vector<TPoint> &points) = 0;
    virtual void PolyBezier(const TCanvasState &state, const std::vector<TPoint> &points) = 0;
    virtual void Rectangle(const TCanvasState &state, const TRect &r) = 0;
    virtual void RoundRect(const TCanvasState &state, const TRect &r, TSize corner) = 0;
    virtual void Ellipse(const TCanvasState &state, const TRect &r) = 0;
    virtual void Arc(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) = 0;
    virtual void Pie(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) = 0;
    virtual void Chord(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) = 0;
    // Fill with state.Brush, no outline.
    virtual void FillRect(const TCanvasState &state, const TRect &r) = 0;
    // One-pixel frame in the brush.
    virtual void FrameRect(const TCanvasState &state, const TRect &r) = 0;
    // Dotted frame XORed onto the surface; drawing it twice removes it.
    virtual void DrawFocusRect(const TCanvasState &state, const TRect &r) = 0;
    // Text at (x, y) as placed by state.TextAlign; options ETO_OPAQUE / ETO_CLIPPED use rect.
    virtual void ExtTextOut(const TCanvasState &state, TPoint p, Integer options, const TRect *rect,
                            const QString &text) = 0;
    virtual void SetPixel(const TCanvasState &state, TPoint p, TColor color) = 0;
    // clNone outside the surface or where the device has no pixels.
    virtual TColor GetPixel(const TCanvasState &state, TPoint p) const = 0;
    // Block copy with a ternary raster operation; source == nullptr for operations without a source.
    virtual void StretchBlt(const TCanvasState &state, const TRect &dest, const TBlitSource *source,
                            const TRect &sourceRect, Cardinal rop) = 0;
    // Alpha-composited copy (transparent bitmaps, icons); image is 32-bit ARGB premultiplied or not.
    virtual void DrawImage(const TCanvasState &state, const TRect &dest, const QImage &image,
                           const TRect &sourceRect) = 0;

    // Text measuring; the default measures with the layer's fonts, in logical units.
    virtual TSize TextExtent(const TCanvasState &state, const QString &text) const;
    virtual TTextMetric TextMetrics(const TCanvasState &state) const;
};

class TCanvas : public TPersistent
{
public:
    // A canvas without a device (its drawing goes nowhere) until SetDevice.
    TCanvas();
    explicit TCanvas(std::unique_ptr<TCanvasDevice> device);
    ~TCanvas() override;

    TCanvasDevice *Device() const { return FDevice.get(); }
    // Replaces the device; the drawing state resets to that of a fresh device context.
    void SetDevice(std::unique_ptr<TCanvasDevice> device);
    std::unique_ptr<TCanvasDevice> ReleaseDevice();
    bool HandleAllocated() const { return FDevice != nullptr; }
    HDC Handle() { return this; }

    TFont &Font() { return FFont; }
    TPen &Pen() { return FPen; }
    TBrush &Brush() { return FBrush; }
    const TFont &Font() const { return FFont; }
    const TPen &Pen() const { return FPen; }
    const TBrush &Brush() const { return FBrush; }
    void SetFont(const TFont &font) { FFont.Assign(font); }
    void SetPen(const TPen &pen) { FPen.Assign(pen); }
    void SetBrush(const TBrush &brush) { FBrush.Assign(brush); }
    TCopyMode CopyMode() const { return FState.CopyMode; }
    void SetCopyMode(TCopyMode value) { FState.CopyMode = value; }

    TPoint PenPos() const { return FState.PenPos; }
    void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
    void MoveTo(Integer x, Integer y);
    void LineTo(Integer x, Integer y);
    void Polyline(const std::vector<TPoint> &points);
    void Polygon(const std::vector<TPoint> &points);
    void PolyBezier(const std::vector<TPoint> &points);
    // Curves from the current position, three points each; the current position moves to the last point.
    void PolyBezierTo(const std::vector<TPoint> &points);
    void Rectangle(Integer x1, Integer y1, Integer x2, Integer y2);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3);
    void Ellipse(Integer x1, Integer y1, Integer x2, Integer y2);
    void Ellipse(const TRect &r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
    void Pie(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
    void Chord(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
    void FillRect(const TRect &r);
    void FrameRect(const TRect &r);
    void DrawFocusRect(const TRect &r);
    // Width nested one-pixel frames, top/left in topColor, bottom/right in bottomColor; r shrinks by
    // Width on each side.
    void Frame3D(TRect &r, TColor topColor, TColor bottomColor, Integer width);

    // Graphic at its own size, and stretched into r.
    void Draw(Integer x, Integer y, const TGraphic *graphic);
    void StretchDraw(const TRect &r, const TGraphic *graphic);
    // Copies source's sourceRect into dest with CopyMode.
    void CopyRect(const TRect &dest, TCanvas *source, const TRect &sourceRect);
    void BrushCopy(const TRect &dest, const TBitmap *bitmap, const TRect &source, TColor color);
    // Alpha-composited copy of image's sourceRect into dest (transparent bitmaps, icons, image lists).
    void DrawImage(const TRect &dest, const QImage &image, const TRect &sourceRect);

    void TextOut(Integer x, Integer y, const QString &text);
    // Text clipped to r; opaque background in the brush when the brush is solid.
    void TextRect(const TRect &r, Integer x, Integer y, const QString &text);
    void ExtTextOut(Integer x, Integer y, Integer options, const TRect *rect, const QString &text);
    Integer TextWidth(const QString &text) const { return TextExtent(text).cx; }
    Integer TextHeight(const QString &text) const { return TextExtent(text).cy; }
    TSize TextExtent(const QString &text) const;
    TTextMetric TextMetrics() const;
    // Windows DrawText: returns the height of the text; with DT_CALCRECT only adjusts r.
    Integer DrawText(const QString &text, TRect &r, Cardinal flags);

    TColor Pixel(Integer x, Integer y) const;
    void SetPixel(Integer x, Integer y, TColor color);

    // Device-context state that the class library reaches through the handle.
    TColor TextColor() const { return FState.TextColor; }
    TColor SetTextColor(TColor color);
    TColor BkColor() const { return FState.BkColor; }
    TColor SetBkColor(TColor color);
    Integer BkMode() const { return FState.BkMode; }
    Integer SetBkMode(Integer mode);
    Integer TextAlign() const { return FState.TextAlign; }
    Integer SetTextAlign(Integer align);
    Integer StretchBltMode() const { return FState.StretchMode; }
    Integer SetStretchBltMode(Integer mode);
    Integer PolyFillMode() const { return FState.PolyFillMode; }
    Integer SetPolyFillMode(Integer mode);

    // Raw block operations on device contexts.
    void BitBlt(Integer x, Integer y, Integer w, Integer h, TCanvas *source, Integer sx, Integer sy, Cardinal rop);
    void StretchBlt(Integer x, Integer y, Integer w, Integer h, TCanvas *source, Integer sx, Integer sy, Integer sw,
                    Integer sh, Cardinal rop);
    void PatBlt(Integer x, Integer y, Integer w, Integer h, Cardinal rop);

    // Mapping between logical and device coordinates.
    Integer MapMode() const { return FState.MapMode; }
    Integer SetMapMode(Integer mode);
    TPoint SetWindowOrg(Integer x, Integer y);
    TSize SetWindowExt(Integer cx, Integer cy);
    TPoint SetViewportOrg(Integer x, Integer y);
    TSize SetViewportExt(Integer cx, Integer cy);
    TPoint ViewportOrg() const { return FState.ViewportOrg; }
    TPoint WindowOrg() const { return FState.WindowOrg; }
    TPoint LPtoDP(TPoint p) const { return FState.LPtoDP(p); }
    TPoint DPtoLP(TPoint p) const { return FState.DPtoLP(p); }

    // Clipping. ClipRect is the drawable area in logical units (the whole surface without a clip).
    TRect ClipRect() const;
    bool HasClip() const { return FState.HasClip; }
    void IntersectClipRect(const TRect &r);
    void ExcludeClipRect(const TRect &r);
    // Replaces the clip by r (logical units); SelectClipRect with no rectangle removes the clip.
    void SelectClipRect(const TRect &r);
    void SelectClipPolygon(const std::vector<TPoint> &points, Integer fillMode = ALTERNATE);
    void SelectClipRects(const std::vector<TRect> &deviceRects);
    void RemoveClip();

    // Saves the whole state (objects, colours, mapping, clip); RestoreDC(-1) restores the last one.
    Integer SaveDC();
    bool RestoreDC(Integer saved);

    // The canvas is shared between a drawing thread and the window thread: Lock around use there.
    void Lock();
    bool TryLock();
    void Unlock();
    Integer LockCount() const { return FLockCount; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    // The resolved state as the next primitive sees it (pen, brush and font realised).
    const TCanvasState &State() const;

protected:
    void Changing();
    void Changed();

private:
    void RealizeObjects() const;
    void ResetState();
    void DrawPrimitive(const std::function<void(TCanvasDevice &, const TCanvasState &)> &draw);

    std::unique_ptr<TCanvasDevice> FDevice;
    TFont FFont;
    TPen FPen;
    TBrush FBrush;
    mutable TCanvasState FState;
    mutable bool FFontDirty = true;
    mutable bool FPenDirty = true;
    mutable bool FBrushDirty = true;
    std::vector<TCanvasState> FSaved;
    std::recursive_mutex FLock;
    Integer FLockCount = 0;
};

// Free form of DrawText for code written against device contexts.
Integer DrawText(HDC dc, const QString &text, TRect &r, Cardinal flags);

// Device capability queries: the surface's size in millimetres and pixels, and its pixels per inch.
constexpr Integer HORZSIZE = 4;
constexpr Integer VERTSIZE = 6;
constexpr Integer HORZRES = 8;
constexpr Integer VERTRES = 10;
constexpr Integer BITSPIXEL = 12;
constexpr Integer PLANES = 14;
constexpr Integer LOGPIXELSX = 88;
constexpr Integer LOGPIXELSY = 90;
// Answers 0 for a query the layer does not know, as for a device without that capability.
Integer GetDeviceCaps(HDC dc, Integer index);
