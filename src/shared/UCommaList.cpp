/*
 * Converts between a line of text and a list of strings. JoinCommaText quotes just those items
 * that SplitCommaText would otherwise cut apart or lose, so the two must agree on what counts as a
 * blank.
 */
#include "UCommaList.h"

#include <algorithm>

std::vector<std::string> SplitCommaText(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    };
    skipBlanks();
    while (i < s.size()) {
        std::string item;
        if (s[i] == '"') {
            ++i;
            // Inside quotes only a lone quote ends the item: "a""b" gives a"b. Without a closing
            // quote the item runs to the end of the text.
            while (i < s.size()) {
                if (s[i] == '"') {
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += s[i++];
            }
        } else {
            while (i < s.size() && s[i] != ',' && static_cast<unsigned char>(s[i]) > ' ') item += s[i++];
        }
        out.push_back(std::move(item));
        skipBlanks();
        // One comma ends an item; what stands between two commas, even nothing, is an item too.
        if (i < s.size() && s[i] == ',') {
            ++i;
            skipBlanks();
            // The loop would end here without seeing the empty item after a last comma: "a," must
            // give two items.
            if (i >= s.size()) out.emplace_back();
        }
    }
    return out;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        const std::string& item = items[i];
        // An empty item needs its quotes: a list of one empty item would otherwise join to an
        // empty line, which splits into no items.
        const bool quote = item.empty() || std::any_of(item.begin(), item.end(), [](char c) {
                               return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
                           });
        if (!quote) {
            out += item;
            continue;
        }
        out += '"';
        for (char c : item) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}
