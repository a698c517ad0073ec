#pragma once
#include <string>
#include <vector>

class QImage;

#include "Output.h"
#include "Tables.h"

namespace gen {

// A painted picture as the bytes of a PNG file.
std::string PngBytes(const QImage& img);
// The tileset, built from the tile table; also used to paint the world maps.
Canvas BuildTileset(const TileTable& tiles);
void WritePictures(Output& out, const TileTable& tiles, const std::vector<SpriteDef>& sprites);
// The pictures built into the client (JPEG), into their own folder.
void WriteBuiltInPictures(Output& out, const Canvas& tileset);
// The painted buttons' pictures (start screen, Help window, server list), normal and pressed side by side.
void WriteButtonGlyphs(Output& out);
// The level editor's tool-bar pictures, "EDITOR_" + each button's picture name.
void WriteEditorIcons(Output& out);
// The training world's NPC pictures: the notice board and the campfire's four frames.
void WriteNPCPictures(Output& out);
// Varnok's icons (PNG), into the folder "varnok/".
void WriteAdminIcons(Output& out);

}  // namespace gen
