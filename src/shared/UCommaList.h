// Comma lists: entries separated by commas or blanks; an entry in double quotes may hold both (a
// doubled quote inside stands for one). World grids, script text lists and message texts use them.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> SplitCommaText(const std::string& line);
// The comma list of the items: separated by ","; an item that is empty or holds a blank (or any byte
// up to 32), a comma or a double quote is written in double quotes with inner double quotes doubled,
// so that splitting the list gives the same items back.
std::string JoinCommaText(const std::vector<std::string>& items);
