// What the view shows: the image holders of the sprites, the frame's parts at the origin, the sprite
// strip with its scroll bar, and which strip sprite lies under a point.
#include "UEditController.h"

#include "UEditControllerCommon.h"
#include "UGameFiles.h"
#include "UOrlumAni.h"
#include "UText.h"

#include <algorithm>

namespace shop {

namespace {

// Fill behind the sprite strip at the left of the view; it shows through wherever a sprite's
// colour key leaves pixels out.
constexpr TPixel StripColour = PixelRGB(0, 192, 0);
constexpr TPixel BackgroundColour = PixelRGB(0, 128, 0);

// Copies the rectangle (sx, sy, w, h) of `src` to (dx, dy) of `dst` with the source's colour key. Every
// coordinate may be far outside 32 bits' comfort: the rectangle is clipped in 64 bits first.
void BlitClipped(TSurface& dst, int64_t dx, int64_t dy, const TSurface& src, int64_t sx, int64_t sy, int64_t w,
                 int64_t h) {
    if (w <= 0 || h <= 0) return;
    // Cutting the source's left edge moves the target by the same amount, so the pixels that
    // remain keep their place: sx = -3, w = 10, dx = 5 becomes sx = 0, w = 7, dx = 8.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min<int64_t>(w, src.Width() - sx);
    h = std::min<int64_t>(h, src.Height() - sy);
    // The same for the target's edge, now moving the source: dx = -4, sx = 0, w = 10 becomes dx =
    // 0, sx = 4, w = 6.
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min<int64_t>(w, dst.Width() - dx);
    h = std::min<int64_t>(h, dst.Height() - dy);
    // Clipping can leave nothing, or a negative size when the rectangles do not meet. Past this
    // test the rectangle lies inside both surfaces, so the casts to int lose nothing.
    if (w <= 0 || h <= 0) return;
    dst.Blit(int(dx), int(dy), src, int(sx), int(sy), int(w), int(h), true);
}

bool IsImageFileName(const std::string& bare) {
    return EndsWith(bare, ".gif") || EndsWith(bare, ".png") || EndsWith(bare, ".mng");
}

}  // namespace

// ---------------------------------------------------------------- image holders

void TEditController::RebuildAdditionalHolders() {
    // Frees the old holders, so a pointer into this list that ImageOf returned earlier must not be
    // kept across this call.
    FAdditional.clear();
    if (!FAni) return;
    for (const auto& s : FAni->Sprites) AddHolderFor(s->Image);
}

// Keeps one holder per image file name. Fixed words such as BODY have no image ending and drop out
// here, and names starting with "param" are left to FParamHolders. An image that fails to load is
// not stored, so the next call for it tries again.
void TEditController::AddHolderFor(const std::string& image) {
    const std::string bare = BareFileName(image);
    if (!IsImageFileName(bare) || StartsWith(bare, "param")) return;
    for (const auto& h : FAdditional)
        if (h->BareName() == bare) return;
    auto holder = std::make_unique<TSurfaceOwner>();
    holder->SetName(bare, CurrentFolder());
    if (holder->HasImage()) FAdditional.push_back(std::move(holder));
}

// Splits each default parameter into one of two forms and clears the other: "12" becomes a sprite
// number with an empty holder, "hat.png" becomes an image holder with number -1, and empty text
// clears both. The range is cut to 0..7, so callers may pass a single slot or all of them.
void TEditController::UpdateParams(int first, int last) {
    for (int i = std::max(first, 0); i <= std::min(last, 7); ++i) {
        const std::string value = FAni ? FAni->DefaultParams[size_t(i)] : std::string();
        int number = -1;
        if (value.empty() || TextToInt(value, number)) {
            FParamNumbers[size_t(i)] = value.empty() ? -1 : number;
            FParamHolders[size_t(i)].SetName("", "");
        } else {
            FParamNumbers[size_t(i)] = -1;
            // The same bare name keeps the holder as it is instead of setting it again.
            if (FParamHolders[size_t(i)].BareName() != BareFileName(value))
                FParamHolders[size_t(i)].SetName(value, CurrentFolder());
        }
    }
    UpdateStripBar();
}

// Adds up the strip's full height with the spacing Draw uses, 10 pixels per sprite: heights 32 and
// 48 give 42 + 58 = 100, and the bar is enabled only if the page is shorter than that.
void TEditController::UpdateStripBar() {
    int64_t total = 0;
    if (FAni)
        for (const auto& s : FAni->Sprites) total += int64_t(s->Height) + 10;
    FStripTotal = total;
    FStripBarEnabled = total > FStripBarHeight;
    // Applies the old offset again, as it may lie past the end once the strip has become shorter
    // or the page taller.
    SetStripOffset(FStripOffset);
}

// Limits the offset so that the last page ends with the strip: a total of 500 and a page of 200
// allow 0..300. With the bar disabled the offset is 0.
void TEditController::SetStripOffset(int offset) {
    const int64_t most = FStripBarEnabled ? std::max<int64_t>(0, FStripTotal - FStripBarHeight) : 0;
    FStripOffset = int(std::clamp<int64_t>(offset, 0, most));
}

// A part names its sprite directly or through parameter 1 to 8, whose number UpdateParams stored
// at index 0 to 7. Null means that there is nothing to draw or to hit.
const TOrlumAniSprite* TEditController::ResolveSprite(const TOrlumAniPart& part) const {
    if (!FAni) return nullptr;
    if (part.Sprite) return FAni->FindSprite(*part.Sprite);
    if (part.Param < 1 || part.Param > 8) return nullptr;
    const int number = FParamNumbers[size_t(part.Param - 1)];
    return number == -1 ? nullptr : FAni->FindSprite(number);
}

// Tries the fixed words first, then the PARAM words, then the additional holders by file name. The
// holder found may have no image, so callers test HasImage as well.
const TSurfaceOwner* TEditController::ImageOf(const TOrlumAniSprite& sprite) const {
    for (size_t i = 0; i < FFixed.size(); ++i)
        if (sprite.Image == FixedWords[i]) return &FFixed[i];
    if (StartsWith(sprite.Image, "PARAM")) {
        const int32_t n = ParamNumberOf(sprite.Image);
        return n >= 1 && n <= 8 ? &FParamHolders[size_t(n - 1)] : nullptr;
    }
    const std::string bare = BareFileName(sprite.Image);
    for (const auto& h : FAdditional)
        if (h->BareName() == bare) return h.get();
    return nullptr;
}

// ---------------------------------------------------------------- view

void TEditController::SetPanelSize(int width, int height) {
    // Puts the parts' origin near the panel's middle: a panel of 601 x 435 gives the origin (290,
    // 199) and a strip page of 431.
    FOriginX = (width - 4) / 2 - 8;
    FOriginY = (height - 4) / 2 - 16;
    FStripBarHeight = std::max(0, height - 4);
    UpdateStripBar();
}

void TEditController::SetViewSize(int width, int height) {
    FViewWidth = std::clamp(width, 0, SurfaceSize);
    FViewHeight = std::clamp(height, 0, SurfaceSize);
}

void TEditController::Draw() {
    FView.FillRect(0, 0, StripWidth, SurfaceSize, StripColour);
    FView.FillRect(StripWidth, 0, FViewWidth - StripWidth, FViewHeight, BackgroundColour);
    if (!FAni) return;
    if (const TPartList* parts = CurrentParts()) {
        // Later parts are painted over earlier ones; MouseDown searches from the end for the same
        // reason.
        for (const TOrlumAniPart& part : *parts) {
            const TOrlumAniSprite* s = ResolveSprite(part);
            const TSurfaceOwner* holder = s ? ImageOf(*s) : nullptr;
            if (!holder || !holder->HasImage()) continue;
            BlitClipped(FView, int64_t(FOriginX) + part.X, int64_t(FOriginY) + part.Y, *holder->Surface()->Surface(),
                        s->X, s->Y, s->Width, s->Height);
        }
    }
    // Each sprite has 5 free pixels above and below: at offset 0, heights 32 and 48 put the
    // sprites at y = 5 and y = 47.
    int64_t y = 5 - int64_t(FStripOffset);
    bool stopped = false;
    for (const auto& s : FAni->Sprites) {
        // Once a sprite's slot starts below the surface, it and all after it lose their StripY, so
        // that StripSpriteAt cannot match a position left from an earlier scroll offset.
        if (stopped || y - 5 >= SurfaceSize) {
            stopped = true;
            s->StripY.reset();
            continue;
        }
        s->StripY = y;
        // Sprites scrolled out above the top keep their StripY but are not copied. One wider than
        // the strip gets a negative x here, which BlitClipped cuts off.
        if (y + s->Height >= 0) {
            const TSurfaceOwner* holder = ImageOf(*s);
            if (holder && holder->HasImage())
                BlitClipped(FView, (StripWidth - int64_t(s->Width)) / 2, y, *holder->Surface()->Surface(), s->X, s->Y,
                            s->Width, s->Height);
        }
        y += int64_t(s->Height) + 10;
    }
}

// Relies on the StripY values the last Draw stored, so it answers for what was last drawn. The 5
// pixel margins belong to the sprite and the slots meet without overlap: a sprite at 5 with height
// 32 covers 0..41, and the next begins at 42.
const TOrlumAniSprite* TEditController::StripSpriteAt(int x, int y) const {
    if (!FAni || x < 0 || x >= StripWidth) return nullptr;
    for (const auto& s : FAni->Sprites) {
        if (!s->StripY) continue;
        if (y >= *s->StripY - 5 && y < *s->StripY + int64_t(s->Height) + 5) return s.get();
    }
    return nullptr;
}

}  // namespace shop
