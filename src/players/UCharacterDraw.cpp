/*
 * Paints one character in layers: usually the jump shadow, the parts of its animation frame, the
 * ground overlay, the carried object, then the texts. DrawCharacter sets that order for the local
 * player and the others alike. Body parts pass through ColorizeBody, which recolours them into one
 * shared scratch image; it is blitted at once, because the next body part overwrites it. A carried
 * NPC that is drawn as a character goes back through DrawCharacter. Drawing also changes state: it
 * counts down the rating timer, places carried NPCs and sets their animation and direction.
 */
#include "UCharacterDraw.h"

#include <algorithm>

#include "UGameInput.h"
#include "UImageAnimation.h"
#include "ULevelObjects.h"
#include "UPlayer.h"
#include "UPlayerItems.h"
#include "UPlayerRender.h"
#include "UServerPlayer.h"
#include "USurfaceOwner.h"

namespace {
// The item kind of a heart.
constexpr int HeartItem = 5;
int HeartSprite() { return ItemSprites[HeartItem]; }
// Stands for transparent in the scratch image. No entry of ColorTable has this value, so a chosen
// body colour cannot punch holes into the body.
constexpr TPixel WorkKey = PixelRGB(0, 132, 0);
constexpr TRgb White{255, 255, 255};
}  // namespace

const TRgb ColorTable[20] = {{255, 255, 255}, {255, 255, 0}, {255, 173, 107}, {255, 132, 132}, {255, 0, 0},
                             {206, 24, 41},   {132, 255, 132}, {0, 255, 0},   {0, 198, 0},     {132, 132, 255},
                             {0, 0, 255},     {0, 0, 198},    {132, 0, 0},   {0, 255, 255},   {255, 0, 255},
                             {132, 0, 132},   {206, 206, 206}, {132, 132, 132}, {0, 0, 8},    {0, 0, 0}};
// Slot s recolours palette entry ColorSlots[s]: colors[0] = 4 turns palette entry 5 into (255, 0,
// 0).
const int ColorSlots[6] = {5, 6, 4, 3, 1, 0};

namespace {
bool IsKeyed(TPlayerImage* image) {
    const TImageAnimation* a = AnimationOf(image);
    return a && a->TransparentIndex >= 0;
}
}  // namespace

// ---- body colouring ----

std::optional<TColouredPart> ColorizeBody(const TImageAnimation& body, const std::array<int, 6>& colors, int srcX,
                                          int srcY, int width, int height, TSurface& work) {
    // The part held inside the picture.
    const int left = std::max(0, srcX), top = std::max(0, srcY);
    // Summed in 64 bits so that a large offset plus width cannot overflow. With srcX = -4, width =
    // 32 and a picture 48 pixels wide, left is 0 and right is 28: 28 columns are coloured and the
    // returned DX is 4.
    const int right = int(std::min<int64_t>(int64_t(srcX) + width, body.Width));
    const int bottom = int(std::min<int64_t>(int64_t(srcY) + height, body.Height));
    // Also refuses a picture with fewer pixel bytes than its size needs, as the row loop below
    // reads by offset without further checks.
    if (left >= right || top >= bottom || body.Bits.size() < size_t(body.Width) * size_t(body.Height))
        return std::nullopt;
    const int w = right - left, h = bottom - top;
    if (work.Width() < w || work.Height() < h) work.Resize(std::max(work.Width(), w), std::max(work.Height(), h));
    work.SetKeyColor(WorkKey);
    TPixel lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = PixelRGB(body.ColorTable[i].R, body.ColorTable[i].G, body.ColorTable[i].B);
    for (int s = 0; s < 6; ++s) {
        // Colours outside the table are held to its ends: 25 becomes entry 19, black.
        const TRgb c = ColorTable[std::clamp(colors[s], 0, 19)];
        lut[ColorSlots[s]] = PixelRGB(c.R, c.G, c.B);
    }
    // Comes after the colour slots, so that transparency wins when the transparent index is also
    // one of them.
    if (body.TransparentIndex >= 0 && body.TransparentIndex < 256) lut[body.TransparentIndex] = WorkKey;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = body.Bits.data() + size_t(top + y) * size_t(body.Width) + left;
        TPixel* d = work.Row(y);
        for (int x = 0; x < w; ++x) d[x] = lut[s[x]];
    }
    return TColouredPart{left - srcX, top - srcY, w, h};
}

// ---- characters ----

