#include "Pictures.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

namespace gen {

namespace {

std::string Png(const Canvas& c, int transparent = KEY) { return EncodePalettePng(c, WorldPalette(), transparent); }
std::string Gif(const Canvas& c, int transparent = KEY) { return EncodeGif(c, WorldPalette(), transparent); }

constexpr int SheetW = 512, SheetH = 960;

// A sheet holding the sprites that name it, at their sprite-table places, cut to `h` rows.
Canvas Sheet(const std::vector<SpriteDef>& sprites, const std::string& group, const std::string& variant, int w,
             int h) {
  Canvas c(w, h, KEY);
  for (auto& s : sprites) {
    bool in = false;
    for (auto& g : s.sheets) in |= g == group;
    if (!in) continue;
    ArtCall a = s.art;
    a.sheet = variant;
    if (s.x + s.w > w || s.y + s.h > h) throw std::runtime_error("sprite outside the sheet " + variant);
    DrawArt(c, s.x, s.y, a);
  }
  return c;
}

// Letters: the game's bitmap font, 16 x 32 cells, rendered from the free font in the game folder.
const char* kGlyphs =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?-.,\x01>()\x01\x01\x01\x01\x01\"\x01"
    "\x01\x01\x01':/~&\x01\x01\x01 <\x01\x01\x01\x01;";
const int kWidths[96] = {6, 6, 6, 6, 6, 6, 6, 6, 3, 6, 6, 6, 7, 6, 6, 6, 6, 6, 6, 7, 6, 7, 7, 7, 7, 6,
                         6, 6, 6, 6, 6, 6, 6, 6, 3, 5, 6, 3, 7, 6, 6, 6, 6, 5, 6, 6, 6, 7, 7, 7, 7, 6,
                         6, 4, 6, 6, 6, 6, 6, 6, 6, 6, 3, 7, 6, 4, 4, 6, 6, 6, 6, 6, 6, 6, 8, 8, 5, 7,
                         7, 7, 7, 4, 3, 7, 8, 7, 8, 8, 8, 4, 6, 8, 8, 8, 8, 6};

// Picture glyphs (those without a character): small symbols for the sign escapes.
void PictureGlyph(Canvas& c, int g, int x, int y) {
  int w = kWidths[g] * 2;
  int cx = x + w / 2, cy = y + 16;
  switch (g) {
    case 91: c.ellipse(cx - 6, cy - 6, 12, 12, RED); c.rect(cx - 2, cy - 3, 4, 6, WHITE); break;        // A button
    case 92: c.ellipse(cx - 6, cy - 6, 12, 12, BLUE); c.rect(cx - 2, cy - 3, 4, 6, WHITE); break;       // B button
    case 93: c.ellipse(cx - 6, cy - 6, 12, 12, GREEN); c.rect(cx - 2, cy - 3, 4, 6, WHITE); break;      // X
    case 94: c.ellipse(cx - 6, cy - 6, 12, 12, YELLOW); c.rect(cx - 2, cy - 3, 4, 6, INK); break;       // Y
    case 77: for (int k = 0; k < 6; ++k) c.hline(cx - k, cx + k, cy - 4 + k, WHITE); break;             // up
    case 78: for (int k = 0; k < 6; ++k) c.hline(cx - k, cx + k, cy + 4 - k, WHITE); break;             // down
    case 79: for (int k = 0; k < 6; ++k) c.vline(cx - 4 + k, cy - k, cy + k, WHITE); break;             // left
    case 80: for (int k = 0; k < 6; ++k) c.vline(cx + 4 - k, cy - k, cy + k, WHITE); break;             // right
    case 74: case 75: {  // heart, drawn over two glyphs
      int hx = g == 74 ? x + w - 6 : x - 6;
      c.ellipse(hx, cy - 6, 7, 7, RED); c.ellipse(hx + 5, cy - 6, 7, 7, RED);
      for (int k = 0; k < 6; ++k) c.hline(hx + k, hx + 11 - k, cy - 1 + k, RED);
      break;
    }
    case 71: c.ellipse(cx - 5, cy - 5, 10, 10, GREEN); break;
    case 72: c.ellipse(cx - 5, cy - 5, 10, 10, BLUE); break;
    case 73: c.ellipse(cx - 5, cy - 5, 10, 10, RED); break;
    case 87: case 88: c.rect(g == 87 ? x + w - 8 : x, cy - 5, 8, 10, GOLD); break;
    case 67: c.rect(cx - 2, cy - 2, 4, 4, WHITE); break;
    case 86: {  // a lone "#"
      c.vline(cx - 2, cy - 6, cy + 6, WHITE); c.vline(cx + 2, cy - 6, cy + 6, WHITE);
      c.hline(cx - 5, cx + 5, cy - 2, WHITE); c.hline(cx - 5, cx + 5, cy + 2, WHITE);
      break;
    }
    default: c.rect(cx - 3, cy - 3, 6, 6, GRAY);
  }
}

Canvas BuildLetters(const std::string& fontPath) {
  Canvas c(256, 224, KEY);
  int id = QFontDatabase::addApplicationFont(QString::fromStdString(fontPath));
  if (id < 0) throw std::runtime_error("cannot load the font " + fontPath);
  QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
  font.setPixelSize(21);
  font.setBold(true);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  for (int g = 0; g < 96; ++g) {
    int x = 16 * (g % 16), y = 32 * (g / 16);
    unsigned char ch = static_cast<unsigned char>(kGlyphs[g]);
    if (ch == 1) {
      PictureGlyph(c, g, x, y);
      continue;
    }
    if (ch == ' ') continue;
    QImage img(16, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
      // The text code draws each cell whole and moves on by the glyph's advance, so a letter
      // with its rim must fit inside the advance: wide letters are condensed, not cut.
      int adv = kWidths[g] * 2;
      QString s = QString(QChar(ch));
      QFont glyphFont = font;
      QRect box = QFontMetrics(glyphFont).boundingRect(s);
      int room = std::max(1, adv - 2);
      if (box.width() > room) {
        glyphFont.setStretch(std::max(1, 100 * room / box.width()));
        box = QFontMetrics(glyphFont).boundingRect(s);
        while (box.width() > room && glyphFont.stretch() > 1) {
          glyphFont.setStretch(glyphFont.stretch() - 1);
          box = QFontMetrics(glyphFont).boundingRect(s);
        }
      }
      QPainter p(&img);
      p.setFont(glyphFont);
      p.setPen(Qt::white);
      int left = 1 + std::max(0, (room - box.width()) / 2);
      p.drawText(left - box.left(), 24, s);
    }
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 16; ++i)
        if (qAlpha(img.pixel(i, j)) > 127) c.set(x + i, y + j, WHITE);
    // a dark rim keeps the letters readable on any ground
    c.outline(x, y, 16, 32, KEY, INK);
  }
  // frame pieces 96..103: corners, top, bottom, left, right
  auto piece = [&](int g, int fx0, int fy0, int fx1, int fy1) {
    int x = 16 * (g % 16), y = 32 * (g / 16);
    c.rect(x + fx0, y + fy0, fx1 - fx0, fy1 - fy0, NAVY);
  };
  piece(96, 8, 16, 16, 32);
  piece(97, 0, 16, 8, 32);
  piece(98, 8, 0, 16, 8);
  piece(99, 0, 0, 8, 8);
  piece(100, 0, 16, 16, 24);
  piece(101, 0, 0, 16, 8);
  piece(102, 8, 0, 16, 32);
  piece(103, 0, 0, 8, 32);
  for (int g = 96; g <= 103; ++g) {
    int x = 16 * (g % 16), y = 32 * (g / 16);
    // white rim on the outer side of the band
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 16; ++i) {
        if (c.get(x + i, y + j) != NAVY) continue;
        bool outer = false;
        if ((g == 96 || g == 97 || g == 100) && j < 18) outer = true;
        if ((g == 98 || g == 99 || g == 101) && j > 5) outer = true;
        if ((g == 96 || g == 98 || g == 102) && i < 10) outer = true;
        if ((g == 97 || g == 99 || g == 103) && i > 5) outer = true;
        if (outer) c.set(x + i, y + j, WHITE);
      }
  }
  // the colour pixels: fallback lower-case text, upper-case text, box fill, inner box fill; the fills
  // are light, so that the weapon menu's black captions read on them (the rimmed letters read anyway)
  c.set(252, 223, WHITE);
  c.set(253, 223, YELLOW);
  c.set(254, 223, BLUE_L);
  c.set(255, 223, CLOTH_L);
  return c;
}

