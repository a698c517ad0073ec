// The world: level files from the text maps of content/levels, the world grids and the map pictures.
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "Content.h"
#include "Pictures.h"
#include "ULevelModel.h"

namespace gen {

namespace {

// One level's text file after parsing. Coordinates and numbers stay as written there; WriteLevels
// resolves item names and checks that a chest's sign, an index into signs, is below their count.
struct LevelSource {
  std::vector<std::string> map;
  struct Sign {
    int x, y;
    std::string text;
  };
  std::vector<Sign> signs;
  struct Chest {
    int x, y;
    std::string item;
    int sign;
  };
  std::vector<Chest> chests;
  struct Baddy {
    int x, y, type;
    std::string verses[3];
  };
  std::vector<Baddy> baddies;
  // npc X Y IMAGE ("-" for none), then the script's lines up to endnpc.
  std::vector<TNPCRecord> npcs;
};

// Picks a branch by the first word of a line. A block with an end marker is read up to that
// marker, and i must be left on the line after it, or the next pass would take the marker for a
// bad line.
LevelSource LoadLevelSource(const std::string& path) {
  LevelSource s;
  auto lines = ReadLines(path);
  size_t i = 0;
  auto fail = [&](const std::string& why) { throw std::runtime_error(path + ": " + why); };
  while (i < lines.size()) {
    auto w = Words(lines[i]);
    if (w.empty()) {
      ++i;
      continue;
    }
    if (w[0] == "map") {
      // Rows are taken as whole lines rather than split into words, so a space can be a map
      // character. A second map block would add to the first, and the row count below would then
      // reject the file.
      for (++i; i < lines.size() && lines[i] != "endmap"; ++i) s.map.push_back(lines[i]);
      if (i == lines.size()) fail("map without endmap");
      ++i;
    } else if (w[0] == "sign" && w.size() == 3) {
      LevelSource::Sign sign{std::stoi(w[1]), std::stoi(w[2]), ""};
      // The separator is added once there is text, so blank lines at the start of a sign leave no
      // trace, while later blank lines are kept.
      for (++i; i < lines.size() && lines[i] != "endsign"; ++i) sign.text += (sign.text.empty() ? "" : "\n") + lines[i];
      if (i == lines.size()) fail("sign without endsign");
      ++i;
      s.signs.push_back(sign);
    } else if (w[0] == "npc" && w.size() == 4) {
      TNPCRecord npc;
      npc.X = std::stoi(w[1]);
      npc.Y = std::stoi(w[2]);
      npc.Image = w[3] == "-" ? "" : w[3];
      // Script lines are joined with the byte 0xA7, as level files store them.
      for (size_t first = ++i; i < lines.size() && lines[i] != "endnpc"; ++i)
        npc.Script += (i == first ? "" : "\xA7") + lines[i];
      if (i == lines.size()) fail("npc without endnpc");
      ++i;
      s.npcs.push_back(npc);
    } else if (w[0] == "chest" && w.size() == 5) {
      s.chests.push_back({std::stoi(w[1]), std::stoi(w[2]), w[3], std::stoi(w[4])});
      ++i;
    } else if (w[0] == "baddy" && w.size() >= 4) {
      // baddy x y type verse1|verse2|verse3: the verses are the rest of the line
      LevelSource::Baddy b{std::stoi(w[1]), std::stoi(w[2]), std::stoi(w[3]), {}};
      std::istringstream line(lines[i]);
      std::string skip;
      // Steps over the word baddy and its three numbers; getline then takes the rest as it stands,
      // so the spaces inside a verse survive.
      for (int k = 0; k < 4; ++k) line >> skip;
      std::string rest;
      std::getline(line, rest);
      // With nothing left but spaces the search returns npos, and erase then empties the string,
      // which gives three empty verses.
      rest.erase(0, rest.find_first_not_of(' '));
      // "Hi|Go" gives "Hi", "Go" and an empty third verse; text after a third bar is dropped.
      for (int v = 0; v < 3; ++v) {
        const size_t bar = rest.find('|');
        b.verses[v] = rest.substr(0, bar);
        rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
      }
      s.baddies.push_back(b);
      ++i;
    } else {
      // A known word with the wrong number of fields also ends here. fail has to throw, since i
      // has not moved and the loop would otherwise meet the same line again.
      fail("bad line: " + lines[i]);
    }
  }
  // BuildBoard indexes the map up to 63 both ways without checks of its own and relies on this.
  if (s.map.size() != 64) fail("the map needs 64 rows");
  for (auto& row : s.map)
    if (row.size() != 64) fail("every map row needs 64 characters");
  return s;
}

struct World {
  std::vector<std::vector<std::string>> rows;
  int columns() const { return rows.empty() ? 0 : int(rows[0].size()); }
};

// Refuses an empty or ragged grid. columns() measures the first row alone, and WriteLevels takes
// the neighbour above or below by the same column number, so both need rows of equal length.
World LoadWorld(const std::string& path) {
  World w;
  for (auto& line : ReadLines(path)) {
    auto words = Words(line);
    if (words.empty()) continue;
    if (!w.rows.empty() && words.size() != w.rows[0].size()) throw std::runtime_error("world.txt: rows differ in length");
    w.rows.push_back(words);
  }
  if (w.rows.empty()) throw std::runtime_error("world.txt is empty");
  return w;
}

// The tile of each map cell; blocks are laid from the start of each run of their character.
TBoard BuildBoard(const LevelSource& src, const std::map<char, std::string>& legend, const TileTable& tiles,
                  const std::string& name) {
  TBoard b;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      char ch = src.map[size_t(y)][size_t(x)];
      auto it = legend.find(ch);
      if (it == legend.end())
        throw std::runtime_error(name + ": unknown map character '" + std::string(1, ch) + "' at " +
                                 std::to_string(x) + "," + std::to_string(y));
      const std::string& t = it->second;
      int tile = -1;
      // A block wins over a single tile of the same name, and a pair ending in _a and _b is tried
      // last.
      if (auto bt = tiles.blockColumns.find(t); bt != tiles.blockColumns.end()) {
        int w = int(bt->second.size()), h = int(bt->second[0].size());
        // The run is followed separately along the row and the column of this cell. With a block 2
        // wide and a run starting at x = 3, the cell at x = 5 gets (5 - 3) % 2 = 0, the block's
        // first column again.
        int sx = x, sy = y;
        while (sx > 0 && src.map[size_t(y)][size_t(sx - 1)] == ch) --sx;
        while (sy > 0 && src.map[size_t(sy - 1)][size_t(x)] == ch) --sy;
        tile = bt->second[size_t((x - sx) % w)][size_t((y - sy) % h)];
      } else if (auto nt = tiles.byName.find(t); nt != tiles.byName.end()) {
        tile = nt->second;
      } else if (tiles.byName.count(t + "_a") && tiles.byName.count(t + "_b")) {
        // a pair of tiles that alternate along the row or column
        tile = tiles.byName.at(((x + y) % 2) ? t + "_b" : t + "_a");
      } else {
        throw std::runtime_error("legend: unknown tile " + t);
      }
      b.SetTile(x + 64 * y, tile);
    }
  return b;
}

// One colour per tile for the map pictures: the colour that covers most of the tile.
std::vector<uint8_t> TileColours(const Canvas& tileset) {
  std::vector<uint8_t> out(4096);
  for (int t = 0; t < 4096; ++t) {
    int count[256] = {};
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) ++count[tileset.get(TileX(t) + i, TileY(t) + j)];
    // The comparison is strict, so on a tie the lowest colour index wins.
    int best = 0;
    for (int c = 1; c < 256; ++c)
      if (count[c] > count[best]) best = c;
    out[size_t(t)] = uint8_t(best);
  }
  return out;
}