void TPlayerRenderer::DrawCharacter(TServerPlayer& who) {
    TPlayField& field = Field;
    const bool local = &who == &Player;
    const int blinkTick = Player.TickCount;
    const bool hidden = who.Hidden;
    const int overlay = who.GroundOverlaySprite(blinkTick);
    double cx = 0, cy = 0, ground = 0;
    const bool carries = who.CarriedObjectPlace(cx, cy, ground);
    // The carried object is behind the body while lifting it up.
    const bool carriedFirst = carries && !hidden && who.GetClassicSprite() == 23 && who.GetDir() == 0;
    if (!hidden) {
        if (carriedFirst) DrawCarriedObject(who, cx, cy, ground);
        double shadowY = 0;
        if (who.JumpShadowY(shadowY)) field.DrawSprite(42, who.X + 1, shadowY);
        // Other characters flash according to the sprite they show; the local player's flag comes
        // from its status, set by DrawEntry before the call.
        if (!local) who.HurtFlash = who.GetClassicSprite() == 39;
        DrawAnimationFrame(who);
    }
    // Outside the hidden test, so a hidden character still gets its overlay. A rider in direction
    // 0 or 2 gets one sprite, in the other directions two of them one unit apart.
    if (overlay >= 0) {
        if (who.Riding() && (who.GetDir() == 0 || who.GetDir() == 2)) {
            field.DrawSprite(overlay, who.X + 0.5, who.Y + 3);
        } else if (who.Riding()) {
            field.DrawSprite(overlay, who.X, who.Y + 2);
            field.DrawSprite(overlay, who.X + 1, who.Y + 2);
        } else {
            field.DrawSprite(overlay, who.X + 0.5, who.Y + 2);
        }
    }
    // carriedFirst is false for a hidden carrier, so its object is still drawn here.
    if (carries && !carriedFirst) DrawCarriedObject(who, cx, cy, ground);
    // Clamped before the cast, which would otherwise wrap 256 round to 0.
    const TRgbColor ap = APColor(who.GetAP());
    const TRgb apColor{uint8_t(std::clamp(ap.R, 0, 255)), uint8_t(std::clamp(ap.G, 0, 255)),
                       uint8_t(std::clamp(ap.B, 0, 255))};
    if (local) {
        DrawOwnTexts(static_cast<TPlayer&>(who), apColor);
        return;
    }
    const double h = who.Riding() ? who.Y - 2 : who.Y - 1;
    std::string text;
    // Hearts get the heart sprite as well as the text, half a unit higher. At X = 10, Y = 20 the
    // text lies at (11.5, 19), or at (11.5, 18) when riding.
    const TServerPlayer::THeadText kind = who.NextHeadText(RKeyDown, text);
    if (kind == TServerPlayer::THeadText::Hearts) field.DrawSpriteCentered(HeartSprite(), who.X + 1.5, h - 0.5);
    if (kind != TServerPlayer::THeadText::None && !text.empty()) field.DrawShadowText(text, White, who.X + 1.5, h);
    const std::string name = who.ShownNickname();
    if (!hidden && !name.empty()) field.DrawShadowText(name, apColor, who.X + 1.5, who.Y + 2.5);
}

// At most one thing stands over the head: the tests run from rating to item choice, horse, AP and
// chat, and the first that holds hides the rest.
void TPlayerRenderer::DrawOwnTexts(TPlayer& p, TRgb apColor) {
    TPlayField& field = Field;
    const double o = p.Riding() ? -1 : 0;
    const double x = p.X + 1.5;
    if (p.NameTimer >= 0) field.DrawShadowText(CutNickname(p.GetNick()), apColor, x, p.Y + 2.5);
    const int status = p.GetStatus();
    const bool eating = status == StatusHorseEating && p.Horse && p.Horse->FireCharges <= 0;
    if (RKeyDown || p.RatingTimer >= 0) {
        // Counts draws, not ticks: a timer of 2 shows the rating for three draws and ends at -1.
        // Holding R shows it without starting the timer.
        if (p.RatingTimer >= 0) p.RatingTimer -= 1;
        field.DrawShadowText(std::to_string(p.Rating) + "/" + std::to_string(p.Deviation), White, x, p.Y - 1 + o);
    } else if (status == StatusChoosingItem) {
        // The item being chosen over the head; a shield shows the player's own.
        const int kind = p.GetItemChoice();
        if (kind == 9 && p.ShieldImage) field.SpriteSource = SurfaceOf(p.ShieldImage.get());
        // A shield is skipped when no sprite source is set; another kind outside the item table
        // passes sprite -1.
        if (kind != 9 || field.SpriteSource)
            field.DrawSpriteCentered(kind == 9 ? 3 : kind >= 0 && kind < ItemCount ? ItemSprites[size_t(kind)] : -1, x,
                                     p.Y + o);
    } else if (p.Riding() && p.HorseBushes() < 5 && (eating || status == StatusHurt)) {
        // How far the horse has eaten: the bush being eaten counts already.
        field.DrawShadowText(std::to_string(p.HorseBushes() + (eating ? 1 : 0)), White, x, p.Y - 2);
    } else if (p.ChatText == "showap") {
        field.DrawShadowText(std::to_string(p.GetAP()), White, x, p.Y - 1 + o);
    } else if (!p.ChatText.empty()) {
        field.DrawShadowText(p.ChatText, White, x, p.Y - 1 + o);
    }
}

