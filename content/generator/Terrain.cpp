// The level generator's terrain. Its stamps are fixed rectangles of tile numbers; each number is
// drawn from the places the stamps give it, so that pieces stamped side by side join:
//
// - Lakes and plateaus: every place of a tile lies at a distance D (pixels) from the open side of
//   its 6 x 6 piece: straight pieces measure it across the edge, corner pieces along the diagonal
//   (the sum of both distances). A lake runs from ground over a beach into water, a plateau from the
//   ground below over a ring of cliff onto its top, which keeps its ground. Tiles that lakes and
//   plateaus share are ground in both.
// - Groves: one big tree is the tileset's columns 8 to 15, rows 0 to 9 on open ground; the joined
//   pieces show a tree in front of the lower part of the tree above it.
// - Paths and shallows: one tile per pixel, a border of grass towards the open sides.
#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "UTerrainPasses.h"
#include "UTerrainStamps.h"

namespace gen {

namespace {

// ---------------------------------------------------------------------------------------------------
// Places of lake and plateau tiles

enum class Land { Lake, Plateau };

// One place of a tile in a lake or plateau piece.
struct Place {
  enum Type { Straight, Diagonal, Two, Inside, Bridge } type = Inside;
  // Straight: the open side 0 up, 1 left, 2 down, 3 right. Diagonal: the open corner 0 up-left,
  // 1 up-right, 2 down-left, 3 down-right. Two: the families of both halves (dir, dir2).
  int dir = 0, dir2 = 0;
  int off = 0;    // D = off + the distance inside the tile
  int along = 0;  // straight: where the tile starts along its edge (its borders wave along it)
  std::string where;  // stamp and place, for messages
};

// A border that waves along its edge; over two tiles, so that the even and odd tiles of a path
// edge differ, or over one.
double Wave(int t, int period = 32) { return 1.2 * std::sin(2 * M_PI * double(((t % period) + period) % period) / period); }

double StraightD(int dir, int off, int along, int px, int py) {
  const int p = dir == 0 ? py : dir == 1 ? px : dir == 2 ? 15 - py : 15 - px;
  // Most edge tiles stand at every place along their edge: their wave repeats with every tile.
  const int a = along + (dir == 0 || dir == 2 ? px : py);
  return off + p + Wave(a, 16);
}

double DiagonalD(int dir, int off, int px, int py) {
  const int u = (dir == 0 || dir == 2 ? px : 15 - px) + (dir == 0 || dir == 1 ? py : 15 - py);
  return off + u;
}

double PlaceD(const Place& p, int px, int py) {
  switch (p.type) {
    case Place::Straight: return StraightD(p.dir, p.off, p.along, px, py);
    case Place::Diagonal: return DiagonalD(p.dir, p.off, px, py);
    case Place::Two: {
      // The diagonal between two inner corners: each half belongs to the corner on its side.
      const bool first = p.dir == 1 ? px > py : px + py < 15;
      return DiagonalD(first ? p.dir : p.dir2, p.off, px, py);
    }
    case Place::Bridge:
      // The corner piece's foot meeting the upper edge's foot: ground wherever either has ground.
      return std::min(DiagonalD(p.dir, p.off, px, py), StraightD(0, 0, p.along, px, py));
    case Place::Inside: break;
  }
  return 1000;
}

// The tile of a plateau's cliff that every side and corner shares.
constexpr int CliffTile = 143;

enum Mat : uint8_t { Ground, GrassEdge, Sand, Wet, Foam, Shallow, Water, Shadow, RockLine, Rock, RockLip };

Mat LakeMat(double d) {
  if (d < 63) return Ground;
  if (d < 64.5) return GrassEdge;
  if (d < 70) return Sand;
  if (d < 74) return Wet;
  if (d < 76) return Foam;
  if (d < 87) return Shallow;
  return Water;
}

Mat PlateauMat(double d, int px, int py) {
  if (d < 7) return d > 7 * double(Hash(80, uint32_t(px), uint32_t(py)) % 100) / 100 ? Shadow : Ground;
  if (d < 8) return RockLine;
  // The cliff tile 143 lies at 8..38 along diagonals and must be rock all over; the ground of the
  // top starts at 40, where the tiles it shares with lakes begin.
  if (d < 38.5) return Rock;
  if (d < 40) return RockLip;
  return Ground;
}

using MatMap = std::array<Mat, 256>;

MatMap Materials(Land land, const Place& p) {
  MatMap m{};
  for (int py = 0; py < 16; ++py)
    for (int px = 0; px < 16; ++px) {
      const double d = PlaceD(p, px, py);
      m[size_t(px + 16 * py)] = land == Land::Lake ? LakeMat(d) : PlateauMat(d, px, py);
    }
  return m;
}

// The places of one lake or plateau stamp's tiles.
struct PieceGeometry {
  TStampId id;
  Land land;
  std::function<Place(int c, int r)> at;
};

// Diagonal offsets: k counts the diagonals from the open corner (outer pieces: from the one on the
// boundary). A plateau's cliff sits half a tile further out than a lake's ground.
int OuterOff(Land l, int k) { return l == Land::Lake ? 16 * k - 16 : 16 * k - 8; }
int InnerOff(Land l, int k) { return l == Land::Lake ? 16 * k : 16 * k + 8; }

Place Straight(int dir, int band, int along) {
  Place p;
  p.type = Place::Straight;
  p.dir = dir;
  p.off = 16 * band;
  p.along = along;
  return p;
}
Place Diagonal(int dir, int off) {
  Place p;
  p.type = Place::Diagonal;
  p.dir = dir;
  p.off = off;
  return p;
}

Place Bridge(int dir, int along) {
  Place p = Diagonal(dir, OuterOff(Land::Plateau, 0));
  p.type = Place::Bridge;
  p.along = along;
  return p;
}

std::vector<PieceGeometry> Pieces() {
  std::vector<PieceGeometry> out;
  for (Land l : {Land::Lake, Land::Plateau}) {
    const bool lake = l == Land::Lake;
    auto id = [&](TStampId lakeId, TStampId plateauId) { return lake ? lakeId : plateauId; };
    out.push_back({id(StampC2EdgeUp, StampC3EdgeUp), l, [](int c, int r) { return Straight(0, r, 16 * c); }});
    out.push_back({id(StampC2EdgeLeft, StampC3EdgeLeft), l, [](int c, int r) { return Straight(1, c, 16 * r); }});
    out.push_back({id(StampC2EdgeDown, StampC3EdgeDown), l, [](int c, int r) { return Straight(2, 5 - r, 16 * c); }});
    out.push_back({id(StampC2EdgeRight, StampC3EdgeRight), l, [](int c, int r) { return Straight(3, 5 - c, 16 * r); }});
    // A plateau's upper corners have a foot of their own where they meet the upper edge's foot.
    out.push_back({id(StampC2OuterUpLeft, StampC3OuterUpLeft), l, [l](int c, int r) {
                     return l == Land::Plateau && c == 5 && r == 0 ? Bridge(0, 80) : Diagonal(0, OuterOff(l, c + r - 5));
                   }});
    out.push_back({id(StampC2OuterUpRight, StampC3OuterUpRight), l, [l](int c, int r) {
                     return l == Land::Plateau && c == 0 && r == 0 ? Bridge(1, 0) : Diagonal(1, OuterOff(l, r - c));
                   }});
    out.push_back({id(StampC2OuterDownLeft, StampC3OuterDownLeft), l, [l](int c, int r) { return Diagonal(2, OuterOff(l, c - r)); }});
    out.push_back({id(StampC2OuterDownRight, StampC3OuterDownRight), l, [l](int c, int r) { return Diagonal(3, OuterOff(l, 5 - c - r)); }});
    out.push_back({id(StampC2InnerUpLeft, StampC3InnerUpLeft), l, [l](int c, int r) { return Diagonal(0, InnerOff(l, c + r)); }});
    out.push_back({id(StampC2InnerUpRight, StampC3InnerUpRight), l, [l](int c, int r) { return Diagonal(1, InnerOff(l, 5 - c + r)); }});
    out.push_back({id(StampC2InnerDownLeft, StampC3InnerDownLeft), l, [l](int c, int r) { return Diagonal(2, InnerOff(l, c + 5 - r)); }});
    out.push_back({id(StampC2InnerDownRight, StampC3InnerDownRight), l, [l](int c, int r) { return Diagonal(3, InnerOff(l, 10 - c - r)); }});
    out.push_back({id(StampC2InnerUpRightDownLeft, StampC3InnerUpRightDownLeft), l, [l](int c, int r) {
                     if (c > r) return Diagonal(1, InnerOff(l, 5 - c + r));
                     if (c < r) return Diagonal(2, InnerOff(l, c + 5 - r));
                     Place p = Diagonal(1, InnerOff(l, 5));
                     p.type = Place::Two;
                     p.dir2 = 2;
                     return p;
                   }});
    out.push_back({id(StampC2InnerUpLeftDownRight, StampC3InnerUpLeftDownRight), l, [l](int c, int r) {
                     if (c + r < 5) return Diagonal(0, InnerOff(l, c + r));
                     if (c + r > 5) return Diagonal(3, InnerOff(l, 10 - c - r));
                     Place p = Diagonal(0, InnerOff(l, 5));
                     p.type = Place::Two;
                     p.dir2 = 3;
                     return p;
                   }});
  }
  out.push_back({StampC2Full, Land::Lake, [](int, int) { return Place{}; }});
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Paths and shallows: one tile per pixel

// The inside of the pieces that paths and shallows share: sand.
constexpr int Bank = -2;

struct PathPiece {
  bool U = false, L = false, D = false, R = false;      // open sides: a grass border
  bool UL = false, UR = false, DL = false, DR = false;  // open diagonals: a grass notch
  int parity = 0;                                       // odd x: the border's wave goes on
  bool shallow = false;                                 // water inside, else dirt
  int inside = -1;                                      // the tile whose picture fills the inside
};

// ---------------------------------------------------------------------------------------------------
// The tiles

enum class Kind { Grove, Land, Path };

struct TerrainTile {
  Kind kind = Kind::Path;
  std::vector<std::pair<Land, Place>> places;  // Kind::Land
  PathPiece path;                              // Kind::Path
};

std::map<int, TerrainTile>& Terrain() {
  static std::map<int, TerrainTile> tiles;
  return tiles;
}

// Stamped numbers that tiles.txt names itself: the water and mud the terrain uses as they are, and the
// bush and boulder blocks.
bool NamedByTable(int tile) {
  const std::set<int> own = {16, 8, 420, 421, 436, 437, 2, 3, 18, 19};
  return own.count(tile) > 0;
}

void CollectTerrain() {
  auto& tiles = Terrain();
  if (!tiles.empty()) return;
  // Groves: every tile of the class-1 stamps.
  for (int id = StampC1Block; id <= StampC1BottomMiddle; ++id)
    for (int t : GetStamp(TStampId(id)).Tiles)
      if (t >= 0) tiles[t].kind = Kind::Grove;
  // Lakes and plateaus.
  for (const PieceGeometry& g : Pieces()) {
    const TStamp& s = GetStamp(g.id);
    for (int r = 0; r < s.Height; ++r)
      for (int c = 0; c < s.Width; ++c) {
        const int t = s.Tiles[size_t(c + r * s.Width)];
        if (t < 0) continue;
        TerrainTile& tile = tiles[t];
        tile.kind = Kind::Land;
        Place p = g.at(c, r);
        p.where = std::string(s.Name) + " (" + std::to_string(c) + ", " + std::to_string(r) + ")";
        tile.places.push_back({g.land, p});
      }
  }
  // Paths and shallows.
  auto path = [&](TStampId id, std::function<void(PathPiece&)> set) {
    PathPiece p;
    set(p);
    Terrain()[GetStamp(id).Tiles[0]].kind = Kind::Path;
    Terrain()[GetStamp(id).Tiles[0]].path = p;
  };
  for (bool b : {false, true}) {
    auto pick = [&](TStampId a, TStampId bb) { return b ? bb : a; };
    const int inside = b ? 398 : 301;
    path(pick(StampAEdgeUpEven, StampBEdgeUpEven), [&](PathPiece& p) { p.U = true, p.shallow = b, p.inside = inside; });
    path(pick(StampAEdgeUpOdd, StampBEdgeUpOdd), [&](PathPiece& p) { p.U = true, p.parity = 1, p.shallow = b, p.inside = inside; });
    path(pick(StampAEdgeLeft, StampBEdgeLeft), [&](PathPiece& p) { p.L = true, p.shallow = b, p.inside = inside; });
    path(pick(StampAEdgeDownEven, StampBEdgeDownEven), [&](PathPiece& p) { p.D = true, p.shallow = b, p.inside = inside; });
    path(pick(StampAEdgeDownOdd, StampBEdgeDownOdd), [&](PathPiece& p) { p.D = true, p.parity = 1, p.shallow = b, p.inside = inside; });
    path(pick(StampAEdgeRight, StampBEdgeRight), [&](PathPiece& p) { p.R = true, p.shallow = b, p.inside = inside; });
    path(pick(StampAInnerUpLeft, StampBInnerUpLeft), [&](PathPiece& p) { p.UL = true, p.shallow = b, p.inside = inside; });
    path(pick(StampAInnerUpRight, StampBInnerUpRight), [&](PathPiece& p) { p.UR = true, p.shallow = b, p.inside = inside; });
    path(pick(StampAInnerDownLeft, StampBInnerDownLeft), [&](PathPiece& p) { p.DL = true, p.shallow = b, p.inside = inside; });
    path(pick(StampAInnerDownRight, StampBInnerDownRight), [&](PathPiece& p) { p.DR = true, p.shallow = b, p.inside = inside; });
  }
  // Shared by paths and shallows: corners and diagonals show a sandy bank that fits both.
  path(StampOuterUpLeft, [](PathPiece& p) { p.U = p.L = true, p.inside = Bank; });
  path(StampOuterUpRight, [](PathPiece& p) { p.U = p.R = true, p.inside = Bank; });
  path(StampOuterDownLeft, [](PathPiece& p) { p.D = p.L = true, p.inside = Bank; });
  path(StampOuterDownRight, [](PathPiece& p) { p.D = p.R = true, p.inside = Bank; });
  path(StampInnerUpLeftDownRight, [](PathPiece& p) { p.UL = p.DR = true, p.inside = Bank; });
  path(StampInnerUpRightDownLeft, [](PathPiece& p) { p.UR = p.DL = true, p.inside = Bank; });
  for (TStampId id : {StampC5EvenEven, StampC5OddEven, StampC5EvenOdd, StampC5OddOdd, StampC9, StampC6, StampC7}) {
    const int t = GetStamp(id).Tiles[0];
    path(id, [&](PathPiece& p) { p.shallow = id == StampC6 || id == StampC7, p.inside = t; });
  }
}

// ---------------------------------------------------------------------------------------------------
// Drawing

// A 16 x 16 picture of another art, to copy pixels from.
Canvas Reference(const std::string& art) {
  ArtCall a;
  a.art = art;
  a.sheet = "pics1";
  a.w = a.h = 16;
  Canvas c(16, 16, KEY);
  DrawArt(c, 0, 0, a);
  return c;
}
const Canvas& GrassRef() {
  static const Canvas c = Reference("grass_b");
  return c;
}
const Canvas& WaterRef() {
  static const Canvas c = Reference("water_0");
  return c;
}

uint8_t Pick(uint32_t seed, int px, int py, uint8_t base, uint8_t dark, uint8_t light, int darkPer64, int lightPer64) {
  const uint32_t v = Hash(seed, uint32_t(px), uint32_t(py)) % 64;
  if (int(v) < darkPer64) return dark;
  if (int(v) >= 64 - lightPer64) return light;
  return base;
}

uint8_t RockColour(int px, int py) {
  // Rough stones, lit from the upper left, in a pattern that repeats with every tile, so that the
  // faces of a cliff run on from tile to tile whatever their direction.
  static const int seeds[6][2] = {{3, 2}, {11, 1}, {7, 7}, {14, 9}, {2, 12}, {9, 13}};
  int best = 1 << 30, second = 1 << 30, which = 0;
  for (int k = 0; k < 6; ++k)
    for (int ox = -16; ox <= 16; ox += 16)
      for (int oy = -16; oy <= 16; oy += 16) {
        const int dx = px - seeds[k][0] - ox, dy = py - seeds[k][1] - oy;
        const int d = dx * dx + dy * dy;
        if (d < best) second = best, best = d, which = k;
        else if (d < second) second = d;
      }
  if (second - best < 6) return CLIFF_D;  // the joint between two stones
  const int dx = px - seeds[which][0], dy = py - seeds[which][1];
  if (dx + dy < -3 && best < 20) return STONE;
  if (dx + dy > 4) return Pick(84, px, py, CLIFF_D, STONE_D, CLIFF_D, 8, 8);
  return which % 2 ? CLIFF : Pick(85, px, py, STONE_D, CLIFF, STONE_D, 10, 10);
}

uint8_t MatColour(Mat m, int px, int py) {
  switch (m) {
    case Ground: return GrassRef().get(px, py);
    case GrassEdge: return GRASS_D;
    case Sand: return Pick(85, px, py, SAND, PATH_L, WHITE, 8, 4);
    case Wet: return Pick(86, px, py, PATH, PATH_D, SAND, 12, 6);
    case Foam: return Pick(87, px, py, WHITE, WATER_L, WHITE, 20, 0);
    case Shallow: return Pick(88, px, py, WATER_L, WATER, CYAN, 10, 4);
    case Water: return WaterRef().get(px, py);
    case Shadow: return (px + py) % 2 ? SHADE : GRASS_D;
    case RockLine: return INK;
    case Rock: return RockColour(px, py);
    case RockLip: return STONE_L;
  }
  return KEY;
}

// Cliff rock is darker towards its foot and lighter towards the top, so the ring reads as a slope.
// The cliff tile itself lies at different depths along edges and diagonals and keeps the middle tone.
uint8_t RockTone(uint8_t col, double d) {
  if (d < 16) return col == STONE ? CLIFF : col == CLIFF ? CLIFF_D : col == STONE_D ? CLIFF_D : col;
  if (d >= 32) return col == CLIFF ? STONE_D : col == STONE_D ? STONE : col == STONE ? STONE_L : col == CLIFF_D ? STONE_D : col;
  return col;
}

void DrawLand(Canvas& c, int x, int y, int tile, const TerrainTile& t) {
  const auto& [land, place] = t.places.front();
  const MatMap m = Materials(land, place);
  for (int py = 0; py < 16; ++py)
    for (int px = 0; px < 16; ++px) {
      const Mat mat = m[size_t(px + 16 * py)];
      uint8_t col = MatColour(mat, px, py);
      if (mat == Rock && tile != CliffTile) col = RockTone(col, PlaceD(place, px, py));
      c.set(x + px, y + py, col);
    }
}

// The inside of paths and shallows, by tile.
uint8_t InsideColour(int tile, int px, int py) {
  switch (tile) {
    case 170:
    case 171:
    case 301: {
      // Dirt with a few pebbles; the three tiles differ in where the pebbles lie.
      const uint32_t seed = uint32_t(tile);
      for (int k = 0; k < 2; ++k) {
        const int bx = 1 + int(Hash(seed, 5, k) % 13), by = 1 + int(Hash(seed, 6, k) % 13);
        if (px >= bx && px <= bx + 1 && py >= by && py <= by + 1) return px == bx && py == by ? STONE_L : STONE;
      }
      return Pick(90, px, py, PATH, PATH_D, PATH_L, 7, 6);
    }
    case 15: return Pick(91, px, py, STONE, STONE_D, STONE_L, 20, 16);  // gravel
    case Bank: return Pick(89, px, py, SAND, PATH_L, PATH, 8, 10);
    case 500: {
      // Marsh: the shallows' water with reeds and water lilies.
      const int top = int(Hash(92, uint32_t(px / 3)) % 9);
      if (px % 3 == 1 && py >= top && py < top + 7) return py == top ? GRASS_L : (py > top + 4 ? BUSH_D : GRASS_D);
      const int lx = 1 + int(Hash(94, 1) % 10), ly = 2 + int(Hash(94, 2) % 10);
      if ((px - lx) * (px - lx) + (py - ly) * (py - ly) <= 3) return px == lx && py == ly ? PINK : GREEN;
      [[fallthrough]];
    }
    case 398:
    default: return Pick(93, px, py, WATER_L, WATER, SAND, 10, 4);
  }
}

// How far a pixel lies inside the path or shallow, measured from its grass border (negative: grass).
double PathDepth(const PathPiece& p, int px, int py) {
  const double cx = px + 0.5, cy = py + 0.5;
  constexpr double F = 4;  // width of the grass border
  double d = 100;
  const double wave = Wave(px + 16 * p.parity);
  if (p.U) d = std::min(d, cy - F - wave);
  if (p.D) d = std::min(d, (16 - cy) - F - wave);
  if (p.L) d = std::min(d, cx - F);
  if (p.R) d = std::min(d, (16 - cx) - F);
  // An outer corner is a quarter circle round the tile's inner corner; an inner corner a notch of grass.
  auto corner = [&](bool on, double ox, double oy) {
    if (on) d = std::min(d, (16 - F) - std::hypot(cx - ox, cy - oy));
  };
  corner(p.U && p.L, 16, 16);
  corner(p.U && p.R, 0, 16);
  corner(p.D && p.L, 16, 0);
  corner(p.D && p.R, 0, 0);
  auto notch = [&](bool on, double ox, double oy) {
    if (on) d = std::min(d, std::hypot(cx - ox, cy - oy) - F);
  };
  notch(p.UL, 0, 0), notch(p.UR, 16, 0), notch(p.DL, 0, 16), notch(p.DR, 16, 16);
  return d;
}

void DrawPath(Canvas& c, int x, int y, const PathPiece& p) {
  for (int py = 0; py < 16; ++py)
    for (int px = 0; px < 16; ++px) {
      const double d = PathDepth(p, px, py);
      uint8_t col;
      if (d < -1) col = GrassRef().get(px, py);
      else if (d < 0) col = GRASS_D;
      else if (d < 1) col = p.shallow ? SAND : PATH_D;
      else if (d < 2 && p.shallow) col = WATER_L;
      else col = InsideColour(p.inside, px, py);
      c.set(x + px, y + py, col);
    }
}

// ---------------------------------------------------------------------------------------------------
// Groves

constexpr int TreeLeft = 8;  // the tree's first tileset column; it is 8 tiles wide, 10 high

// A big tree on a see-through layer: crown, trunk and shadow.
const Canvas& TreeLayer() {
  static const Canvas layer = [] {
    Canvas c(128, 160, KEY);
    // A shadow of every other pixel: the ground shows through.
    Canvas shadow(128, 160, KEY);
    shadow.ellipse(20, 130, 88, 24, SHADE);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 128; ++x)
        if (shadow.get(x, y) == SHADE && (x + y) % 2 == 0) c.set(x, y, SHADE);
    // The trunk with its roots, under the crown.
    for (int y = 96; y < 148; ++y) {
      const int flare = y > 136 ? (y - 136) / 2 : 0;
      for (int x = 54 - flare; x <= 73 + flare; ++x) {
        uint8_t col = (x - 54) % 7 == 3 ? WOOD_D : (x < 60 ? WOOD : WOOD_D);
        if (x == 54 - flare || x == 73 + flare || y == 147) col = INK;
        if (x > 58 && x < 63 && y % 9 != 0) col = WOOD_L;
        c.set(x, y, col);
      }
    }
    // The crown: a rounded square whose middle six columns run on into the next tree's.
    auto inside = [](double x, double y) {
      const double dx = std::abs(x - 64) / 63.5, dy = std::abs(y - 60) / 60;
      return dx * dx * dx + dy * dy * dy <= 1;
    };
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        if (!inside(x + 0.5, y + 0.5)) continue;
        bool rim = false, rim2 = false;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          rim |= !inside(x + dx + 0.5, y + dy + 0.5);
          rim2 |= !inside(x + 2 * dx + 0.5, y + 2 * dy + 0.5);
        }
        // Leaf clumps repeat every 96 pixels across, so the crowns of a grove meet without a seam.
        const int xm = ((x - 16) % 96 + 96) % 96;
        const int ci = xm / 12, cj = y / 10;
        const int ox = ci * 12 + 6 + int(Hash(95, uint32_t(ci % 8), uint32_t(cj)) % 5) - 2;
        const int oy = cj * 10 + 5 + int(Hash(96, uint32_t(ci % 8), uint32_t(cj)) % 3) - 1;
        const int ddx = xm - ox, ddy = y - oy;
        uint8_t col = y > 100 ? BUSH_D : BUSH;
        if (ddx * ddx + ddy * ddy <= 20) col = (ddx + ddy < -2) ? BUSH_L : (ddx + ddy > 4 ? BUSH_D : BUSH);
        if (Hash(97, uint32_t(xm), uint32_t(y)) % 29 == 0) col = BUSH_L;
        if (rim2) col = BUSH_D;
        if (rim) col = INK;
        c.set(x, y, col);
      }
    return c;
  }();
  return layer;
}

