/*
 * Turns the text tables into the tile table, the sprite list and the bytes of the arrays file.
 * LoadTiles and LoadSprites go through their file line by line with ReadLines and Words.
 * BuildArrays needs both results, because its text names tiles and blocks and can ask for the
 * whole sprite table; it cuts the text into tokens, parses them into a tree of nodes and writes
 * that tree as big-endian numbers. Malformed lines, numbers used twice and unknown names throw
 * std::runtime_error with a message that names the culprit.
 */
#include "Tables.h"

#include "Terrain.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gen {

// Binary mode keeps the bytes as they are on every platform; ReadLines drops the carriage returns
// later. An empty file gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Blank lines stay in the list as empty strings, and a last line without a line break still
// counts.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> out;
  std::string text = ReadFile(path), line;
  for (char ch : text) {
    if (ch == '\n') {
      out.push_back(line);
      line.clear();
    } else if (ch != '\r') {
      line += ch;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// A "#" ends the line even inside a word: "a#b" gives "a". A blank or comment line gives an empty
// list, which the loaders skip.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : line) {
    if (ch == '#') break;
    if (ch == ' ' || ch == '\t') {
      if (!cur.empty()) out.push_back(cur), cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The whole word must be a number: std::stoi stops at the first odd character, so "12x" is caught
// by comparing the used length. Values too large for an int end in the same error.
static int ToInt(const std::string& s, const std::string& where) {
  size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(s, &used);
  } catch (...) {
    used = 0;
  }
  if (used != s.size() || s.empty()) throw std::runtime_error(where + ": not a number: " + s);
  return v;
}

TileTable LoadTiles(const std::string& path) {
  TileTable t;
  bool terrain = false;
  // The reverse of byName, kept only while loading, to catch two names on one tile number.
  std::map<int, std::string> owner;
  auto add = [&](const std::string& name, int number) {
    if (number < 0 || number > 4095) throw std::runtime_error("tile out of range: " + name);
    if (owner.count(number)) throw std::runtime_error("tile " + std::to_string(number) + " used twice");
    if (t.byName.count(name)) throw std::runtime_error("tile name used twice: " + name);
    owner[number] = name;
    t.byName[name] = number;
  };
  for (auto& line : ReadLines(path)) {
    auto w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "tile" && w.size() >= 4) {
      int n = ToInt(w[2], path);
      add(w[1], n);
      ArtCall a;
      a.art = w[3];
      a.args.assign(w.begin() + 4, w.end());
      a.sheet = "pics1";
      a.w = a.h = 16;
      t.pictures.push_back({n, a});
    } else if (w[0] == "block" && w.size() >= 6) {
      int n = ToInt(w[2], path), bw = ToInt(w[3], path), bh = ToInt(w[4], path);
      // The tileset is cut into columns 16 tiles wide and 32 high, 512 numbers each. A block 3
      // wide at tile 14 gives 17 and is refused, since its third tile, 16, would lie at the start
      // of the next row.
      if ((n % 16) + bw > 16 || ((n / 16) % 32) + bh > 32)
        throw std::runtime_error("block leaves its tileset column: " + w[1]);
      std::vector<std::vector<int>> cols(static_cast<size_t>(bw));
      for (int r = 0; r < bh; ++r)
        for (int c = 0; c < bw; ++c) {
          // Tiles below each other are 16 apart: in a block at 32, column 1 of row 2 is 32 + 1 +
          // 32 = 65, named with the suffix ".1.2".
          int tile = n + c + 16 * r;
          add(w[1] + "." + std::to_string(c) + "." + std::to_string(r), tile);
          t.blockTiles[w[1]].push_back(tile);
          cols[size_t(c)].push_back(tile);
        }
      std::sort(t.blockTiles[w[1]].begin(), t.blockTiles[w[1]].end());
      t.blockColumns[w[1]] = cols;
      ArtCall a;
      a.art = w[5];
      a.args.assign(w.begin() + 6, w.end());
      a.sheet = "pics1";
      a.w = 16 * bw;
      a.h = 16 * bh;
      t.pictures.push_back({n, a});
    } else if (w[0] == "terrain" && w.size() == 1) {
      terrain = true;
    } else {
      throw std::runtime_error(path + ": bad line: " + line);
    }
  }
  // Done after the loop wherever the "terrain" line stands, because AddTerrainTiles must see all
  // names from the table to leave those tiles alone or report a clash.
  if (terrain) AddTerrainTiles(t);
  return t;
}

// A line holds number, x, y, width, height and art; further words are the art's arguments, except
// "in=", which names the sheets.
std::vector<SpriteDef> LoadSprites(const std::string& path) {
  std::vector<SpriteDef> out;
  std::map<int, bool> seen;
  for (auto& line : ReadLines(path)) {
    auto w = Words(line);
    if (w.empty()) continue;
    if (w.size() < 6) throw std::runtime_error(path + ": bad line: " + line);
    SpriteDef s;
    s.number = ToInt(w[0], path);
    s.x = ToInt(w[1], path);
    s.y = ToInt(w[2], path);
    s.w = ToInt(w[3], path);
    s.h = ToInt(w[4], path);
    s.art.art = w[5];
    s.art.w = s.w;
    s.art.h = s.h;
    s.sheets = {"sprites"};
    for (size_t i = 6; i < w.size(); ++i) {
      if (w[i].rfind("in=", 0) == 0) {
        // The list replaces the default sheet, and a later "in=" replaces an earlier one. The
        // comma added below closes the last name; empty names are dropped.
        s.sheets.clear();
        std::string list = w[i].substr(3), cur;
        for (char ch : list + ",") {
          if (ch == ',') {
            if (!cur.empty()) s.sheets.push_back(cur);
            cur.clear();
          } else {
            cur += ch;
          }
        }
      } else {
        s.art.args.push_back(w[i]);
      }
    }
    // SpriteCell stores halves, so an odd value would lose its last bit. The upper limits are what
    // its bit fields hold: 63 for width and height, 255 for x, 4095 for y.
    if (s.x % 2 || s.y % 2 || s.w % 2 || s.h % 2 || s.w <= 0 || s.h <= 0 || s.w > 126 || s.h > 126 ||
        s.x > 510 || s.y > 8190)
      throw std::runtime_error("sprite " + w[0] + " cannot be stored in the sprite table");
    if (seen[s.number]) throw std::runtime_error("sprite " + w[0] + " defined twice");
    seen[s.number] = true;
    out.push_back(s);
  }
  return out;
}

// Packs the halves from the low bit up: height 6 bits, width 6, y 12, x 8. With x 32, y 16, width
// 16 and height 24 the cell is 0x1000820C. From x 256 on the top bit is set and the result is
// negative.
int32_t SpriteCell(const SpriteDef& s) {
  uint32_t v = uint32_t(s.h / 2) | (uint32_t(s.w / 2) << 6) | (uint32_t(s.y / 2) << 12) | (uint32_t(s.x / 2) << 24);
  return int32_t(v);
}

namespace {

// A value of arrays.txt: an integer array or an array of values.
struct Node {
  // Tells which of the two lists counts; the other stays empty. It also picks the record's form in
  // the file, so "{}" and "[]" differ even when empty.
  bool ints = true;
  std::vector<int32_t> values;
  std::vector<Node> items;
};

// A recursive parser over tokens cut in the constructor. It keeps references to the tiles and
// sprites, so both must outlive it.
class ArrayParser {
 public:
  ArrayParser(const std::string& text, const TileTable& tiles, const std::vector<SpriteDef>& sprites)
      : tiles_(tiles), sprites_(sprites) {
    // tokens: brackets, braces, parentheses and commas stand alone
    std::string cur;
    bool comment = false;
    for (char ch : text) {
      if (comment) {
        if (ch == '\n') comment = false;
        continue;
      }
      if (ch == '#') {
        comment = true;
        continue;
      }
      // Commas only separate and leave no token: "p(1,2,3)" becomes p ( 1 2 3 ).
      if (std::string("[]{}(),").find(ch) != std::string::npos) {
        if (!cur.empty()) toks_.push_back(cur), cur.clear();
        if (ch != ',') toks_.push_back(std::string(1, ch));
      } else if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
        if (!cur.empty()) toks_.push_back(cur), cur.clear();
      } else {
        cur += ch;
      }
    }
    if (!cur.empty()) toks_.push_back(cur);
  }

  // Sets must be numbered 0 to 24 in order, since the file stores them by position alone.
  std::vector<Node> Parse() {
    std::vector<Node> sets;
    while (pos_ < toks_.size()) {
      Expect("set");
      int n = ToInt(Next(), "arrays");
      Next();  // name
      if (n != int(sets.size())) throw std::runtime_error("arrays: set " + std::to_string(n) + " out of order");
      Node v = Value();
      // Sets 0 to 6 are stored sorted and without duplicates; the later ones keep their order and
      // repeats.
      if (n <= 6) {
        std::sort(v.values.begin(), v.values.end());
        v.values.erase(std::unique(v.values.begin(), v.values.end()), v.values.end());
      }
      sets.push_back(v);
    }
    if (sets.size() != 25) throw std::runtime_error("arrays: 25 sets expected");
    return sets;
  }

 private:
  std::string Next() {
    if (pos_ >= toks_.size()) throw std::runtime_error("arrays: unexpected end");
    return toks_[pos_++];
  }
  // Gives an empty string at the end instead of throwing. A loop waiting for a closing bracket
  // then goes on to Next, which reports the end, so it cannot run forever.
  const std::string& Peek() const {
    static const std::string none;
    return pos_ < toks_.size() ? toks_[pos_] : none;
  }
  void Expect(const std::string& t) {
    std::string got = Next();
    if (got != t) throw std::runtime_error("arrays: expected " + t + ", got " + got);
  }
  int Tile(const std::string& name) {
    auto it = tiles_.byName.find(name);
    if (it == tiles_.byName.end()) throw std::runtime_error("arrays: unknown tile " + name);
    return it->second;
  }
  Node Columns(const std::string& block) {
    auto it = tiles_.blockColumns.find(block);
    if (it == tiles_.blockColumns.end()) throw std::runtime_error("arrays: unknown block " + block);
    Node n;
    n.ints = false;
    for (auto& col : it->second) {
      Node c;
      c.values.assign(col.begin(), col.end());
      n.items.push_back(c);
    }
    return n;
  }
  Node Value() {
    std::string t = Next();
    if (t == "{") {
      Node n;
      while (Peek() != "}") {
        std::string v = Next();
        if (v == "pad") {
          // The number is the length to reach, not a count to add: "{5 7 pad 4}" gives 5, 7, -1,
          // -1.
          int upto = ToInt(Next(), "arrays pad");
          // positions carry meaning: a list that already runs past them would shift what follows
          if (int(n.values.size()) > upto) throw std::runtime_error("arrays: pad " + std::to_string(upto) + " comes too late");
          while (int(n.values.size()) < upto) n.values.push_back(-1);
        } else if (v == "p") {
          Expect("(");
          int s = ToInt(Next(), "arrays p"), x = ToInt(Next(), "arrays p"), y = ToInt(Next(), "arrays p");
          Expect(")");
          if (x < -128 || x > 127 || y < -128 || y > 127) throw std::runtime_error("arrays: offset too large");
          // The first number goes above bit 16, then one byte each for x and y. The casts to
          // uint8_t keep a negative offset from spilling into the higher bits: p(2,-1,3) gives
          // 0x2FF03.
          n.values.push_back(int32_t(uint32_t(s) << 16 | uint32_t(uint8_t(int8_t(x))) << 8 | uint8_t(int8_t(y))));
        } else if (v.size() > 3 && v[0] == '$' && v.compare(v.size() - 2, 2, ".*") == 0) {
          // Tested before the single tile, which also starts with "$". Cutting off "$" and ".*"
          // leaves the block's name, and all its tiles go in, in number order.
          auto it = tiles_.blockTiles.find(v.substr(1, v.size() - 3));
          if (it == tiles_.blockTiles.end()) throw std::runtime_error("arrays: unknown block " + v);
          n.values.insert(n.values.end(), it->second.begin(), it->second.end());
        } else if (v[0] == '$') {
          n.values.push_back(Tile(v.substr(1)));
        } else {
          n.values.push_back(ToInt(v, "arrays"));
        }
      }
      Next();
      return n;
    }
    if (t == "[") {
      Node n;
      n.ints = false;
      while (Peek() != "]") {
        if (Peek() == "repeat") {
          Next();
          int count = ToInt(Next(), "arrays repeat");
          // Parsed once and copied, so the text holds the value a single time; a count of 0 still
          // reads it but adds nothing.
          Node v = Value();
          for (int i = 0; i < count; ++i) n.items.push_back(v);
        } else {
          n.items.push_back(Value());
        }
      }
      Next();
      return n;
    }
    if (t == "cols") {
      Expect("(");
      std::string b = Next();
      Expect(")");
      return Columns(b);
    }
    if (t == "spritetable") {
      Node n;
      int top = 0;
      for (auto& s : sprites_) top = std::max(top, s.number);
      // Indexed by sprite number, with 0 in the gaps. A real sprite is never 0, as LoadSprites
      // demands a positive width and height.
      n.values.assign(size_t(top) + 1, 0);
      for (auto& s : sprites_) n.values[size_t(s.number)] = SpriteCell(s);
      return n;
    }
    throw std::runtime_error("arrays: unexpected " + t);
  }

  const TileTable& tiles_;
  const std::vector<SpriteDef>& sprites_;
  std::vector<std::string> toks_;
  size_t pos_ = 0;
};

void Put32(std::string& out, uint32_t v) {
  out += char(v >> 24);
  out += char(v >> 16);
  out += char(v >> 8);
  out += char(v);
}

// A record starts with its length; bit 16 marks a list of records instead of numbers. Lengths must
// therefore stay below 65536, or they would run into that bit. "{7 9}" is written as 2, 7, 9 and
// "[{7}]" as 0x10001, 1, 7.
void Write(std::string& out, const Node& n) {
  if (n.ints) {
    if (n.values.size() >= 65536) throw std::runtime_error("arrays: record too long");
    Put32(out, uint32_t(n.values.size()));
    for (int32_t v : n.values) Put32(out, uint32_t(v));
  } else {
    if (n.items.size() >= 65536) throw std::runtime_error("arrays: record too long");
    Put32(out, 0x10000u | uint32_t(n.items.size()));
    for (auto& i : n.items) Write(out, i);
  }
}

}  // namespace

// The sets follow each other with no count in front; Parse has made sure there are 25.
std::string BuildArrays(const std::string& path, const TileTable& tiles, const std::vector<SpriteDef>& sprites) {
  ArrayParser p(ReadFile(path), tiles, sprites);
  std::string out;
  for (auto& set : p.Parse()) Write(out, set);
  return out;
}

}  // namespace gen
