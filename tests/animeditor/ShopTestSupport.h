// Scratch folders, files and small palette pictures for the animation editor's tests.
#pragma once
#include "ImageFixtures.h"
#include "RecordingFakes.h"

#include "UGameFiles.h"
#include "UGlobals.h"
#include "UShopFiles.h"
#include "USurface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace shop_test {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A palette PNG of w x h pixels, all of palette index `fill`; index 0 is transparent. Palette entry i
// has the colour (i * 10, 255 - i * 10, i * 3).
inline std::string PalettePng(int w, int h, uint8_t fill, std::vector<std::pair<std::pair<int, int>, uint8_t>> dots = {}) {
    fixtures::TPng p;
    p.Width = w;
    p.Height = h;
    p.Pixels.assign(size_t(w) * size_t(h), fill);
    for (auto& [at, index] : dots) p.Pixels[size_t(at.second) * size_t(w) + size_t(at.first)] = index;
    p.Alpha = std::vector<uint8_t>{0};
    return fixtures::MakePng(p);
}

inline TPixel PaletteColour(int i) { return PixelRGB(i * 10, 255 - i * 10, i * 3); }

// A fresh folder for one test, made the program (and game) folder; message boxes are recorded by the
// test main's shell and answered with `Answer`.
class TShopFolderTest : public ::testing::Test {
protected:
    fs::path Folder;
    TMsgResult Answer = TMsgResult::Yes;

    // Every box of the shell: its caption, ": " and its text. The shell answers each with `Answer`.
    class TAnsweringShell : public TRecordingShell {
    public:
        TShopFolderTest* Test = nullptr;
        TMsgResult ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons,
                                  TMsgIcon icon) override {
            TRecordingShell::ShowMessageBox(caption, text, buttons, icon);
            return Test->Answer;
        }
    } Shell;

    void SetUp() override {
        Folder = fs::temp_directory_path() /
                 ("orlum_shop_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        ClearFileIndex();
        shop::SetupGameFolder(Folder.string());
        Shell.Test = this;
        InstallInterface<TShell>(&Shell);
    }
    void TearDown() override {
        Fakes().InstallAll();
        ClearFileIndex();
        std::error_code ec;
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Folder, ec);
    }
    std::string Path(const std::string& name) const { return (Folder / name).string(); }
    // Indexes the folder again after files were added.
    void Reindex() {
        ClearFileIndex();
        shop::SetupGameFolder(Folder.string());
    }
    bool BoxSaid(const std::string& words) const {
        for (const auto& b : Shell.Boxes)
            if ((b.Caption + ": " + b.Text).find(words) != std::string::npos) return true;
        return false;
    }
};

}  // namespace shop_test
