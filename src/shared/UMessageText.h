// Texts of private messages: the bare web addresses of a message line turned into links. (Their lines
// travel and are stored as a comma list, UCommaList.)
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The first place at or after `from` where `text` occurs outside every "<" ... ">" tag of the line;
// npos when it does not.
size_t FindOutsideTags(std::string_view text, std::string_view line, size_t from = 0);

// The line with each bare address ("http://" or "www.", outside tags, case-sensitive) turned into a
// link: <a href="http://address" target=_blank>address without "http://"</a>. An address ends before
// the first blank, comma, semicolon, "!", double quote, bracket, brace, parenthesis, "<" or ">".
std::string AddLinks(std::string_view line);
