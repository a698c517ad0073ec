#include <stdexcept>

#include "Content.h"
#include "UText.h"

#include <QString>

namespace gen {

void CopyFont(Output& out, const std::string& src) {
  // The game's font: a free font of the system's font package, with its licence beside it.
  out.Write("DejaVuSans-Bold.ttf", ReadFile(ORLUM_FONT_FILE));
  out.Write("DejaVuSans-Bold.LICENSE.txt", ReadFile(ORLUM_FONT_LICENCE));
}

namespace {
// Rich text of the script reference: "= " lines are headings, "- name: text" lines entries whose name
// is bold, other lines paragraphs.
std::string RtfEscaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\', out += char(c);
    else if (c >= 128) {
      static const char* hex = "0123456789abcdef";
      out += "\\'";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else out += char(c);
  }
  return out;
}

std::string CommandsRtf(const std::vector<std::string>& lines) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Sans;}}\\fs20\n";
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line.rfind("= ", 0) == 0) {
      rtf += "{\\b\\fs24 " + RtfEscaped(line.substr(2)) + "}\\par\n";
    } else if (line.rfind("- ", 0) == 0) {
      const std::string entry = line.substr(2);
      const size_t colon = entry.find(": ");
      if (colon == std::string::npos) rtf += "{\\b " + RtfEscaped(entry) + "}\\par\n";
      else rtf += "{\\b " + RtfEscaped(entry.substr(0, colon)) + "}: " + RtfEscaped(entry.substr(colon + 2)) + "\\par\n";
    } else {
      rtf += RtfEscaped(line) + "\\par\n";
    }
  }
  return rtf + "}\n";
}
}  // namespace

void WriteTextFiles(Output& out, const std::string& src, const TileTable& tiles) {
  // the script reference the NPC script editor shows beside the script
  out.Write("commands.rtf", CommandsRtf(ReadLines(src + "/text/commands.txt")));

  // heads: the file is its own readable source; lines end with CR LF like the game's other lists
  std::string heads;
  for (auto& line : ReadLines(src + "/text/headsconfig.txt"))
    if (!line.empty()) heads += line + "\r\n";
  out.Write("headsconfig.txt", heads);

  // editor objects: name and line feed, width and height bytes, tiles as 32-bit little-endian numbers
  auto legend = LoadLegend(src);
  std::string objects;
  auto lines = ReadLines(src + "/tables/objects.txt");
  for (size_t i = 0; i < lines.size(); ++i) {
    auto w = Words(lines[i]);
    if (w.empty()) continue;
    if (w[0] != "object" || w.size() < 2) throw std::runtime_error("objects: bad line: " + lines[i]);
    std::string name = lines[i].substr(lines[i].find("object") + 7);
    std::vector<std::string> rows;
    for (++i; i < lines.size() && lines[i] != "end"; ++i) rows.push_back(lines[i]);
    if (rows.empty() || rows.size() > 255 || rows[0].size() > 255) throw std::runtime_error("objects: bad size of " + name);
    for (auto& r : rows)
      if (r.size() != rows[0].size()) throw std::runtime_error("objects: ragged rows in " + name);
    auto tiles_ = MapTiles(rows, legend, tiles, name);
    objects += name + "\n";
    objects += char(rows[0].size());
    objects += char(rows.size());
    for (int t : tiles_)
      for (int k = 0; k < 4; ++k) objects += char((uint32_t(t) >> (8 * k)) & 255);
  }
  out.Write("objects.dat", objects);

  // language files: written in the game's code page (Windows-1252) from UTF-8 sources; a character
  // the code page lacks stops the build instead of turning into "?"
  for (const char* language : {"english", "deutsch"}) {
    const std::string name = std::string("language") + language + ".txt";
    const QString text = QString::fromUtf8(ReadFile(src + "/text/" + name));
    const std::string bytes = ToGameText(text);
    if (FromGameText(bytes) != text) throw std::runtime_error(name + ": a character outside Windows-1252");
    out.Write(name, bytes);
  }
}

}  // namespace gen
