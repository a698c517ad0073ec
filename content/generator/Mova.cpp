// Character animations (".mova") from content/animations/animations.txt.
#include <map>
#include <sstream>
#include <stdexcept>

#include "Content.h"

namespace gen {

namespace {

// The defaults are what a frame line without options gets. For sword and spin, -1 means none,
// because 0 is a valid phase. bob moves the head alone, dy the body with it.
struct FrameSpec {
  int ticks = 1;
  body::Pose pose = body::Stand;
  int bob = 0, dy = 0, sword = -1, spin = -1;
  bool shield = true, bow = false, horse = false, sleeping = false, dead = false, hidden = false;
  std::string sound;
};

struct AnimSpec {
  std::string name;
  bool loop = false, continuous = false;
  std::string setBack;
  std::vector<FrameSpec> frames;
};

// An unknown name throws, so a misspelt pose stops the run instead of falling back to standing.
body::Pose PoseOf(const std::string& s) {
  static const std::map<std::string, body::Pose> m = {
      {"Stand", body::Stand}, {"WalkA", body::WalkA}, {"WalkB", body::WalkB}, {"Reach", body::Reach},
      {"Lift", body::Lift},   {"Sit", body::Sit},     {"Lie", body::Lie},     {"Swim", body::Swim},
      {"Hurt", body::Hurt},   {"Ride", body::Ride}};
  auto it = m.find(s);
  if (it == m.end()) throw std::runtime_error("animations: unknown pose " + s);
  return it->second;
}

// Sprite numbers inside a file: body 100 + pose * 4 + direction, head 200 + view, sword 300 + view,
// shield 400 + view, horse 500 + direction, bow 600 + direction, shadow 700.
struct Part {
  int sprite, x, y;
};

struct SpriteRect {
  std::string image;
  int x, y, w, h;
  std::string what;
};

// Gives the picture area for each sprite number FrameParts can place. Format looks numbers up with
// at, so a new part needs an entry here first. Pose 2 in direction 3 is 100 + 2 * 4 + 3 = 111,
// taken from x 96, y 64 of the body picture.
std::map<int, SpriteRect> AllSprites() {
  std::map<int, SpriteRect> m;
  const char* dirs[4] = {"up", "left", "down", "right"};
  // Indexed by pose number, so the order must follow that of the body poses.
  const char* poses[body::Poses] = {"standing", "walking", "walking", "reaching", "lifting",
                                    "sitting", "lying", "swimming", "hurt", "riding"};
  for (int p = 0; p < body::Poses; ++p)
    for (int d = 0; d < 4; ++d)
      m[100 + p * 4 + d] = {"BODY", d * 32, p * 32, 32, 32, std::string("body ") + poses[p] + " " + dirs[d]};
  for (int d = 0; d < 4; ++d) m[200 + d] = {"HEAD", 0, d * 32, 32, 32, std::string("head ") + dirs[d]};
  // The position in this list is the view number that SwordPart's table names, so the two must
  // change together.
  const SpriteRect swords[8] = {{"SWORD", 0, 0, 8, 26, "sword up"},          {"SWORD", 8, 0, 8, 26, "sword down"},
                                {"SWORD", 16, 0, 12, 12, "sword up-left"},   {"SWORD", 28, 0, 12, 12, "sword up-right"},
                                {"SWORD", 16, 12, 12, 12, "sword down-left"}, {"SWORD", 28, 12, 12, 12, "sword down-right"},
                                {"SWORD", 0, 32, 26, 8, "sword left"},       {"SWORD", 0, 40, 26, 8, "sword right"}};
  for (int v = 0; v < 8; ++v) m[300 + v] = swords[v];
  m[400] = {"SHIELD", 0, 2, 10, 12, "shield up"};
  m[401] = {"SHIELD", 10, 2, 6, 14, "shield left"};
  m[402] = {"SHIELD", 24, 2, 12, 14, "shield down"};
  m[403] = {"SHIELD", 16, 2, 6, 14, "shield right"};
  m[500] = {"HORSE", 0, 192, 32, 48, "horse up"};
  m[501] = {"HORSE", 32, 192, 48, 32, "horse left"};
  m[502] = {"HORSE", 80, 192, 32, 48, "horse down"};
  m[503] = {"HORSE", 128, 192, 48, 32, "horse right"};
  for (int d = 0; d < 4; ++d) m[600 + d] = {"PARAM1", d * 32, 320, 32, 32, std::string("bow ") + dirs[d]};
  m[700] = {"SPRITES", 0, 24, 24, 10, "shadow"};
  return m;
}

// Sword view and place by direction and swing phase.
void SwordPart(int d, int phase, std::vector<Part>& out) {
  static const int table[4][5][3] = {
      // view, x, y
      {{6, -6, 18}, {2, 6, 4}, {0, 24, -14}, {0, 24, -12}, {0, 24, -8}},     // up
      {{0, 12, -6}, {2, 0, 8}, {6, -12, 26}, {6, -10, 26}, {6, -6, 26}},     // left
      {{7, 30, 26}, {5, 28, 36}, {1, 20, 40}, {1, 20, 38}, {1, 20, 34}},     // down
      {{0, 28, -6}, {3, 36, 8}, {7, 34, 26}, {7, 32, 26}, {7, 28, 26}},      // right
  };
  // d must be 0 to 3 and phase 0 to 4. Direction 0 in phase 1 reads {2, 6, 4}, which places sprite
  // 302 at (6, 4).
  auto& t = table[d][phase];
  out.push_back({300 + t[0], t[1], t[2]});
}

void ShieldPart(int d, std::vector<Part>& out) {
  static const int at[4][2] = {{6, 24}, {8, 26}, {29, 28}, {34, 26}};
  out.push_back({400 + d, at[d][0], at[d][1]});
}

// Builds the parts of one frame for one direction, in the order Format writes them. Hidden,
// sleeping and dead frames return early with a fixed set and ignore the remaining options; if
// several are given, the first test wins.
std::vector<Part> FrameParts(const FrameSpec& f, int dir) {
  std::vector<Part> parts;
  // Two spin steps make a quarter turn, and the remainder brings the direction back into 0 to 3:
  // from direction 3, spin 2 gives (3 + 1) % 4 = 0.
  int d = f.spin >= 0 ? (dir + f.spin / 2) % 4 : dir;
  int dy = f.dy;
  if (f.hidden) {
    parts.push_back({700, 12, 40 + dy});
    return parts;
  }
  if (f.sleeping) {
    // The head is the same view in all four directions, since dir plays no part here.
    parts.push_back({200 + 2, 8, -4});
    return parts;
  }
  if (f.dead) {
    parts.push_back({100 + body::Lie * 4 + 2, 8, 22});
    parts.push_back({200 + 1, -12, 18});
    return parts;
  }
  int bodyY = 16, headY = 0;
  if (f.horse) {
    // Sideways horses are 48 by 32 and the others 32 by 48, so odd directions need their own
    // offsets. The head stays 16 above the body, as on foot.
    parts.push_back({500 + d, d % 2 ? 0 : 8, d % 2 ? 22 : 12});
    bodyY = d % 2 ? 6 : 8;
    headY = bodyY - 16;
  }
  if (f.pose == body::Swim) headY = 6;
  if (f.pose == body::Sit) bodyY += 2, headY += 2;
  // Facing up, the shield and the bow are listed before the body; in the other directions they
  // follow the body, head and sword.
  bool shieldBehind = d == 0;
  if (f.shield && shieldBehind && !f.horse) ShieldPart(d, parts);
  if (f.bow && d == 0) parts.push_back({600 + d, 8, 6 + dy});
  parts.push_back({100 + f.pose * 4 + d, 8, bodyY + dy});
  parts.push_back({200 + d, 8, headY + dy + f.bob});
  if (f.sword >= 0) SwordPart(d, f.sword, parts);
  if (f.spin >= 0) SwordPart(d, 2, parts);
  if (f.shield && !shieldBehind && !f.horse) ShieldPart(d, parts);
  if (f.bow && d != 0) {
    static const int at[4][2] = {{8, 6}, {-8, 16}, {8, 24}, {24, 16}};
    parts.push_back({600 + d, at[d][0], at[d][1] + dy});
  }
  // SwordPart knows nothing of dy, so swords are shifted here, picked out by their number range.
  // Body, head and bow have added it already and must not be moved twice.
  for (auto& p : parts)
    if (p.sprite >= 300 && p.sprite < 400) p.y += dy;
  return parts;
}

// Frames go to the latest anim line, so a frame or from line before the first one is rejected as a
// bad line.
std::vector<AnimSpec> LoadAnims(const std::string& path) {
  std::vector<AnimSpec> out;
  std::map<std::string, size_t> byName;
  for (auto& line : ReadLines(path)) {
    auto w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "anim") {
      if (w.size() < 2) throw std::runtime_error("animations: anim without a name");
      AnimSpec a;
      a.name = w[1];
      for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "LOOP") a.loop = true;
        else if (w[i] == "CONTINUOUS") a.continuous = true;
        else if (w[i] == "SETBACKTO" && i + 1 < w.size()) a.setBack = w[++i];
        else throw std::runtime_error("animations: unknown flag " + w[i]);
      }
      // An index is kept rather than a pointer, because push_back may move the animations. A
      // repeated name replaces the earlier entry for later from lines, though both stay in the
      // list.
      byName[a.name] = out.size();
      out.push_back(a);
    } else if (w[0] == "frame" && !out.empty() && w.size() >= 3) {
      FrameSpec f;
      f.ticks = std::stoi(w[1]);
      f.pose = PoseOf(w[2]);
      for (size_t i = 3; i < w.size(); ++i) {
        const std::string& o = w[i];
        // Reads the number after the key, so "dy=-3" gives -3; stoi throws if no number follows.
        auto val = [&](const char* key) { return std::stoi(o.substr(std::string(key).size())); };
        if (o.rfind("bob=", 0) == 0) f.bob = val("bob=");
        else if (o.rfind("dy=", 0) == 0) f.dy = val("dy=");
        else if (o.rfind("sword=", 0) == 0) f.sword = val("sword=");
        else if (o.rfind("spin=", 0) == 0) f.spin = val("spin=");
        else if (o.rfind("sound=", 0) == 0) f.sound = o.substr(6);
        else if (o == "noshield") f.shield = false;
        else if (o == "bow") f.bow = true;
        else if (o == "horse") f.horse = true;
        else if (o == "sleeping") f.sleeping = true;
        else if (o == "dead") f.dead = true;
        else if (o == "hidden") f.hidden = true;
        else throw std::runtime_error("animations: unknown option " + o);
      }
      if (f.ticks < 1) throw std::runtime_error("animations: a frame lasts at least one tick");
      out.back().frames.push_back(f);
    } else if (w[0] == "from" && !out.empty() && w.size() == 3) {
      auto it = byName.find(w[1]);
      if (it == byName.end()) throw std::runtime_error("animations: def takes from unknown " + w[1]);
      // A negative count turns into a huge size_t and so fails the size test below.
      size_t n = size_t(std::stoi(w[2]));
      const auto& src = out[it->second].frames;
      if (n > src.size()) throw std::runtime_error("animations: " + w[1] + " has too few frames");
      for (size_t i = 0; i < n; ++i) {
        // Copied before the push_back, so an animation may also repeat its own frames. The copy
        // loses its sound and lasts one tick, whatever the source frame had.
        FrameSpec f = src[i];
        f.sound.clear();
        f.ticks = 1;
        out.back().frames.push_back(f);
      }
    } else {
      throw std::runtime_error("animations: bad line: " + line);
    }
  }
  return out;
}

