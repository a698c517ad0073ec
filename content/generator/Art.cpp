/*
 * Draws the art for tiles and sprites by name, as palette indexes on a Canvas. DrawArt looks up
 * the name in Registry and hands the function the top left corner and the ArtCall, whose size,
 * text and number arguments and sheet name select size, variant, direction or frame. Ground tiles
 * fill their cell first and objects are layered on top, so later calls inside a function cover
 * earlier ones. Loose sprites paint only their own shape, with KEY marking cleared pixels.
 * Scattered detail comes from Hash with fixed seeds and not from a random generator, so there is
 * no state to carry between drawings. WorldPalette supplies the colours behind the indexes.
 */
#include "Art.h"

#include "Terrain.h"

#include <cmath>
#include <stdexcept>

namespace gen {

// Built by the lambda on the first call and kept until the program ends, so the returned reference
// can be held. Each colour sits at the index of its Col value, which is also what the drawing
// functions write as a pixel, so a new Col needs an entry here.
const Palette& WorldPalette() {
  static const Palette pal = [] {
    Palette p(NCOLS);
    // Takes int so the table can use plain numbers; the casts allow them in the braces and would
    // wrap a value above 255.
    auto s = [&](Col c, int r, int g, int b) { p[c] = Rgb{uint8_t(r), uint8_t(g), uint8_t(b)}; };
    s(KEY, 192, 192, 192); s(INK, 20, 20, 28); s(WHITE, 248, 248, 248);
    s(GRASS, 76, 164, 60); s(GRASS_D, 50, 126, 44); s(GRASS_L, 120, 196, 80);
    s(PATH, 212, 180, 116); s(PATH_D, 176, 140, 84); s(PATH_L, 232, 208, 152);
    s(WATER, 52, 104, 208); s(WATER_L, 112, 164, 240); s(WATER_D, 32, 68, 156);
    s(WALL, 132, 132, 142); s(WALL_D, 86, 86, 100); s(WALL_L, 176, 176, 186);
    s(BUSH, 28, 116, 44); s(BUSH_D, 14, 70, 28); s(BUSH_L, 70, 160, 64);
    s(STONE, 152, 144, 134); s(STONE_D, 98, 90, 84); s(STONE_L, 200, 192, 182);
    s(WOOD, 156, 98, 50); s(WOOD_D, 102, 60, 28); s(WOOD_L, 200, 140, 80);
    s(GOLD, 244, 204, 44); s(GOLD_D, 176, 130, 16); s(RED, 220, 40, 40); s(RED_D, 136, 20, 24);
    s(CLAY, 200, 104, 60); s(CLAY_D, 140, 64, 36); s(CLAY_L, 232, 152, 100);
    s(CLIFF, 124, 88, 54); s(CLIFF_D, 82, 54, 32); s(FLOOR, 190, 136, 86); s(FLOOR_D, 148, 100, 60);
    s(LAVA, 240, 96, 24); s(LAVA_L, 255, 204, 64); s(CLOTH, 70, 90, 200); s(CLOTH_L, 156, 176, 244);
    s(SKIN, 242, 188, 140); s(SHADE, 44, 52, 44); s(GRAY, 128, 128, 128); s(BLUE, 40, 76, 220);
    s(GREEN, 40, 196, 40); s(PURPLE, 150, 60, 192); s(ORANGE, 244, 144, 32); s(YELLOW, 252, 240, 84);
    s(CYAN, 84, 222, 232); s(BROWN, 118, 70, 32); s(SAND, 234, 218, 164); s(MUD, 98, 82, 50);
    s(DARK, 60, 62, 72); s(PINK, 248, 144, 164); s(NAVY, 24, 32, 96); s(SILVER, 210, 218, 230);
    s(UNUSED, 36, 40, 50); s(BLUE_D, 24, 44, 140); s(GREEN_D, 20, 120, 24); s(PURPLE_D, 90, 30, 120);
    s(SKIN_D, 200, 140, 96); s(HAIR, 120, 72, 36); s(HAIR_D, 76, 44, 20); s(RED_L, 252, 120, 112);
    s(BLUE_L, 120, 156, 252);
    return p;
  }();
  return pal;
}

namespace {

using Fn = void (*)(Canvas&, int, int, const ArtCall&);

// Scatters two accent colours over a base with a fixed pattern per tile.
void Speckle(Canvas& c, int x, int y, int w, int h, uint8_t base, uint8_t dark, uint8_t light,
             uint32_t seed, int darkPer64, int lightPer64) {
  // The hash takes the offsets within the area, not x and y, so a tile has the same grain wherever
  // it is placed. Two areas with the same seed and colours match.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // v runs from 0 to 63. With 6 dark and 4 light, 0 to 5 turn dark, 60 to 63 light and the
      // rest keep the base. Dark is tested first and would win if the two shares overlapped.
      uint32_t v = Hash(seed, uint32_t(i), uint32_t(j)) % 64;
      uint8_t col = base;
      if (int(v) < darkPer64) col = dark;
      else if (int(v) >= 64 - lightPer64) col = light;
      c.set(x + i, y + j, col);
    }
}

// Lays the grass under many other tiles. Callers pass a seed of their own so that neighbouring
// kinds of tile do not show the same pattern.
void GrassBase(Canvas& c, int x, int y, uint32_t seed) {
  Speckle(c, x, y, 16, 16, GRASS, GRASS_D, GRASS_L, seed, 6, 4);
  // a few short blades
  for (int k = 0; k < 3; ++k) {
    // bx is 1 to 14 and by 3 to 14. The blade reaches one pixel right and two up from there, so it
    // stays inside the 16 pixel cell.
    int bx = int(Hash(seed, 77, k) % 14) + 1, by = int(Hash(seed, 78, k) % 12) + 3;
    c.set(x + bx, y + by, GRASS_D);
    c.set(x + bx, y + by - 1, GRASS_D);
    c.set(x + bx + 1, y + by - 2, GRASS_L);
  }
}

// The three plain variants differ only in their seed, which breaks up the repetition over a large
// meadow.
void Grass(Canvas& c, int x, int y, const ArtCall& a) { GrassBase(c, x, y, 11); }
void GrassB(Canvas& c, int x, int y, const ArtCall& a) { GrassBase(c, x, y, 12); }
void GrassC(Canvas& c, int x, int y, const ArtCall& a) { GrassBase(c, x, y, 13); }

void Flowers(Canvas& c, int x, int y, const ArtCall& a) {
  GrassBase(c, x, y, 14);
  // Flower centres. Each flower reaches one pixel in all four directions, so a centre has to keep
  // one pixel away from the border of the cell.
  const int pts[3][2] = {{3, 4}, {10, 9}, {5, 12}};
  const uint8_t cols[3] = {YELLOW, WHITE, PINK};
  for (int k = 0; k < 3; ++k) {
    int px = x + pts[k][0], py = y + pts[k][1];
    c.set(px, py - 1, cols[k]); c.set(px - 1, py, cols[k]); c.set(px + 1, py, cols[k]);
    c.set(px, py + 1, cols[k]); c.set(px, py, ORANGE);
  }
}

void Tuft(Canvas& c, int x, int y, const ArtCall& a) {
  GrassBase(c, x, y, 15);
  // Even blades lean one pixel left and odd ones one pixel right: k = 0 goes from 4 to 3, k = 1
  // from 6 to 7.
  for (int k = 0; k < 5; ++k) c.line(x + 4 + 2 * k, y + 13, x + 3 + 2 * k + (k % 2) * 2, y + 7 + k % 2, GRASS_D);
}

void PathArt(Canvas& c, int x, int y, uint32_t seed, int pebbles) {
  Speckle(c, x, y, 16, 16, PATH, PATH_D, PATH_L, seed, 7, 6);
  for (int k = 0; k < pebbles; ++k) {
    // Offsets of 1 to 13 keep the two pixel wide pebble within 1 to 14, clear of the tile's edge.
    int px = x + 1 + int(Hash(seed, 5, k) % 13), py = y + 1 + int(Hash(seed, 6, k) % 13);
    c.rect(px, py, 2, 2, STONE);
    c.set(px, py, STONE_L);
    c.set(px + 1, py + 1, STONE_D);
  }
}
void Path(Canvas& c, int x, int y, const ArtCall& a) { PathArt(c, x, y, 21, 1); }
void PathB(Canvas& c, int x, int y, const ArtCall& a) { PathArt(c, x, y, 22, 3); }
// Borrows the path colour for its dark grains, so sand and path blend where they meet.
void Sand(Canvas& c, int x, int y, const ArtCall& a) { Speckle(c, x, y, 16, 16, SAND, PATH, WHITE, 23, 6, 2); }

void TallGrassArt(Canvas& c, int x, int y, uint32_t seed) {
  Speckle(c, x, y, 16, 16, GRASS_D, BUSH, GRASS, seed, 10, 10);
  for (int k = 0; k < 8; ++k) {
    // Roots stand on every second column, 6 to 13 pixels down. Each blade rises five pixels and
    // the lean alternates with k.
    int bx = x + 1 + 2 * k, by = y + 6 + int(Hash(seed, k) % 8);
    c.line(bx, by, bx + (k % 2 ? 1 : -1), by - 5, GRASS_L);
  }
}
void TallGrass(Canvas& c, int x, int y, const ArtCall& a) { TallGrassArt(c, x, y, 31); }
void TallGrassB(Canvas& c, int x, int y, const ArtCall& a) { TallGrassArt(c, x, y, 32); }
void Mud(Canvas& c, int x, int y, const ArtCall& a) { Speckle(c, x, y, 16, 16, MUD, CLIFF_D, CLIFF, 33, 10, 8); }

// Draws four wave crests, one in each four pixel band. The phase slides them sideways and the base
// colour tells normal from deep water.
void WaterArt(Canvas& c, int x, int y, int phase, uint8_t base) {
  c.rect(x, y, 16, 16, base);
  for (int row = 0; row < 4; ++row) {
    int wy = y + 2 + row * 4;
    // Each phase moves the crests two pixels to the right and each row starts five further on.
    // Phase 3 in row 2 gives (6 + 10) % 16 = 0.
    int off = (phase * 2 + row * 5) % 16;
    for (int k = 0; k < 5; ++k) {
      // Wrapping at 16 brings a crest that leaves on the right back in on the left, so tiles side
      // by side join without a gap.
      int wx = (off + k) % 16;
      // The two end pixels sit one lower, which turns the five pixel dash into an arc. The lowest
      // one lands on row 15, still within the tile.
      int dy = (k == 0 || k == 4) ? 1 : 0;
      c.set(x + wx, wy + dy, WATER_L);
    }
  }
}
void Water0(Canvas& c, int x, int y, const ArtCall& a) { WaterArt(c, x, y, 0, WATER); }
void Water1(Canvas& c, int x, int y, const ArtCall& a) { WaterArt(c, x, y, 1, WATER); }
void Water2(Canvas& c, int x, int y, const ArtCall& a) { WaterArt(c, x, y, 2, WATER); }
void Water3(Canvas& c, int x, int y, const ArtCall& a) { WaterArt(c, x, y, 3, WATER); }
// Same crests as water phase 2, over the darker base.
void DeepWater(Canvas& c, int x, int y, const ArtCall& a) { WaterArt(c, x, y, 2, WATER_D); }
void Shallow(Canvas& c, int x, int y, const ArtCall& a) {
  Speckle(c, x, y, 16, 16, WATER_L, WATER, SAND, 35, 10, 4);
}

void Shore(Canvas& c, int x, int y, int side) {
  // Water fills the whole tile first; the loop below repaints only the strip along the bank.
  WaterArt(c, x, y, 1, WATER);
  // side: 0 grass above, 1 grass below, 2 grass left, 3 grass right
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      // d counts pixels away from the grassy side, so one set of rules serves all four sides. With
      // side 1 the bottom row, j = 15, has d = 0.
      int d = side == 0 ? j : side == 1 ? 15 - j : side == 2 ? i : 15 - i;
      int along = side < 2 ? i : j;
      // Dividing by 3 holds the bank's depth of 4 or 5 for three pixels at a time, which gives a
      // stepped edge instead of noise.
      int edge = 4 + int(Hash(36, along / 3) % 2);
      // From the bank outwards come grass with about one dark pixel in seven, one pixel of sand,
      // one of foam, and then the water already there.
      if (d < edge) c.set(x + i, y + j, (Hash(37, i, j) % 7) ? GRASS : GRASS_D);
      else if (d == edge) c.set(x + i, y + j, SAND);
      else if (d == edge + 1) c.set(x + i, y + j, WATER_L);
    }
}
void ShoreN(Canvas& c, int x, int y, const ArtCall& a) { Shore(c, x, y, 0); }
void ShoreS(Canvas& c, int x, int y, const ArtCall& a) { Shore(c, x, y, 1); }
void ShoreW(Canvas& c, int x, int y, const ArtCall& a) { Shore(c, x, y, 2); }
void ShoreE(Canvas& c, int x, int y, const ArtCall& a) { Shore(c, x, y, 3); }