// Copies the layer's tile of tileset column and row (col, row) over the box, see-through where the
// layer is.
void LayerTile(Canvas& c, int x, int y, int col, int row) {
  c.blit(TreeLayer(), 16 * (col - TreeLeft), 16 * row, 16, 16, x, y, KEY);
}

void DrawGrove(Canvas& c, int x, int y, int tile) {
  c.blit(GrassRef(), 0, 0, 16, 16, x, y);
  // A joined piece: which part of the tree above shows behind which part of this tree.
  static const std::map<int, std::array<int, 4>> joined = {
      {192, {12, 6, 9, 0}}, {193, {13, 6, 10, 0}}, {194, {10, 6, 13, 0}}, {195, {11, 6, 14, 0}},
      {208, {11, 7, 8, 1}}, {224, {11, 8, 8, 2}},  {209, {12, 7, 15, 1}}, {225, {12, 8, 15, 2}},
  };
  if (auto it = joined.find(tile); it != joined.end()) {
    LayerTile(c, x, y, it->second[0], it->second[1]);
    LayerTile(c, x, y, it->second[2], it->second[3]);
    return;
  }
  const int col = tile % 16, row = tile / 16;
  if (col < TreeLeft || row > 9) throw std::runtime_error("grove tile outside the tree: " + std::to_string(tile));
  LayerTile(c, x, y, col, row);
}