// The parts are worked out for the whole animation first, because the SPRITE lines come before the
// frames and list just the numbers in use. The map puts them in rising order, once each.
std::string Format(const AnimSpec& a) {
  auto sprites = AllSprites();
  std::vector<std::vector<std::vector<Part>>> frames;  // frame, direction, parts
  std::map<int, bool> used;
  for (auto& f : a.frames) {
    std::vector<std::vector<Part>> dirs;
    for (int d = 0; d < 4; ++d) {
      dirs.push_back(FrameParts(f, d));
      for (auto& p : dirs.back()) used[p.sprite] = true;
    }
    frames.push_back(dirs);
  }
  // the layout of the animation editor's writer: padded columns, CR LF line ends
  auto pad = [](const std::string& t, size_t w) { return t.size() >= w ? t : std::string(w - t.size(), ' ') + t; };
  // Padding goes on the left and nothing is cut: num(7, 4) gives three spaces and a 7, while a
  // longer value pushes the line wider.
  auto num = [&](int v, size_t w) { return pad(std::to_string(v), w); };
  std::ostringstream s;
  const char* nl = "\r\n";
  for (auto& [n, on] : used) {
    const SpriteRect& r = sprites.at(n);
    s << "SPRITE " << num(n, 4) << " " << pad(r.image, 15) << " " << num(r.x, 4) << " " << num(r.y, 4) << " "
      << num(r.w, 4) << " " << num(r.h, 4) << " " << r.what << nl;
  }
  s << nl;
  if (a.loop) s << "LOOP" << nl;
  if (a.continuous) s << "CONTINUOUS" << nl;
  if (!a.setBack.empty()) s << "SETBACKTO " << a.setBack << nl;
  s << nl << "ANI" << nl;
  for (size_t i = 0; i < frames.size(); ++i) {
    // A frame is always four lines, one per direction in the order up, left, down, right, even if
    // they are equal.
    for (int d = 0; d < 4; ++d) {
      bool first = true;
      for (auto& p : frames[i][size_t(d)]) {
        s << (first ? "" : ", ") << num(p.sprite, 4) << " " << num(p.x, 3) << " " << num(p.y, 3);
        first = false;
      }
      s << nl;
    }
    if (!a.frames[i].sound.empty()) s << "PLAYSOUND " << a.frames[i].sound << " 1.5 2" << nl;
    // The frame itself counts as one tick, so 4 ticks write WAIT 3 and a single tick writes no
    // line.
    if (a.frames[i].ticks > 1) s << "WAIT " << a.frames[i].ticks - 1 << nl;
    s << nl;
  }
  s << "ANIEND" << nl;
  return s.str();
}

}  // namespace

void WriteAnimations(Output& out, const std::string& src) {
  for (auto& a : LoadAnims(src + "/animations/animations.txt")) {
    // LoadAnims accepts an anim line with no frames after it, so the check is made here, before
    // that animation is written.
    if (a.frames.empty()) throw std::runtime_error("animations: " + a.name + " has no frames");
    out.Write("movas/" + a.name + ".mova", Format(a));
  }
}

}  // namespace gen
