// The world map the editor makes of the grid's levels, and the picture save dialog that it and the
// game's level pictures and screenshots share.
#include "UEditorControls.h"

#include "UEditorTexts.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UPlayer.h"
#include "USnapshots.h"

#include <QApplication>

void TEditorControls::GenerateMap() {
    const std::string caption = MainWindowText("-GenerateMap1", "Generate map");
    if (Ask(caption, MainWindowText("-GenerateMap2", "Generating the map may take some minutes. Proceed?"),
            TMsgButtons::OkCancel, TMsgIcon::Question) != TMsgResult::Ok)
        return;
    TSurface map;
    // Grids can come from servers: a map too large to hold is refused.
    if (!Editor.MakeWorldMap(BigMapColumns, BigMapRows, BigMapLevels, map, LocalPlayer,
                             [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); })) {
        Ask(caption, "The world grid is too large for one picture.", TMsgButtons::Ok, TMsgIcon::Warning);
        return;
    }
    Redraw();
    SavePictureAs(map, LevelFolder() + "orlummap.png");
}

void TEditorControls::SavePictureAs(const TSurface& picture, const std::string& proposed) {
    const std::string file =
        AskSaveName(*this, MainWindowText("-Dialog6", "Save Screenshot"), "PNG (*.png)|*.png|All file types|*.*", proposed, ".png", "Warning");
    if (file.empty()) return;
    const std::string error = SavePicture(picture, file);
    if (!error.empty()) Ask("Orlum", "The picture could not be written to " + file + ": " + error, TMsgButtons::Ok, TMsgIcon::Error);
}
