/*
 * Turns message lines into a bounded HTML page. MessageHtml sends each line through AddLinks and
 * then FilterHtmlTags, which looks tag names up in AllowedHtmlTags and has RebuildTag write them
 * anew from parsed attributes. BoundMarkup then runs once over the joined page, because elements
 * can stay open across lines. ExpandMessageSections stands apart from this path and leaves the
 * decoding of a section to its callback.
 */
#include "UMessageMarkup.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "UMessageText.h"
#include "UText.h"

// Names are upper-cased before the lookup, so entries must be upper case. "IMG" must stay first:
// FilterHtmlTags starts at the second entry when images are not allowed.
const std::vector<std::string_view> AllowedHtmlTags = {
    "IMG", "A", "B", "BODY", "BIG", "BLOCKQUOTE", "BR", "CAPTION", "CENTER", "CODE", "DIV", "FONT",
    "FORM", "H1", "H2", "H3", "H4", "H5", "H6", "HR", "HTML", "I", "INPUT", "LI", "MARQUEE", "OL",
    "OPTION", "P", "PRE", "SELECT", "SMALL", "SPAN", "STRIKE", "STYLE", "SUB", "SUP", "TABLE", "TBODY",
    "TD", "TEXTAREA", "TFOOT", "TH", "THEAD", "TR", "TT", "U", "UL"};

namespace {

size_t FindNoCase(std::string_view text, std::string_view what, size_t from) {
    // Comparing in place, without a lower-case copy, gives positions that are valid in the
    // original text.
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
    // The text: color=red size="3" gives color with red and size with 3. A name without "=" is
    // kept with an empty value, and character entities are not decoded.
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
                // A quote that is not closed lets the value run to the end of the text.
                if (i < text.size()) ++i;
            } else {
                start = i;
                while (i < text.size() && !blank(text[i])) ++i;
                a.Value = std::string(text.substr(start, i - start));
            }
        }
        // Reached by a value without a name, which is dropped, and by trailing blanks, where
        // nothing is left to read. The extra step in the second case ends the loop.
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
        // Without the cast, bytes from 128 up would be negative where char is signed and would be
        // dropped as control characters.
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
    // RebuildTag writes the address between double quotes unescaped, so a quote or angle bracket
    // in it would break the tag. The prefix test above ignores case; this one reads the original
    // bytes.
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
    // The first attribute of a name wins when it is repeated. The pointer refers into attributes,
    // which lives until the function returns.
    auto valueOf = [&](std::string_view attr) -> const std::string* {
        for (const TAttribute& a : attributes)
            if (a.Name == attr) return &a.Value;
        return nullptr;
    };
    if (name == "IMG") {
        const std::string* src = valueOf("src");
        // An image without a usable address yields an empty string; the text after it on the line
        // is still kept.
        if (!src || !IsWebAddress(*src)) return {};
        const std::string* alt = valueOf("alt");
        // With alt "cat" the link text is [cat]; a missing or blank alt shows the address itself.
        const std::string shown = alt && !Trim(*alt).empty() ? CleanValue(*alt) : *src;
        return "<A href=\"" + *src + "\">[" + EscapedText(shown) + "]</A>";
    }
    std::string tag = "<" + name;
    if (name == "A") {
        // With a refused address the A stays as a bare tag, so its end tag still has a partner.
        // The target that AddLinks writes is not copied.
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
        // Copied before the end tag is looked for, so the text ahead of an unclosed section
        // survives.
        out += line.substr(pos, open - pos);
        // The first end tag after the start closes the section; a second start tag inside it goes
        // to the callback as text.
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
        // Quotes are not considered here: a ">" inside a quoted value already ends the tag.
        const size_t close = line.find('>', open + 1);
        if (close == std::string_view::npos) break;
        const std::string tag = Trim(line.substr(open + 1, close - open - 1));
        const size_t blank = tag.find(' ');
        // substr with npos takes the whole tag, which is the case of a name without attributes.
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

namespace {

// Elements without content: they take a tag from the count but open nothing.
bool IsVoidElement(std::string_view name) {
    static constexpr std::string_view Void[] = {"AREA", "BASE", "BR", "COL", "EMBED", "HR", "IMG", "INPUT",
                                                "LINK", "META", "PARAM", "SOURCE", "TRACK", "WBR"};
    return std::find(std::begin(Void), std::end(Void), name) != std::end(Void);
}

// Elements whose end tag is often left out: the next one of the same name closes them.
bool ClosesItsLike(std::string_view name) {
    static constexpr std::string_view Items[] = {"DD", "DT", "LI", "OPTION", "P", "TD", "TH", "TR"};
    return std::find(std::begin(Items), std::end(Items), name) != std::end(Items);
}

}  // namespace

std::string BoundMarkup(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::vector<std::string> open;  // the names of the open elements kept, innermost last
    int tags = 0;
    size_t pos = 0;
    while (pos < html.size()) {
        const size_t start = html.find('<', pos);
        if (start == std::string_view::npos) {
            out += html.substr(pos);
            break;
        }
        out += html.substr(pos, start - pos);
        // Stopping at either bracket keeps a stray "<" from swallowing the tag after it: in "1 < 2
        // <b>" the first one becomes text and the second opens a tag.
        const size_t end = html.find_first_of("<>", start + 1);
        if (end == std::string_view::npos || html[end] == '<') {
            // Opens no tag: text. With no ">" left, neither does any "<" after it.
            out += "&lt;";
            pos = start + 1;
            if (end == std::string_view::npos) {
                // Copying the remainder at once saves a search to the end of the text for each
                // further "<", which would take quadratic time on a long run of them.
                for (char c : html.substr(pos)) out += c == '<' ? std::string("&lt;") : std::string(1, c);
                break;
            }
            continue;
        }
        pos = end + 1;
        const std::string_view tag = html.substr(start + 1, end - start - 1);
        const bool closing = !tag.empty() && tag[0] == '/';
        const std::string_view rest = tag.substr(closing ? 1 : 0);
        const size_t nameEnd = std::min(rest.find_first_of(" \t\r\n/"), rest.size());
        const std::string name = UpperCase(rest.substr(0, nameEnd));
        // pos already stands behind the tag, so it is skipped and the text after it still copied.
        // End tags past the limit go too.
        if (tags >= MaxMarkupTags) continue;
        if (closing) {
            // Only an element that is open; the elements inside it close with it.
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match == open.rend()) continue;
            open.erase(std::next(match).base(), open.end());
        } else if (!name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) && !IsVoidElement(name) &&
                   !tag.ends_with("/")) {
            // Has to come before the depth test: otherwise a flat list of 40 LI without end tags
            // would count as 40 levels. Only the innermost element is looked at.
            if (ClosesItsLike(name) && !open.empty() && open.back() == name) open.pop_back();
            if (open.size() >= static_cast<size_t>(MaxMarkupDepth)) continue;
            open.push_back(name);
        }
        // Void elements, tags ending in "/" and names not starting with a letter get here without
        // entering open, yet count as tags.
        ++tags;
        out += html.substr(start, end - start + 1);
    }
    return out;
}

std::string MessageHtml(const std::vector<std::string>& lines, std::string_view fontFace, bool allowImages) {
    std::string html = "<font face=\"" + CleanValue(fontFace) + "\">";
    // Links are added first so that they pass the filter as well. The break is added after it, so
    // a line whose remainder was dropped still ends, and each break counts towards MaxMarkupTags.
    for (const std::string& line : lines) html += FilterHtmlTags(AddLinks(line), allowImages) + "<br>";
    return BoundMarkup(html + "</font>");
}