void LavaArt(Canvas& c, int x, int y, uint32_t seed) {
  Speckle(c, x, y, 16, 16, LAVA, RED, LAVA_L, seed, 12, 10);
}
void Lava(Canvas& c, int x, int y, const ArtCall& a) { LavaArt(c, x, y, 41); }
void LavaB(Canvas& c, int x, int y, const ArtCall& a) { LavaArt(c, x, y, 42); }

void WallTop(Canvas& c, int x, int y, const ArtCall& a) {
  Speckle(c, x, y, 16, 16, WALL_L, WALL, WHITE, 51, 10, 3);
  // Framed after the speckle, which would otherwise cover the border.
  c.frame(x, y, 16, 16, WALL_D);
}
void Wall(Canvas& c, int x, int y, const ArtCall& a) {
  c.rect(x, y, 16, 16, WALL);
  for (int row = 0; row < 4; ++row) {
    int by = y + row * 4;
    c.hline(x, x + 15, by + 3, WALL_D);
    // Odd courses shift by half a brick. Joints fall at 0 and 8 in even rows and at 4 and 12 in
    // odd ones; the third joint wraps onto the first.
    int off = (row % 2) * 4;
    for (int k = 0; k < 3; ++k) c.vline(x + (off + k * 8) % 16, by, by + 2, WALL_D);
    // Drawn after the joints, so the highlight runs unbroken along the top of the course.
    c.hline(x, x + 15, by, WALL_L);
  }
}
void WoodWall(Canvas& c, int x, int y, const ArtCall& a) {
  c.rect(x, y, 16, 16, WOOD);
  for (int k = 0; k < 4; ++k) {
    c.vline(x + k * 4, y, y + 15, WOOD_D);
    c.vline(x + k * 4 + 1, y, y + 15, WOOD_L);
  }
  c.hline(x, x + 15, y + 15, WOOD_D);
}
void Fence(Canvas& c, int x, int y, const ArtCall& a) {
  GrassBase(c, x, y, 16);
  // The rails run the full width of the cell so that fences side by side connect. The posts come
  // later and cover them.
  c.rect(x, y + 5, 16, 2, WOOD);
  c.rect(x, y + 10, 16, 2, WOOD);
  c.hline(x, x + 15, y + 7, WOOD_D);
  c.hline(x, x + 15, y + 12, WOOD_D);
  for (int px : {2, 12}) {
    c.rect(x + px, y + 2, 3, 13, WOOD_L);
    c.vline(x + px + 2, y + 2, y + 14, WOOD_D);
  }
}
void Floor(Canvas& c, int x, int y, const ArtCall& a) {
  c.rect(x, y, 16, 16, FLOOR);
  for (int k = 0; k < 4; ++k) c.hline(x, x + 15, y + k * 4 + 3, FLOOR_D);
  // Puts one board end in each row, at columns 3, 10, 1 and 8, so that the seams do not line up.
  for (int k = 0; k < 4; ++k) c.vline(x + ((k * 7 + 3) % 16), y + k * 4, y + k * 4 + 2, FLOOR_D);
}
void Rug(Canvas& c, int x, int y, const ArtCall& a) {
  c.rect(x, y, 16, 16, RED_D);
  c.frame(x + 1, y + 1, 14, 14, GOLD);
  c.rect(x + 5, y + 5, 6, 6, RED);
}
void Chair(Canvas& c, int x, int y, const ArtCall& a) {
  Floor(c, x, y, a);
  c.rect(x + 3, y + 1, 10, 4, WOOD_D);  // back rest
  c.rect(x + 3, y + 5, 10, 8, WOOD);    // seat
  // One ink frame surrounds back rest and seat together, painting over their outer pixels, so it
  // has to follow both.
  c.frame(x + 3, y + 1, 10, 12, INK);
  c.rect(x + 5, y + 7, 6, 4, WOOD_L);
  c.rect(x + 3, y + 13, 2, 2, WOOD_D);
  c.rect(x + 11, y + 13, 2, 2, WOOD_D);
}
void Doorstep(Canvas& c, int x, int y, const ArtCall& a) {
  c.rect(x, y, 16, 16, STONE);
  c.rect(x + 1, y + 1, 14, 14, STONE_L);
  c.hline(x, x + 15, y + 15, STONE_D);
}

