#include "UAdminHtml.h"

#include "UMessageText.h"
#include "UText.h"

namespace admin {

namespace {

constexpr std::string_view Elements[] = {"script", "object", "applet"};

bool OpensAt(std::string_view line, size_t at, std::string_view name) {
    return at + 1 + name.size() <= line.size() && SameText(line.substr(at + 1, name.size()), name);
}

// The first case-insensitive "</name>" at or after `from`.
size_t FindClosing(std::string_view line, std::string_view name, size_t from) {
    for (size_t at = line.find("</", from); at != std::string_view::npos; at = line.find("</", at + 1)) {
        if (at + 3 + name.size() <= line.size() && SameText(line.substr(at + 2, name.size()), name) &&
            line[at + 2 + name.size()] == '>')
            return at;
    }
    return std::string_view::npos;
}

// Whether any opening the filter removes is in the line.
bool HasOpening(std::string_view line, bool noImages) {
    for (size_t at = line.find('<'); at != std::string_view::npos; at = line.find('<', at + 1)) {
        for (std::string_view name : Elements)
            if (OpensAt(line, at, name)) return true;
        if (noImages && OpensAt(line, at, "img")) return true;
    }
    return false;
}

// One pass over the line, in linear time.
std::string FilterOnce(std::string_view line, bool noImages) {
    std::string out;
    out.reserve(line.size());
    size_t i = 0;
    while (i < line.size()) {
        const size_t at = line.find('<', i);
        if (at == std::string_view::npos) {
            out += line.substr(i);
            break;
        }
        out += line.substr(i, at - i);
        i = at + 1;
        bool removed = false;
        for (std::string_view name : Elements) {
            if (!OpensAt(line, at, name)) continue;
            const size_t end = FindClosing(line, name, at + 1 + name.size());
            i = end == std::string_view::npos ? line.size() : end + 3 + name.size();
            removed = true;
            break;
        }
        if (removed) continue;
        if (noImages && OpensAt(line, at, "img")) {
            i = at + 4;  // the attributes stay as text
            continue;
        }
        out += '<';
    }
    return out;
}

}  // namespace

std::string FilterMessageHtml(std::string_view input, bool noImages) {
    std::string line(input);
    // What stood before and after a removed element may join into a new opening; a few more passes
    // take those out, and a line built to outlast them loses its markup altogether.
    for (int pass = 0; pass < 8 && HasOpening(line, noImages); ++pass) line = FilterOnce(line, noImages);
    if (HasOpening(line, noImages)) {
        std::string escaped;
        for (char c : line) escaped += c == '<' ? std::string("&lt;") : std::string(1, c);
        line = std::move(escaped);
    }
    return line;
}

std::string MessagePage(const std::vector<std::string>& lines, bool noImages) {
    std::string page = "<font face=\"Dialog\">";
    for (const std::string& line : lines) page += FilterMessageHtml(AddLinks(line), noImages) + "<br>";
    page += "</font>";
    return page;
}

}  // namespace admin
