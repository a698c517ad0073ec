// Helpers the editor controller's files share: the fixed image words and checks of typed texts.
#pragma once
#include <algorithm>
#include <string_view>

namespace shop {

// The fixed image words and the pictures they show in the editor.
inline constexpr const char* FixedWords[7] = {"BODY", "HEAD", "SHIELD", "SWORD", "HORSE", "SPRITES", "PICS"};
inline constexpr const char* FixedFiles[7] = {"body.png",   "head19.gif",  "shield1.gif", "sword1.gif",
                                              "ride.gif",   "sprites.png", "pics1.png"};

inline bool HasControlBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}
inline bool HasBlanks(std::string_view text) { return text.find(' ') != std::string_view::npos; }

}  // namespace shop
