// Indexed-colour pictures and their deterministic PNG, GIF and JPEG encoders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// An 8-bit palette picture. Drawing helpers clip to the picture.
class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h, uint8_t fill = 0) : w_(w), h_(h), px_(size_t(w) * h, fill) {}
  int width() const { return w_; }
  int height() const { return h_; }
  uint8_t get(int x, int y) const { return inside(x, y) ? px_[size_t(y) * w_ + x] : 0; }
  void set(int x, int y, uint8_t c) {
    if (inside(x, y)) px_[size_t(y) * w_ + x] = c;
  }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  void fill(uint8_t c) { std::fill(px_.begin(), px_.end(), c); }
  void rect(int x, int y, int w, int h, uint8_t c);
  void frame(int x, int y, int w, int h, uint8_t c);
  void hline(int x0, int x1, int y, uint8_t c);
  void vline(int x, int y0, int y1, uint8_t c);
  void line(int x0, int y0, int x1, int y1, uint8_t c);
  // Filled ellipse inside the box (x, y, w, h).
  void ellipse(int x, int y, int w, int h, uint8_t c);
  // Pixels of `c` that touch a pixel of another value `inside` get `edge`.
  void outline(int x, int y, int w, int h, uint8_t background, uint8_t edge);
  // Copies a rectangle from another canvas; pixels equal to `skip` (>= 0) are not copied.
  void blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, int skip = -1);
  // Draws a small picture given as rows of characters; `map` turns a character into an index
  // (characters not in the map are left untouched).
  void pattern(int x, int y, const std::vector<std::string>& rows, const std::string& chars,
               const std::vector<uint8_t>& colours);
  const std::vector<uint8_t>& pixels() const { return px_; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> px_;
};

using Palette = std::vector<Rgb>;

// Palette PNG: colour type 3, depth 8, no interlace, every row filter None; a transparency
// chunk marks `transparent` (when >= 0) as the only see-through index.
std::string EncodePalettePng(const Canvas& c, const Palette& pal, int transparent);
// GIF89a with a global colour table; `transparent` >= 0 adds a graphic control extension.
std::string EncodeGif(const Canvas& c, const Palette& pal, int transparent);
// Baseline JPEG of an RGB picture (3 bytes per pixel, rows top down), fixed quality.
std::string EncodeJpeg(const std::vector<uint8_t>& rgb, int w, int h, int quality);

// Small deterministic hash for textures: the same inputs give the same value everywhere.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);

}  // namespace gen
