/*
 * Draws on a grid of palette indices and turns pictures into PNG, GIF or JPEG bytes held in a
 * string. The drawing methods reach the pixels through set and get, which check coordinates one by
 * one, so a shape may hang over an edge. The PNG and GIF encoders take a Canvas with a Palette,
 * while the JPEG encoder takes plain RGB bytes. PNG chunks are framed here around zlib data, GIF
 * has its LZW coder written out here, and JPEG is left to libjpeg.
 */
#include "Image.h"

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace gen {

void Canvas::rect(int x, int y, int w, int h, uint8_t c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Canvas::frame(int x, int y, int w, int h, uint8_t c) {
  hline(x, x + w - 1, y, c);
  hline(x, x + w - 1, y + h - 1, c);
  vline(x, y, y + h - 1, c);
  vline(x + w - 1, y, y + h - 1, c);
}

void Canvas::hline(int x0, int x1, int y, uint8_t c) {
  if (x0 > x1) std::swap(x0, x1);
  for (int i = x0; i <= x1; ++i) set(i, y, c);
}

void Canvas::vline(int x, int y0, int y1, uint8_t c) {
  if (y0 > y1) std::swap(y0, y1);
  for (int j = y0; j <= y1; ++j) set(x, j, c);
}

void Canvas::line(int x0, int y0, int x1, int y1, uint8_t c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // dy is kept negative, so one sum weighs both axes. From (0,0) to (3,1), dx is 3, dy is -1 and
  // err starts at 2; the loop sets (0,0), (1,0), (2,1) and (3,1).
  int err = dx + dy;
  for (;;) {
    set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once before either axis moves, because both tests must see the same error; when both
    // hold, the step is diagonal.
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void Canvas::ellipse(int x, int y, int w, int h, uint8_t c) {
  // Integer test against the ellipse through the pixel centres, so the shape is exact.
  long a2 = long(w) * w, b2 = long(h) * h;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Doubled coordinates keep pixel centres whole: for w = 4, px runs -3, -1, 1, 3. In a 4 by 4
      // box a corner gives 288 against 256 and stays out, while px = -3, py = -1 gives 160 and is
      // set.
      long px = 2 * i + 1 - w, py = 2 * j + 1 - h;
      if (px * px * b2 + py * py * a2 <= a2 * b2) set(x + i, y + j, c);
    }
}

// Existing edge pixels do not count as picture, so a second call on the same box adds nothing.
// Neighbours beyond the box are not looked at, so a shape that touches the box's border gets no
// edge on that side.
void Canvas::outline(int x, int y, int w, int h, uint8_t background, uint8_t edge) {
  std::vector<uint8_t> mark(size_t(w) * h, 0);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      if (get(x + i, y + j) != background) continue;
      static const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (auto& k : d) {
        int u = i + k[0], v = j + k[1];
        if (u < 0 || v < 0 || u >= w || v >= h) continue;
        uint8_t n = get(x + u, y + v);
        if (n != background && n != edge) mark[size_t(j) * w + i] = 1;
      }
    }
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (mark[size_t(j) * w + i]) set(x + i, y + j, edge);
}

void Canvas::blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, int skip) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // get returns 0 outside the source, so without this test index 0 would be painted there.
      if (!src.inside(sx + i, sy + j)) continue;
      uint8_t c = src.get(sx + i, sy + j);
      if (skip >= 0 && c == skip) continue;
      set(dx + i, dy + j, c);
    }
}

void Canvas::pattern(int x, int y, const std::vector<std::string>& rows, const std::string& chars,
                     const std::vector<uint8_t>& colours) {
  for (size_t j = 0; j < rows.size(); ++j)
    for (size_t i = 0; i < rows[j].size(); ++i) {
      auto p = chars.find(rows[j][i]);
      if (p != std::string::npos && p < colours.size()) set(x + int(i), y + int(j), colours[p]);
    }
}

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = 2166136261u;
  for (uint32_t v : {a, b, c}) {
    h ^= v;
    h *= 16777619u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
  }
  return h;
}

namespace {

void Put32(std::string& s, uint32_t v) {
  s += char(v >> 24);
  s += char(v >> 16);
  s += char(v >> 8);
  s += char(v);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum below also covers the four type letters.
  Put32(out, uint32_t(data.size()));
  std::string td = std::string(type, 4) + data;
  out += td;
  Put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(td.data()), uInt(td.size()))));
}

}  // namespace