// Needs a board for each name in the grid, since at throws on a missing one; WriteLevels therefore
// fills boards completely before calling this.
Canvas MapPicture(const World& w, const std::map<std::string, TBoard>& boards, const std::vector<uint8_t>& colours,
                  int perLevel) {
  Canvas c(perLevel * w.columns(), perLevel * int(w.rows.size()), KEY);
  for (size_t r = 0; r < w.rows.size(); ++r)
    for (size_t col = 0; col < w.rows[r].size(); ++col) {
      const TBoard& b = boards.at(w.rows[r][col]);
      for (int j = 0; j < perLevel; ++j)
        for (int i = 0; i < perLevel; ++i) {
          // Picks the nearest tile at or before the scaled position, without blending. At 56
          // pixels per level, i = 6 reads tile column 6 and i = 7 reads column 8, so column 7 does
          // not show; at 32, every second column is read.
          int tx = i * 64 / perLevel, ty = j * 64 / perLevel;
          c.set(int(col) * perLevel + i, int(r) * perLevel + j, colours[b.GetTile(tx + 64 * ty)]);
        }
    }
  return c;
}

std::string GridFile(const World& w) {
  std::string s;
  for (auto& row : w.rows) {
    // Each name is quoted and gets the level suffix: a row of a and b becomes "a.orlum","b.orlum".
    for (size_t i = 0; i < row.size(); ++i) s += (i ? ",\"" : "\"") + row[i] + ".orlum\"";
    s += "\r\n";
  }
  return s;
}

}  // namespace

std::map<char, std::string> LoadLegend(const std::string& src) {
  std::map<char, std::string> legend;
  for (auto& line : ReadLines(src + "/levels/legend.txt")) {
    if (line.empty() || line[0] == '#') continue;
    // The first character is the map character itself and is cut off before splitting, so a space
    // can have an entry, while '#' cannot. A later line for the same character replaces the
    // earlier one.
    auto w = Words(line.substr(1));
    if (w.size() != 1) throw std::runtime_error("legend: bad line: " + line);
    legend[line[0]] = w[0];
  }
  return legend;
}

