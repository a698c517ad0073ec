// How Varnok shows a received message as HTML: bare addresses become links, and its filter takes out
// script, object and applet elements with their content (and, with "no images in messages", every
// image opening). The page goes into a view that loads nothing, so what stays is only shown.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace admin {

std::string FilterMessageHtml(std::string_view line, bool noImages);
// The page of the message lines: each with links added, filtered and followed by "<br>", inside one
// font element.
std::string MessagePage(const std::vector<std::string>& lines, bool noImages);

}  // namespace admin
