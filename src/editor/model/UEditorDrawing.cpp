// The editor view and the palette drawn onto surfaces, and the pixel-exact hit tests of the objects.
#include "ULevelEditor.h"

#include "UEditorNPCAccess.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UImageAnimation.h"
#include "UText.h"

#include <algorithm>
#include <cmath>

// Indexed by baddy type: a cell of the editor picture sheet, then the anchor inside it. The anchor
// pixel lands 16 pixels right of and below the corner of the baddy's tile. Type 0 on tile (5, 5)
// in an unscrolled view therefore starts at x = 80 + 16 - 22 = 74 and y = 80 + 16 - 30 = 66.
const std::array<TEditorPicture, BaddyTypeCount> BaddyPictures = {{
    {0, 0, 44, 66, 22, 30},
    {44, 0, 44, 66, 22, 30},
    {88, 0, 44, 64, 22, 32},
    {132, 0, 44, 50, 22, 30},
    {0, 66, 52, 58, 36, 34},
    {52, 66, 24, 26, 12, 10},
    {52, 92, 32, 34, 16, 18},
    {84, 64, 44, 66, 22, 30},
    {132, 50, 44, 65, 22, 30},
    {132, 115, 44, 56, 22, 30},
}};

// A type outside the table gives an empty string. Otherwise the type number becomes part of the
// text key, so type 3 asks for EditBaddy-Baddy3 and hands over "Shooting Soldier" with it.
std::string BaddyTypeName(int type) {
    static const char* const names[BaddyTypeCount] = {"Gray Soldier", "Blue Soldier", "Red Soldier",
                                                      "Shooting Soldier", "Swamp Soldier", "Frog",
                                                      "Spider", "Golden Warrior", "Lizardon", "Dragon"};
    if (type < 0 || type >= BaddyTypeCount) return {};
    return LanguageText("EditBaddy-Baddy" + IntToText(type), names[type]);
}

namespace {

// Listed from the outermost ring to the innermost, the order in which Frames draws them.
const TPixel LinkFrames[3] = {PixelRGB(255, 255, 0), PixelRGB(255, 192, 0), PixelRGB(255, 128, 0)};
const TPixel SignFrames[3] = {PixelRGB(255, 0, 0), PixelRGB(192, 0, 0), PixelRGB(128, 0, 0)};
const TPixel Background = PixelRGB(192, 192, 192);

// Draws an outline one pixel thick inside the rectangle. The far edges sit at x + w - 1 and y + h
// - 1, which would fall before the near edges for an empty size, so such sizes draw nothing.
void Frame(TSurface& s, int x, int y, int w, int h, TPixel c) {
    if (w <= 0 || h <= 0) return;
    s.FillRect(x, y, w, 1, c);
    s.FillRect(x, y + h - 1, w, 1, c);
    s.FillRect(x, y, 1, h, c);
    s.FillRect(x + w - 1, y, 1, h, c);
}

// Each ring is inset by one more pixel on all four sides. A 32 by 16 sign gets rings of 32x16,
// 30x14 and 28x12; a ring whose size shrinks to zero or below is dropped by Frame.
void Frames(TSurface& s, int x, int y, int w, int h, const TPixel (&colours)[3]) {
    for (int i = 0; i < 3; ++i) Frame(s, x + i, y + i, w - 2 * i, h - 2 * i, colours[i]);
}

// An inverted band two pixels wide around the rectangle.
void Band(TSurface& s, int x, int y, int w, int h) {
    // Inverting a pixel twice restores it: the second call undoes the first inside the rectangle
    // and leaves just the surrounding band inverted.
    s.InvertRect(x - 2, y - 2, w + 4, h + 4);
    s.InvertRect(x, y, w, h);
}

// A decoded picture as a surface whose key colour marks its transparent pixels, and which pixels show.
void CopyPicture(const TImageAnimation* image, TSurface& surface, std::vector<uint8_t>* mask) {
    // Surface and mask are emptied first, so a null or zero-sized image leaves both empty rather
    // than keeping the previous picture. The drawing and hit-test code relies on that through
    // Empty and the size checks.
    surface.Resize(0, 0);
    if (mask) mask->clear();
    if (!image || image->Width <= 0 || image->Height <= 0) return;
    surface.Resize(image->Width, image->Height);
    const auto colours = image->ColorTableValues();
    surface.LoadIndexed(image->Bits.data(), image->Width, image->Width, image->Height, colours.data());
    // A negative index means the picture has no transparent colour, and then no key colour is set.
    if (image->TransparentIndex >= 0)
        surface.SetKeyColor(PixelRGB(0, 0, 0) | colours[size_t(image->TransparentIndex) & 255]);
    // One byte per pixel, row by row without padding: pixel (x, y) is at y * Width + x, the same
    // formula PictureOpaque reads with. 1 stands for a pixel that shows.
    if (mask) {
        mask->resize(size_t(image->Width) * size_t(image->Height));
        for (int y = 0; y < image->Height; ++y)
            for (int x = 0; x < image->Width; ++x)
                (*mask)[size_t(y) * size_t(image->Width) + size_t(x)] = image->IsTransparentAt(x, y) ? 0 : 1;
    }
}

}  // namespace

