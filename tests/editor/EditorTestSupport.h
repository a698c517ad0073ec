// A level editor without a window: the window's and the user's side are recorded and answered, the
// tileset and "opps.png" are small synthetic pictures whose pixels tell what was drawn.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "RecordingFakes.h"
#include "UImageAnimation.h"
#include "ULevelEditor.h"

namespace editor_test {

class TRecordingWindow : public TEditorWindow {
public:
    int Redraws = 0, PalettePaints = 0, ButtonUpdates = 0, LevelChanges = 0, HiddenToolWindows = 0;
    std::string Status;
    TEditorCursor ViewCursor = TEditorCursor::Arrow, PaletteCursor = TEditorCursor::Arrow;
    std::vector<std::pair<TEditorDialog, int>> Dialogs;
    int ScrollX = -1, ScrollY = -1;

    void Redraw() override { ++Redraws; }
    void PaintPalette() override { ++PalettePaints; }
    void SetStatus(const std::string& text) override { Status = text; }
    void SetViewCursor(TEditorCursor c) override { ViewCursor = c; }
    void SetPaletteCursor(TEditorCursor c) override { PaletteCursor = c; }
    void UpdateButtons() override { ++ButtonUpdates; }
    void LevelsChanged() override { ++LevelChanges; }
    void ShowScrollPosition(int x, int y) override {
        ScrollX = x;
        ScrollY = y;
    }
    void PaletteChanged() override {}
    void ObjectsChanged() override {}
    void ShowCurrentTile() override {}
    void HideToolWindows() override { ++HiddenToolWindows; }
    void OpenDialog(TEditorDialog dialog, int index) override { Dialogs.emplace_back(dialog, index); }
};

class TRecordingQuestions : public TEditorQuestions {
public:
    struct TAsked {
        std::string Caption, Text;
        TMsgButtons Buttons;
    };
    std::vector<TAsked> Asked;
    std::deque<TMsgResult> Answers;  // unset: Ok or Yes
    std::vector<std::string> FilesToOpen;
    std::deque<std::string> SaveNames;  // unset: cancelled

