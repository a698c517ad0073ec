#include "UCommaList.h"

#include <algorithm>

std::vector<std::string> SplitCommaText(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = line.size();
    auto isSep = [](unsigned char c) { return c <= ' ' || c == ','; };
    while (i < n) {
        while (i < n && isSep(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= n) break;
        std::string item;
        if (line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += line[i++];
            }
            while (i < n && !isSep(static_cast<unsigned char>(line[i]))) item += line[i++];
        } else {
            while (i < n && !isSep(static_cast<unsigned char>(line[i]))) item += line[i++];
        }
        out.push_back(item);
    }
    return out;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        const std::string& item = items[i];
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
