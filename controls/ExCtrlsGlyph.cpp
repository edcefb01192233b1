// The glyph object of the speed button and the drawing of a button face.
#include "controls/ExCtrlsGlyph.h"

#include "controls/CtlUtils.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace exbutton;

// ---- TGlyphList ----

TGlyphList::TGlyphList(Integer width, Integer height) : TImageList(nullptr, width, height) {}

// Hands out the lowest free slot, or grows the list when none is free. With slots 0 to 2 taken and
// 1 deleted, the next call returns 1. FCount is left to the callers, which raise it after filling
// the slot.
Integer TGlyphList::AllocateIndex()
{
    const auto free = std::find(FUsed.begin(), FUsed.end(), false);
    Integer index;
    if (free == FUsed.end()) {
        index = AddEmpty();
        // AddEmpty decides the new index, so FUsed is stretched to reach it; index 3 needs at
        // least four entries.
        FUsed.resize(std::max<std::size_t>(FUsed.size(), std::size_t(index) + 1), false);
    } else {
        index = Integer(free - FUsed.begin());
    }
    FUsed[std::size_t(index)] = true;
    return index;
}

Integer TGlyphList::AddGlyph(const TBitmap *image, const TBitmap *mask)
{
    const Integer index = AllocateIndex();
    // A reused slot still holds the picture of its former owner, which is overwritten here.
    Replace(index, image, mask);
    ++FCount;
    return index;
}

Integer TGlyphList::AddGlyphMasked(const TBitmap *image, TColor color)
{
    const Integer index = AllocateIndex();
    ReplaceMasked(index, image, color);
    ++FCount;
    return index;
}

// Only marks the slot as free; the picture stays in the list until the slot is handed out again.
void TGlyphList::DeleteGlyph(Integer index)
{
    // Ignoring unknown and already free slots keeps FCount equal to the number of true entries in
    // FUsed, which ReturnList relies on to decide when a list can go.
    if (index < 0 || std::size_t(index) >= FUsed.size() || !FUsed[std::size_t(index)])
        return;
    FUsed[std::size_t(index)] = false;
    --FCount;
}

// ---- TGlyphCache ----

namespace {

// Owns the lists of all glyph objects. It goes away when a glyph object is destroyed and no list
// is left, so code that needs it must ask SharedCache rather than keep a pointer.
std::unique_ptr<TGlyphCache> GlobalCache;

// The cache, made again by the first glyph after the last list went.
TGlyphCache &SharedCache()
{
    if (GlobalCache == nullptr)
        GlobalCache = std::make_unique<TGlyphCache>();
    return *GlobalCache;
}

} // namespace

// Unlike SharedCache this never creates the cache, so the result is null again once the cache has
// been released.
TGlyphCache *GlyphCache()
{
    return GlobalCache.get();
}

// Finds a list of exactly this size, newest first, or adds one. Glyph objects with equal cell
// sizes therefore share a list. The lists are held by pointer, so the returned address stays valid
// while FLists grows.
TGlyphList *TGlyphCache::GetList(Integer width, Integer height)
{
    for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
        if ((*it)->Width() == width && (*it)->Height() == height)
            return it->get();
    FLists.push_back(std::make_unique<TGlyphList>(width, height));
    return FLists.back().get();
}

// A list with slots still in use stays, since other glyph objects may hold the same pointer. After
// the erase the caller's pointer is dangling and must be dropped.
void TGlyphCache::ReturnList(TGlyphList *list)
{
    if (list == nullptr || list->UsedCount() != 0)
        return;
    const auto it =
        std::find_if(FLists.begin(), FLists.end(), [list](const auto &owned) { return owned.get() == list; });
    if (it != FLists.end())
        FLists.erase(it);
}

// ---- TExButtonGlyph ----

TExButtonGlyph::TExButtonGlyph() : FOriginal(std::make_unique<TBitmap>())
{
    // Edits made directly on the bitmap returned by Glyph() also have to discard the state images.
    // The handler captures this, which is one reason the class must not be copied.
    FOriginal->OnChange = [this](TObject *) { GlyphChanged(); };
    SharedCache();
}

