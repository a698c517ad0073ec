// Comma lists: entries separated by commas or blanks; an entry in double quotes may hold both (a
// doubled quote inside stands for one). World grids, script text lists and message texts use them.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> SplitCommaText(const std::string& line);
