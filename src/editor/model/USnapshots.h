// Turning the game into files: NPC scripts that give an NPC a player's look, the snapshot of a running
// level as an editable level, the recorder's replay script, and the world map assembled from the grid's
// levels. Texts that come from other players or the server are cleaned before they enter a script.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ULevelFiles.h"
#include "USurface.h"

// A text safe inside a script statement: line separators, line breaks, ";", braces and comment starts
// are removed (also those that a removal would form).
std::string CleanScriptText(std::string_view text);
// An image name reduced to a bare file name of letters, digits, ".", "_" and "-".
std::string CleanImageName(std::string_view name);

// What PlayerToScript reads of a player (the local one, another one, or an NPC shown as a character).
struct TPlayerLook {
    bool Present = false, Hidden = false;
    std::string HeadImage;
    std::array<int, 6> Colors{};
    std::string Nickname, ChatText;
    std::string SwordImage;
    bool SwordHidden = false;
    int SwordPower = 0;
    std::string ShieldImage;
    int ShieldPower = 0;
    std::string HorseImage;  // empty: not riding
    int Direction = 2, AP = 0;
    double Hearts = 0, X = 0, Y = 0;
};
// An NPC script in stored form that gives an NPC the look and state of the player; empty without a
// player or for a hidden one.
std::string PlayerToScript(const TPlayerLook& player);

// A picture that a weapon script shows: its position, image and part (x, y, width, height).
struct TShownImage {
    double X = 0, Y = 0;
    std::string Image;
    int PartX = 0, PartY = 0, PartWidth = 0, PartHeight = 0;
};
TNPCRecord ShownImageToNPC(const TShownImage& image);
// A flying shot: its kind (0..3: arrow, fireball, fireblast, nuke), whose picture part lies as far right
// as the game draws it (ShotPictureShift), and its entry in the sprite table.
TNPCRecord ArrowToNPC(double x, double y, int kind, uint32_t spriteEntry);
TNPCRecord BombToNPC(double x, double y, int power);
// An NPC of the running level as an NPC of the snapshot: a character gets its PlayerToScript, an image
// NPC the script that keeps its part and layer.
struct TSnapshotNPC {
    double X = 0, Y = 0;
    std::string Image;
    bool Character = false;
    TPlayerLook Look;
    int PartX = 0, PartY = 0, PartWidth = 0, PartHeight = 0;
    int Layer = 1;
    bool DontBlock = false;
};
TNPCRecord SnapshotNPC(const TSnapshotNPC& npc);

class TAdventureLevel;
// The snapshot's contents: the running level's board, links, chests and signs copied; its arrows, bombs
// and visible NPCs (with an image or shown as a character) made NPCs; then `people` (the local player,
// the images its weapons show, the other players), already made NPCs. Baddies are not written.
TLevelFileContents SnapshotContents(const TAdventureLevel& level, const std::vector<TNPCRecord>& people);
// The look of a player or of an NPC shown as a character.
class TServerPlayer;
TPlayerLook LookOf(const TServerPlayer& player);

// The people of a snapshot as NPCs: the local player, every image its weapons' NPCs show, and the
// other players of its level.
class TPlayer;
std::vector<TNPCRecord> SnapshotPeople(const TPlayer& player, const std::vector<TServerPlayer*>& others);

// The whole running level as one 1024 x 1024 picture: its tiles copied from the tileset, then what the
// player's renderer draws for such a picture (the level's objects and NPCs; no players). False without
// a level or tileset.
bool RenderWholeLevel(TPlayer& player, const TSurface& tileset, TSurface& picture);

// A world map's level picture (1024 x 1024, tiles drawn): each visible NPC of the list draws itself
// into it as into the picture above, through the player's renderer.
void DrawNPCsIntoLevelPicture(TPlayer& player, const std::vector<std::unique_ptr<TLevelNPC>>& npcs,
                              TSurface& picture);

// The level file of a snapshot: the running level's contents and the NPCs made above, written in one
// piece. The report lists what the format could not hold as it stood.
std::string SnapshotFile(const TLevelFileContents& level, TLevelWriteReport& report);
// The name the save dialog proposes for a snapshot of the level.
std::string SnapshotFileName(std::string_view levelName);
// The name with the extension (".orlum", ".png") appended when it has none.
std::string WithExtension(const std::string& name, std::string_view extension);

// The replay script of a recording: three entries per sample (x, y, sprite * 4 + direction). Empty
// when fewer than one sample pair was recorded (two entries or fewer).
std::string RecordedPositionsText(std::string_view startScript, const std::vector<double>& entries);

// The world map: a cell of CellSize pixels for every grid entry, black where no level could be drawn.
inline constexpr int MapCellSize = 56;
inline constexpr int MaxMapSide = 16384;
// False (nothing made) when the picture would exceed MaxMapSide on a side or the grid is empty.
bool WorldMapFits(int columns, int rows);
// Draws every named level with `render` (true when it drew the 1024 x 1024 level picture) and shrinks
// each into its cell. `between` runs after each level so the window can repaint.
bool AssembleWorldMap(int columns, int rows, const std::vector<std::string>& names,
                      const std::function<bool(const std::string& name, TSurface& levelImage)>& render,
                      TSurface& map, const std::function<void()>& between = {});
// Reads a grid level's bytes into the scratch level as the editor's open does: an unknown magic (or
// too large a file) reads nothing and gives false.
class TEditorLevel;
bool LoadMapLevel(std::string_view data, TEditorLevel& level);
// Writes the picture as a PNG file (written whole, then put in place); "" when written, else the reason.
std::string SavePicture(const TSurface& picture, const std::string& fileName);
// Shrinks the source into the rectangle of the target, colour on colour (nearest pixel).
void StretchInto(const TSurface& source, TSurface& target, int x, int y, int width, int height);