TExButtonGlyph::~TExButtonGlyph()
{
    // Unhooked first so that the bitmap cannot call back into an object that is being destroyed.
    FOriginal->OnChange = nullptr;
    // Has to come before the Empty test, because it may give back the last list.
    Invalidate();
    // Other glyph objects may still exist without a list; SharedCache makes the cache again when
    // one of them needs it.
    if (GlobalCache != nullptr && GlobalCache->Empty())
        GlobalCache.reset();
}

// Frees this object's slots first and only then offers the list back, as ReturnList keeps a list
// whose count is not zero. Clearing FGlyphList last lets the next image pick a list of a new size.
void TExButtonGlyph::Invalidate()
{
    for (Integer &index : FIndexes) {
        if (index != -1 && FGlyphList != nullptr)
            FGlyphList->DeleteGlyph(index);
        // -1 means not made yet and sends the next draw through the creation code.
        index = -1;
    }
    if (FGlyphList != nullptr && GlobalCache != nullptr)
        GlobalCache->ReturnList(FGlyphList);
    FGlyphList = nullptr;
}

// A null value empties the picture. OnChange can be raised twice in one call, once through the
// bitmap's own notification and once through the explicit GlyphChanged, so handlers must tolerate
// the repetition.
void TExButtonGlyph::SetGlyph(const TBitmap *value)
{
    Invalidate();
    if (value == nullptr)
        FOriginal->Assign(static_cast<TPersistent *>(nullptr));
    else
        FOriginal->Assign(*value);
    // Assign may not report an unchanged picture; the strip is read again in any case.
    GlyphChanged();
}

// Brings everything derived from the picture up to date and then tells the owner. An empty picture
// keeps the previous transparent colour and cell count.
void TExButtonGlyph::GlyphChanged()
{
    // Needed even though SetNumGlyphs invalidates too: that method returns early when the count is
    // unchanged, which would leave images of the old picture in use.
    Invalidate();
    const Integer width = FOriginal->Width();
    const Integer height = FOriginal->Height();
    if (height > 0) {
        // Clears one flag bit and leaves the colour itself, so 0x02FF00FF becomes 0x00FF00FF.
        FTransparentColor = FOriginal->TransparentColor() & ~0x02000000;
        SetNumGlyphs(NumGlyphsForBitmap(width, height, FNumGlyphs));
    }
    if (OnChange)
        OnChange(nullptr);
}

// Zero is refused because the count divides the strip's width, and anything above 5 is stored as
// 5. OnChange is not raised here.
void TExButtonGlyph::SetNumGlyphs(Integer value)
{
    if (value == 0 || value == FNumGlyphs)
        return;
    Invalidate();
    FNumGlyphs = std::min(value, 5);
}