// The tileset needs no mask because tiles are not hit-tested by pixel. The level has to be
// redrawn, as its picture is built from these tiles; a null tileset empties the surface.
void TLevelEditor::SetTileset(const TImageAnimation* tileset) {
    CopyPicture(tileset, FTileset, nullptr);
    RedrawLevel();
}

// Surface and mask are replaced together and so keep equal dimensions, which lets PictureOpaque
// check its bounds against the surface and then index the mask.
void TLevelEditor::SetEditorPictures(const TImageAnimation* pictures) { CopyPicture(pictures, FPictures, &FPictureMask); }

bool TLevelEditor::PictureOpaque(int x, int y) const {
    // Points outside the sheet count as transparent, so callers may pass offsets without clipping
    // them. An empty sheet makes every point fail here, before the empty mask is touched.
    if (x < 0 || y < 0 || x >= FPictures.Width() || y >= FPictures.Height()) return false;
    return FPictureMask[size_t(y) * size_t(FPictures.Width()) + size_t(x)] != 0;
}

void TLevelEditor::DrawPicture(TSurface& target, const TEditorPicture& p, int x, int y) const {
    if (!FPictures.Empty()) target.Blit(x, y, FPictures, p.X, p.Y, p.Width, p.Height, true);
}

// ---- hit tests ----

int TLevelEditor::BaddyAt(int x, int y) const {
    // Takes view pixels and returns an index into Baddies, or -1. The search runs upwards and the
    // first match wins; DrawObjects paints downwards, so among overlapping baddies the one hit is
    // the one seen on top.
    if (!Level || FPictures.Empty()) return -1;
    for (size_t i = 0; i < Level->Baddies.size(); ++i) {
        const TEditorBaddy& b = *Level->Baddies[i];
        // An unknown type has no picture; DrawObjects skips it as well, so it can be neither seen
        // nor picked here.
        if (b.Type < 0 || b.Type >= BaddyTypeCount) continue;
        const TEditorPicture& p = BaddyPictures[size_t(b.Type)];
        // The same placement as in DrawObjects. If one of the two changes, clicks no longer match
        // the visible pixels.
        const int left = b.X * 16 + 16 - p.AnchorX - ScrollX(), top = b.Y * 16 + 16 - p.AnchorY - ScrollY();
        const int dx = x - left, dy = y - top;
        if (dx >= 0 && dy >= 0 && dx < p.Width && dy < p.Height && PictureOpaque(p.X + dx, p.Y + dy)) return int(i);
    }
    return -1;
}

// left and top are the NPC's corner in view pixels, x and y the point to test. What counts as a
// hit follows from how the NPC is shown, and Look also fills in w and h for the image cases.
bool TLevelEditor::NPCBox(const TLevelNPC& npc, int left, int top, int x, int y) const {
    int w = 0, h = 0;
    const int dx = x - left, dy = y - top;
    switch (EditorNPCs().Look(npc, w, h)) {
        // A character is hit by a fixed 32 by 32 box that starts 8 pixels right of and 16 below
        // its corner, whatever its pixels look like.
        case TNPCLook::Character: return dx >= 8 && dx < 40 && dy >= 16 && dy < 48;
        case TNPCLook::Animation:
        case TNPCLook::Image: return dx >= 0 && dy >= 0 && dx < w && dy < h && EditorNPCs().Covers(npc, dx, dy);
        case TNPCLook::None:
            return dx >= 0 && dy >= 0 && dx < ImageNPCPicture.Width && dy < ImageNPCPicture.Height &&
                   PictureOpaque(ImageNPCPicture.X + dx, ImageNPCPicture.Y + dy);
    }
    return false;
}