// ---------------------------------------------------------------------------------------------------
// Groups

int Count(const MatMap& m, std::initializer_list<Mat> of) {
  int n = 0;
  for (Mat v : m)
    for (Mat o : of) n += v == o;
  return n;
}

// "terrain.walk", "terrain.swim" or "" (blocks); shallows are also in "terrain.shallow".
std::string GroupOf(int tile, const TerrainTile& t) {
  switch (t.kind) {
    case Kind::Grove: return "";
    case Kind::Path: return "terrain.walk";
    case Kind::Land: {
      const MatMap m = Materials(t.places.front().first, t.places.front().second);
      // The whole cliff ring blocks: its foot and lip are half rock.
      if (Count(m, {RockLine, Rock, RockLip}) > 256 * 40 / 100) return "";
      if (Count(m, {Shallow, Water, Foam}) >= 128) return "terrain.swim";
      return "terrain.walk";
    }
  }
  return "";
}

}  // namespace

void AddTerrainTiles(TileTable& tiles) {
  CollectTerrain();
  std::map<int, std::string> named;
  for (const auto& [name, number] : tiles.byName) named[number] = name;
  for (auto& [tile, t] : Terrain()) {
    if (named.count(tile)) {
      if (!NamedByTable(tile))
        throw std::runtime_error("tiles.txt puts \"" + named[tile] + "\" on tile " + std::to_string(tile) +
                                 ", which the level generator stamps");
      continue;
    }
    if (t.kind == Kind::Land)
      for (const auto& [land, place] : t.places)
        if (Materials(land, place) != Materials(t.places.front().first, t.places.front().second))
          throw std::runtime_error("terrain tile " + std::to_string(tile) + " differs between " +
                                   t.places.front().second.where + " and " + place.where);
    const std::string name = "terrain." + std::to_string(tile);
    tiles.byName[name] = tile;
    ArtCall a;
    a.art = "terrain";
    a.args = {std::to_string(tile)};
    a.sheet = "pics1";
    a.w = a.h = 16;
    tiles.pictures.push_back({tile, a});
    const std::string group = GroupOf(tile, t);
    if (!group.empty()) tiles.blockTiles[group].push_back(tile);
    if (t.kind == Kind::Path && t.path.shallow) tiles.blockTiles["terrain.shallow"].push_back(tile);
  }
  for (const char* group : {"terrain.walk", "terrain.swim", "terrain.shallow"}) tiles.blockTiles[group];
  for (const TStamp& s : AllStamps())
    for (int t : s.Tiles)
      if (t >= 0 && !named.count(t) && !tiles.byName.count("terrain." + std::to_string(t)))
        throw std::runtime_error("stamped tile " + std::to_string(t) + " has no picture");
}