std::vector<int> MapTiles(const std::vector<std::string>& rows, const std::map<char, std::string>& legend,
                          const TileTable& tiles, const std::string& what) {
  LevelSource s;
  // The rows are laid in the top left corner of a full map so that BuildBoard can do the lookup.
  // This needs at most 64 rows of at most 64 characters and a legend entry for '.', or BuildBoard
  // throws on the padding. The result holds the tiles of the given rows alone, row by row.
  s.map.assign(64, std::string(64, '.'));
  for (size_t j = 0; j < rows.size(); ++j) s.map[j].replace(0, rows[j].size(), rows[j]);
  TBoard b = BuildBoard(s, legend, tiles, what);
  std::vector<int> out;
  for (size_t j = 0; j < rows.size(); ++j)
    for (size_t i = 0; i < rows[j].size(); ++i) out.push_back(b.GetTile(int(i + 64 * j)));
  return out;
}

// Goes through the grid once to write the levels, keeping each board, and then draws the map
// pictures from those boards. An error throws out of the loop, after earlier levels have already
// been handed to out.
void WriteLevels(Output& out, const std::string& src, const TileTable& tiles) {
  std::map<char, std::string> legend = LoadLegend(src);
  World world = LoadWorld(src + "/levels/world.txt");
  std::map<std::string, TBoard> boards;
  for (size_t r = 0; r < world.rows.size(); ++r)
    for (size_t c = 0; c < world.rows[r].size(); ++c) {
      const std::string& name = world.rows[r][c];
      LevelSource s = LoadLevelSource(src + "/levels/" + name + ".txt");
      TEditorLevel level(632);
      level.FileName = name + ".orlum";
      level.Board = BuildBoard(s, legend, tiles, name);
      boards[name] = level.Board;
      // edge links to the neighbours, as the level generator makes them
      auto link = [&](const std::string& target, int x, int y, int w, int h, const char* nx, const char* ny) {
        auto l = std::make_unique<TEditorLink>();
        l->LevelName = target + ".orlum";
        l->X = x;
        l->Y = y;
        l->Width = w;
        l->Height = h;
        l->NewX = nx;
        l->NewY = ny;
        level.Links.push_back(std::move(l));
      };
      // The strip on the left edge leads to x 61 in the left neighbour and keeps the player's y.
      // The c > 0 test also stops the unsigned c - 1 from wrapping; the grid does not wrap round,
      // so its outer edges get no link.
      if (c > 0) link(world.rows[r][c - 1], 0, 0, 1, 64, "61", "playery");
      if (c + 1 < world.rows[r].size()) link(world.rows[r][c + 1], 63, 0, 1, 64, "0", "playery");
      if (r > 0) link(world.rows[r - 1][c], 0, 0, 64, 1, "playerx", "61");
      if (r + 1 < world.rows.size()) link(world.rows[r + 1][c], 0, 63, 64, 1, "playerx", "0");
      for (auto& sg : s.signs) {
        auto sign = std::make_unique<TEditorSign>();
        sign->Setup(sg.x, sg.y, sg.text);
        level.Signs.push_back(std::move(sign));
      }
      for (auto& ch : s.chests) {
        auto chest = std::make_unique<TEditorChest>();
        chest->X = ch.x;
        chest->Y = ch.y;
        chest->Item = ItemIndexOf(ch.item);
        if (chest->Item < 0) throw std::runtime_error(name + ": unknown chest item " + ch.item);
        chest->SignIndex = ch.sign;
        // With two signs, 0 and 1 pass and 2 throws. Negative numbers pass too and are stored as
        // they are.
        if (ch.sign >= int(s.signs.size())) throw std::runtime_error(name + ": chest names a missing sign");
        level.Chests.push_back(std::move(chest));
      }
      for (auto& b : s.baddies) {
        auto baddy = std::make_unique<TEditorBaddy>();
        baddy->Setup(b.x, b.y, b.type, b.verses[0], b.verses[1], b.verses[2]);
        level.Baddies.push_back(std::move(baddy));
      }
      for (auto& n : s.npcs) level.NPCs.push_back(std::make_unique<TPlainNPC>(n));
      std::string bytes;
      TLevelWriteReport report = level.SaveBinary(bytes);
      // Stops the run before a level that would be changed by saving reaches its file, and names
      // the first change.
      if (!report.Faithful()) throw std::runtime_error(name + ": the level file cannot hold " + report.Changes[0]);
      out.Write("levels/" + name + ".orlum", bytes);
    }
  out.Write("bigmap.txt", GridFile(world));
  out.Write("minimap.txt", GridFile(world));
  Canvas tileset = BuildTileset(tiles);
  auto colours = TileColours(tileset);
  out.Write("map.png", EncodePalettePng(MapPicture(world, boards, colours, 56), WorldPalette(), -1));
  out.Write("map2.png", EncodePalettePng(MapPicture(world, boards, colours, 32), WorldPalette(), -1));
}

}  // namespace gen