void TPlayerRenderer::DrawAnimationFrame(TServerPlayer& who) {
    TPlayField& field = Field;
    for (const TResolvedPart& part : who.FrameParts(Player.TickCount)) {
        TPlayerImage* image = part.Image;
        if (!image || part.Width <= 0 || part.Height <= 0) continue;
        const TImageAnimation* animation = AnimationOf(image);
        // Without an animation there is no palette to recolour, so such a body part falls through
        // to the plain drawing below.
        if (part.Body && who.BodyColouring && animation) {
            // Coloured only when some of it shows: most characters of the levels around are out of view.
            const int fx = field.ToFieldX(part.X), fy = field.ToFieldY(part.Y);
            if (!field.ShowsPart(part.Width, part.Height, fx, fy)) continue;
            // Only what lies inside the picture is drawn, where it lies in the part; the rest of the
            // scratch image still holds an earlier part.
            if (auto drawn = ColorizeBody(*animation, who.Colors, part.SrcX, part.SrcY, part.Width, part.Height,
                                          WorkImage))
                field.BlitImagePart(WorkImage, 0, 0, drawn->Width, drawn->Height, fx + drawn->DX, fy + drawn->DY);
            // Also reached when nothing was coloured, so a body part is not drawn again without
            // its colours.
            continue;
        }
        const TOrlumAniSprite* s = part.Sprite;
        field.DrawImageEffect(SurfaceOf(image), s && s->Effect, s ? s->R : 1, s ? s->G : 1, s ? s->B : 1, s ? s->A : 1,
                              s ? s->Zoom : 1, part.SrcX, part.SrcY, part.Width, part.Height, part.X, part.Y,
                              IsKeyed(image));
    }
}

void TPlayerRenderer::DrawCarriedObject(TServerPlayer& who, double x, double y, double ground) {
    // The shadow on the ground while the object is lifted.
    if (who.GetClassicSprite() == 23 && !who.Hidden) Field.DrawSprite(0, x + 0.25, ground + 1.25);
    if (TLevelNPC* npc = who.CarriedNPC()) {
        int w = 0, h = 0;
        if (npc->ImageSize(w, h)) {
            // Centres the picture on a place two units wide and sets its lower edge at y + 2, with
            // 16 pixels to a unit: 48 x 48 pixels go to (x - 0.5, y - 1).
            npc->PlaceAt(x + 1 - w / 32.0, y + 2 - h / 16.0);
            DrawNPC(*npc);
        } else if (npc->DrawnAsCharacter()) {
            npc->PlaceAt(x - 0.5, y);
            if (auto* character = dynamic_cast<TServerPlayer*>(npc)) character->SetDir(who.GetDir());
            DrawCarriedCharacter(*npc);
        }
        // Returns even when neither form was drawn, so a carried NPC never shows the carry sprite
        // too.
        return;
    }
    // Bombs come from the bomb sheets, laid out as the sprites.
    const int sprite = who.GetCarrySprite();
    DrawSprite(IsBombLikeSprite(sprite) ? BombSheetOf(sprite) : TSheet::Sprites, sprite, x, y);
}

void TPlayerRenderer::DrawCarriedCharacter(TLevelNPC& npc) {
    auto* character = dynamic_cast<TServerPlayer*>(&npc);
    if (!character) return;
    // A carried character hangs in the air with its own colours.
    if (character->AniName() != "carried") character->SetAni("carried", character->AniParams);
    DrawCharacter(*character);
}

// The figure alone: no shadow, overlay, carried object or texts, and HurtFlash stays as it was.
void TPlayerRenderer::DrawAnimationOnly(TServerPlayer& who) { DrawAnimationFrame(who); }
