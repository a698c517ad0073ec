#include "UMessageMarkup.h"

#include <algorithm>

#include "UMessageText.h"
#include "UText.h"

const std::vector<std::string_view> AllowedHtmlTags = {
    "IMG", "A", "B", "BODY", "BIG", "BLOCKQUOTE", "BR", "CAPTION", "CENTER", "CODE", "DIV", "FONT",
    "FORM", "H1", "H2", "H3", "H4", "H5", "H6", "HR", "HTML", "I", "INPUT", "LI", "MARQUEE", "OL",
    "OPTION", "P", "PRE", "SELECT", "SMALL", "SPAN", "STRIKE", "STYLE", "SUB", "SUP", "TABLE", "TBODY",
    "TD", "TEXTAREA", "TFOOT", "TH", "THEAD", "TR", "TT", "U", "UL"};

namespace {

size_t FindNoCase(std::string_view text, std::string_view what, size_t from) {
    if (what.size() > text.size()) return std::string_view::npos;
    for (size_t i = from; i + what.size() <= text.size(); ++i)
        if (SameText(text.substr(i, what.size()), what)) return i;
    return std::string_view::npos;
}

struct TAttribute {
    std::string Name;  // lower case
    std::string Value;
};

// name=value pairs of a tag's text after its name; values in double or single quotes or bare.
std::vector<TAttribute> ParseAttributes(std::string_view text) {
    std::vector<TAttribute> out;
    size_t i = 0;
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (i < text.size()) {
        while (i < text.size() && blank(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !blank(text[i]) && text[i] != '=') ++i;
        TAttribute a{LowerCase(text.substr(start, i - start)), {}};
        while (i < text.size() && blank(text[i])) ++i;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && blank(text[i])) ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                start = i;
                while (i < text.size() && text[i] != quote) ++i;
                a.Value = std::string(text.substr(start, i - start));
                if (i < text.size()) ++i;
            } else {
                start = i;
                while (i < text.size() && !blank(text[i])) ++i;
                a.Value = std::string(text.substr(start, i - start));
            }
        }
        if (a.Name.empty()) {
            if (i == start) ++i;
            continue;
        }
        out.push_back(std::move(a));
    }
    return out;
}

// An attribute value as it may be written back inside double quotes.
std::string CleanValue(std::string_view value) {
    std::string out;
    for (char c : value) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || c == '"' || c == '<' || c == '>') continue;
        out += c;
    }
    return out;
}

// An address that only opens a web page: http or https, with nothing that could hide another scheme.
bool IsWebAddress(std::string_view value) {
    const std::string v = LowerCase(value);
    if (!v.starts_with("http://") && !v.starts_with("https://")) return false;
    return std::none_of(value.begin(), value.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u <= 32 || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`';
    });
}

std::string EscapedText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// The tag rebuilt from its upper-case name and its allowed attributes.
std::string RebuildTag(const std::string& name, bool closing, std::string_view rest) {
    if (closing) return "</" + name + ">";
    const std::vector<TAttribute> attributes = ParseAttributes(rest);
    auto valueOf = [&](std::string_view attr) -> const std::string* {
        for (const TAttribute& a : attributes)
            if (a.Name == attr) return &a.Value;
        return nullptr;
    };
    if (name == "IMG") {
        const std::string* src = valueOf("src");
        if (!src || !IsWebAddress(*src)) return {};
        const std::string* alt = valueOf("alt");
        const std::string shown = alt && !Trim(*alt).empty() ? CleanValue(*alt) : *src;
        return "<A href=\"" + *src + "\">[" + EscapedText(shown) + "]</A>";
    }
    std::string tag = "<" + name;
    if (name == "A") {
        if (const std::string* href = valueOf("href"); href && IsWebAddress(*href)) tag += " href=\"" + *href + "\"";
    } else if (name == "FONT") {
        for (const char* attr : {"color", "size", "face"})
            if (const std::string* v = valueOf(attr)) tag += std::string(" ") + attr + "=\"" + CleanValue(*v) + "\"";
    }
    return tag + ">";
}

}  // namespace

std::string ExpandMessageSections(std::string_view line, std::string (*expand)(std::string_view inner)) {
    static constexpr std::string_view Open = "<orlummsg>", Close = "</orlummsg>";
    std::string out;
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t open = FindNoCase(line, Open, pos);
        if (open == std::string_view::npos) break;
        out += line.substr(pos, open - pos);
        const size_t close = FindNoCase(line, Close, open + Open.size());
        if (close == std::string_view::npos) return out;
        out += expand(line.substr(open + Open.size(), close - open - Open.size()));
        pos = close + Close.size();
    }
    if (pos < line.size()) out += line.substr(pos);
    return out;
}

std::string FilterHtmlTags(std::string_view line, bool allowImages) {
    std::string out;
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t open = line.find('<', pos);
        if (open == std::string_view::npos) {
            out += line.substr(pos);
            break;
        }
        out += line.substr(pos, open - pos);
        const size_t close = line.find('>', open + 1);
        if (close == std::string_view::npos) break;
        const std::string tag = Trim(line.substr(open + 1, close - open - 1));
        const size_t blank = tag.find(' ');
        std::string name = UpperCase(tag.substr(0, blank));
        const bool closing = name.starts_with("/");
        if (closing) name.erase(0, 1);
        const auto first = AllowedHtmlTags.begin() + (allowImages ? 0 : 1);
        if (std::find(first, AllowedHtmlTags.end(), name) == AllowedHtmlTags.end()) break;
        out += RebuildTag(name, closing, blank == std::string::npos ? std::string_view() : std::string_view(tag).substr(blank));
        pos = close + 1;
    }
    return out;
}

std::string MessageHtml(const std::vector<std::string>& lines, std::string_view fontFace, bool allowImages) {
    std::string html = "<font face=\"" + CleanValue(fontFace) + "\">";
    for (const std::string& line : lines) html += FilterHtmlTags(AddLinks(line), allowImages) + "<br>";
    return html + "</font>";
}
