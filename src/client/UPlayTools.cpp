/*
 * Carries out the Alt tools: PlayToolKey maps a digit to an action that saves a picture, a
 * snapshot or a recording, flips a display switch, or changes the zoom. The pictures and the
 * snapshot are handed to the editor controls for saving, while the recording is written straight
 * to a file. ZoomIn and ZoomOut keep Zoom and its picture in step for DrawPlayField.
 */
#include "UPlayTools.h"

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UDisplay.h"
#include "UDisplayModes.h"
#include "UEditorControls.h"
#include "UFileWrite.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UOnlinePlayers.h"
#include "UPlayField.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "USnapshots.h"
#include "USurface.h"
#include "USurfaceOwner.h"

#include <QtGlobal>
#include <algorithm>
#include <filesystem>

double Zoom = 1.0;
std::unique_ptr<TSurface> ZoomImage;

namespace {

// The play tools: pictures and a snapshot of the running game, and the position recorder's script.
// Each does nothing without a player (in a level), and writes nothing when its dialog is cancelled.
TEditorControls* EditorControls() { return Adventure ? Adventure->Editor : nullptr; }

void SaveLevelScreenshot() {  // Alt+1
    TPlayer* p = LocalPlayer;
    const TSurface* tileset = SurfaceOf(RenderImages.Tileset);
    if (!p || !p->Level || !tileset || !EditorControls()) return;
    TSurface picture;
    if (RenderWholeLevel(*p, *tileset, picture)) EditorControls()->SavePictureAs(picture, LevelFolder() + "orlum.png");
}

void SaveScreenshot() {  // Alt+2
    const TSurface* back = DisplayBackBuffer();
    if (!LocalPlayer || !back || !EditorControls()) return;
    // Limited to what both the view and the back buffer cover, so the copy does not read past the
    // buffer.
    const int width = std::min(ViewWidth(), back->Width()), height = std::min(ViewHeight(), back->Height());
    if (width <= 0 || height <= 0) return;
    TSurface picture(width, height);
    picture.Blit(0, 0, *back, 0, 0, width, height, false);
    EditorControls()->SavePictureAs(picture, "orlum.png");
}

void SaveLevelSnapshot() {  // Alt+5
    TPlayer* p = LocalPlayer;
    if (!p || !p->Level || !EditorControls()) return;
    // Offline, the snapshot holds no other players.
    const std::vector<TServerPlayer*> others = IsOnline() ? LevelPlayers : std::vector<TServerPlayer*>();
    TLevelWriteReport report;
    const std::string bytes = SnapshotFile(SnapshotContents(*p->Level, SnapshotPeople(*p, others)), report);
    EditorControls()->Editor.SaveSnapshot(bytes, report, LevelFolder() + SnapshotFileName(p->LevelName));
}

std::string PlayerToScript(const TPlayer& p) { return PlayerToScript(LookOf(p)); }

void SaveRecordedPositions() {  // Alt+7
    // The entries are copied and the shared list emptied first, so it is clear for the next
    // recording even when the write fails.
    const std::vector<double> entries(RecordedPositions.begin(), RecordedPositions.end());
    RecordedPositions.clear();
    const std::string text = RecordedPositionsText(RecordingStartScript, entries);
    if (text.empty()) return;
    const std::string folder = ProgramFolder() + "levels/";
    std::error_code ec;
    // An existing folder is no error here. The file is tried only when this worked, so the message
    // reports the first failure.
    std::filesystem::create_directories(folder, ec);
    if (!ec) ec = WriteFileReplacing(folder + "recordpos.txt", text);
    if (ec)
        ShowMessageBox("Orlum", "The recording could not be written to " + folder + "recordpos.txt: " + ec.message(),
                       TMsgButtons::Ok, TMsgIcon::Error);
}

void ZoomIn(TPlayer* p) {
    if (Zoom == 1.0 && p) {
        const TPlayField& f = p->Renderer->Field;
        // Sized to the view's right and bottom edges, counted from 0 and not from ViewLeft and
        // ViewTop.
        ZoomImage = std::make_unique<TSurface>(f.ViewLeft + f.ViewWidth, f.ViewTop + f.ViewHeight);
    }
    // 1.0 goes to 1.125, then 1.265625; the 24th step would give about 16.9 and is held at 16.0.
    Zoom = std::min(Zoom * ZoomStep, MaxZoom);
}

void ZoomOut(TPlayer* p) {
    // Tested on the old zoom: this step is the one that lands on 1.0, where the picture is no
    // longer needed.
    if (Zoom > 1.0 && Zoom <= ZoomStep && p) ZoomImage.reset();
    // Steps down from 16.0 miss 1.0, reaching about 1.066 and then 0.947. The limit turns that
    // into exactly 1.0, the value ZoomIn compares with.
    Zoom = std::max(Zoom / ZoomStep, 1.0);
}

}  // namespace

// A digit counts as handled even when its tool could do nothing, for example without a player.
bool PlayToolKey(int key) {
    TPlayer* p = LocalPlayer;
    switch (key) {
        case Qt::Key_1: SaveLevelScreenshot(); return true;
        case Qt::Key_2: SaveScreenshot(); return true;
        case Qt::Key_3: ShowMiniMap = !ShowMiniMap; return true;
        // Offline this switches the counter off, whatever it was before.
        case Qt::Key_4: ShowBytesPerSecond = IsOnline() && !ShowBytesPerSecond; return true;
        case Qt::Key_5: SaveLevelSnapshot(); return true;
        case Qt::Key_6:
            // Recording starts offline only. Old positions are dropped and the player's starting
            // look is kept as script before the flag goes up.
            if (!IsOnline() && p) {
                RecordedPositions.clear();
                RecordingStartScript = PlayerToScript(*p);
                RecordingPositions = true;
            }
            return true;
        case Qt::Key_7:
            RecordingPositions = false;
            SaveRecordedPositions();
            return true;
        case Qt::Key_8: ZoomIn(p); return true;
        case Qt::Key_9: ZoomOut(p); return true;
        default: return false;
    }
}

void DrawPlayField(TPlayer& player) { RenderPlayerFrame(player, Zoom, Zoom > 1.0 ? ZoomImage.get() : nullptr); }
