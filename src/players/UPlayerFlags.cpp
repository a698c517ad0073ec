/*
 * Keeps an ordered list of text lines together with two counting indexes, one of whole lines and
 * one of the names before "=". Add, Delete and Replace change the list and then call Tally, which
 * moves the byte total and passes the line to Count for each index. The index keys are views into
 * the stored lines, so a line leaving the list has to stay alive until Tally has taken it out.
 * Lookups ask an index first and walk the list only when the text is known to be there.
 */
#include "UPlayerFlags.h"

#include <algorithm>

#include "UText.h"

TFlagList PlayerFlags;

size_t TFlagList::TFoldHash::operator()(std::string_view text) const {
    // FNV-1a over the folded bytes.
    size_t h = size_t(14695981039346656037ull);
    // Bytes are folded before hashing because texts that TFoldEqual calls equal must also hash
    // equal.
    for (char c : text) {
        h ^= static_cast<unsigned char>(FoldChar(c));
        h *= size_t(1099511628211ull);
    }
    return h;
}

bool TFlagList::TFoldEqual::operator()(std::string_view a, std::string_view b) const { return SameFolded(a, b); }

bool TFlagList::LineName(std::string_view line, std::string_view& name) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    name = line.substr(0, eq);
    return true;
}

void TFlagList::Count(TFoldCount& map, std::string_view key, const std::string& owner, int delta, bool names) {
    auto it = map.find(key);
    if (delta > 0) {
        if (it == map.end()) map.emplace(key, delta);
        else it->second += delta;
        return;
    }
    if (it == map.end()) return;
    if ((it->second += delta) <= 0) {
        map.erase(it);
        return;
    }
    // The key viewed the line that goes: it views another line of the same folded text from now on.
    const char* data = it->first.data();
    // Only a key viewing the departing line needs moving. The + 1 keeps an empty line inside the
    // range, where its data pointer equals the start.
    if (data < owner.data() || data >= owner.data() + owner.size() + 1) return;
    const int count = it->second;
    // The old entry goes first, since emplace would keep it and its key if an equal one were still
    // there.
    map.erase(it);
    for (const auto& line : FLines) {
        if (line.get() == &owner) continue;
        std::string_view other = *line;
        if (names && !LineName(*line, other)) continue;
        if (SameFolded(other, key)) {
            map.emplace(other, count);
            return;
        }
    }
}

void TFlagList::Tally(const std::string& line, int delta) {
    if (delta > 0) FBytes += Cost(line.size());
    else FBytes -= std::min(FBytes, Cost(line.size()));
    Count(FLineCount, line, line, delta, false);
    std::string_view name;
    if (LineName(line, name)) Count(FNameCount, name, line, delta, true);
}

bool TFlagList::Has(std::string_view line) const { return FLineCount.count(line) > 0; }

int TFlagList::IndexOf(std::string_view line) const {
    // A miss is answered by the index alone; only a hit pays for the walk that finds the position.
    if (!Has(line)) return -1;
    for (size_t i = 0; i < FLines.size(); ++i)
        if (SameFolded(*FLines[i], line)) return static_cast<int>(i);
    return -1;
}

int TFlagList::IndexOfName(std::string_view name) const {
    if (!FNameCount.count(name)) return -1;
    for (size_t i = 0; i < FLines.size(); ++i) {
        std::string_view n;
        if (LineName(*FLines[i], n) && SameFolded(n, name)) return static_cast<int>(i);
    }
    return -1;
}

bool TFlagList::HasRoom(size_t length, size_t replaced, bool replacing) const {
    const size_t base = replacing ? FBytes - std::min(FBytes, Cost(replaced)) : FBytes;
    // The first test keeps the subtraction from wrapping below zero. A 10 byte line costs 74, so
    // the others may cost at most 8388534.
    return Cost(length) <= MaxFlagBytes && base <= MaxFlagBytes - Cost(length);
}

bool TFlagList::Add(std::string line) {
    if (!HasRoom(line.size())) return false;
    FLines.push_back(std::make_unique<const std::string>(std::move(line)));
    Tally(*FLines.back(), 1);
    return true;
}

void TFlagList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    // The text is held here until Tally is done, as Count still compares and views it.
    std::unique_ptr<const std::string> gone = std::move(FLines[size_t(index)]);
    FLines.erase(FLines.begin() + index);
    Tally(*gone, -1);
}

bool TFlagList::Replace(int index, std::string line) {
    if (index < 0 || index >= Count()) return false;
    auto& slot = FLines[size_t(index)];
    if (!HasRoom(line.size(), slot->size(), true)) return false;
    std::unique_ptr<const std::string> old = std::move(slot);
    slot = std::make_unique<const std::string>(std::move(line));
    // Replacing "A=1" by "a=1" takes the count from 1 to 2 and back to 1, and the second call
    // moves the key onto the new line.
    Tally(*slot, 1);
    Tally(*old, -1);
    return true;
}

void TFlagList::Clear() {
    // The indexes are emptied before the lines, so no key outlives the text it views.
    FLineCount.clear();
    FNameCount.clear();
    FLines.clear();
    FBytes = 0;
}

std::vector<std::string> TFlagList::Lines() const {
    std::vector<std::string> out;
    out.reserve(FLines.size());
    for (const auto& line : FLines) out.push_back(*line);
    return out;
}

// The reference to a stored line holds only until that line is deleted, replaced or cleared.
const std::string& TFlagList::Line(int index) const {
    static const std::string none;
    return index >= 0 && index < Count() ? *FLines[size_t(index)] : none;
}
