// Markup of private messages from other players, made safe before it is shown: message-code sections
// expanded, bare addresses made links, and every tag reduced to an allow-list. What comes out holds no
// event handler, style attribute, script or link other than http and https, so nothing another player
// sends can run, fetch or open anything by being shown.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The tags a message may use, in the order of their check; the first ("IMG") only when images are allowed.
extern const std::vector<std::string_view> AllowedHtmlTags;

// Each "<orlummsg>" ... "</orlummsg>" section (tags in any case) replaced by `expand` of the text between
// the tags; a section without its closing tag is dropped with the rest of the line.
std::string ExpandMessageSections(std::string_view line, std::string (*expand)(std::string_view inner));

// The line with its tags reduced: text is copied up to each "<"; a "<" without a later ">" drops the rest
// of the line; a tag whose name (or "/" and the name) is allowed is rebuilt from its name and its allowed
// attributes (A: href with an http or https address; FONT: color, size, face; IMG: src, alt); any other
// tag drops itself and the rest of the line. An image is shown as a link to its http or https address
// with its alt text, never loaded.
std::string FilterHtmlTags(std::string_view line, bool allowImages);

// What a message view lays out of a message's markup: elements nested deeper than MaxMarkupDepth and
// tags past the first MaxMarkupTags are left out, their text kept, so that any message (a server's
// message of the day, a private message) is shown within a frame or two.
inline constexpr int MaxMarkupDepth = 32;
inline constexpr int MaxMarkupTags = 2000;
// The markup within those bounds. A tag is "<" up to the next ">"; a "<" before any ">" is text and is
// written "&lt;". An end tag closes the nearest open element of its name (one that is not open goes),
// and P, LI, DT, DD, TR, TD, TH and OPTION close an element of their own name just before them.
std::string BoundMarkup(std::string_view html);

// The page of a read message: the lines, each with its links added and its tags filtered, ended by
// "<br>", inside a FONT of the given face; within the bounds above.
std::string MessageHtml(const std::vector<std::string>& lines, std::string_view fontFace, bool allowImages);
