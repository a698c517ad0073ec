// Texts of private messages: the comma list their lines travel and are stored as, and the bare web
// addresses of a message line turned into links.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The comma list of the items: separated by ","; an item that is empty or holds a blank (or any byte
// up to 32), a comma or a double quote is written in double quotes with inner double quotes doubled,
// so that splitting the list gives the same items back.
std::string JoinCommaText(const std::vector<std::string>& items);

// The first place at or after `from` where `text` occurs outside every "<" ... ">" tag of the line;
// npos when it does not.
size_t FindOutsideTags(std::string_view text, std::string_view line, size_t from = 0);

// The line with each bare address ("http://" or "www.", outside tags, case-sensitive) turned into a
// link: <a href="http://address" target=_blank>address without "http://"</a>. An address ends before
// the first blank, comma, semicolon, "!", double quote, bracket, brace, parenthesis, "<" or ">".
std::string AddLinks(std::string_view line);