// A round object sitting on grass: bush, stone, vase and the like fill a 2 x 2 block.
void OnGrass(Canvas& c, int x, int y, int w, int h, uint32_t seed) {
  // Paints whole 16 pixel tiles, so w and h need to be multiples of 16 or the grass runs past the
  // block. The seed changes with the position: a 32 x 32 block uses offsets 0, 16, 48 and 64, four
  // different tiles.
  for (int j = 0; j < h; j += 16)
    for (int i = 0; i < w; i += 16) GrassBase(c, x + i, y + j, seed + uint32_t(i + 3 * j));
}

void BushArt(Canvas& c, int x, int y, int w, int h, bool onGround) {
  // On the ground the bush stands on grass. The carried copy clears its whole box to KEY instead,
  // so that nothing but the bush remains visible.
  if (onGround) OnGrass(c, x, y, w, h, 61);
  else c.rect(x, y, w, h, KEY);
  int m = w / 16;  // 2 for a block, also used for the carried 32 x 32 copy
  c.ellipse(x + m, y + 2 * m, w - 2 * m, h - 3 * m, BUSH_D);
  c.ellipse(x + 2 * m, y + m, w - 4 * m, h - 4 * m, BUSH);
  for (int k = 0; k < 7; ++k) {
    // The modulo needs w above 12 and h above 14. At 32 the leaves start at 6 to 25 across and 5
    // to 22 down, inside the bush.
    int px = x + 6 + int(Hash(62, k) % uint32_t(w - 12)), py = y + 5 + int(Hash(63, k) % uint32_t(h - 14));
    c.rect(px, py, 3, 2, BUSH_L);
  }
  c.outline(x, y, w, h, onGround ? 255 : KEY, INK);
  // the outline pass above only recolours the background; draw the rim explicitly on grass
  if (onGround) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        uint8_t v = c.get(x + i, y + j);
        // Only the dark outer ellipse can touch the grass, so other colours are skipped.
        if (v != BUSH_D) continue;
        bool rim = false;
        for (auto d : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
          uint8_t n = c.get(x + i + d.first, y + j + d.second);
          // Ink does not count as grass, so pixels turned to ink earlier in this same scan do not
          // spread inwards and the rim stays one pixel thick.
          if (n == GRASS || n == GRASS_D || n == GRASS_L) rim = true;
        }
        if (rim) c.set(x + i, y + j, INK);
      }
  }
}

// Draws an ellipse body with a dark rim on grass (or on the key colour for carried objects).
void Blob(Canvas& c, int x, int y, int w, int h, uint8_t base, uint8_t dark, uint8_t light) {
  // Three ellipses shrink towards the upper left. The base is two pixels smaller than the dark one
  // but starts at the same corner, so the dark colour remains as shade at the right and bottom;
  // the light spot goes on the upper left.
  c.ellipse(x, y, w, h, INK);
  c.ellipse(x + 1, y + 1, w - 2, h - 2, dark);
  c.ellipse(x + 1, y + 1, w - 4, h - 4, base);
  c.ellipse(x + w / 4, y + h / 5, w / 3, h / 4, light);
}

// Paints no background, so the same stone serves on grass, where the caller lays the ground first,
// and in the carried sprite.
void StoneArt(Canvas& c, int x, int y, int w, int h, uint8_t base, uint8_t dark, uint8_t light) {
  int m = w / 16;
  Blob(c, x + m, y + 2 * m, w - 2 * m, h - 3 * m, base, dark, light);
  c.line(x + w / 2, y + h / 2, x + w / 2 + 4, y + h / 2 + 4, dark);
}

void VaseArt(Canvas& c, int x, int y, int w, int h) {
  int cx = x + w / 2;
  // The belly comes first because the neck overlaps its top.
  Blob(c, x + 5, y + 9, w - 10, h - 11, CLAY, CLAY_D, CLAY_L);
  c.rect(cx - 5, y + 4, 10, 7, INK);
  c.rect(cx - 4, y + 5, 8, 6, CLAY_D);
  // The lip is a 12 x 3 ink bar with a 10 x 1 light strip inside, which leaves one pixel of ink on
  // all sides.
  c.rect(cx - 6, y + 3, 12, 3, INK);
  c.rect(cx - 5, y + 4, 10, 1, CLAY_L);
  c.hline(x + 8, x + w - 9, y + h / 2 + 3, GOLD);
}

void SignArt(Canvas& c, int x, int y, int w, int h) {
  int cx = x + w / 2;
  // The post goes in first and the board then hides its upper end. At height 32 the post starts at
  // row 16 and the board's rim ends at row 20.
  c.rect(cx - 2, y + h / 2, 4, h / 2 - 1, INK);
  c.rect(cx - 1, y + h / 2, 2, h / 2 - 2, WOOD_D);
  c.rect(x + 2, y + 3, w - 4, h / 2 + 2, INK);
  c.rect(x + 3, y + 4, w - 6, h / 2, WOOD);
  c.rect(x + 3, y + 4, w - 6, 2, WOOD_L);
  // The third line of writing stops six pixels earlier, like the end of a paragraph.
  for (int k = 0; k < 3; ++k) c.hline(x + 7, x + w - 8 - (k == 2 ? 6 : 0), y + 9 + k * 4, WOOD_D);
}

void Bush(Canvas& c, int x, int y, const ArtCall& a) { BushArt(c, x, y, a.w, a.h, true); }
// The terrain's shrub and boulder: too big to cut or lift, so they look heavier than a bush or a stone.
void Shrub(Canvas& c, int x, int y, const ArtCall& a) {
  // The layers from here on run from ink through two dark greens to the leaves. The hashed leaf
  // positions below need a.w above 12 and a.h above 14.
  OnGrass(c, x, y, a.w, a.h, 98);
  c.ellipse(x + 1, y + 3, a.w - 2, a.h - 3, INK);
  c.ellipse(x + 2, y + 4, a.w - 4, a.h - 5, BUSH_D);
  c.ellipse(x + 4, y + 4, a.w - 9, a.h - 10, GREEN_D);
  for (int k = 0; k < 9; ++k) {
    int px = x + 6 + int(Hash(99, k) % uint32_t(a.w - 12)), py = y + 6 + int(Hash(100, k) % uint32_t(a.h - 14));
    c.rect(px, py, 2, 2, k % 3 ? BUSH : BUSH_L);
  }
}
void Boulder(Canvas& c, int x, int y, const ArtCall& a) {
  OnGrass(c, x, y, a.w, a.h, 101);
  // The shadow is laid before the rock and set lower and to the right, so only its lower rim shows
  // past the boulder.
  c.ellipse(x + 4, y + a.h - 9, a.w - 6, 8, SHADE);
  // Shifts the usual stone shades one step darker, with the normal dark tone as the base.
  Blob(c, x + 1, y + 2, a.w - 2, a.h - 5, STONE_D, INK, STONE);
  c.line(x + 9, y + 12, x + 15, y + 18, INK);
  c.line(x + 15, y + 18, x + 14, y + 24, INK);
  c.line(x + 20, y + 9, x + 23, y + 14, DARK);
}
void TallFlowers(Canvas& c, int x, int y, const ArtCall& a) {
  OnGrass(c, x, y, a.w, a.h, 64);
  for (int k = 0; k < 9; ++k) {
    // A three by three grid, 10 pixels apart across and 9 down, with 0 to 2 pixels of jitter
    // across. The lowest stem ends on row 31, the last of a 32 pixel block.
    int px = x + 4 + (k % 3) * 10 + int(Hash(65, k) % 3), py = y + 6 + (k / 3) * 9;
    c.vline(px, py, py + 7, GRASS_D);
    // The colour follows the column, so the flowers stand in yellow, white and purple stripes.
    uint8_t col = (k % 3 == 0) ? YELLOW : (k % 3 == 1) ? WHITE : PURPLE;
    c.rect(px - 1, py - 1, 3, 3, col);
    c.set(px, py, ORANGE);
  }
}
void Sign(Canvas& c, int x, int y, const ArtCall& a) { OnGrass(c, x, y, a.w, a.h, 66); SignArt(c, x, y, a.w, a.h); }
void Vase(Canvas& c, int x, int y, const ArtCall& a) { OnGrass(c, x, y, a.w, a.h, 67); VaseArt(c, x, y, a.w, a.h); }
void Stone(Canvas& c, int x, int y, const ArtCall& a) {
  OnGrass(c, x, y, a.w, a.h, 68);
  StoneArt(c, x, y, a.w, a.h, STONE, STONE_D, STONE_L);
}
void BlackStone(Canvas& c, int x, int y, const ArtCall& a) {
  OnGrass(c, x, y, a.w, a.h, 69);
  StoneArt(c, x, y, a.w, a.h, DARK, INK, GRAY);
}
void PushStone(Canvas& c, int x, int y, const ArtCall& a) {
  OnGrass(c, x, y, a.w, a.h, 70);
  // Fixed measures for a 32 x 32 block; unlike the round stones it does not scale with a.w and
  // a.h.
  c.rect(x + 1, y + 2, 30, 29, INK);
  c.rect(x + 2, y + 3, 28, 27, STONE_D);
  c.rect(x + 2, y + 3, 28, 20, STONE);
  c.rect(x + 4, y + 5, 24, 4, STONE_L);
  c.frame(x + 7, y + 11, 18, 9, STONE_D);
  c.rect(x + 12, y + 14, 8, 3, STONE_D);
}
void Table(Canvas& c, int x, int y, const ArtCall& a) {
  c.rect(x, y, a.w, a.h, FLOOR);
  // Floor draws a single 16 pixel tile, so it is repeated over the block. The table on top has
  // fixed measures that fit 32 x 32.
  for (int j = 0; j < a.h; j += 16)
    for (int i = 0; i < a.w; i += 16) Floor(c, x + i, y + j, a);
  c.rect(x + 2, y + 4, 28, 20, INK);
  c.rect(x + 3, y + 5, 26, 18, WOOD);
  c.rect(x + 3, y + 5, 26, 3, WOOD_L);
  c.rect(x + 3, y + 24, 3, 6, WOOD_D);
  c.rect(x + 26, y + 24, 3, 6, WOOD_D);
  c.ellipse(x + 12, y + 10, 8, 6, WHITE);
}