// Status icons: hearts, counters, digits, action box, message marks, bars.
Canvas BuildState() {
  Canvas c(256, 160, KEY);
  auto bigHeart = [&](int x, int y, bool half) {
    c.ellipse(x + 3, y + 6, 18, 18, INK);
    c.ellipse(x + 19, y + 6, 18, 18, INK);
    for (int k = 0; k < 18; ++k) c.hline(x + 3 + k, x + 36 - k, y + 16 + k, INK);
    c.ellipse(x + 5, y + 8, 14, 14, RED);
    c.ellipse(x + 21, y + 8, 14, 14, RED);
    for (int k = 0; k < 15; ++k) c.hline(x + 6 + k, x + 33 - k, y + 17 + k, RED);
    if (half)
      for (int j = 0; j < 44; ++j)
        for (int i = 20; i < 40; ++i)
          if (c.get(x + i, y + j) == RED) c.set(x + i, y + j, SHADE);
    c.rect(x + 10, y + 11, 4, 3, RED_L);
  };
  bigHeart(0, 0, false);
  bigHeart(40, 0, true);
  auto smallHeart = [&](int x, int y, bool half) {
    c.ellipse(x + 2, y + 5, 15, 15, INK);
    c.ellipse(x + 14, y + 5, 15, 15, INK);
    for (int k = 0; k < 14; ++k) c.hline(x + 2 + k, x + 28 - k, y + 14 + k, INK);
    c.ellipse(x + 4, y + 7, 11, 11, RED);
    c.ellipse(x + 16, y + 7, 11, 11, RED);
    for (int k = 0; k < 11; ++k) c.hline(x + 5 + k, x + 25 - k, y + 15 + k, RED);
    if (half)
      for (int j = 0; j < 33; ++j)
        for (int i = 15; i < 31; ++i)
          if (c.get(x + i, y + j) == RED) c.set(x + i, y + j, SHADE);
  };
  smallHeart(80, 0, false);
  smallHeart(111, 0, true);
  // message marks 16 x 16: history (142, 0), unread (142, 16), staff unread (158, 16),
  // mass message (158, 0), guild message (174, 0)
  auto letter = [&](int x, int y, uint8_t col) {
    c.rect(x + 1, y + 3, 14, 10, INK);
    c.rect(x + 2, y + 4, 12, 8, col);
    c.line(x + 2, y + 4, x + 8, y + 9, INK);
    c.line(x + 13, y + 4, x + 8, y + 9, INK);
  };
  letter(142, 0, SILVER);
  letter(142, 16, YELLOW);
  letter(158, 16, RED);
  letter(158, 0, CYAN);
  letter(174, 0, GREEN);
  // action box (202, 0) 22 x 33
  c.rect(202, 0, 22, 33, INK);
  c.rect(203, 1, 20, 31, NAVY);
  c.frame(204, 2, 18, 29, GOLD);
  // counters strip (80, 33) 120 x 16: rupee, bomb, dart icons above the digits
  {
    ArtCall a;
    a.w = a.h = 16;
    a.art = "item";
    a.args = {"rupee", "green"};
    DrawArt(c, 272 - 274 + 80, 33, a);  // drawn at x 80 + (280 - 6 - 274)
    a.args = {"bombs"};
    DrawArt(c, 80 + 326 - 274 + 4, 33, a);
    a.args = {"darts"};
    DrawArt(c, 80 + 374 - 274 + 4, 33, a);
  }
  // digits (14 d, 81) 14 x 16
  static const char* font[10][7] = {
      {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}, {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
      {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}, {" ### ", "#   #", "    #", "  ## ", "    #", "#   #", " ### "},
      {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}, {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
      {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}, {"#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "},
      {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}, {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}};
  for (int d = 0; d < 10; ++d) {
    int x = 14 * d, y = 81;
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 5; ++i)
        if (font[d][j][i] == '#') c.rect(x + 2 + 2 * i, y + 1 + 2 * j, 2, 2, WHITE);
    c.outline(x, y, 14, 16, KEY, INK);
  }
  // alignment bar (0, 97) 130 x 22 with its fill (0, 119) 100 x 10 and the sparring mark (0, 129)
  c.rect(0, 97, 130, 22, INK);
  c.rect(2, 99, 126, 18, DARK);
  c.rect(20, 103, 104, 12, INK);
  c.rect(3, 101, 14, 14, GOLD);
  for (int i = 0; i < 100; ++i) c.rect(i, 119, 1, 10, i < 50 ? uint8_t(RED) : uint8_t(BLUE));
  c.rect(0, 129, 106, 16, INK);
  c.rect(2, 131, 102, 12, ORANGE);
  // magic bar (0, 49) 130 x 22 with its fill (0, 71) 100 x 10
  c.rect(0, 49, 130, 22, INK);
  c.rect(2, 51, 126, 18, DARK);
  c.rect(20, 55, 104, 12, INK);
  c.rect(3, 53, 14, 14, PURPLE);
  c.rect(0, 71, 100, 10, GREEN);
  // weapon-menu folder (130, 49) 32 x 32: a folder with its tab, the front flap lighter
  c.rect(132, 55, 12, 5, INK);
  c.rect(133, 56, 10, 4, GOLD);
  c.rect(131, 58, 30, 20, INK);
  c.rect(132, 59, 28, 18, GOLD);
  c.rect(131, 63, 30, 15, INK);
  c.rect(132, 64, 28, 13, YELLOW);
  c.hline(133, 158, 66, WHITE);
  return c;
}

// Editor pictures: the ten baddy types, the NPC placeholders and the chest.
Canvas BuildOpps(const Canvas& tileset, const std::vector<SpriteDef>& sprites) {
  Canvas c(176, 232, KEY);
  const char* sheets[10] = {"baddygray", "baddyblue", "baddyred", "baddyblue", "baddygray",
                            "baddyhare", "baddyoctopus", "baddygold", "baddylizardon", "baddydragon"};
  const int box[10][4] = {{0, 0, 44, 66}, {44, 0, 44, 66}, {88, 0, 44, 64}, {132, 0, 44, 50}, {0, 66, 52, 58},
                          {52, 66, 24, 26}, {52, 92, 32, 34}, {84, 64, 44, 66}, {132, 50, 44, 65}, {132, 115, 44, 56}};
  auto draw = [&](int number, const std::string& sheet, int x, int y) {
    for (auto& s : sprites)
      if (s.number == number) {
        Canvas tmp(s.w, s.h, KEY);
        ArtCall a = s.art;
        a.sheet = sheet;
        DrawArt(tmp, 0, 0, a);
        c.blit(tmp, 0, 0, s.w, s.h, x, y, KEY);
      }
  };
  for (int t = 0; t < 10; ++t) {
    int x = box[t][0], y = box[t][1], w = box[t][2], h = box[t][3];
    int cx = x + (w - 32) / 2;
    if (t == 5) {
      draw(48, sheets[t], x - 4, y - 4);
    } else if (t == 6) {
      draw(119, sheets[t], x, y);
    } else if (t == 4) {
      draw(125, sheets[t], cx, y + h - 30);
      draw(127, sheets[t], cx, y + h - 44);
    } else {
      int top = y + h - 48;
      draw(54, sheets[t], cx, top + 16);
      draw(50, sheets[t], cx, top + 4);
      if (t == 3) draw(113, sheets[t], cx, top + 14);
      else draw(106, sheets[t], cx + 20, top + 26);
    }
  }
  // image NPC without an image (0, 182) 45 x 48: a framed question mark
  c.rect(0, 182, 45, 48, INK);
  c.rect(2, 184, 41, 44, PURPLE);
  c.rect(18, 192, 10, 3, WHITE);
  c.rect(26, 194, 3, 9, WHITE);
  c.rect(20, 203, 8, 3, WHITE);
  c.rect(20, 206, 3, 6, WHITE);
  c.rect(20, 216, 3, 3, WHITE);
  // character NPC placeholder (49, 182) 32 x 44: a grey figure
  c.ellipse(55, 182, 20, 20, INK);
  c.ellipse(56, 183, 18, 18, SILVER);
  c.rect(53, 202, 24, 18, INK);
  c.rect(54, 203, 22, 16, GRAY);
  c.rect(56, 220, 7, 6, INK);
  c.rect(67, 220, 7, 6, INK);
  // chest (113, 188) 32 x 32, as the tileset shows it
  c.blit(tileset, 896, 240, 32, 32, 113, 188);
  return c;
}

// A head, body, sword or shield picture in its own palette.
std::string PictureGif(const Picture& p) { return EncodeGif(p.canvas, p.palette, p.transparent); }
std::string PicturePng(const Picture& p) { return EncodePalettePng(p.canvas, p.palette, p.transparent); }

}  // namespace

