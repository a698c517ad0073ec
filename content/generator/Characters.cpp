// Character pieces: the colourable body sheet, heads, swords, shields and weapon icons.
#include <stdexcept>

#include "Art.h"

namespace gen {

namespace {

// Body palette: entries 5, 6, 4, 3, 1, 0 are recoloured by the game with the player's six colour
// slots (skin, coat, sleeves, shoes, belt, outline); 2 is the see-through key colour.
enum BodyCol : uint8_t { B_INK = 0, B_BELT = 1, B_KEY = 2, B_SHOES = 3, B_SLEEVE = 4, B_SKIN = 5, B_COAT = 6,
                         B_WHITE = 7, B_SHADE = 8, B_WATER = 9, B_WATER_L = 10, B_COUNT };

Palette BodyPalette() {
  Palette p(B_COUNT);
  p[B_INK] = {0, 0, 8};
  p[B_BELT] = {0, 0, 8};
  p[B_KEY] = {192, 192, 192};
  p[B_SHOES] = {255, 0, 0};
  p[B_SLEEVE] = {0, 0, 255};
  p[B_SKIN] = {255, 173, 107};
  p[B_COAT] = {255, 255, 255};
  p[B_WHITE] = {248, 248, 248};
  p[B_SHADE] = {60, 60, 80};
  p[B_WATER] = {52, 104, 208};
  p[B_WATER_L] = {112, 164, 240};
  return p;
}

// One body picture in a 32 x 32 cell. The torso sits in rows 8..22, legs below.
void DrawBody(Canvas& c, int x, int y, int dir, body::Pose pose) {
  using namespace body;
  bool side = dir == 1 || dir == 3;
  int face = dir == 1 ? -1 : 1;  // which way a side view points
  auto box = [&](int bx, int by, int w, int h, uint8_t col) {
    c.rect(x + bx - 1, y + by - 1, w + 2, h + 2, B_INK);
    c.rect(x + bx, y + by, w, h, col);
  };
  if (pose == Lie) {
    // lying on the back, head end at the left of the cell
    box(6, 12, 18, 10, B_COAT);
    box(22, 13, 6, 4, B_SLEEVE);
    box(22, 17, 6, 4, B_SLEEVE);
    box(28, 13, 2, 3, B_SHOES);
    box(28, 18, 2, 3, B_SHOES);
    box(8, 9, 8, 3, B_SLEEVE);
    box(8, 22, 8, 3, B_SLEEVE);
    c.rect(x + 15, y + 12, 2, 10, B_BELT);
    return;
  }
  if (pose == Swim) {
    c.ellipse(x + 3, y + 13, 26, 10, B_WATER_L);
    c.ellipse(x + 5, y + 14, 22, 8, B_WATER);
    box(10, 9, 12, 7, B_COAT);
    int reach = (dir == 0 || dir == 2) ? 0 : 0;
    (void)reach;
    box(5, 11, 4, 3, B_SKIN);
    box(23, 11, 4, 3, B_SKIN);
    return;
  }
  // legs
  int legTop = 21, legH = 6;
  if (pose == Sit || pose == Ride) legH = 3;
  int spread = pose == WalkA ? 2 : pose == WalkB ? -2 : 0;
  if (side) {
    // one leg in front of the other when walking
    int a = 12 + face * spread, b = 15 - face * spread;
    box(a, legTop, 5, legH, B_SLEEVE);
    box(b, legTop, 5, legH, B_SLEEVE);
    box(a + (face > 0 ? 1 : -1), legTop + legH, 5, 2, B_SHOES);
    box(b + (face > 0 ? 1 : -1), legTop + legH, 5, 2, B_SHOES);
  } else {
    int la = pose == WalkA ? -2 : 0, lb = pose == WalkB ? -2 : 0;
    if (pose == Ride) {
      box(7, legTop, 5, 5, B_SLEEVE);
      box(20, legTop, 5, 5, B_SLEEVE);
    } else {
      box(10, legTop, 5, legH + la, B_SLEEVE);
      box(17, legTop, 5, legH + lb, B_SLEEVE);
      box(10, legTop + legH + la, 5, 2, B_SHOES);
      box(17, legTop + legH + lb, 5, 2, B_SHOES);
    }
  }
  // torso
  if (side) box(10, 9, 12, 13, B_COAT);
  else box(8, 9, 16, 13, B_COAT);
  c.rect(x + (side ? 10 : 8), y + 18, side ? 12 : 16, 2, B_BELT);
  if (!side && dir == 2) c.rect(x + 15, y + 10, 2, 8, B_SHADE);  // coat opening seen from the front
  // arms
  auto arm = [&](int ax, int ay, int w, int h, int hx, int hy) {
    box(ax, ay, w, h, B_SLEEVE);
    box(hx, hy, 3, 3, B_SKIN);
  };
  switch (pose) {
    case Reach:
      if (side) arm(face > 0 ? 20 : 3, 11, 9, 4, face > 0 ? 28 : 1, 11);
      else if (dir == 2) { arm(6, 14, 4, 7, 6, 21); arm(22, 14, 4, 7, 22, 21); }
      else { arm(6, 6, 4, 7, 6, 4); arm(22, 6, 4, 7, 22, 4); }
      break;
    case Lift:
      if (side) arm(14, 1, 4, 9, 14, 0);
      else { arm(6, 2, 4, 8, 6, 0); arm(22, 2, 4, 8, 22, 0); }
      break;
    case Hurt:
      arm(3, 8, 5, 4, 1, 7);
      arm(24, 8, 5, 4, 28, 7);
      break;
    case Sit:
    case Ride:
      if (side) arm(14, 11, 4, 8, 14 + face * 2, 19);
      else { arm(5, 11, 4, 8, 5, 19); arm(23, 11, 4, 8, 23, 19); }
      break;
    default: {
      int swing = pose == WalkA ? 2 : pose == WalkB ? -2 : 0;
      if (side) arm(14 - face * swing, 11, 4, 8, 14 - face * swing, 19);
      else { arm(5, 11 + swing, 4, 8, 5, 19 + swing); arm(23, 11 - swing, 4, 8, 23, 19 - swing); }
    }
  }
}

struct HeadLook {
  Rgb hair, hairDark, skin, eyes;
  int style;  // 0 short, 1 long, 2 spiky, 3 cap, 4 bald with beard
};

HeadLook HeadOf(int style) {
  switch (style) {
    case 0: return {{120, 72, 36}, {76, 44, 20}, {242, 188, 140}, {20, 40, 120}, 0};
    case 1: return {{240, 208, 80}, {184, 148, 40}, {250, 204, 164}, {30, 110, 60}, 1};
    case 2: return {{40, 40, 48}, {16, 16, 24}, {200, 140, 96}, {60, 30, 20}, 2};
    case 3: return {{200, 60, 40}, {130, 32, 20}, {242, 188, 140}, {20, 40, 120}, 3};
    default: return {{200, 200, 210}, {140, 140, 150}, {230, 176, 132}, {40, 40, 40}, 4};
  }
}

enum HeadCol : uint8_t { H_KEY = 0, H_INK, H_SKIN, H_SKIN_D, H_HAIR, H_HAIR_D, H_EYE, H_WHITE, H_MOUTH, H_CAP, H_CAP_D, H_COUNT };

void DrawHead(Canvas& c, int x, int y, int dir, const HeadLook& L) {
  // face ellipse
  c.ellipse(x + 5, y + 5, 22, 23, H_INK);
  c.ellipse(x + 6, y + 6, 20, 21, H_SKIN);
  c.ellipse(x + 8, y + 20, 16, 6, H_SKIN_D);
  c.ellipse(x + 9, y + 19, 14, 6, H_SKIN);
  bool cap = L.style == 3, bald = L.style == 4;
  // hair or cap on top
  auto cover = [&](int x0, int y0, int w, int h) {
    if (bald) return;
    c.ellipse(x + x0, y + y0, w, h, H_INK);
    c.ellipse(x + x0 + 1, y + y0 + 1, w - 2, h - 2, cap ? H_CAP : H_HAIR);
  };
  if (dir == 0) {
    cover(5, 4, 22, 22);
    if (L.style == 1) c.rect(x + 8, y + 20, 16, 6, H_HAIR);
    if (bald) c.ellipse(x + 10, y + 8, 6, 4, H_WHITE);
  } else if (dir == 2) {
    cover(5, 4, 22, 11);
    if (L.style == 1) { c.rect(x + 6, y + 10, 3, 14, H_HAIR); c.rect(x + 23, y + 10, 3, 14, H_HAIR); }
    if (L.style == 2) for (int k = 0; k < 4; ++k) c.set(x + 9 + 4 * k, y + 3, H_HAIR_D), c.set(x + 9 + 4 * k, y + 4, H_INK);
    if (cap) c.rect(x + 6, y + 12, 20, 2, H_CAP_D);
    c.rect(x + 10, y + 15, 4, 4, H_WHITE);
    c.rect(x + 18, y + 15, 4, 4, H_WHITE);
    c.rect(x + 11, y + 16, 2, 3, H_EYE);
    c.rect(x + 19, y + 16, 2, 3, H_EYE);
    c.rect(x + 14, y + 23, 4, 1, H_MOUTH);
    if (bald) c.rect(x + 9, y + 21, 14, 6, H_HAIR);
  } else {
    bool left = dir == 1;
    // hair towards the back of the head
    if (left) cover(9, 4, 19, 16); else cover(5, 4, 19, 16);
    if (L.style == 1) c.rect(left ? x + 20 : x + 6, y + 12, 6, 12, H_HAIR);
    if (cap) c.rect(left ? x + 3 : x + 17, y + 11, 12, 2, H_CAP_D);
    int ex = left ? x + 8 : x + 20;
    c.rect(ex, y + 15, 4, 4, H_WHITE);
    c.rect(left ? ex : ex + 2, y + 16, 2, 3, H_EYE);
    c.rect(left ? x + 8 : x + 20, y + 23, 4, 1, H_MOUTH);
    c.rect(left ? x + 4 : x + 26, y + 17, 2, 3, H_SKIN);  // nose
    c.rect(left ? x + 18 : x + 12, y + 15, 3, 5, H_SKIN_D);  // ear
    if (bald) c.rect(left ? x + 6 : x + 14, y + 21, 12, 6, H_HAIR);
  }
}

// Sword image: blades in eight directions plus the two sprites the game takes from it.
struct SwordLook {
  Rgb blade, edge, guard;
};
SwordLook SwordOf(int power) {
  switch (power) {
    case 2: return {{150, 150, 160}, {230, 230, 240}, {120, 70, 32}};  // heavy axe-like blade
    case 3: return {{40, 170, 60}, {170, 250, 170}, {244, 204, 44}};   // lizard blade
    case 4: return {{236, 196, 40}, {255, 246, 170}, {200, 40, 40}};   // golden blade
    default: return {{200, 208, 222}, {255, 255, 255}, {176, 130, 16}};
  }
}

enum SwordCol : uint8_t { S_KEY = 0, S_INK, S_BLADE, S_EDGE, S_GUARD, S_GRIP, S_COUNT };

void BladeVertical(Canvas& c, int x, int y, int len, bool up) {
  // 8 pixels wide box, `len` long; the hilt at the far end from the point
  int tipY = up ? y : y + len - 1;
  int dirY = up ? 1 : -1;
  for (int k = 0; k < len - 8; ++k) {
    int yy = tipY + dirY * k;
    c.rect(x + 2, yy, 4, 1, S_INK);
    if (k > 0) c.rect(x + 3, yy, 2, 1, S_BLADE), c.set(x + 3, yy, S_EDGE);
  }
  int g = tipY + dirY * (len - 8);
  c.rect(x, up ? g : g - 1, 8, 2, S_GUARD);
  int gr = g + dirY * 2;
  c.rect(x + 3, up ? gr : gr - 3, 2, 4, S_GRIP);
}

void BladeHorizontal(Canvas& c, int x, int y, int len, bool left) {
  int tipX = left ? x : x + len - 1;
  int dirX = left ? 1 : -1;
  for (int k = 0; k < len - 8; ++k) {
    int xx = tipX + dirX * k;
    c.rect(xx, y + 2, 1, 4, S_INK);
    if (k > 0) c.rect(xx, y + 3, 1, 2, S_BLADE), c.set(xx, y + 3, S_EDGE);
  }
  int g = tipX + dirX * (len - 8);
  c.rect(left ? g : g - 1, y, 2, 8, S_GUARD);
  int gr = g + dirX * 2;
  c.rect(left ? gr : gr - 3, y + 3, 4, 2, S_GRIP);
}

void BladeDiagonal(Canvas& c, int x, int y, int quadrant) {
  // quadrant: 0 up-left, 1 up-right, 2 down-left, 3 down-right; 12 x 12 box, point at that corner
  for (int k = 0; k < 9; ++k) {
    int px = (quadrant % 2 == 0) ? k : 11 - k, py = (quadrant < 2) ? k : 11 - k;
    c.set(x + px, y + py, S_BLADE);
    c.set(x + px + ((quadrant % 2 == 0) ? 1 : -1), y + py, S_INK);
  }
  int hx = (quadrant % 2 == 0) ? 9 : 2, hy = (quadrant < 2) ? 9 : 2;
  c.rect(x + hx - 1, y + hy - 1, 3, 3, S_GUARD);
}

}  // namespace

int HeadStyles() { return 5; }

Picture MakeBody() {
  using namespace body;
  Picture p;
  p.palette = BodyPalette();
  p.transparent = B_KEY;
  p.canvas = Canvas(4 * Cell, Poses * Cell, B_KEY);
  for (int pose = 0; pose < Poses; ++pose)
    for (int d = 0; d < 4; ++d) DrawBody(p.canvas, d * Cell, pose * Cell, d, Pose(pose));
  return p;
}

Picture MakeHead(int style) {
  HeadLook L = HeadOf(style);
  Picture p;
  p.palette.resize(H_COUNT);
  p.palette[H_KEY] = {192, 192, 192};
  p.palette[H_INK] = {16, 16, 24};
  p.palette[H_SKIN] = L.skin;
  p.palette[H_SKIN_D] = {uint8_t(L.skin.r * 4 / 5), uint8_t(L.skin.g * 4 / 5), uint8_t(L.skin.b * 4 / 5)};
  p.palette[H_HAIR] = L.hair;
  p.palette[H_HAIR_D] = L.hairDark;
  p.palette[H_EYE] = L.eyes;
  p.palette[H_WHITE] = {250, 250, 250};
  p.palette[H_MOUTH] = {150, 60, 60};
  p.palette[H_CAP] = {40, 120, 200};
  p.palette[H_CAP_D] = {20, 70, 140};
  p.transparent = H_KEY;
  // four views of 32 x 32 from the top: up, left, down (the front view at (0, 64)), right
  p.canvas = Canvas(32, 128, H_KEY);
  for (int d = 0; d < 4; ++d) DrawHead(p.canvas, 0, d * 32, d, L);
  return p;
}

Picture MakeSword(int power) {
  SwordLook L = SwordOf(power);
  Picture p;
  p.palette = {{192, 192, 192}, {16, 16, 24}, L.blade, L.edge, L.guard, {96, 56, 24}};
  p.transparent = S_KEY;
  p.canvas = Canvas(64, 64, S_KEY);
  Canvas& c = p.canvas;
  BladeVertical(c, 0, 0, 26, true);     // (0, 0) 8 x 26 pointing up
  BladeVertical(c, 8, 0, 26, false);    // (8, 0) 8 x 26 pointing down
  BladeDiagonal(c, 16, 0, 0);           // (16, 0) 12 x 12 up-left
  BladeDiagonal(c, 28, 0, 1);           // (28, 0) up-right
  BladeDiagonal(c, 16, 12, 2);          // (16, 12) down-left
  BladeDiagonal(c, 28, 12, 3);          // (28, 12) down-right
  BladeHorizontal(c, 0, 32, 26, true);  // (0, 32) 26 x 8 pointing left
  BladeHorizontal(c, 0, 40, 26, false); // (0, 40) pointing right
  BladeVertical(c, 42, 0, 28, true);    // sprite 8: the sword lying on the ground, (40, 0) 12 x 28
  BladeVertical(c, 54, 0, 16, true);    // sprite 17: the status icon, (52, 0) 12 x 16
  return p;
}

Picture MakeShield(int power) {
  Rgb face = power == 2 ? Rgb{84, 222, 232} : power == 3 ? Rgb{20, 120, 24} : Rgb{40, 76, 220};
  Rgb mark = power == 3 ? Rgb{244, 204, 44} : Rgb{230, 236, 244};
  Picture p;
  p.palette = {{192, 192, 192}, {16, 16, 24}, face, mark, {110, 110, 120}};
  p.transparent = 0;
  // 38 x 20, the size the animations are laid out for: back (0, 2) 10 x 12, left side (10, 2)
  // 6 x 14, right side (16, 2) 6 x 14, front (24, 2) 12 x 14 (also sprite 3).
  p.canvas = Canvas(38, 20, 0);
  Canvas& c = p.canvas;
  c.rect(0, 2, 10, 12, 1);
  c.rect(1, 3, 8, 10, 4);
  c.rect(10, 2, 6, 14, 1);
  c.rect(11, 3, 4, 12, 2);
  c.vline(12, 3, 14, 3);
  c.rect(16, 2, 6, 14, 1);
  c.rect(17, 3, 4, 12, 2);
  c.vline(19, 3, 14, 3);
  c.rect(24, 2, 12, 10, 1);
  c.rect(26, 12, 8, 2, 1);
  c.rect(28, 14, 4, 2, 1);
  c.rect(25, 3, 10, 9, 2);
  c.rect(27, 12, 6, 1, 2);
  c.rect(29, 13, 2, 2, 2);
  c.vline(30, 4, 12, 3);
  c.hline(26, 33, 6, 3);
  return p;
}

Picture MakeWeaponIcon(const std::string& name) {
  Picture p;
  p.palette = WorldPalette();
  p.transparent = KEY;
  p.canvas = Canvas(32, 32, KEY);
  Canvas& c = p.canvas;
  ArtCall call;
  call.w = 16;
  call.h = 16;
  call.art = "item";
  if (name.rfind("wbowi", 0) == 0) {
    int n = name[5] - '0';
    // a bow with the shot it fires
    call.args = {"bow_item"};
    Canvas small(16, 16, KEY);
    DrawArt(small, 0, 0, call);
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) c.set(i, j, small.get(i / 2, j / 2));
    uint8_t shot = n == 1 ? WOOD : n == 2 ? RED : n == 3 ? ORANGE : PURPLE;
    c.rect(8, 15, 20, 2, shot);
    c.rect(26, 13, 4, 6, n == 1 ? SILVER : LAVA_L);
  } else {
    int n = name[5] - '0';
    call.args = {"bomb"};
    call.art = "bomb";
    call.args = {std::to_string(n == 1 ? 0 : n == 2 ? 2 : 3)};
    Canvas small(16, 16, KEY);
    DrawArt(small, 0, 0, call);
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) c.set(i, j, small.get(i / 2, j / 2));
  }
  return p;
}

}  // namespace gen