// Ledges: grass on the high side, a brown drop towards the direction of the jump.
void Ledge(Canvas& c, int x, int y, int dir) {
  // Directions count 0 up, 1 left, 2 down, 3 right, the order also used by the sprites below.
  GrassBase(c, x, y, 71);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      int d = dir == 0 ? j : dir == 1 ? i : dir == 2 ? 15 - j : 15 - i;  // distance from the low edge
      // a brown drop of nine pixels with a dark rim where the grass ends
      if (d < 9) c.set(x + i, y + j, d < 2 ? CLIFF_D : (d == 8 ? INK : CLIFF));
      // Darkens about a quarter of the face, between the solid dark foot at 0 to 1 and the ink rim
      // at 8. From 9 to 15 the grass stays.
      if (d >= 2 && d < 8 && (Hash(72, i, j) % 4 == 0)) c.set(x + i, y + j, CLIFF_D);
    }
}
void LedgeUp(Canvas& c, int x, int y, const ArtCall& a) { Ledge(c, x, y, 0); }
void LedgeLeft(Canvas& c, int x, int y, const ArtCall& a) { Ledge(c, x, y, 1); }
void LedgeDown(Canvas& c, int x, int y, const ArtCall& a) { Ledge(c, x, y, 2); }
void LedgeRight(Canvas& c, int x, int y, const ArtCall& a) { Ledge(c, x, y, 3); }
void Cliff(Canvas& c, int x, int y, const ArtCall& a) {
  Speckle(c, x, y, 16, 16, CLIFF, CLIFF_D, WOOD, 73, 12, 4);
  c.hline(x, x + 15, y + 5, CLIFF_D);
  c.hline(x, x + 15, y + 11, CLIFF_D);
}
void ClifTop(Canvas& c, int x, int y, const ArtCall& a) {
  // Only the lowest four rows become rock, with an ink line where the grass breaks off.
  GrassBase(c, x, y, 74);
  c.rect(x, y + 12, 16, 4, CLIFF);
  c.hline(x, x + 15, y + 12, INK);
}

void Bed(Canvas& c, int x, int y, const ArtCall& a) {
  for (int j = 0; j < a.h; j += 16)
    for (int i = 0; i < a.w; i += 16) Floor(c, x + i, y + j, a);
  // The bed has fixed measures for a block 32 wide and 48 high; only the floor beneath follows a.w
  // and a.h.
  c.rect(x + 1, y + 1, 30, 46, INK);
  c.rect(x + 2, y + 2, 28, 44, WOOD);
  c.rect(x + 4, y + 4, 24, 10, WHITE);  // pillow
  c.frame(x + 4, y + 4, 24, 10, SILVER);
  c.rect(x + 3, y + 16, 26, 28, CLOTH);  // blanket
  c.rect(x + 3, y + 16, 26, 3, CLOTH_L);
  for (int k = 0; k < 3; ++k) c.hline(x + 5, x + 26, y + 24 + 7 * k, BLUE_D);
}

void Tree(Canvas& c, int x, int y, const ArtCall& a) {
  OnGrass(c, x, y, a.w, a.h, 75);
  // Laid out for a 64 x 64 block and built from the ground up: shadow, trunk, then the crown,
  // which covers the trunk down to about row 45.
  c.ellipse(x + 8, y + 52, 48, 12, SHADE);
  c.rect(x + 26, y + 36, 12, 20, INK);
  c.rect(x + 27, y + 36, 10, 19, WOOD_D);
  c.rect(x + 29, y + 36, 3, 19, WOOD);
  c.ellipse(x + 2, y + 2, 60, 44, INK);
  c.ellipse(x + 3, y + 3, 58, 42, BUSH_D);
  c.ellipse(x + 5, y + 3, 52, 36, BUSH);
  for (int k = 0; k < 14; ++k) {
    // Leaf clusters start at 10 to 49 across and 6 to 31 down, which keeps them on the crown.
    int px = x + 10 + int(Hash(76, k) % 40), py = y + 6 + int(Hash(77, k) % 26);
    c.rect(px, py, 4, 3, BUSH_L);
  }
}

// Both states share the body, so an opened chest stays exactly in place when the tile is swapped.
// The size is fixed at 32 x 32.
void ChestArt(Canvas& c, int x, int y, bool open) {
  OnGrass(c, x, y, 32, 32, 78);
  c.rect(x + 2, y + 6, 28, 24, INK);
  c.rect(x + 3, y + 7, 26, 22, WOOD);
  // The top eight rows are the lid when closed and the dark inside when open; the raised lid is
  // then drawn above.
  c.rect(x + 3, y + 7, 26, 8, open ? INK : WOOD_L);
  if (open) {
    c.rect(x + 5, y + 8, 22, 6, WOOD_D);
    c.rect(x + 3, y + 2, 26, 5, WOOD_L);  // lid standing open
    c.frame(x + 2, y + 1, 28, 7, INK);
  }
  c.hline(x + 3, x + 28, y + 15, INK);
  c.rect(x + 3, y + 16, 26, 2, GOLD_D);
  c.vline(x + 8, y + 7, y + 28, GOLD_D);
  c.vline(x + 23, y + 7, y + 28, GOLD_D);
  // The lock belongs to the lid's front and is left out once the chest is open.
  if (!open) {
    c.rect(x + 13, y + 12, 6, 7, INK);
    c.rect(x + 14, y + 13, 4, 5, GOLD);
    c.set(x + 15, y + 15, INK);
    c.set(x + 16, y + 15, INK);
  }
}
void Chest(Canvas& c, int x, int y, const ArtCall& a) { ChestArt(c, x, y, false); }
void ChestOpen(Canvas& c, int x, int y, const ArtCall& a) { ChestArt(c, x, y, true); }

// ---- sprites ----

void Shadow(Canvas& c, int x, int y, const ArtCall& a) { c.ellipse(x, y, a.w, a.h, SHADE); }

void ShieldFront(Canvas& c, int x, int y, const ArtCall& a) {
  // Three stacked bars of 12, 8 and 4 pixels form the pointed outline. The blue ones inside are
  // each two pixels narrower, which leaves an ink rim.
  c.rect(x, y, 12, 10, INK);
  c.rect(x + 2, y + 10, 8, 2, INK);
  c.rect(x + 4, y + 12, 4, 2, INK);
  c.rect(x + 1, y + 1, 10, 9, BLUE);
  c.rect(x + 3, y + 10, 6, 1, BLUE);
  c.rect(x + 5, y + 11, 2, 2, BLUE);
  c.vline(x + 6, y + 2, y + 10, SILVER);
  c.hline(x + 2, x + 9, y + 4, SILVER);
}