Canvas BuildTileset(const TileTable& tiles) {
  Canvas c(2048, 512, UNUSED);
  // unused cells get a faint grid so that the editor palette shows their places
  for (int y = 0; y < 512; y += 16)
    for (int x = 0; x < 2048; x += 16) {
      c.set(x, y, DARK);
    }
  for (auto& [tile, art] : tiles.pictures) DrawArt(c, TileX(tile), TileY(tile), art);
  return c;
}

void WritePictures(Output& out, const TileTable& tiles, const std::vector<SpriteDef>& sprites) {
  Canvas tileset = BuildTileset(tiles);
  out.Write("pics1.png", Png(tileset, -1));

  Canvas sheet = Sheet(sprites, "sprites", "sprites", SheetW, SheetH);
  out.Write("sprites.png", Png(sheet));
  out.Write("bomb1.png", Png(Sheet(sprites, "bomb", "bomb1", SheetW, 192)));
  out.Write("bomb2.png", Png(Sheet(sprites, "bomb", "bomb2", SheetW, 192)));
  out.Write("ride.gif", Gif(Sheet(sprites, "horse", "ride", SheetW, 240)));
  for (const char* b : {"baddygray", "baddyblue", "baddyred", "baddyhare", "baddyoctopus", "baddygold",
                        "baddylizardon", "baddydragon"})
    out.Write(std::string(b) + ".gif", Gif(Sheet(sprites, "baddy", b, SheetW, 320)));
  for (const char* b : {"wbow1", "wbow2", "wbow4"})
    out.Write(std::string(b) + ".gif", Gif(Sheet(sprites, "bow", b, SheetW, 352)));

  // the snapshot pictures: arrows of the four kinds in one strip, bombs of the three powers
  Canvas arrows(SheetW, 32, KEY);
  arrows.blit(sheet, 0, 912, SheetW, 32, 0, 0);
  out.Write("ss_arrow.gif", Gif(arrows));
  Canvas bombs(32, 96, KEY);
  for (int power = 1; power <= 3; ++power) {
    ArtCall a;
    a.art = "bomb";
    a.args = {std::to_string(power == 1 ? 0 : power == 2 ? 2 : 3)};
    a.w = a.h = 16;
    Canvas one(16, 16, KEY);
    DrawArt(one, 0, 0, a);
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) bombs.set(i, (power - 1) * 32 + j, one.get(i / 2, j / 2));
  }
  out.Write("ss_bomb.gif", Gif(bombs));

  out.Write("state.png", Png(BuildState()));
  out.Write("letters.png", Png(BuildLetters(out.root() + "/DejaVuSans-Bold.ttf")));
  out.Write("opps.png", Png(BuildOpps(tileset, sprites)));

  out.Write("body.png", PicturePng(MakeBody()));
  for (int h = 0; h < HeadStyles(); ++h) out.Write("heads/head" + std::to_string(h) + ".gif", PictureGif(MakeHead(h)));
  // The animation editor shows every animation's HEAD with this one.
  out.Write("heads/head19.gif", PictureGif(MakeHead(0)));
  for (int p = 1; p <= 4; ++p) out.Write("swords/sword" + std::to_string(p) + ".gif", PictureGif(MakeSword(p)));
  for (int p = 1; p <= 3; ++p) out.Write("shields/shield" + std::to_string(p) + ".gif", PictureGif(MakeShield(p)));
  for (const char* w : {"wbowi1", "wbowi2", "wbowi3", "wbowi4", "wbomb1", "wbomb2", "wbomb3"})
    out.Write(std::string(w) + ".gif", PictureGif(MakeWeaponIcon(w)));
}