// Makes the state's image on first use and remembers its slot in FIndexes; later calls return at
// once. The result stays -1 when the picture is empty or too narrow for its cell count.
Integer TExButtonGlyph::CreateButtonGlyph(TButtonState state)
{
    // The key rather than the requested state selects the slot, so states with the same key share
    // one image.
    state = GlyphStateKey(state, FNumGlyphs);
    // A reference, so assigning to slot below also fills the cache entry.
    Integer &slot = FIndexes[state];
    if (slot != -1)
        return slot;
    if (FOriginal->Empty() || FOriginal->Width() == 0 || FOriginal->Height() == 0)
        return slot;

    // A strip 64 wide with 4 cells gives cells of 16. At 66 the two columns left over on the right
    // are ignored, and at 3 the width becomes 0 and nothing is made.
    const Integer width = FOriginal->Width() / FNumGlyphs;
    const Integer height = FOriginal->Height();
    if (width <= 0)
        return slot;
    TGlyphCache &cache = SharedCache();
    // Fetched only now that an image is about to be added: a list without used slots could be
    // freed when another glyph object returns it.
    if (FGlyphList == nullptr)
        FGlyphList = cache.GetList(width, height);

    TBitmap work(width, height);
    TCanvas *canvas = work.Canvas();
    canvas->Brush().SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, width, height));

    const GlyphCell cell = GlyphCellFor(state, FNumGlyphs);
    // Cell 2 of a strip with cells 16 wide covers x from 32 up to, but not including, 48.
    const TRect source = Bounds(cell.Index * width, 0, width, height);
    const TRect dest = Rect(0, 0, width, height);
    switch (cell.Source) {
    case CellSource::Copy:
        canvas->CopyRect(dest, FOriginal->Canvas(), source);
        slot = FGlyphList->AddGlyphMasked(&work, FTransparentColor);
        break;
    // Embossing turns every pixel that is not black into button face, apart from the highlights
    // and shadows, so the face colour is what gets masked out instead of the picture's transparent
    // colour.
    case CellSource::Emboss: {
        const std::unique_ptr<TBitmap> disabled = CreateDisabledGlyph(FOriginal.get(), clBlack);
        canvas->CopyRect(dest, disabled->Canvas(), dest);
        slot = FGlyphList->AddGlyphMasked(&work, ColorToRGB(clBtnFace));
        break;
    }
    // Passes each pixel through MapColor. Reading at (x, y) without a cell offset means the
    // leftmost cell is the source.
    case CellSource::GreyCopy: {
        const Cardinal face = Cardinal(ColorToRGB(clBtnFace));
        TCanvas *original = FOriginal->Canvas();
        for (Integer y = 0; y < height; ++y)
            for (Integer x = 0; x < width; ++x)
                canvas->SetPixel(x, y,
                                 TColor(MapColor(Cardinal(original->Pixel(x, y)), Cardinal(FTransparentColor), face)));
        slot = FGlyphList->AddGlyphMasked(&work, FTransparentColor);
        break;
    }
    }
    return slot;
}

// Counterpart of CreateButtonGlyph for an image-list entry, using the same FIndexes slots. The
// slot depends on the state alone, not on images or index, so Invalidate must be called before
// another entry is asked for in the same state. The index is not range checked here;
// DrawButtonImage does that first.
Integer TExButtonGlyph::CreateImageGlyph(TButtonState state, TImageList *images, Integer index)
{
    // A pressed button shows the same picture as a raised one, so both share the bsUp slot.
    if (state == bsDown)
        state = bsUp;
    Integer &slot = FIndexes[state];
    if (slot != -1 || images == nullptr || images->Width() == 0 || images->Height() == 0 || images->Count() == 0)
        return slot;
    const Integer width = images->Width();
    const Integer height = images->Height();
    TGlyphCache &cache = SharedCache();
    if (FGlyphList == nullptr)
        FGlyphList = cache.GetList(width, height);

    TBitmap work(width, height);
    TCanvas *canvas = work.Canvas();
    canvas->Brush().SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, width, height));
    switch (state) {
    case bsDisabled:
        DrawImageListDisabled(images, canvas, 0, 0, index, clBtnHighlight, clBtnShadow, true);
        // The untouched background of work is button face, so masking that colour leaves just the
        // embossed shape.
        slot = FGlyphList->AddGlyphMasked(&work, ColorToRGB(clBtnFace));
        break;
    case bsInactive: {
        // Drawn over button face first, then recoloured in place; the face colour serves as the
        // mask afterwards.
        images->Draw(canvas, 0, 0, index);
        const Cardinal face = Cardinal(ColorToRGB(clBtnFace));
        for (Integer y = 0; y < height; ++y)
            for (Integer x = 0; x < width; ++x)
                canvas->SetPixel(x, y,
                                 TColor(MapColor(Cardinal(canvas->Pixel(x, y)), Cardinal(FTransparentColor), face)));
        slot = FGlyphList->AddGlyphMasked(&work, ColorToRGB(clBtnFace));
        break;
    }
    // Uses the entry's own mask rather than a mask colour, so opaque pixels that happen to match
    // the button face stay visible.
    default: {
        images->Draw(canvas, 0, 0, index);
        TBitmap mask;
        images->GetMask(index, &mask);
        slot = FGlyphList->AddGlyph(&work, &mask);
        break;
    }
    }
    return slot;
}

