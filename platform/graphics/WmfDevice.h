// The Windows metafile, the older 16-bit format that programs without enhanced metafiles read: a canvas device
// that writes its records, and a picture turned into one by playing it on that device.
#pragma once

#include "platform/graphics/Canvas.h"

#include <QByteArray>

#include <optional>
#include <vector>

class TMetafile;

class TWmfDevice : public TCanvasDevice
{
public:
    // Size: the picture in device units, at most 32767 each way (the format's coordinates are 16-bit).
    explicit TWmfDevice(TSize Size);

    // The file: a placeable header (the picture's size at UnitsPerInch), the metafile header, the records.
    QByteArray Finish(Integer UnitsPerInch);

    TSize Size() const override { return FSize; }

    void MoveTo(const TCanvasState &state, TPoint p) override;
    void LineTo(const TCanvasState &state, TPoint p) override;
    void Polyline(const TCanvasState &state, const std::vector<TPoint> &points) override;
    void Polygon(const TCanvasState &state, const std::vector<TPoint> &points) override;
    void PolyBezier(const TCanvasState &state, const std::vector<TPoint> &points) override;
    void Rectangle(const TCanvasState &state, const TRect &r) override;
    void RoundRect(const TCanvasState &state, const TRect &r, TSize corner) override;
    void Ellipse(const TCanvasState &state, const TRect &r) override;
    void Arc(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) override;
    void Pie(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) override;
    void Chord(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) override;
    void FillRect(const TCanvasState &state, const TRect &r) override;
    void FrameRect(const TCanvasState &state, const TRect &r) override;
    void DrawFocusRect(const TCanvasState &state, const TRect &r) override;
    void ExtTextOut(const TCanvasState &state, TPoint p, Integer options, const TRect *rect,
                    const QString &text) override;
    void SetPixel(const TCanvasState &state, TPoint p, TColor color) override;
    TColor GetPixel(const TCanvasState &state, TPoint p) const override;
    void StretchBlt(const TCanvasState &state, const TRect &dest, const TBlitSource *source, const TRect &sourceRect,
                    Cardinal rop) override;
    void DrawImage(const TCanvasState &state, const TRect &dest, const QImage &image, const TRect &sourceRect) override;

private:
    enum SyncParts : unsigned { Pen = 1, Brush = 2, Font = 4, Text = 8, Background = 16, Fill = 32 };
    // One record: its function and its parameters as 16-bit words.
    void Record(Word Function, const std::vector<Word> &Params, const QByteArray &Tail = {});
    Integer CreateObject(Word Function, const std::vector<Word> &Params, const QByteArray &Tail = {});
    void Replace(std::optional<Integer> &Current, Integer Next);
    void SetValue(std::optional<Cardinal> &Emitted, Cardinal Wanted, Word Function, bool Long = false);
    void Sync(const TCanvasState &state, unsigned parts);
    void SyncPen(const TCanvasState &state);
    void SyncBrush(const TCanvasState &state);
    void SyncFont(const TCanvasState &state);
    void SyncClip(const TCanvasState &state);
    void Shape(Word Function, const TRect &r, const std::vector<Word> &Before = {});
    void Points(Word Function, const TCanvasState &state, const std::vector<TPoint> &points);
    void Blit(const TRect &dest, const QImage &image, Cardinal rop);
    void PatBlt(const TRect &r, Cardinal rop);

    TSize FSize;
    QByteArray FRecords;
    Cardinal FMaxRecordWords = 0;
    std::vector<bool> FSlots; // the object table: which indices hold an object
    std::optional<Integer> FPenSlot, FBrushSlot, FFontSlot;
    TPenData FPen;
    Integer FPenWidth = 0;
    TBrushData FBrush;
    TFontData FFont;
    Integer FFontHeight = 0;
    std::optional<Cardinal> FTextColor, FBkColor, FBkMode, FTextAlign, FRop2, FPolyFillMode, FStretchMode;
    // Clipping lives in a saved context: a change restores it, which also restores every other state.
    bool FClipSaved = false;
    bool FHasClip = false;
    std::vector<TRect> FClip;
    // Objects replaced while the clip was saved: deleted once the context that may still hold them is restored.
    std::vector<Integer> FPendingDelete;
};

// The picture as a Windows metafile in 0.1 mm (254 units per inch), the same drawing played through the canvas.
QByteArray WindowsMetafileBytes(const TMetafile &Metafile);