namespace {
// The two halves of a painted button: the normal face and the pressed one (darker, lit from below,
// its inner part one pixel lower), each a rounded plate on the key colour, which the top-left pixel
// shows. `icon` draws an arrow for the small open buttons.
std::string ButtonGlyph(int w, int h, QColor face, bool icon) {
  const QColor key(255, 0, 255);
  QImage img(2 * w, h, QImage::Format_RGB32);
  img.fill(key);
  QPainter p(&img);
  for (int half = 0; half < 2; ++half) {
    const bool down = half == 1;
    const QRectF plate(half * w + 1.5, 1.5, w - 3, h - 3);
    const QColor top = down ? face.darker(125) : face.lighter(125);
    const QColor bottom = down ? face.lighter(110) : face.darker(115);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath path;
    path.addRoundedRect(plate, 6, 6);
    // No smoothing at the rim: every pixel is either the plate or the key colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(path, g);
    p.setPen(QPen(face.darker(200), 1));
    p.drawPath(path);
    p.setPen(QPen(down ? face.darker(150) : face.lighter(160), 1));
    p.drawLine(QPointF(half * w + 6, down ? h - 4 : 3), QPointF(half * w + w - 7, down ? h - 4 : 3));
    if (icon) {
      const int cx = half * w + w / 2 + (down ? 1 : 0), cy = h / 2 + (down ? 1 : 0);
      p.setPen(QPen(QColor(30, 30, 60), 2));
      p.drawLine(cx - 5, cy + 5, cx + 4, cy - 4);
      p.drawLine(cx + 4, cy - 4, cx - 1, cy - 4);
      p.drawLine(cx + 4, cy - 4, cx + 4, cy + 1);
    }
  }
  p.end();
  // The rim's outermost pixels must keep the key colour exactly.
  img.setPixel(0, 0, key.rgb());
  return PngBytes(img);
}
}  // namespace