// Returns the size of the drawn cell, or {0, 0} when there was nothing to draw; DrawEx uses it to
// place the drop-down mark.
TPoint TExButtonGlyph::DrawButtonGlyph(TCanvas *canvas, Integer x, Integer y, TButtonState state)
{
    if (FOriginal->Empty())
        return {0, 0};
    const Integer index = CreateButtonGlyph(state);
    if (index < 0 || FGlyphList == nullptr)
        return {0, 0};
    FGlyphList->Draw(canvas, x, y, index);
    return {FGlyphList->Width(), FGlyphList->Height()};
}

// Only the inactive look goes through the cached slots. The disabled look is embossed straight
// onto the canvas, and the remaining states are drawn from the caller's list.
TPoint TExButtonGlyph::DrawButtonImage(TCanvas *canvas, Integer x, Integer y, TImageList *images, Integer index,
                                       TButtonState state)
{
    if (images == nullptr || index < 0 || index >= images->Count())
        return {0, 0};
    if (state == bsDisabled) {
        DrawImageListDisabled(images, canvas, x, y, index, clBtnHighlight, clBtnShadow, true);
    } else if (state == bsInactive) {
        const Integer slot = CreateImageGlyph(state, images, index);
        if (slot >= 0 && FGlyphList != nullptr)
            FGlyphList->Draw(canvas, x, y, slot);
    } else {
        images->Draw(canvas, x, y, index);
    }
    return {images->Width(), images->Height()};
}

Cardinal AlignmentFlag(TAlignment alignment)
{
    switch (alignment) {
    case taLeftJustify:
        return DT_LEFT;
    case taRightJustify:
        return DT_RIGHT;
    // Leaves the switch for the shared return, so a value outside the enumeration is centred as
    // well.
    case taCenter:
        break;
    }
    return DT_CENTER;
}

// Draws the caption as given, without shortening it; DrawEx passes the text that CalcButtonLayout
// has already fitted.
void TExButtonGlyph::DrawButtonText(TCanvas *canvas, const QString &caption, TRect textBounds, Cardinal flags,
                                    TButtonState state)
{
    // The same limit applies while measuring, so the drawn text matches the measured one.
    const QString text = caption.left(255);
    // Keeps the face visible between the letters.
    canvas->Brush().SetStyle(bsClear);
    flags |= (FWordWrap ? DT_WORDBREAK : 0) | DT_VCENTER;
    const TColor fontColor = canvas->Font().Color();
    // Embossed like a disabled glyph: bounds {10, 5, 50, 20} give a highlight copy at {11, 6, 51,
    // 21}, then the shadow copy covers it at the original place.
    if (state == bsDisabled) {
        TRect shifted{textBounds.Left + 1, textBounds.Top + 1, textBounds.Right + 1, textBounds.Bottom + 1};
        canvas->Font().SetColor(clBtnHighlight);
        canvas->DrawText(text, shifted, flags);
        canvas->Font().SetColor(clBtnShadow);
        canvas->DrawText(text, textBounds, flags);
        // The font belongs to the canvas, so its colour is put back for the caller.
        canvas->Font().SetColor(fontColor);
    } else {
        canvas->DrawText(text, textBounds, flags);
    }
}