std::string EncodePalettePng(const Canvas& c, const Palette& pal, int transparent) {
  if (pal.empty() || pal.size() > 256) throw std::runtime_error("bad palette size");
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  Put32(ihdr, uint32_t(c.width()));
  Put32(ihdr, uint32_t(c.height()));
  ihdr += char(8);  // depth
  ihdr += char(3);  // palette
  ihdr += char(0);
  ihdr += char(0);
  ihdr += char(0);  // not interlaced
  Chunk(out, "IHDR", ihdr);
  std::string plte;
  for (auto& e : pal) {
    plte += char(e.r);
    plte += char(e.g);
    plte += char(e.b);
  }
  Chunk(out, "PLTE", plte);
  if (transparent >= 0) {
    // One alpha byte per palette entry, counted from index 0; PNG takes entries past the end as
    // opaque, so the table can stop here. Index 2 gives 255, 255, 0.
    std::string trns(size_t(transparent) + 1, char(255));
    trns[size_t(transparent)] = 0;
    Chunk(out, "tRNS", trns);
  }
  std::string raw;
  raw.reserve(size_t(c.width() + 1) * c.height());
  for (int y = 0; y < c.height(); ++y) {
    raw += char(0);  // filter None on every row
    for (int x = 0; x < c.width(); ++x) {
      uint8_t v = c.get(x, y);
      if (v >= pal.size()) throw std::runtime_error("pixel outside the palette");
      raw += char(v);
    }
  }
  // len starts as the worst case, and compress2 replaces it with the real size, to which z is then
  // cut.
  uLongf len = compressBound(uLong(raw.size()));
  std::string z(len, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
                uLong(raw.size()), 9) != Z_OK)
    throw std::runtime_error("zlib failed");
  z.resize(len);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", "");
  return out;
}

std::string EncodeGif(const Canvas& c, const Palette& pal, int transparent) {
  int bits = 1;
  while ((1 << bits) < int(pal.size())) ++bits;
  std::string out = "GIF89a";
  auto put16 = [&](int v) {
    out += char(v & 255);
    out += char((v >> 8) & 255);
  };
  put16(c.width());
  put16(c.height());
  // The size fields hold bits - 1: 5 colours need 3 bits, giving 0xA2 and a table of 8 entries,
  // the last 3 of them padding.
  out += char(0x80 | ((bits - 1) << 4) | (bits - 1));
  out += char(transparent >= 0 ? transparent : 0);
  out += char(0);
  for (int i = 0; i < (1 << bits); ++i) {
    Rgb e = i < int(pal.size()) ? pal[size_t(i)] : Rgb{};
    out += char(e.r);
    out += char(e.g);
    out += char(e.b);
  }
  if (transparent >= 0) {
    out += "\x21\xf9\x04";
    out += char(1);
    put16(0);
    out += char(transparent);
    out += char(0);
  }
  out += ',';
  put16(0);
  put16(0);
  put16(c.width());
  put16(c.height());
  out += char(0);
  int minCode = std::max(2, bits);
  out += char(minCode);

  // LZW with variable code width; the table is rebuilt with a clear code when full.
  std::string data;
  uint32_t acc = 0;
  int accBits = 0;
  int width = minCode + 1;
  auto emit = [&](int code) {
    acc |= uint32_t(code) << accBits;
    accBits += width;
    while (accBits >= 8) {
      data += char(acc & 255);
      acc >>= 8;
      accBits -= 8;
    }
  };
  const int clear = 1 << minCode, end = clear + 1;
  std::map<uint32_t, int> dict;
  int next = end + 1;
  emit(clear);
  const auto& px = c.pixels();
  int prefix = -1;
  for (uint8_t v : px) {
    if (prefix < 0) {
      prefix = v;
      continue;
    }
    uint32_t key = (uint32_t(prefix) << 8) | v;
    auto it = dict.find(key);
    if (it != dict.end()) {
      prefix = it->second;
      continue;
    }
    emit(prefix);
    if (next < 4096) {
      dict[key] = next++;
      // The decoder adds its entry one code later than this coder, so the width grows one entry
      // late. Starting at width 4, it becomes 5 once code 16 has been assigned and next is 17, not
      // when code 15 is.
      if (next > (1 << width) && width < 12) ++width;
    } else {
      // The clear code must go out at the old width, so emit comes before the reset. The pending
      // pixel then starts the first string of the new table.
      emit(clear);
      dict.clear();
      next = end + 1;
      width = minCode + 1;
    }
    prefix = v;
  }
  if (prefix >= 0) emit(prefix);
  emit(end);
  if (accBits > 0) data += char(acc & 255);
  for (size_t i = 0; i < data.size(); i += 255) {
    size_t n = std::min<size_t>(255, data.size() - i);
    out += char(n);
    out.append(data, i, n);
  }
  out += char(0);
  out += ';';
  return out;
}

std::string EncodeJpeg(const std::vector<uint8_t>& rgb, int w, int h, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buf, &size);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // This call resets the transform and the quality and reads in_color_space, so it must stand
  // after the input fields and before the two settings below.
  jpeg_set_defaults(&cinfo);
  cinfo.dct_method = JDCT_ISLOW;  // the exact integer transform gives the same bytes everywhere
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(cinfo.next_scanline) * w * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // libjpeg allocated buf and sets its final address and size in jpeg_finish_compress, so the copy
  // comes after that call and before free.
  std::string out(reinterpret_cast<char*>(buf), size);
  jpeg_destroy_compress(&cinfo);
  free(buf);
  return out;
}

}  // namespace gen