    TMsgResult Ask(const std::string& caption, const std::string& text, TMsgButtons buttons, TMsgIcon) override {
        Asked.push_back({caption, text, buttons});
        if (!Answers.empty()) {
            const TMsgResult r = Answers.front();
            Answers.pop_front();
            return r;
        }
        return buttons == TMsgButtons::Ok || buttons == TMsgButtons::OkCancel ? TMsgResult::Ok : TMsgResult::Yes;
    }
    std::vector<std::string> OpenFiles(const std::string&, const std::string&, const std::string&) override {
        return FilesToOpen;
    }
    std::string SaveFile(const std::string&, const std::string&, const std::string&) override {
        if (SaveNames.empty()) return {};
        std::string name = SaveNames.front();
        SaveNames.pop_front();
        return name;
    }
};

// A palette picture from its pixels (one palette index each) and its colours; index 0 transparent.
inline std::unique_ptr<TImageAnimation> MakePicture(int width, int height, const std::vector<uint8_t>& pixels,
                                                    const std::vector<std::array<uint8_t, 3>>& colours,
                                                    bool transparentZero) {
    fixtures::TPng png;
    png.Width = width;
    png.Height = height;
    png.Pixels = pixels;
    png.Colors = colours;
    png.PaletteCount = int(colours.size());
    if (transparentZero) {
        std::vector<uint8_t> alpha(colours.size(), 255);
        alpha[0] = 0;
        png.Alpha = alpha;
    }
    auto image = LoadImageData("picture.png", fixtures::MakePng(png));
    image->NextFrame();
    image->ApplyPalette();
    return image;
}

// The colour tile t shows in the synthetic tileset (every pixel of its cell).
inline TPixel TileColour(int t) { return PixelRGB(t % 8 * 30, t / 8 % 8 * 30, t / 64 % 4 * 60 + 10); }

// A tileset of the first 256 tiles (one block 256 x 256), each cell one colour.
inline std::unique_ptr<TImageAnimation> MakeTileset() {
    std::vector<std::array<uint8_t, 3>> colours(256);
    for (int t = 0; t < 256; ++t) {
        const TPixel p = TileColour(t);
        colours[size_t(t)] = {uint8_t(PixelRed(p)), uint8_t(PixelGreen(p)), uint8_t(PixelBlue(p))};
    }
    std::vector<uint8_t> pixels(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) pixels[size_t(y * 256 + x)] = uint8_t((x / 16) + 16 * (y / 16));
    return MakePicture(256, 256, pixels, colours, false);
}

// "opps.png": each baddy picture, the NPC placeholders and the chest are solid blocks of their own colour
// on a transparent sheet, each with its top-left pixel transparent.
inline const TPixel OppsColourBase = PixelRGB(200, 0, 200);
inline TPixel OppsColour(int i) { return PixelRGB(200, i * 15, 200); }  // i: baddy type, 10 NPC, 11 character, 12 chest
inline std::unique_ptr<TImageAnimation> MakeOpps() {
    std::vector<std::array<uint8_t, 3>> colours = {{0, 0, 0}};
    for (int i = 0; i < 13; ++i) {
        const TPixel p = OppsColour(i);
        colours.push_back({uint8_t(PixelRed(p)), uint8_t(PixelGreen(p)), uint8_t(PixelBlue(p))});
    }
    std::vector<uint8_t> pixels(176 * 232, 0);
    auto block = [&](const TEditorPicture& p, int i) {
        for (int y = p.Y; y < p.Y + p.Height; ++y)
            for (int x = p.X; x < p.X + p.Width; ++x) pixels[size_t(y * 176 + x)] = uint8_t(i + 1);
        pixels[size_t(p.Y * 176 + p.X)] = 0;
    };
    for (int t = 0; t < BaddyTypeCount; ++t) block(BaddyPictures[size_t(t)], t);
    block(ImageNPCPicture, 10);
    block(CharacterNPCPicture, 11);
    block(ChestPicture, 12);
    return MakePicture(176, 232, pixels, colours, true);
}

// An editor with one new level open, its pictures made, the synthetic tileset and "opps.png".
class EditorTest : public ::testing::Test {
protected:
    TRecordingWindow Window;
    TRecordingQuestions Questions;
    std::unique_ptr<TLevelEditor> Editor;
    std::unique_ptr<TImageAnimation> Tileset = MakeTileset(), Opps = MakeOpps();

    void SetUp() override {
        EditorObjects().clear();
        Editor = std::make_unique<TLevelEditor>(Window, Questions);
        Editor->SetTileset(Tileset.get());
        Editor->SetEditorPictures(Opps.get());
        Editor->MakeImages();
        Editor->CurrentTile = 0;
        Editor->NewLevel();
    }
    void TearDown() override { EditorObjects().clear(); }

    TEditorLevel& L() { return *Editor->Level; }
    int Tile(int x, int y) { return L().Board.GetTile(x + y * BoardSize); }
    void SetTile(int x, int y, int t) { L().Board.SetTile(x + y * BoardSize, t); }
    // The centre of a tile as a view point (the view is not scrolled).
    static int C(int tile) { return tile * 16 + 8; }
    void Click(int x, int y, TMouseButton b = TMouseButton::Left, bool shift = false) {
        Editor->MouseDown(x, y, b, shift);
        Editor->MouseUp(x, y);
    }
    // A tile of the tile page chosen as the floating piece (tile < 256: the synthetic tileset's block).
    void PickPaletteTile(int tile) {
        Editor->SetPalettePage(TPalettePage::Tiles);
        Editor->PaletteX = Editor->PaletteY = 0;
        Editor->PaletteMouseDown((tile % 16) * 16 + 1, (tile / 16) * 16 + 1, false);
    }
    TRecordingEditorNPCs& NPCs() { return Fakes().EditorNPCs; }
};

// A scratch folder, removed with the object.
struct TScratchFolder {
    std::filesystem::path Path;
    TScratchFolder() {
        std::string p = (std::filesystem::temp_directory_path() / "orlum_editor_XXXXXX").string();
        Path = mkdtemp(p.data());
    }
    ~TScratchFolder() {
        std::error_code ec;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Path, ec);
    }
    std::string operator/(const std::string& name) const { return (Path / name).string(); }
};

}  // namespace editor_test