// Collects sizes and options for the free layout function and lends it a callback for measuring
// the caption. A valid image-list entry takes precedence over the object's own picture; with
// neither, the glyph size keeps its default.
LayoutResult TExButtonGlyph::CalcButtonLayout(TCanvas *canvas, const TRect &client, Integer index, TImageList *images,
                                              Cardinal flags, bool drawMark, Integer spacing, Integer margin,
                                              TButtonLayout layout, const QString &caption, QString *shownText)
{
    LayoutInput in;
    in.Client = client;
    if (images != nullptr && images->Width() >= 1 && index >= 0 && index < images->Count())
        in.Glyph = {images->Width(), images->Height()};
    else if (!FOriginal->Empty() && FNumGlyphs > 0)
        in.Glyph = {FOriginal->Width() / FNumGlyphs, FOriginal->Height()};
    in.DrawMark = drawMark;
    in.Spacing = spacing;
    in.Margin = margin;
    in.Layout = layout;
    QString text;
    // Measures and also records: text is captured by reference, so after the layout it holds the
    // caption as it was last fitted. The callback refers to locals and must not outlive this call.
    in.MeasureText = [&](int roomWidth, int) -> TSize {
        if (FWordWrap) {
            text = caption;
        } else {
            // Each line is shortened on its own so that a two-line caption keeps both lines.
            QStringList lines = caption.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            // The pattern tries the two-character line break first, so such a pair counts as one
            // break and adds no empty line.
            for (QString &line : lines) {
                line = EllipsizeText(line, canvas, roomWidth);
                // Trailing blanks would count towards the width and push a centred line off its
                // middle.
                while (!line.isEmpty() && line.back().isSpace())
                    line.chop(1);
            }
            text = lines.join(QStringLiteral("\r\n"));
        }
        text = text.left(255);
        if (text.isEmpty())
            return {0, 0};
        // With DT_CALCRECT nothing is painted; the rectangle is changed to the extent of the text,
        // wrapped at roomWidth if word wrap is on.
        TRect measure{0, 0, roomWidth, 0};
        canvas->DrawText(text, measure, DT_CALCRECT | DT_VCENTER | DT_CENTER | (FWordWrap ? DT_WORDBREAK : 0) | flags);
        return {measure.Width(), measure.Height()};
    };
    // The qualifier is required, as the member function of the same name would otherwise hide the
    // free one.
    LayoutResult result = exbutton::CalcButtonLayout(in);
    if (shownText != nullptr)
        *shownText = text;
    return result;
}

// Lays out first, then draws glyph, caption and mark at the computed places. The mark comes last
// because its position depends on the size of the glyph actually drawn.
TRect TExButtonGlyph::DrawEx(TCanvas *canvas, const TRect &client, Integer index, TImageList *images,
                             const QString &caption, Integer margin, Integer spacing, bool drawMark,
                             TButtonLayout layout, TButtonState state, Cardinal flags)
{
    // Added before the layout so that measuring and drawing use the same alignment.
    flags |= AlignmentFlag(FAlignment);
    QString text;
    const LayoutResult layoutResult =
        CalcButtonLayout(canvas, client, index, images, flags, drawMark, spacing, margin, layout, caption, &text);
    TPoint drawn{0, 0};
    const bool imageEntry = images != nullptr && index >= 0 && index < images->Count();
    if (imageEntry)
        drawn = DrawButtonImage(canvas, layoutResult.GlyphPos.X, layoutResult.GlyphPos.Y, images, index, state);
    else
        drawn = DrawButtonGlyph(canvas, layoutResult.GlyphPos.X, layoutResult.GlyphPos.Y, state);
    // Draws the fitted text rather than caption, which may be too long for the face.
    DrawButtonText(canvas, text, layoutResult.TextBounds, flags, state);
    if (drawMark) {
        const bool glyphDrawn = FOriginal->Width() > 0 || (imageEntry && drawn.X > 0);
        const TPoint mark = PopupMarkPos(layout, glyphDrawn, layoutResult.GlyphPos, {drawn.X, drawn.Y},
                                         layoutResult.TextBounds, client, text.isEmpty());
        DrawPopupMark(canvas, mark.X, mark.Y, state);
    }
    return layoutResult.TextBounds;
}

