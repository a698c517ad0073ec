/*
 * Rewrites bare web addresses in a line as links: AddLinks moves from one address to the next and
 * asks FindOutsideTags for each start, so text inside existing tags is left alone.
 */
#include "UMessageText.h"

#include <algorithm>

size_t FindOutsideTags(std::string_view text, std::string_view line, size_t from) {
    if (text.empty()) return std::string_view::npos;
    bool inTag = false;
    // Starts at 0 even for a later from, because whether from lies inside a tag depends on the
    // brackets before it.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '<') inTag = true;
        if (!inTag && i >= from && line.substr(i, text.size()) == text) return i;
        if (line[i] == '>') inTag = false;
    }
    return std::string_view::npos;
}

std::string AddLinks(std::string_view line) {
    static constexpr std::string_view Prefixes[] = {"http://", "www."};
    static constexpr std::string_view Ends = ",;!\"(){[]}<> ";
    std::string out;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t start = std::string_view::npos;
        // npos is the largest size_t, so min picks the nearest prefix that was found.
        for (std::string_view prefix : Prefixes) start = std::min(start, FindOutsideTags(prefix, line, pos));
        if (start == std::string_view::npos) break;
        out += line.substr(pos, start - pos);
        size_t end = line.find_first_of(Ends, start);
        if (end == std::string_view::npos) end = line.size();
        std::string address(line.substr(start, end - start));
        if (!address.starts_with("http://")) address.insert(0, "http://");
        out += "<a href=\"" + address + "\" target=_blank>" + address.substr(7) + "</a>";
        pos = end;
    }
    out += line.substr(std::min(pos, line.size()));
    return out;
}
