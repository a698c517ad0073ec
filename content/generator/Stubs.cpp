/*
 * Writers with empty bodies: calls to them link but produce no output.
 */
#include "Content.h"

namespace gen {
void WriteAnimations(Output&, const std::string&) {}
void WriteSounds(Output&) {}
void WriteLevels(Output&, const std::string&, const TileTable&) {}
}  // namespace gen