// Sets the mark's pixels one by one; when disabled, the highlight goes first so that the shadow
// stays on top.
void TExButtonGlyph::DrawPopupMark(TCanvas *canvas, Integer x, Integer y, TButtonState state)
{
    const auto paint = [canvas](Integer px, Integer py, TColor color) {
        for (const TPoint &p : PopupMarkPixels(px, py))
            canvas->SetPixel(p.X, p.Y, color);
    };
    if (state == bsDisabled) {
        paint(x + 1, y + 1, clBtnHighlight);
        paint(x, y, clBtnShadow);
    } else {
        paint(x, y, clBtnText);
    }
}

// ---- frames and the free-standing face ----

TRect DrawButtonFrame(TCanvas *canvas, const TRect &client, bool isDown, TButtonStyle style, bool flat)
{
    // Every platform this runs on has the new-style controls.
    const bool newLook = style == bsNew || style == bsAutoDetect;
    // Frame3D moves r inwards by the frame's width, so successive calls nest. A client of {0, 0,
    // 24, 23} with two frames leaves {2, 2, 22, 21}, and the final inset of one pixel returns {3,
    // 3, 21, 20}.
    TRect r = client;
    // Raised: the light colour is at the top and left, the dark one at the bottom and right.
    if (!isDown) {
        if (!newLook) {
            if (flat) {
                canvas->Frame3D(r, clBtnHighlight, clWindowFrame, 1);
            } else {
                canvas->Frame3D(r, clWindowFrame, clWindowFrame, 1);
                canvas->Frame3D(r, clBtnHighlight, clBtnShadow, 1);
            }
        } else if (flat) {
            canvas->Frame3D(r, clBtnHighlight, clBtnShadow, 1);
        } else {
            canvas->Frame3D(r, clBtnHighlight, clWindowFrame, 1);
            canvas->Frame3D(r, clBtnFace, clBtnShadow, 1);
        }
    } else if (newLook) {
        // Pressed: light and dark change sides, which makes the face look sunken.
        canvas->Frame3D(r, clWindowFrame, clBtnHighlight, 1);
        if (!flat)
            canvas->Frame3D(r, clBtnShadow, clBtnFace, 1);
    } else if (flat) {
        canvas->Frame3D(r, clWindowFrame, clBtnHighlight, 1);
    } else {
        canvas->Frame3D(r, clWindowFrame, clWindowFrame, 1);
        canvas->Pen().SetColor(clBtnShadow);
        canvas->Pen().SetWidth(1);
        // Shades only the left and top edges inside the outer frame. The line does not move r, so
        // the returned area is one pixel larger on each side than after two frames.
        canvas->Polyline({{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right, r.Top}});
    }
    return {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
}

TButtonImage::TButtonImage()
{
    FGlyph.SetNumGlyphs(1);
}

// Draws a raised face at (x, y) in the size held by FButtonSize, whatever the caption needs. A
// null font means the canvas's current one.
void TButtonImage::Draw(TCanvas *canvas, Integer x, Integer y, const QString &caption, TButtonLayout layout,
                        Integer margin, Integer spacing, bool popupMark, TImageList *images, Integer imageIndex,
                        const TFont *font)
{
    // Saved because the font may be replaced below and the brush colour is changed; both are put
    // back at the end.
    TFont savedFont;
    savedFont.Assign(canvas->Font());
    const TColor savedBrush = canvas->Brush().Color();
    TRect r = Bounds(x, y, FButtonSize.X, FButtonSize.Y);
    canvas->Brush().SetColor(clBtnFace);
    canvas->FillRect(r);
    canvas->Frame3D(r, clBtnShadow, clWindowFrame, 1);
    canvas->Frame3D(r, clBtnHighlight, clBtnShadow, 1);
    if (font != nullptr)
        canvas->Font().Assign(*font);
    // By now r has been narrowed by the two frames, so glyph and caption stay inside the border.
    FGlyph.DrawEx(canvas, r, imageIndex, images, caption, margin, spacing, popupMark, layout, bsUp, 0);
    canvas->Font().Assign(savedFont);
    canvas->Brush().SetColor(savedBrush);
}