// The hilt takes a fixed 8 rows and the blade gets the rest, so `len` must be more than 8. With 28
// the blade fills rows 0 to 19, the guard 20 and 21, the grip 22 to 25 and the pommel 26 and 27.
void SwordBlade(Canvas& c, int x, int y, int len, uint8_t blade, uint8_t edge) {
  // vertical sword pointing up, 6 pixels wide, `len` long
  c.rect(x + 2, y, 2, len - 8, blade);
  c.vline(x + 3, y + 1, y + len - 9, edge);
  // Clears one corner of the square blade to make a point.
  c.set(x + 2, y, KEY);
  c.rect(x, y + len - 8, 6, 2, GOLD_D);
  c.rect(x + 2, y + len - 6, 2, 4, BROWN);
  c.rect(x + 1, y + len - 2, 4, 2, GOLD);
}
void SwordItem(Canvas& c, int x, int y, const ArtCall& a) { SwordBlade(c, x + 3, y, 28, SILVER, WHITE); }
void SwordIcon(Canvas& c, int x, int y, const ArtCall& a) { SwordBlade(c, x + 3, y, 16, SILVER, WHITE); }

void Overlay(Canvas& c, int x, int y, const ArtCall& a) {
  // The first argument names the ground and the second is the animation phase. A name that matches
  // none of the tests gets the lava overlay.
  std::string kind = a.arg(0);
  int ph = a.num(1);
  if (kind == "tallgrass") {
    for (int k = 0; k < 10; ++k) {
      // Adding the phase swaps the lean of every blade, so alternating phases make the grass sway.
      int bx = x + 3 + k * 3, lean = ((k + ph) % 2) ? 1 : -1;
      c.line(bx, y + 15, bx + lean * 2, y + 6 + (k % 3), k % 2 ? GRASS_L : GRASS);
      c.set(bx, y + 15, GRASS_D);
    }
  } else if (kind == "ripple") {
    // Each phase widens the ring by one pixel on both sides. The KEY ellipse then hollows it out,
    // so it has to be drawn second.
    c.ellipse(x + 2 - ph, y + 4, 28 + 2 * ph, 10, WATER_L);
    c.ellipse(x + 5 - ph, y + 6, 22 + 2 * ph, 6, KEY);
  } else if (kind == "mud") {
    c.ellipse(x + 4, y + 6, 24, 9, MUD);
    // The bubbles alternate between rows 6 and 8, and the phase swaps which of them are up.
    for (int k = 0; k < 4; ++k) c.rect(x + 6 + 6 * k, y + 6 + (k + ph) % 2 * 2, 2, 2, CLIFF_D);
  } else {
    c.ellipse(x + 2, y + 5, 28, 10, LAVA);
    for (int k = 0; k < 5; ++k) c.rect(x + 5 + 5 * k, y + 7 + (k + ph) % 2 * 3, 2, 2, LAVA_L);
  }
}

// Doubles a 7 x 7 map to 14 x 14 pixels. A space leaves the canvas alone, # gets the rim colour
// and any other mark the fill.
void Heart(Canvas& c, int x, int y, uint8_t fill, uint8_t rim) {
  static const std::vector<std::string> rows = {
      " ## ## ", "#..#..#", "#.....#", "#.....#", " #...# ", "  #.#  ", "   #   "};
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 7; ++i) {
      char ch = rows[j][i];
      if (ch == ' ') continue;
      c.rect(x + 2 * i, y + 2 * j, 2, 2, ch == '#' ? rim : fill);
    }
}

void Rupee(Canvas& c, int x, int y, uint8_t base, uint8_t light) {
  static const std::vector<std::string> rows = {
      "    ##    ", "   #LL#   ", "  #LBBB#  ", "  #LBBB#  ", "  #LBBB#  ", "  #LBBB#  ", "  #LBBB#  ",
      "  #LBBB#  ", "   #BB#   ", "    ##    "};
  // The marks and colours pair up by position: # is ink, L the light side and B the base.
  c.pattern(x + 3, y + 2, rows, "#LB", {INK, light, base});
  c.set(x + 7, y + 6, WHITE);
}

void Orb(Canvas& c, int x, int y, uint8_t a, uint8_t b) {
  c.ellipse(x + 2, y + 2, 12, 12, INK);
  c.ellipse(x + 3, y + 3, 10, 10, a);
  c.ellipse(x + 5, y + 4, 5, 5, b);
}

void GloveArt(Canvas& c, int x, int y, uint8_t col, uint8_t dark) {
  c.rect(x + 3, y + 5, 10, 9, INK);
  c.rect(x + 4, y + 6, 8, 7, col);
  // The fourth finger moves one pixel left, to 11 instead of 12, so that it ends flush with the
  // palm. The comma puts both calls in the loop body.
  for (int k = 0; k < 4; ++k) c.rect(x + 3 + 3 * k - (k == 3), y + 2, 2, 4, INK), c.set(x + 3 + 3 * k - (k == 3), y + 3, col);
  c.rect(x + 1, y + 7, 3, 3, INK);
  c.hline(x + 4, x + 11, y + 11, dark);
}

void SmallSword(Canvas& c, int x, int y, uint8_t blade) {
  // Ink, blade and white edge are diagonals shifted by a pixel against each other; guard and grip
  // follow, covering the lower end.
  c.line(x + 3, y + 12, x + 12, y + 3, INK);
  c.line(x + 4, y + 12, x + 13, y + 3, blade);
  c.line(x + 4, y + 11, x + 12, y + 3, WHITE);
  c.line(x + 2, y + 9, x + 6, y + 13, GOLD_D);
  c.rect(x + 1, y + 13, 2, 2, BROWN);
}

void SmallShield(Canvas& c, int x, int y, uint8_t col, uint8_t mark) {
  c.rect(x + 2, y + 1, 12, 9, INK);
  c.rect(x + 4, y + 10, 8, 3, INK);
  c.rect(x + 6, y + 13, 4, 2, INK);
  c.rect(x + 3, y + 2, 10, 8, col);
  c.rect(x + 5, y + 10, 6, 2, col);
  c.rect(x + 7, y + 12, 2, 2, col);
  c.vline(x + 8, y + 3, y + 11, mark);
  c.hline(x + 4, x + 11, y + 5, mark);
}

void BombArt(Canvas& c, int x, int y, int w, uint8_t body, uint8_t spark) {
  // The body is w - 4 wide and two less high, so w = 16 gives 12 x 10. The fuse stands right of
  // the middle, with the spark above its end.
  int r = w - 4;
  c.ellipse(x + 2, y + 4, r, r - 2, INK);
  c.ellipse(x + 3, y + 5, r - 2, r - 4, body);
  c.rect(x + 5, y + 7, 3, 2, WHITE);
  c.rect(x + w / 2, y + 1, 2, 4, BROWN);
  c.rect(x + w / 2 + 1, y, 2, 2, spark);
}

