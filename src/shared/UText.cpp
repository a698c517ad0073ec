/*
 * Converts between single-byte game texts, QString and numbers, and compares texts by two
 * different case rules. LowerCase, UpperCase and SameText touch ASCII letters only, while FoldCase
 * and SameFolded go through FoldChar and cover the accented capitals too. The number readers share
 * TrimView and leave the caller's variable alone on failure; the Def forms use their result to
 * choose the fallback.
 */
#include "UText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {
// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their own value.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Taken as unsigned: as a signed char, a byte from 0x80 up would be negative and count as blank.
bool IsBlank(unsigned char c) { return c <= 32; }

// The result points into the caller's bytes, which TrimInPlace uses to find its offset; a text of
// blanks only gives an empty view.
std::string_view TrimView(std::string_view t) {
    size_t b = 0, e = t.size();
    while (b < e && IsBlank(static_cast<unsigned char>(t[b]))) ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(t[e - 1]))) --e;
    return t.substr(b, e - b);
}
}  // namespace

char16_t GameCharToUnicode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return kHighTable[c - 0x80];
    return c;
}

QString FromGameText(std::string_view text) {
    QString out;
    out.resize(static_cast<qsizetype>(text.size()));
    QChar* d = out.data();
    for (size_t i = 0; i < text.size(); ++i) d[i] = QChar(GameCharToUnicode(static_cast<unsigned char>(text[i])));
    return out;
}

std::string ToGameText(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // These ranges have the same number in both encodings. The rest must be found in the
        // table: the euro sign 0x20AC is entry 0 and becomes 0x80.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kHighTable[k] == u) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        // A surrogate pair is one character the code page lacks: one "?" for both halves.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        out.push_back(mapped);
    }
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string UpperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

char FoldChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Small letters lie 0x20 above their capitals here: 0xC4 becomes 0xE4. The capitals in the
    // switch lie at other distances, such as 0x10 from 0x8A to 0x9A.
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<char>(u + 0x20);
    switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

std::string FoldCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = FoldChar(c);
    return s;
}

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    return true;
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of failing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

void TrimInPlace(std::string& text) {
    const std::string_view kept = TrimView(text);
    // Offset and length are taken before the first erase, since erasing ends the view's validity;
    // the tail goes first so that start still fits.
    const size_t start = size_t(kept.data() - text.data()), length = kept.size();
    text.erase(start + length);
    text.erase(0, start);
}

std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
        const size_t start = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) > 32) ++i;
        // Blanks at the end of the text leave an empty run, which is no word.
        if (i > start) out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

std::string IntToText(long long value) {
    // The longest result, that of the lowest long long, takes 20 characters.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

bool TextToInt64(std::string_view text, long long& value) {
    std::string_view t = TrimView(text);
    // from_chars takes a minus sign but no plus, so the plus is dropped here.
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    long long v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // Stopping early is a failure too: "12a" reads 12 but leaves the "a".
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    value = v;
    return true;
}

bool TextToInt(std::string_view text, int& value) {
    long long v = 0;
    if (!TextToInt64(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

int TextToIntDef(std::string_view text, int fallback) {
    int v = 0;
    return TextToInt(text, v) ? v : fallback;
}

bool TextToReal(std::string_view text, double& value) {
    std::string_view t = TrimView(text);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // from_chars also reads "inf" and "nan"; the finite test turns them away.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double TextToRealDef(std::string_view text, double fallback) {
    double v = 0;
    return TextToReal(text, v) ? v : fallback;
}

std::string RealToFullText(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