// As in BaddyAt, the lowest matching index wins because it is painted last.
int TLevelEditor::NPCAt(int x, int y) const {
    if (!Level) return -1;
    for (size_t i = 0; i < Level->NPCs.size(); ++i) {
        const TNPCRecord r = Level->NPCs[i]->Record();
        // Positions are in tiles and may be fractional. Flooring 3.5 * 16 gives pixel 56, and -0.1
        // * 16 gives -2 rather than -1, so rounding goes the same way on both sides of zero.
        if (NPCBox(*Level->NPCs[i], FloorCoord(r.X * 16) - ScrollX(), FloorCoord(r.Y * 16) - ScrollY(), x, y))
            return int(i);
    }
    return -1;
}

int TLevelEditor::ChestAt(int x, int y) const {
    if (!Level) return -1;
    for (size_t i = 0; i < Level->Chests.size(); ++i) {
        const TEditorChest& c = *Level->Chests[i];
        const int dx = x - (FloorCoord(c.X * 16) - ScrollX()), dy = y - (FloorCoord(c.Y * 16) - ScrollY());
        // The whole 32 by 32 square counts, transparent pixels included, so chests can be hit even
        // before the editor pictures are set.
        if (dx >= 0 && dy >= 0 && dx < 32 && dy < 32) return int(i);
    }
    return -1;
}

// ---- the view ----

void TLevelEditor::DrawNPC(TSurface& target, TLevelNPC& npc, int left, int top) const {
    int w = 0, h = 0;
    // The same test for None as in NPCBox, which keeps the drawn picture and the clickable area in
    // step.
    if (EditorNPCs().Look(npc, w, h) == TNPCLook::None) DrawPicture(target, ImageNPCPicture, left, top);
    else EditorNPCs().Draw(npc, target, left, top);
}

// Needs a current level; DrawView checks for it. Chests are painted first, then baddies, then
// NPCs, so later kinds cover earlier ones. Within a kind the list is painted from its end, leaving
// index 0 on top.
void TLevelEditor::DrawObjects(TSurface& target) const {
    const TEditorLevel& level = *Level;
    const int sx = ScrollX(), sy = ScrollY();
    // The object being moved is left out here because DrawFloating paints it at its floating
    // position; otherwise it would show twice. Both NPC kinds share the NPCs list, so asking for
    // PickedImageNPC matches a picked character too.
    auto dragged = [&](int kind, size_t i) {
        return Placing && level.PlacingObject && level.PickedIndex == int(i) &&
               (level.PickedKind == kind || (kind == PickedImageNPC && level.PickedKind == PickedCharacterNPC));
    };
    // The opposite case: the band marks a picked object that is at rest, and disappears while
    // something is being placed.
    auto picked = [&](int kind, size_t i) {
        return !Placing && level.PickedIndex == int(i) &&
               (level.PickedKind == kind || (kind == PickedImageNPC && level.PickedKind == PickedCharacterNPC));
    };
    // The index is unsigned, so it is compared before being decremented; a test for i >= 0 would
    // never end the loop.
    for (size_t i = level.Chests.size(); i-- > 0;) {
        if (dragged(PickedChest, i)) continue;
        const int x = FloorCoord(level.Chests[i]->X * 16) - sx, y = FloorCoord(level.Chests[i]->Y * 16) - sy;
        DrawPicture(target, ChestPicture, x, y);
        if (picked(PickedChest, i)) Band(target, x, y, 32, 32);
    }
    for (size_t i = level.Baddies.size(); i-- > 0;) {
        const TEditorBaddy& b = *level.Baddies[i];
        if (dragged(PickedBaddy, i) || b.Type < 0 || b.Type >= BaddyTypeCount) continue;
        const TEditorPicture& p = BaddyPictures[size_t(b.Type)];
        const int x = b.X * 16 + 16 - p.AnchorX - sx, y = b.Y * 16 + 16 - p.AnchorY - sy;
        DrawPicture(target, p, x, y);
        if (picked(PickedBaddy, i)) Band(target, x, y, p.Width, p.Height);
    }
    for (size_t i = level.NPCs.size(); i-- > 0;) {
        if (dragged(PickedImageNPC, i)) continue;
        TLevelNPC& npc = *level.NPCs[i];
        const TNPCRecord r = npc.Record();
        const int x = FloorCoord(r.X * 16) - sx, y = FloorCoord(r.Y * 16) - sy;
        DrawNPC(target, npc, x, y);
        if (picked(PickedImageNPC, i)) {
            int w = 0, h = 0;
            if (EditorNPCs().Look(npc, w, h) == TNPCLook::None) {
                w = ImageNPCPicture.Width;
                h = ImageNPCPicture.Height;
            }
            Band(target, x, y, w, h);
        }
    }
}

