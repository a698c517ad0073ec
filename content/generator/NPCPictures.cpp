// The pictures of the training world's scripted NPCs: a notice board, a campfire of four frames side
// by side, which its script steps through with setimgpart, the seedling that the planter puts into
// the level with its script, and a waymark that stands over a level's edge.
#include "Art.h"
#include "Pictures.h"

namespace gen {

namespace {

Canvas NoticeBoard() {
  Canvas c(32, 32, KEY);
  // two posts, the board with its frame, and three notes pinned to it
  c.rect(5, 14, 3, 18, WOOD_D);
  c.rect(24, 14, 3, 18, WOOD_D);
  c.rect(2, 2, 28, 20, WOOD);
  c.frame(2, 2, 28, 20, WOOD_D);
  c.hline(3, 28, 3, WOOD_L);
  c.rect(5, 5, 10, 8, WHITE);
  c.rect(17, 6, 10, 7, YELLOW);
  c.rect(8, 14, 14, 6, WHITE);
  for (int y : {7, 9, 11}) c.hline(6, 13, y, GRAY);
  for (int y : {8, 10}) c.hline(18, 25, y, BROWN);
  for (int y : {16, 18}) c.hline(9, 20, y, GRAY);
  for (int x : {10, 22, 15}) c.set(x, x == 15 ? 14 : 5, RED);
  c.rect(4, 30, 25, 2, SHADE);
  return c;
}

// One frame of the fire: logs, embers and flames whose tips move from frame to frame.
void Campfire(Canvas& c, int ox, int frame) {
  c.ellipse(ox + 3, 25, 26, 6, SHADE);
  c.line(ox + 5, 27, ox + 26, 22, WOOD_D);
  c.line(ox + 5, 22, ox + 26, 27, WOOD);
  c.line(ox + 6, 28, ox + 25, 23, WOOD_D);
  c.ellipse(ox + 9, 20, 14, 6, RED_D);
  static const int tips[4][3] = {{6, 2, 8}, {4, 5, 3}, {7, 3, 6}, {3, 6, 4}};
  const int* t = tips[frame];
  c.ellipse(ox + 8, 8 + t[0], 7, 16 - t[0], RED);
  c.ellipse(ox + 12, 4 + t[1], 8, 20 - t[1], ORANGE);
  c.ellipse(ox + 18, 8 + t[2], 7, 16 - t[2], RED);
  c.ellipse(ox + 13, 11 + t[1], 6, 12 - t[1], YELLOW);
  c.set(ox + 10 + frame * 3, 3 + frame, ORANGE);
  c.set(ox + 22 - frame * 2, 5 + (frame & 1) * 2, YELLOW);
}

// A waymark four tiles wide: a long board on two posts with an arrow pointing west, and a second
// arrow pointing east, so that each half of it reads on its own.
Canvas Waymark() {
  Canvas c(64, 32, KEY);
  c.rect(10, 14, 3, 18, WOOD_D);
  c.rect(51, 14, 3, 18, WOOD_D);
  c.rect(1, 3, 62, 14, WOOD);
  c.frame(1, 3, 62, 14, WOOD_D);
  c.hline(2, 61, 4, WOOD_L);
  for (int half : {0, 1}) {
    const int x0 = half ? 36 : 6, dir = half ? 1 : -1, tip = half ? 58 : 6;
    c.rect(x0, 9, 22, 3, half ? RED : BLUE);
    for (int i = 0; i < 5; ++i) c.vline(tip - dir * i, 10 - i, 10 + i, half ? RED : BLUE);
  }
  c.rect(8, 30, 48, 2, SHADE);
  return c;
}

// A seedling on its mound of earth: two leaves on a short stem.
Canvas Seedling() {
  Canvas c(32, 32, KEY);
  c.ellipse(6, 22, 20, 8, SHADE);
  c.ellipse(8, 20, 16, 8, BROWN);
  c.line(16, 21, 16, 11, GREEN_D);
  c.ellipse(7, 8, 9, 6, GREEN);
  c.ellipse(16, 5, 9, 6, GREEN);
  c.set(10, 10, GREEN_D);
  c.set(20, 7, GREEN_D);
  return c;
}

}  // namespace

void WriteNPCPictures(Output& out) {
  out.Write("noticeboard.png", EncodePalettePng(NoticeBoard(), WorldPalette(), KEY));
  Canvas fire(128, 32, KEY);
  for (int f = 0; f < 4; ++f) Campfire(fire, f * 32, f);
  out.Write("campfire.png", EncodePalettePng(fire, WorldPalette(), KEY));
  out.Write("seedling.png", EncodePalettePng(Seedling(), WorldPalette(), KEY));
  out.Write("waymark.png", EncodePalettePng(Waymark(), WorldPalette(), KEY));
  // the script of the seedlings that the training world's planter puts into the level (putnpc)
  out.Write("seedling.txt", "// A seedling: it greets the player as it comes up, then keeps quiet.\r\n"
                            "if (playerenters) {\r\n  message Hello!;\r\n  timeout = 3;\r\n}\r\n"
                            "if (timeout) message ;\r\n");
}

}  // namespace gen