// An unknown kind throws, but an unknown variant falls back to the last choice of its kind: a
// rupee that is not green, blue or red becomes gold.
void Item(Canvas& c, int x, int y, const ArtCall& a) {
  std::string k = a.arg(0), v = a.arg(1);
  if (k == "rupee") {
    if (v == "green") Rupee(c, x, y, GREEN, GRASS_L);
    else if (v == "blue") Rupee(c, x, y, BLUE, BLUE_L);
    else if (v == "red") Rupee(c, x, y, RED, RED_L);
    else Rupee(c, x, y, GOLD, YELLOW);
  } else if (k == "heart") {
    if (v == "container") {
      // Starting at 1, the 14 pixel heart fits exactly inside the 16 pixel gold frame.
      Heart(c, x + 1, y + 1, RED, INK);
      c.frame(x, y, 16, 16, GOLD);
    } else {
      Heart(c, x + 1, y + 2, RED, INK);
    }
  } else if (k == "darts") {
    for (int i = 0; i < 3; ++i) {
      c.vline(x + 4 + 4 * i, y + 3, y + 13, WOOD);
      c.rect(x + 3 + 4 * i, y + 1, 3, 3, SILVER);
      c.rect(x + 3 + 4 * i, y + 12, 3, 2, RED);
    }
  } else if (k == "glove") {
    if (v == "1") GloveArt(c, x, y, ORANGE, CLAY_D);
    else GloveArt(c, x, y, GOLD, GOLD_D);
  } else if (k == "bombs") {
    BombArt(c, x, y + 1, 12, NAVY, ORANGE);
    // The second bomb overlaps the first and so appears in front.
    BombArt(c, x + 5, y + 4, 12, NAVY, ORANGE);
  } else if (k == "sword_small") {
    SmallSword(c, x, y, v == "gold" ? GOLD : v == "lizard" ? GREEN : SILVER);
  } else if (k == "axe") {
    c.line(x + 3, y + 14, x + 11, y + 2, WOOD_D);
    c.ellipse(x + 8, y + 1, 7, 8, INK);
    c.ellipse(x + 9, y + 2, 5, 6, SILVER);
  } else if (k == "shield_small") {
    if (v == "mirror") SmallShield(c, x, y, CYAN, WHITE);
    else if (v == "lizard") SmallShield(c, x, y, GREEN_D, GOLD);
    else SmallShield(c, x, y, BLUE, SILVER);
  } else if (k == "orb") {
    if (v == "fire") Orb(c, x, y, RED, LAVA_L);
    else if (v == "blast") Orb(c, x, y, ORANGE, YELLOW);
    else if (v == "nuke") Orb(c, x, y, PURPLE, PINK);
    else Orb(c, x, y, NAVY, CYAN);
  } else if (k == "spin") {
    c.ellipse(x + 1, y + 1, 14, 14, INK);
    c.ellipse(x + 2, y + 2, 12, 12, CYAN);
    // Punches the middle out with KEY, leaving a ring two pixels wide.
    c.ellipse(x + 4, y + 4, 8, 8, KEY);
    c.line(x + 8, y + 2, x + 12, y + 6, WHITE);
  } else if (k == "bow_item") {
    for (int j = 0; j < 14; ++j) {
      // The stave curves away from the string: it stands at column 7 at both ends, j = 0 and j =
      // 13, and at column 4 in the middle.
      int bx = x + 4 + (j < 7 ? 7 - j : j - 6) / 2;
      c.set(bx, y + 1 + j, WOOD_D);
      c.set(bx + 1, y + 1 + j, WOOD);
    }
    c.vline(x + 11, y + 1, y + 14, WHITE);
  } else {
    throw std::runtime_error("unknown item art " + k);
  }
}

void Carried(Canvas& c, int x, int y, const ArtCall& a) {
  // Reuses the art of the ground objects without their grass, so the object looks the same when
  // lifted. Any other name is drawn as the sign.
  std::string k = a.arg(0);
  if (k == "bush") BushArt(c, x, y, 32, 32, false);
  else if (k == "stone") StoneArt(c, x, y, 32, 32, STONE, STONE_D, STONE_L);
  else if (k == "blackstone") StoneArt(c, x, y, 32, 32, DARK, INK, GRAY);
  else if (k == "vase") VaseArt(c, x, y, 32, 32);
  else SignArt(c, x, y, 32, 32);
}

void Ball(Canvas& c, int x, int y, const ArtCall& a) {
  c.ellipse(x, y, 24, 24, INK);
  c.ellipse(x + 1, y + 1, 22, 22, WHITE);
  c.ellipse(x + 8, y + 8, 8, 8, RED);
  c.ellipse(x + 4, y + 3, 5, 4, SILVER);
}
void Pebble(Canvas& c, int x, int y, const ArtCall& a) { Blob(c, x, y, 12, 12, STONE, STONE_D, STONE_L); }

void Leaf(Canvas& c, int x, int y, const ArtCall& a) {
  // Two poses of a falling leaf, flat and upright; swapping them makes it tumble.
  if (a.num(0) == 0) {
    c.ellipse(x + 4, y + 5, 8, 6, INK);
    c.ellipse(x + 5, y + 6, 6, 4, BUSH_L);
  } else {
    c.ellipse(x + 5, y + 3, 6, 9, INK);
    c.ellipse(x + 6, y + 4, 4, 7, BUSH);
  }
}
void GrassBit(Canvas& c, int x, int y, const ArtCall& a) {
  // The tips swap sides between the frames: they end at columns 8 and 10 for argument 0, and at 10
  // and 8 for argument 1.
  c.line(x + 4, y + 12, x + 8 + a.num(0) * 2, y + 4, GRASS_D);
  c.line(x + 7, y + 12, x + 10 - a.num(0) * 2, y + 5, GRASS_L);
}
void Shard(Canvas& c, int x, int y, const ArtCall& a) {
  uint8_t col = a.num(0) ? CLAY : STONE;
  c.rect(x + 5, y + 5, 6, 5, INK);
  c.rect(x + 6, y + 6, 4, 3, col);
}
void Chip(Canvas& c, int x, int y, const ArtCall& a) {
  c.rect(x + 4, y + 6, 8, 4, INK);
  c.rect(x + 5, y + 7, 6, 2, a.num(0) ? WOOD_L : WOOD);
}
void Spark(Canvas& c, int x, int y, const ArtCall& a) {
  int s = a.num(0) ? 5 : 3;
  c.line(x + 8 - s, y + 8, x + 8 + s, y + 8, YELLOW);
  c.line(x + 8, y + 8 - s, x + 8, y + 8 + s, YELLOW);
  c.set(x + 8, y + 8, WHITE);
}
void Flash(Canvas& c, int x, int y, const ArtCall& a) {
  // The rays grow by two pixels a frame. Argument 2 gives 6, a star from 2 to 14 within a 16 pixel
  // cell.
  int s = 2 + a.num(0) * 2;
  c.line(x + 8 - s, y + 8 - s, x + 8 + s, y + 8 + s, WHITE);
  c.line(x + 8 - s, y + 8 + s, x + 8 + s, y + 8 - s, WHITE);
  c.line(x + 8 - s, y + 8, x + 8 + s, y + 8, YELLOW);
  c.line(x + 8, y + 8 - s, x + 8, y + 8 + s, YELLOW);
}
void Smoke(Canvas& c, int x, int y, const ArtCall& a) {
  int s = 6 + a.num(0) * 2;
  // Growth stops at 14, reached with argument 4, so the puff stays inside a 16 pixel cell.
  if (s > 14) s = 14;
  c.ellipse(x + 8 - s / 2, y + 8 - s / 2, s, s, GRAY);
  c.ellipse(x + 8 - s / 2 + 1, y + 8 - s / 2 + 1, s / 2, s / 2, SILVER);
}
void Splash(Canvas& c, int x, int y, const ArtCall& a) {
  int k = a.num(0);
  // The ring widens from 10 to 14 to 18 as k goes from 0 to 2.
  int r = 10 + 4 * k;
  c.ellipse(x + 16 - r / 2 * 1, y + 18 - r / 4, r, r / 2, WATER_L);
  c.ellipse(x + 16 - r / 2 + 2, y + 18 - r / 4 + 1, r - 4, r / 2 - 2, KEY);
  // Each step has one drop fewer and lifts the rest by two pixels. Drawn after the KEY ellipse,
  // which would erase them.
  for (int d = 0; d < 4 - k; ++d) {
    c.rect(x + 9 + 4 * d, y + 12 - 4 * (d % 2) - 2 * k, 2, 3, WHITE);
  }
}

void Bomb(Canvas& c, int x, int y, const ArtCall& a) {
  int v = a.num(0);
  bool hot = v == 1 || v == 4;
  // 1 and 4 are the glowing frames, where red and a white spark replace this colour. Otherwise 0
  // is navy, 2 dark red, and 3 and up purple.
  uint8_t body = v >= 3 ? PURPLE_D : v == 2 ? RED_D : NAVY;
  BombArt(c, x, y, 16, hot ? RED : body, hot ? WHITE : ORANGE);
}