std::string PngBytes(const QImage& img) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return std::string(png.constData(), size_t(png.size()));
}

void WriteButtonGlyphs(Output& out) {
  const QColor start[] = {QColor(150, 210, 120), QColor(130, 180, 230), QColor(210, 190, 140)};
  for (int i = 0; i < 3; ++i) out.Write("GLYPH_START" + std::to_string(i + 1), ButtonGlyph(120, 30, start[i], false));
  const QColor help[] = {QColor(230, 190, 120), QColor(170, 210, 150), QColor(200, 170, 220), QColor(150, 200, 220),
                         QColor(220, 200, 150), QColor(190, 200, 210), QColor(180, 220, 190), QColor(220, 170, 160)};
  for (int i = 0; i < 8; ++i) out.Write("GLYPH_HELP" + std::to_string(i + 1), ButtonGlyph(140, 26, help[i], false));
  out.Write("GLYPH_CONNECT", ButtonGlyph(120, 30, QColor(150, 210, 120), false));
  out.Write("GLYPH_OPEN1", ButtonGlyph(22, 22, QColor(210, 200, 160), true));
  out.Write("GLYPH_OPEN2", ButtonGlyph(22, 22, QColor(160, 200, 210), true));
}

void WriteBuiltInPictures(Output& out, const Canvas& tileset) {
  const Palette& pal = WorldPalette();
  // titleTop is the title's top edge in pixels, or -1 for a quarter of the height. Windows that draw their
  // controls over the picture keep the title above them, or have none.
  auto render = [&](int w, int h, const QString& title, const QString& sub, int titleTop) {
    QImage img(w, h, QImage::Format_RGB32);
    // a scene of tiles from the tileset under a sky
    int ground = h * 3 / 5;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        QRgb v;
        if (y < ground) {
          int t = y * 255 / ground;
          v = qRgb(70 + t / 4, 130 + t / 4, 220);
        } else {
          int tile = ((x / 32 + (y - ground) / 32) % 7 == 0) ? 64 : ((x / 32) % 5 == 2 ? 3 : 632);
          if (tile == 64) tile = (((y - ground) / 16) % 2) * 16 + 64 + ((x / 16) % 2);
          Rgb e = pal[tileset.get(TileX(tile) + (x / 2) % 16, TileY(tile) + ((y - ground) / 2) % 16)];
          v = qRgb(e.r, e.g, e.b);
        }
        img.setPixel(x, y, v);
      }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(h / 6);
    QPainterPath path;
    path.addText(0, 0, f, title);
    QRectF r = path.boundingRect();
    const int top = titleTop < 0 ? h / 4 : titleTop;
    path.translate((w - r.width()) / 2 - r.left(), top - r.top());
    p.setPen(QPen(QColor(20, 20, 40), 4));
    p.setBrush(QColor(250, 210, 60));
    p.drawPath(path);
    QFont f2 = f;
    f2.setPixelSize(h / 16);
    p.setFont(f2);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(0, top + int(r.height()) + h / 20, w, h / 10), Qt::AlignHCenter | Qt::AlignTop, sub);
    p.end();
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        QRgb v = img.pixel(x, y);
        size_t o = (size_t(y) * w + x) * 3;
        rgb[o] = uint8_t(qRed(v));
        rgb[o + 1] = uint8_t(qGreen(v));
        rgb[o + 2] = uint8_t(qBlue(v));
      }
    return EncodeJpeg(rgb, w, h, 88);
  };
  WriteButtonGlyphs(out);
  WriteEditorIcons(out);
  out.Write("LOADINGSCREEN", render(640, 480, QStringLiteral("Orlum"), QStringLiteral("Loading..."), -1));
  // The start screen's and the Help window's first control sits 96 pixels down.
  out.Write("SCREENIMG1", render(476, 330, QStringLiteral("Orlum"), QString(), 16));
  // The server list covers its whole picture with controls.
  out.Write("SCREENIMG2", render(577, 416, QString(), QString(), -1));
}

}  // namespace gen
