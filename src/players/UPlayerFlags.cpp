#include "UPlayerFlags.h"

#include <algorithm>

#include "UText.h"

TFlagList PlayerFlags;

bool TFlagList::LineName(std::string_view line, std::string_view& name) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    name = line.substr(0, eq);
    return true;
}

void TFlagList::Tally(const std::string& line, int delta) {
    if (delta > 0) FBytes += line.size();
    else FBytes -= std::min(FBytes, line.size());
    auto bump = [delta](std::unordered_map<std::string, int>& map, std::string key) {
        auto it = map.find(key);
        if (it == map.end()) {
            if (delta > 0) map.emplace(std::move(key), delta);
        } else if ((it->second += delta) <= 0) {
            map.erase(it);
        }
    };
    bump(FLineCount, FoldCase(line));
    std::string_view name;
    if (LineName(line, name)) bump(FNameCount, FoldCase(name));
}

bool TFlagList::Has(std::string_view line) const { return FLineCount.count(FoldCase(line)) > 0; }

int TFlagList::IndexOf(std::string_view line) const {
    if (!Has(line)) return -1;
    for (size_t i = 0; i < FLines.size(); ++i)
        if (SameFolded(FLines[i], line)) return static_cast<int>(i);
    return -1;
}

int TFlagList::IndexOfName(std::string_view name) const {
    if (!FNameCount.count(FoldCase(name))) return -1;
    for (size_t i = 0; i < FLines.size(); ++i) {
        std::string_view n;
        if (LineName(FLines[i], n) && SameFolded(n, name)) return static_cast<int>(i);
    }
    return -1;
}

void TFlagList::Add(std::string line) {
    Tally(line, 1);
    FLines.push_back(std::move(line));
}

void TFlagList::Delete(int index) {
    if (index < 0 || index >= static_cast<int>(FLines.size())) return;
    Tally(FLines[size_t(index)], -1);
    FLines.erase(FLines.begin() + index);
}

void TFlagList::Replace(int index, std::string line) {
    if (index < 0 || index >= static_cast<int>(FLines.size())) return;
    Tally(FLines[size_t(index)], -1);
    Tally(line, 1);
    FLines[size_t(index)] = std::move(line);
}

void TFlagList::Clear() {
    FLines.clear();
    FLineCount.clear();
    FNameCount.clear();
    FBytes = 0;
}