void TLevelEditor::DrawLevelNPCs(const TEditorLevel& level, TSurface& target) const {
    for (size_t i = level.NPCs.size(); i-- > 0;) {
        TLevelNPC& npc = *level.NPCs[i];
        int w = 0, h = 0;
        if (EditorNPCs().Look(npc, w, h) == TNPCLook::None) continue;
        const TNPCRecord r = npc.Record();
        EditorNPCs().Draw(npc, target, FloorCoord(r.X * 16), FloorCoord(r.Y * 16));
    }
}

// Paints what follows the mouse: an object when PlacingObject is set, otherwise a block of tiles.
// FloatX and FloatY are in tiles, so the piece moves in steps of 16 pixels.
void TLevelEditor::DrawFloating(TSurface& target) const {
    const TEditorLevel& level = *Level;
    const int x = level.FloatX * 16 - ScrollX(), y = level.FloatY * 16 - ScrollY();
    if (level.PlacingObject) {
        const size_t i = size_t(level.PickedIndex);
        switch (level.PickedKind) {
            case PickedChest: DrawPicture(target, ChestPicture, x, y); break;
            case PickedBaddy: {
                // For a baddy, the first entry of FloatTiles holds its type rather than a tile
                // number; an empty list falls back to type 0.
                const int type = level.FloatTiles.empty() ? 0 : level.FloatTiles[0];
                if (type < 0 || type >= BaddyTypeCount) break;
                const TEditorPicture& p = BaddyPictures[size_t(type)];
                // The same anchor offset as in DrawObjects, so a baddy dropped on this tile does
                // not jump.
                DrawPicture(target, p, x + 16 - p.AnchorX, y + 16 - p.AnchorY);
                break;
            }
            case PickedImageNPC:
                // A valid index means an existing NPC is being moved and is drawn as itself.
                // Otherwise there is no NPC to ask for its look yet, and the generic picture is
                // used.
                if (level.PickedIndex >= 0 && i < level.NPCs.size()) DrawNPC(target, *level.NPCs[i], x, y);
                else DrawPicture(target, ImageNPCPicture, x, y);
                break;
            case PickedCharacterNPC:
                if (level.PickedIndex >= 0 && i < level.NPCs.size()) DrawNPC(target, *level.NPCs[i], x, y);
                else DrawPicture(target, CharacterNPCPicture, x + 8, y + 2);
                break;
            default: break;
        }
    } else if (BoardCopyImage) {
        // BoardCopyImage must already hold the current level's floating tiles; TabChange redraws
        // it for that reason. Without an image nothing is drawn.
        target.Blit(x, y, *BoardCopyImage, 0, 0, level.FloatWidth * 16, level.FloatHeight * 16, false);
    }
}

