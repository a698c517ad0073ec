// Fixtures shared by the players tests: a temporary game folder, a recording sound sink and fake
// image holders whose sizes and pixels the test chooses.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UGameFiles.h"
#include "UGlobals.h"
#include "UOrlumAni.h"
#include "UPlayerImage.h"
#include "UServerPlayer.h"

struct TRecordedSound {
    std::string Bare;  // bare file name
    int Column, Row;
    double X, Y;
};

// A decoded fake image: size, and which pixels are opaque.
struct TFakeImageSpec {
    int Width = 0, Height = 0;
    std::function<bool(int, int)> Opaque = [](int, int) { return true; };
};

class TFakeImage final : public TPlayerImage {
public:
    explicit TFakeImage(const std::map<std::string, TFakeImageSpec>* specs) : FSpecs(specs) {}
    void SetImage(const std::string& name) override {
        FName = name;
        FLoaded = MayLoad && FSpecs->count(BareFileName(name)) > 0;
    }
    void ReleaseImage() override { FLoaded = false; }
    const std::string& ImageName() const override { return FName; }
    bool HasImage() const override { return FLoaded; }
    int Width() const override { return FLoaded ? Shape().Width : 0; }
    int Height() const override { return FLoaded ? Shape().Height : 0; }
    bool IsTransparentPixel(int x, int y) const override {
        if (!FLoaded || x < 0 || y < 0 || x >= Shape().Width || y >= Shape().Height) return true;
        return !Shape().Opaque(x, y);
    }

private:
    const TFakeImageSpec& Shape() const { return FSpecs->at(BareFileName(FName)); }
    const std::map<std::string, TFakeImageSpec>* FSpecs;
    std::string FName;
    bool FLoaded = false;
};

class TGameFolderTest : public ::testing::Test {
protected:
    std::filesystem::path Folder;
    std::vector<TRecordedSound> Sounds;
    std::map<std::string, TFakeImageSpec> Images;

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
        SetPlayerSoundSink([this](const std::string& path, int column, int row, double x, double y) {
            Sounds.push_back({BareFileName(path), column, row, x, y});
        });
        SetPlayerImageFactory([this] { return std::make_unique<TFakeImage>(&Images); });
    }
    void TearDown() override {
        FreeAniCache();
        SetPlayerSoundSink(nullptr);
        SetPlayerImageFactory(nullptr);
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
    std::vector<std::string> SoundNames() const {
        std::vector<std::string> out;
        for (const auto& s : Sounds) out.push_back(s.Bare);
        return out;
    }
};