void DrawTerrain(Canvas& c, int x, int y, const ArtCall& call) {
  CollectTerrain();
  const int tile = call.num(0);
  const TerrainTile& t = Terrain().at(tile);
  switch (t.kind) {
    case Kind::Grove: DrawGrove(c, x, y, tile); break;
    case Kind::Land: DrawLand(c, x, y, tile, t); break;
    case Kind::Path: DrawPath(c, x, y, t.path); break;
  }
}

void WriteLevelGenMap(Output& out, const std::string& src) {
  const std::string path = src + "/levels/levelgen.txt";
  Canvas map;
  for (const std::string& line : ReadLines(path)) {
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    std::vector<int> n;
    for (size_t i = 1; i < w.size(); ++i) n.push_back(std::stoi(w[i]));
    if (w[0] == "size" && n.size() == 2) {
      map = Canvas(n[0], n[1], 0);
    } else if ((w[0] == "rect" || w[0] == "ellipse") && n.size() == 5) {
      if (n[0] < 0 || n[0] >= TerrainClassCount) throw std::runtime_error(path + ": no class " + w[1]);
      if (w[0] == "rect") map.rect(n[1], n[2], n[3], n[4], uint8_t(n[0]));
      else map.ellipse(n[1], n[2], n[3], n[4], uint8_t(n[0]));
    } else {
      throw std::runtime_error(path + ": bad line: " + line);
    }
  }
  if (map.width() == 0) throw std::runtime_error(path + ": no size");
  Palette palette;
  for (const TRGB& c : TerrainClassColors) palette.push_back(Rgb{c.R, c.G, c.B});
  out.Write("levelgen.png", EncodePalettePng(map, palette, -1));
}

}  // namespace gen
