// Comma lists: entries separated by commas or blanks; an entry in double quotes may hold both (a
// doubled quote inside stands for one). World grids, head lists, script text lists and message texts
// use them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Blanks (any byte up to 32) separate entries, and so does one comma: nothing between two commas, or
// after a last comma, is an empty entry, so that a grid's cells keep their places.
std::vector<std::string> SplitCommaText(std::string_view line);
// The comma list of the items: separated by ","; an item that is empty or holds a blank (or any byte
// up to 32), a comma or a double quote is written in double quotes with inner double quotes doubled,
// so that splitting the list gives the same items back.
std::string JoinCommaText(const std::vector<std::string>& items);