// Layers go from bottom to top: tiles, link and sign frames, objects, selection band, floating
// piece. With no level the view is plain background.
void TLevelEditor::DrawView(TSurface& target) const {
    target.Fill(Background);
    if (!Level) return;
    const TEditorLevel& level = *Level;
    const int sx = ScrollX(), sy = ScrollY();
    if (LevelImage) target.Blit(0, 0, *LevelImage, sx, sy, ViewWidth, ViewHeight, false);
    for (const auto& link : level.Links)
        Frames(target, link->X * 16 - sx, link->Y * 16 - sy, link->Width * 16, link->Height * 16, LinkFrames);
    for (const auto& sign : level.Signs) Frames(target, sign->X * 16 - sx, sign->Y * 16 - sy, 32, 16, SignFrames);
    DrawObjects(target);
    if (level.SelectionActive || level.FloatingActive) {
        // The two corners may lie in either order, hence the minimum and the absolute difference.
        // The larger coordinate is exclusive: 2 and 5 give a band 48 pixels wide, around tiles 2
        // to 4.
        const int left = std::min(level.SelX1, level.SelX2), top = std::min(level.SelY1, level.SelY2);
        Band(target, left * 16 - sx, top * 16 - sy, std::abs(level.SelX1 - level.SelX2) * 16,
             std::abs(level.SelY1 - level.SelY2) * 16);
    }
    if (Placing || level.FloatingActive) DrawFloating(target);
    // Whatever lies beyond the visible part of the level shows the background.
    target.FillRect(0, ViewHeight, target.Width(), target.Height() - ViewHeight, Background);
    // These fills come last because frames, bands and objects may stick out past the level's edge.
    // The strip below spans the full width, so this one stops at ViewHeight.
    target.FillRect(ViewWidth, 0, target.Width() - ViewWidth, ViewHeight, Background);
}

// ---- the palette ----

double TLevelEditor::ObjectScaleFor(int width) {
    // Objects up to 11 tiles wide are shown at full size. Wider ones shrink to a multiple of one
    // eighth, rounded down, so that a scaled tile is a whole number of pixels. Width 20 gives 4.4
    // eighths, thus 0.5: tiles of 8 pixels, 160 in all.
    if (width <= 11) return 1;
    return FloorCoord(11.0 / width * 8) / 8.0;
}

int TLevelEditor::PaletteTileAt(int x, int y) const {
    // The tileset is laid out in blocks 16 tiles wide and 32 high, numbered block after block.
    // With the scroll added, pixel (300, 40) is column 2, and row 2 + 32 because it lies in the
    // second block: 2 + 16 * 34 = tile 546.
    const int c = ((x + PaletteX) / 16) % 16;
    const int r = (y + PaletteY) / 16 + ((x + PaletteX) / 256) * 32;
    return c + 16 * r;
}

void TLevelEditor::PaintPalette(TSurface& target) const {
    target.Fill(ButtonFace);
    switch (PalettePage) {
        case TPalettePage::Tiles:
            if (!FTileset.Empty()) target.Blit(0, 0, FTileset, PaletteX, PaletteY, PaletteWidth, PaletteHeight, false);
            break;
        case TPalettePage::Objects: {
            const auto& objects = EditorObjects();
            // With no valid choice or no tileset, the page stays an empty area in the button
            // colour.
            if (ChosenObject < 0 || ChosenObject >= int(objects.size()) || FTileset.Empty()) break;
            const TEditorObject& o = objects[size_t(ChosenObject)];
            const double s = ObjectScaleFor(o.Width);
            const int size = FloorCoord(16 * s);
            for (int j = 0; j < o.Height; ++j)
                for (int i = 0; i < o.Width; ++i) {
                    const size_t k = size_t(i + o.Width * j);
                    // A tile list shorter than Width * Height is filled up with tile 0.
                    const int tile = k < o.Tiles.size() ? o.Tiles[k] : 0;
                    // The reverse of PaletteTileAt: tile 546 lies in block 1, column 2, row 2,
                    // which is pixel (288, 32) of the tileset.
                    const int tx = ((tile % 16) + (tile / 512) * 16) * 16, ty = ((tile / 16) % 32) * 16;
                    target.StretchBlit(FloorCoord(16 * i * s), FloorCoord(16 * j * s), size, size, FTileset, tx, ty, 16, 16);
                }
            break;
        }
        case TPalettePage::Things:
            if (!FPictures.Empty()) target.Blit(0, 0, FPictures, 0, 0, FPictures.Width(), FPictures.Height(), false);
            break;
    }
}
