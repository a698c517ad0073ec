// Fixtures shared by the players tests: a temporary game folder with the pictures and sounds a test
// writes, a recording sound device, and the keys a test holds.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "RecordingMixer.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGlobals.h"
#include "UOrlumAni.h"
#include "UPlayer.h"
#include "USounds.h"
#include "USurfaceOwner.h"

// Holds or lets go of an action's first bound key, as the window's key events do: Held[ActionUp] = true.
struct THeldKeys {
    struct TKey {
        int Action;
        bool operator=(bool down) const {
            const int key = GameInput->KeyOf(Action, 0);
            if (down) GameInput->KeyDown(key, false, false);
            else GameInput->KeyUp(key, false, false);
            return down;
        }
    };
    TKey operator[](int action) const { return {action}; }
};

// A picture of the game folder: pixels of index 1 are opaque, of index 0 transparent.
inline std::string TestPicture(const std::string& name, int width, int height,
                               const std::function<bool(int, int)>& opaque) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = opaque(x, y) ? 1 : 0;
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".gif") == 0) {
        fixtures::TGif g;
        g.Width = width;
        g.Height = height;
        fixtures::TGifFrame frame{0, 0, width, height, pixels};
        frame.Transparent = 0;
        g.Frames.push_back(frame);
        return fixtures::MakeGif(g);
    }
    fixtures::TPng png;
    png.Width = width;
    png.Height = height;
    png.Pixels = pixels;
    png.Alpha = std::vector<uint8_t>{0};
    return fixtures::MakePng(png);
}

class TGameFolderTest : public ::testing::Test {
protected:
    std::filesystem::path Folder;
    TFakeMixer* Mixer = nullptr;  // the sounds played, through the game's sound module
    THeldKeys Held;
    // Hears the sounds while no local player does.
    TDrawableSurface Listener;

    void SetUp() override {
        ResetGlobals();
        char tmpl[] = "/tmp/orlum_players_XXXXXX";
        Folder = mkdtemp(tmpl);
        std::filesystem::create_directories(Folder / "sounds");
        std::filesystem::create_directories(Folder / "levels");
        SetProgramFolder(Folder.string() + "/");
        SetLevelFolder(Folder.string() + "/");
        ClearFileIndex();
        FreeAniCache();
        // Every sound the player's code names exists (empty), so that it reaches the device.
        for (const char* name : {"steps", "steps2", "water", "horse", "horse2", "nextpage", "item2", "lift", "lift2",
                                 "stonemove", "jump", "axe", "sword", "bomb", "extra", "arrow", "arrowon", "crush",
                                 "fire", "put", "thunder", "compudead", "swordon"})
            Write(std::string("sounds/") + name + ".wav", "");
        auto mixer = std::make_unique<TFakeMixer>();
        Mixer = mixer.get();
        SetAudioMixer(std::move(mixer));
        SoundFxOn = true;
        MusicOn = false;
        InitSound();
        // The common sounds play once a frame; a mark left by an earlier test in this process would
        // silence them here.
        ClearSoundFlags();
        SoundListener = &Listener;
        SetDefaultControls();
        ModifierKeyDown = false;
    }
    void TearDown() override {
        FreeAniCache();
        SetLocalPlayer(nullptr);
        SoundListener = nullptr;
        FreeSound();
        GameInput.reset();
        ClearFileIndex();
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
    // Writes a file under the game folder and indexes it.
    std::string Write(const std::string& relative, const std::string& content) {
        std::filesystem::path p = Folder / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        AddToFileIndex(BareFileName(p.string()), p.string());
        return p.string();
    }
    // Writes a picture (GIF or palette PNG by its extension) into the game folder and indexes it.
    void WriteImage(const std::string& name, int width, int height,
                    const std::function<bool(int, int)>& opaque = [](int, int) { return true; }) {
        Write(name, TestPicture(name, width, height, opaque));
    }
    // The bare names of the sounds played, in order.
    std::vector<std::string> SoundNames() const {
        std::vector<std::string> out;
        for (const auto& s : Mixer->Played) out.push_back(BareFileName(s.Path));
        return out;
    }
};
