// The level editor's predefined objects: named rectangles of tiles that the palette offers as floating
// pieces and scripts place with putobject. They live in "objects.dat" in the program folder.
//
// The file is a sequence of records without header or count: the name up to a line feed (a carriage
// return before it stays part of the name), one byte width, one byte height, then width x height tile
// numbers as 32-bit little-endian signed values, row by row. The list ends at the end of the file or at
// an empty name.
#pragma once
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// One predefined object.
struct TEditorObject {
    std::string Name;
    int Width = 0, Height = 0;  // tiles, 0 .. 255
    std::vector<int> Tiles;     // index column + Width x row
    bool operator==(const TEditorObject&) const = default;
};

// The objects of the bytes. A truncated last record keeps what was read (its missing tiles are 0); a
// record whose width or height is 0 stays in the list and holds no tiles.
std::vector<TEditorObject> ReadEditorObjects(std::string_view data);
// The bytes of the objects. Names must not be empty (an empty name would end the list when read back);
// widths and heights are stored as bytes.
std::string WriteEditorObjects(const std::vector<TEditorObject>& objects);

// The objects of the program's "objects.dat", loaded when a game or the editor starts; the editor and
// the scripts share them.
std::vector<TEditorObject>& EditorObjects();
inline constexpr const char* EditorObjectsFile = "objects.dat";
// Reads the program folder's "objects.dat" into EditorObjects(). A missing file is fatal: the "File not
// found" box, and the program ends (false).
bool LoadEditorObjects();
// Writes EditorObjects() to the program folder's "objects.dat" (replacing it whole); the system's reason
// on failure, when the old file stays as it was.
std::error_code SaveEditorObjects();
