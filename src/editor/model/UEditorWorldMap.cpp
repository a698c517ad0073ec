// The editor's world map: every level of the world grid read into a level of its own, drawn whole and
// shrunk into the map's cell. The levels open in the tabs are never touched.
#include "ULevelEditor.h"

#include "UEditorNPCAccess.h"
#include "UGameFiles.h"
#include "UHelpers.h"
#include "USnapshots.h"

void TLevelEditor::DrawWholeLevel(TEditorLevel& level, TSurface& picture, TPlayer* player) {
    // A script run for a look may have given the tileset another palette: the level's own comes back.
    ApplyTileset();
    for (auto& npc : level.NPCs) EditorNPCs().RunPlayerEnters(*npc);
    for (int row = 0; row < BoardSize; ++row)
        for (int column = 0; column < BoardSize; ++column)
            DrawTile(picture, column, row, level.Board.GetTile(column + row * BoardSize));
    if (player) DrawNPCsIntoLevelPicture(*player, level.NPCs, picture);
    else DrawLevelNPCs(level, picture);
    ApplyTileset();
}

bool TLevelEditor::MakeWorldMap(int columns, int rows, const std::vector<std::string>& names, TSurface& map,
                                TPlayer* player, const std::function<void()>& between) {
    if (!WorldMapFits(columns, rows)) return false;
    auto render = [this, player](const std::string& name, TSurface& image) {
        const std::string file = FindGameFile(name);
        std::string data;
        if (file.empty() || ReadFileUpTo(file, MaxLevelFileSize, data)) return false;
        TEditorLevel level;
        if (!LoadMapLevel(data, level)) return false;
        DrawWholeLevel(level, image, player);
        return true;
    };
    return AssembleWorldMap(columns, rows, names, render, map, between);
}
