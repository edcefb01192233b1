// The glyph object of the speed button: per-state images of one glyph kept in image lists that are
// pooled by size, and the drawing of a whole button face (frame, glyph, caption, drop-down mark).
#pragma once

#include "controls/ExCtrlsButton.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Bitmap.h"

#include <memory>
#include <vector>

enum TButtonStyle : Byte { bsAutoDetect, bsWin31, bsNew };

using TButtonLayout = exbutton::GlyphLayout;
constexpr TButtonLayout blGlyphLeft = exbutton::GlyphLeft;
constexpr TButtonLayout blGlyphRight = exbutton::GlyphRight;
constexpr TButtonLayout blGlyphTop = exbutton::GlyphTop;
constexpr TButtonLayout blGlyphBottom = exbutton::GlyphBottom;

// The DrawText flag that aligns a caption as the control's Alignment says.
Cardinal AlignmentFlag(TAlignment alignment);

// An image list whose slots are reused: deleting frees a slot, the list never shrinks.
class TGlyphList : public TImageList
{
public:
    TGlyphList(Integer width, Integer height);

    Integer AllocateIndex();
    Integer AddGlyph(const TBitmap *image, const TBitmap *mask);
    Integer AddGlyphMasked(const TBitmap *image, TColor color);
    void DeleteGlyph(Integer index);
    // Slots in use.
    Integer UsedCount() const { return FCount; }

private:
    std::vector<bool> FUsed;
    Integer FCount = 0;
};

// All glyph lists, one per glyph size in use.
class TGlyphCache
{
public:
    TGlyphList *GetList(Integer width, Integer height);
    // Frees the list once no glyph uses it any more.
    void ReturnList(TGlyphList *list);
    bool Empty() const { return FLists.empty(); }
    Integer ListCount() const { return Integer(FLists.size()); }

private:
    std::vector<std::unique_ptr<TGlyphList>> FLists;
};

// The shared cache, or null while no glyph object has been made (for tests of the pooling).
TGlyphCache *GlyphCache();

class TExButtonGlyph
{
public:
    TExButtonGlyph();
    ~TExButtonGlyph();
    TExButtonGlyph(const TExButtonGlyph &) = delete;
    TExButtonGlyph &operator=(const TExButtonGlyph &) = delete;

    TBitmap *Glyph() { return FOriginal.get(); }
    void SetGlyph(const TBitmap *value);
    Integer NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(Integer value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value) { FWordWrap = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { FAlignment = value; }
    TColor TransparentColor() const { return FTransparentColor; }

    // Drops every state image (new glyph, new NumGlyphs, new system colours).
    void Invalidate();
    // Image index of the state, made on first use; negative when there is nothing to draw.
    Integer CreateButtonGlyph(TButtonState state);
    Integer CreateImageGlyph(TButtonState state, TImageList *images, Integer index);
    TPoint DrawButtonGlyph(TCanvas *canvas, Integer x, Integer y, TButtonState state);
    TPoint DrawButtonImage(TCanvas *canvas, Integer x, Integer y, TImageList *images, Integer index,
                           TButtonState state);
    void DrawButtonText(TCanvas *canvas, const QString &caption, TRect textBounds, Cardinal flags, TButtonState state);
    exbutton::LayoutResult CalcButtonLayout(TCanvas *canvas, const TRect &client, Integer index, TImageList *images,
                                            Cardinal flags, bool drawMark, Integer spacing, Integer margin,
                                            TButtonLayout layout, const QString &caption, QString *shownText);
    // The whole face; returns the caption's rectangle.
    TRect DrawEx(TCanvas *canvas, const TRect &client, Integer index, TImageList *images, const QString &caption,
                 Integer margin, Integer spacing, bool drawMark, TButtonLayout layout, TButtonState state,
                 Cardinal flags);
    static void DrawPopupMark(TCanvas *canvas, Integer x, Integer y, TButtonState state);

    // Which cell the given state's image came from; for tests of the glyph strip.
    const Integer *Indexes() const { return FIndexes; }
    TGlyphList *List() const { return FGlyphList; }

    TNotifyEvent OnChange;

private:
    void GlyphChanged();

    std::unique_ptr<TBitmap> FOriginal;
    TGlyphList *FGlyphList = nullptr;
    Integer FIndexes[5] = {-1, -1, -1, -1, -1};
    TColor FTransparentColor = clFuchsia;
    Integer FNumGlyphs = 1;
    bool FWordWrap = false;
    TAlignment FAlignment = taCenter;
};

// The 3-D frame of a button face; returns the interior left for glyph and caption.
TRect DrawButtonFrame(TCanvas *canvas, const TRect &client, bool isDown, TButtonStyle style, bool flat);

// A free-standing button face (the drag image of a speed-bar item).
class TButtonImage
{
public:
    TButtonImage();
    TExButtonGlyph &Glyph() { return FGlyph; }
    TPoint ButtonSize() const { return FButtonSize; }
    void SetButtonSize(TPoint value) { FButtonSize = value; }
    void Draw(TCanvas *canvas, Integer x, Integer y, const QString &caption, TButtonLayout layout, Integer margin,
              Integer spacing, bool popupMark, TImageList *images = nullptr, Integer imageIndex = -1,
              const TFont *font = nullptr);

private:
    TExButtonGlyph FGlyph;
    TPoint FButtonSize{24, 23};
};