void Explosion(Canvas& c, int x, int y, const ArtCall& a) {
  int piece = a.num(0), frame = a.num(1);
  // The sheet name alone picks the blue flames; the shapes are shared.
  bool hot = a.sheet == "bomb2";
  uint8_t outer = hot ? BLUE : ORANGE, mid = hot ? CYAN : YELLOW, core = WHITE;
  // piece: 0 up end, 1 up middle, 2 left end, 3 left middle, 4 centre, 5 down middle,
  // 6 down end, 7 right middle, 8 right end.
  int grow = frame < 2 ? frame : 3 - frame;  // swells, then shrinks
  // Frames 0 to 3 give widths of 14, 20, 20 and 14.
  int thick = 14 + 6 * grow;
  int off = (32 - thick) / 2;
  bool vertical = piece == 0 || piece == 1 || piece == 5 || piece == 6;
  bool centre = piece == 4;
  // Draws one layer of the flame, t thick and centred in the 32 pixel cell. Middle pieces run from
  // edge to edge so that neighbours join, while end pieces stop six pixels short and get a round
  // cap.
  auto band = [&](int t, uint8_t col) {
    int o = (32 - t) / 2;
    if (centre) c.ellipse(x + o, y + o, t, t, col);
    else if (vertical) {
      int y0 = piece == 0 ? y + 6 : y, y1 = piece == 6 ? y + 26 : y + 32;
      c.rect(x + o, y0, t, y1 - y0, col);
      if (piece == 0) c.ellipse(x + o, y + 2, t, 10, col);
      if (piece == 6) c.ellipse(x + o, y + 20, t, 10, col);
    } else {
      int x0 = piece == 2 ? x + 6 : x, x1 = piece == 8 ? x + 26 : x + 32;
      c.rect(x0, y + o, x1 - x0, t, col);
      if (piece == 2) c.ellipse(x + 2, y + o, 10, t, col);
      if (piece == 8) c.ellipse(x + 20, y + o, 10, t, col);
    }
  };
  (void)off;
  // From the widest to the narrowest, since each layer covers the middle of the one before. A
  // thickness of 14 gives bands of 14, 8 and 2.
  band(thick, outer);
  band(thick - 6, mid);
  band(thick - 12 > 2 ? thick - 12 : 2, core);
  if (frame == 3) {
    // The piece number is part of the hash, so each piece of the blast gets its own specks of
    // soot.
    for (int k = 0; k < 6; ++k) c.set(x + int(Hash(90, piece, k) % 32), y + int(Hash(91, piece, k) % 32), SHADE);
  }
}

// Horse seen from above: body, head towards the direction, a dark mane.
void Horse(Canvas& c, int x, int y, const ArtCall& a) {
  int d = a.num(0);
  bool eating = a.num(1) == 1;
  uint8_t coat = BROWN, dark = HAIR_D, light = WOOD;
  // Facing up or down the horse needs 32 x 46 pixels, and sideways the head reaches 48 across.
  if (d == 0 || d == 2) {
    c.ellipse(x + 6, y + 10, 20, 30, INK);
    c.ellipse(x + 7, y + 11, 18, 28, coat);
    c.ellipse(x + 10, y + 14, 8, 18, light);
    // Eating draws the head four pixels towards the body, in whichever direction it faces.
    int hy = d == 0 ? y + (eating ? 4 : 0) : y + 30 - (eating ? 4 : 0);
    c.ellipse(x + 10, hy, 12, 16, INK);
    c.ellipse(x + 11, hy + 1, 10, 14, coat);
    c.rect(x + 15, y + 12, 2, 24, dark);  // mane and tail line
    c.rect(x + 12, d == 0 ? y + 38 : y + 6, 8, 6, dark);
    // Only the view from the front shows both eyes.
    if (d == 2) {
      c.set(x + 13, hy + 11, INK);
      c.set(x + 18, hy + 11, INK);
    }
  } else {
    c.ellipse(x + 8, y + 8, 32, 18, INK);
    c.ellipse(x + 9, y + 9, 30, 16, coat);
    c.ellipse(x + 14, y + 11, 18, 6, light);
    int hx = d == 1 ? x + (eating ? 2 : 0) : x + 32 - (eating ? 2 : 0);
    // Seen from the side, the head drops ten pixels to the ground while eating.
    int hy = y + (eating ? 12 : 2);
    c.ellipse(hx, hy, 16, 12, INK);
    c.ellipse(hx + 1, hy + 1, 14, 10, coat);
    c.set(d == 1 ? hx + 4 : hx + 11, hy + 4, INK);
    c.rect(d == 1 ? x + 36 : x + 4, y + 12, 8, 4, dark);  // tail
    for (int k = 0; k < 4; ++k) c.rect(x + 12 + 6 * k, y + 24, 3, 7, dark);  // legs
  }
}
void Dust(Canvas& c, int x, int y, const ArtCall& a) {
  int s = 4 + 3 * a.num(0);
  c.ellipse(x + 8 - s / 2, y + 8 - s / 2, s, s, PATH_L);
}

struct BaddyColours {
  uint8_t armour, dark, plume;
};
// The sheet name alone decides the colours, so head, body and swamp frames of one sheet match. The
// test is exact, and any other name gets the grey set.
BaddyColours BaddyOf(const std::string& sheet) {
  if (sheet == "baddyblue") return {BLUE, BLUE_D, WHITE};
  if (sheet == "baddyred") return {RED, RED_D, GOLD};
  if (sheet == "baddygold") return {GOLD, GOLD_D, RED};
  if (sheet == "baddylizardon") return {GREEN, GREEN_D, YELLOW};
  if (sheet == "baddydragon") return {PURPLE, PURPLE_D, ORANGE};
  if (sheet == "baddyhare") return {SAND, PATH_D, WHITE};
  if (sheet == "baddyoctopus") return {PINK, PURPLE, WHITE};
  return {GRAY, DARK, RED};
}

void BaddyHead(Canvas& c, int x, int y, const ArtCall& a) {
  int d = a.num(0);
  BaddyColours col = BaddyOf(a.sheet);
  if (a.sheet == "baddyhare") {
    // the hare's whole body is its sprite 48; it does not turn
    c.ellipse(x + 6, y + 12, 20, 16, INK);
    c.ellipse(x + 7, y + 13, 18, 14, col.armour);
    c.rect(x + 10, y + 2, 4, 12, INK);
    c.rect(x + 18, y + 2, 4, 12, INK);
    c.rect(x + 11, y + 3, 2, 10, PINK);
    c.rect(x + 19, y + 3, 2, 10, PINK);
    c.set(x + 12, y + 19, INK);
    c.set(x + 19, y + 19, INK);
    // Leaves before the helmet, which would cover the hare.
    return;
  }
  c.ellipse(x + 6, y + 6, 20, 20, INK);
  c.ellipse(x + 7, y + 7, 18, 18, col.armour);
  c.rect(x + 14, y + 2, 4, 6, col.plume);
  if (d == 2) {  // visor slit towards the viewer
    c.rect(x + 10, y + 14, 12, 4, INK);
    c.set(x + 12, y + 15, RED);
    c.set(x + 19, y + 15, RED);
  } else if (d == 1) {
    c.rect(x + 7, y + 14, 8, 4, INK);
    c.set(x + 9, y + 15, RED);
  } else if (d == 3) {
    c.rect(x + 17, y + 14, 8, 4, INK);
    c.set(x + 22, y + 15, RED);
  } else {
    // Seen from behind there is no visor or eyes, just a dark band.
    c.rect(x + 10, y + 12, 12, 2, col.dark);
  }
}

void BaddyBody(Canvas& c, int x, int y, const ArtCall& a) {
  int d = a.num(0), step = a.num(1);
  BaddyColours col = BaddyOf(a.sheet);
  c.ellipse(x + 7, y + 8, 18, 18, INK);
  c.ellipse(x + 8, y + 9, 16, 16, col.armour);
  c.rect(x + 10, y + 14, 12, 2, col.dark);
  // Step 1 pulls both feet two pixels inwards until they touch, at 11 to 15 and 16 to 20; the
  // other steps keep them apart.
  int lx = step == 1 ? 2 : 0;
  c.rect(x + 9 + lx, y + 24, 5, 6, INK);
  c.rect(x + 18 - lx, y + 24, 5, 6, INK);
  c.rect(x + 10 + lx, y + 25, 3, 4, col.dark);
  c.rect(x + 19 - lx, y + 25, 3, 4, col.dark);
  if (d == 1 || d == 3) c.rect(d == 1 ? x + 6 : x + 22, y + 12, 4, 8, col.dark);
  // Step 2 holds out a hand, on the left side when facing left and on the right otherwise.
  if (step == 2) c.rect(d == 1 ? x + 3 : x + 25, y + 14, 4, 4, SKIN);
}

void BaddySword(Canvas& c, int x, int y, const ArtCall& a) {
  int d = a.num(0);
  if (d == 1) {
    c.rect(x, y + 5, 18, 2, SILVER);
    c.rect(x + 18, y + 2, 2, 8, GOLD_D);
    c.rect(x + 20, y + 5, 4, 2, BROWN);
  } else {
    // Facing up, the blade takes rows 0 to 17, the guard 18 and 19 and the grip 20 to 23. Pointing
    // down, grip, guard and blade follow in reverse.
    c.rect(x + 5, y + (d == 0 ? 0 : 6), 2, 18, SILVER);
    c.rect(x + 2, y + (d == 0 ? 18 : 4), 8, 2, GOLD_D);
    c.rect(x + 5, y + (d == 0 ? 20 : 0), 2, 4, BROWN);
  }
}

void Octopus(Canvas& c, int x, int y, const ArtCall& a) {
  int d = a.num(0), st = a.num(1);
  c.ellipse(x + 6, y + 4, 20, 18, INK);
  c.ellipse(x + 7, y + 5, 18, 16, PINK);
  // Neighbouring arms differ by two pixels in height, and the next step swaps them, so the octopus
  // seems to walk.
  for (int k = 0; k < 4; ++k) c.rect(x + 8 + 5 * k, y + 20 + ((k + st) % 2) * 2, 3, 8, PURPLE);
  // Shifts the eyes towards the side it faces. From behind they are not drawn.
  int ex = d == 1 ? -3 : d == 3 ? 3 : 0, ey = d == 0 ? -3 : d == 2 ? 2 : 0;
  if (d != 0) {
    c.rect(x + 11 + ex, y + 11 + ey, 3, 3, WHITE);
    c.rect(x + 18 + ex, y + 11 + ey, 3, 3, WHITE);
    c.set(x + 12 + ex, y + 12 + ey, INK);
    c.set(x + 19 + ex, y + 12 + ey, INK);
  }
}

void Swamp(Canvas& c, int x, int y, const ArtCall& a) {
  int k = a.num(0);
  if (k < 2) {
    // Frames 0 and 1 show just the mud with a bubble that moves six pixels; the later frames bring
    // up the head, in the colours of the sheet.
    c.ellipse(x + 2, y + 10, 28, 12, MUD);
    c.ellipse(x + 8 + 6 * k, y + 12, 6, 4, CLIFF);
  } else {
    BaddyColours col = BaddyOf(a.sheet);
    int top = k == 2 ? 10 : 16;
    c.ellipse(x + 6, y + top, 20, 20, INK);
    c.ellipse(x + 7, y + top + 1, 18, 18, col.armour);
    c.rect(x + 10, y + top + 8, 12, 3, INK);
  }
}

void Bow(Canvas& c, int x, int y, const ArtCall& a) {
  int d = a.num(0);
  uint8_t wood = WOOD_D, wood2 = WOOD;
  // These two sheets change only the colours of the wood.
  if (a.sheet == "wbow2") wood = RED_D, wood2 = RED;
  if (a.sheet == "wbow4") wood = PURPLE_D, wood2 = PURPLE;
  if (d == 0 || d == 2) {
    int sy = d == 0 ? 8 : 20;
    for (int i = 0; i < 24; ++i) {
      // The bend is 0 in the middle and 3 at both ends. Facing up, the wood runs from row 4 in the
      // middle to row 7 at the tips.
      int bend = (i < 12 ? 11 - i : i - 12) / 3;
      int by = y + (d == 0 ? sy - 4 + bend : sy + 4 - bend);
      c.set(x + 4 + i, by, wood);
      c.set(x + 4 + i, by + 1, wood2);
    }
    // Drawn after the wood, so the string stays whole where the tips touch it.
    c.hline(x + 4, x + 27, y + sy, WHITE);
  } else {
    int sx = d == 1 ? 8 : 22;
    for (int j = 0; j < 24; ++j) {
      int bend = (j < 12 ? 11 - j : j - 12) / 3;
      int bx = x + (d == 1 ? sx - 4 + bend : sx + 4 - bend);
      c.set(bx, y + 4 + j, wood);
      c.set(bx + 1, y + 4 + j, wood2);
    }
    c.vline(x + sx, y + 4, y + 27, WHITE);
  }
}

void Arrow(Canvas& c, int x, int y, const ArtCall& a) {
  // One call fills a strip with all four kinds for this direction, so the canvas needs room for
  // about 128 pixels to the right of x.
  int d = a.num(0);
  // kind 0 arrow, 1 dart, 2 burning arrow, 3 bolt; each 32 pixels further right
  for (int kind = 0; kind < 4; ++kind) {
    int ox = x + 32 * kind;
    uint8_t shaft = kind == 1 ? SILVER : kind == 3 ? PURPLE : WOOD;
    uint8_t tip = kind == 2 ? LAVA_L : kind == 3 ? CYAN : SILVER;
    uint8_t tail = kind == 2 ? RED : WHITE;
    if (d == 0 || d == 2) {
      c.rect(ox + 3, y + 2, 2, 20, shaft);
      // Tip and feathers trade ends with the direction: facing up the tip starts at row 0 and the
      // feathers at 18, facing down at 18 and 1.
      int ty = d == 0 ? y : y + 18;
      c.rect(ox + 2, ty, 4, 6, tip);
      c.set(ox + (d == 0 ? 2 : 2), d == 0 ? ty : ty + 5, KEY);
      int fy = d == 0 ? y + 18 : y + 1;
      c.rect(ox + 1, fy, 6, 4, tail);
      if (kind == 2) c.rect(ox + 2, d == 0 ? y - 0 : y + 20, 4, 4, LAVA);
    } else {
      c.rect(ox + 2, y + 3, 20, 2, shaft);
      int tx = d == 1 ? ox : ox + 18;
      c.rect(tx, y + 2, 6, 4, tip);
      int fx = d == 1 ? ox + 18 : ox + 1;
      c.rect(fx, y + 1, 4, 6, tail);
      // The flame goes on last, over the burning arrow's tip.
      if (kind == 2) c.rect(d == 1 ? ox : ox + 20, y + 2, 4, 4, LAVA);
    }
  }
}

// Marks cells that hold no art with a flat colour of its own.
void Unused(Canvas& c, int x, int y, const ArtCall& a) { c.rect(x, y, a.w, a.h, UNUSED); }

// Maps the name in an ArtCall to its function, and is built once on first use. New art has to be
// entered here to be reachable, under a name not yet taken, since a map keeps just one entry per
// name. The terrain entry points to a function from Terrain.h with the same parameters.
const std::map<std::string, Fn>& Registry() {
  static const std::map<std::string, Fn> r = {
      {"grass", Grass}, {"grass_b", GrassB}, {"grass_c", GrassC}, {"flowers", Flowers}, {"tuft", Tuft},
      {"path", Path}, {"path_b", PathB}, {"sand", Sand}, {"tallgrass", TallGrass}, {"tallgrass_b", TallGrassB},
      {"mud", Mud}, {"shallow", Shallow}, {"lava", Lava}, {"lava_b", LavaB}, {"water_0", Water0},
      {"water_1", Water1}, {"water_2", Water2}, {"water_3", Water3}, {"deepwater", DeepWater},
      {"shore_n", ShoreN}, {"shore_s", ShoreS}, {"shore_w", ShoreW}, {"shore_e", ShoreE},
      {"walltop", WallTop}, {"wall", Wall}, {"woodwall", WoodWall}, {"fence", Fence}, {"floor", Floor},
      {"rug", Rug}, {"chair", Chair}, {"doorstep", Doorstep}, {"bush", Bush}, {"tallflowers", TallFlowers},
      {"sign", Sign}, {"vase", Vase}, {"stone", Stone}, {"blackstone", BlackStone}, {"pushstone", PushStone},
      {"table", Table}, {"ledge_up", LedgeUp}, {"ledge_left", LedgeLeft}, {"ledge_down", LedgeDown},
      {"ledge_right", LedgeRight}, {"cliff", Cliff}, {"clifftop", ClifTop}, {"bed", Bed}, {"tree", Tree},
      {"chest", Chest}, {"chestopen", ChestOpen}, {"unused", Unused}, {"shrub", Shrub}, {"boulder", Boulder},
      {"terrain", DrawTerrain},
      {"shadow", Shadow}, {"shield_front", ShieldFront}, {"sword_item", SwordItem},
      {"sword_icon", SwordIcon}, {"overlay", Overlay}, {"item", Item}, {"carried", Carried}, {"ball", Ball},
      {"pebble", Pebble}, {"leaf", Leaf}, {"grassbit", GrassBit}, {"shard", Shard}, {"chip", Chip},
      {"spark", Spark}, {"flash", Flash}, {"smoke", Smoke}, {"splash", Splash}, {"bomb", Bomb},
      {"explosion", Explosion}, {"horse", Horse}, {"dust", Dust}, {"baddy_head", BaddyHead},
      {"baddy_body", BaddyBody}, {"baddy_sword", BaddySword}, {"octopus", Octopus}, {"swamp", Swamp},
      {"bow", Bow}, {"arrow", Arrow},
  };
  return r;
}

}  // namespace

// The way in from outside. An unknown name throws before anything is drawn, so a misspelt name
// stops the run instead of leaving an empty cell unnoticed.
void DrawArt(Canvas& c, int x, int y, const ArtCall& call) {
  auto it = Registry().find(call.art);
  if (it == Registry().end()) throw std::runtime_error("unknown art \"" + call.art + "\"");
  it->second(c, x, y, call);
}

}  // namespace gen
