// Fixtures of the level generator tests: map images painted by class, written as palette PNG files,
// and a scratch output folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "UTerrainPasses.h"

namespace levelgen_test {

// A map painted with palette indexes; indexes 0 to 11 are the class colours, further ones are
// added with AddColor.
struct TMap {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;
    std::vector<std::array<uint8_t, 3>> Colors;

    TMap(int w, int h, int fill = 0) : Width(w), Height(h), Pixels(size_t(w) * size_t(h), uint8_t(fill)) {
        for (const TRGB& c : TerrainClassColors) Colors.push_back({c.R, c.G, c.B});
    }
    int AddColor(uint8_t r, uint8_t g, uint8_t b) {
        Colors.push_back({r, g, b});
        return int(Colors.size()) - 1;
    }
    void Set(int x, int y, int index) { Pixels[size_t(y) * size_t(Width) + size_t(x)] = uint8_t(index); }
    void Fill(int x, int y, int w, int h, int index) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, index);
    }
    std::string Png() const {
        fixtures::TPng p;
        p.Width = Width;
        p.Height = Height;
        p.Pixels = Pixels;
        p.Colors = Colors;
        return fixtures::MakePng(p);
    }
    TMapImage Image() const {
        TMapImage m;
        m.Width = Width;
        m.Height = Height;
        m.Bits = Pixels;
        for (size_t i = 0; i < Colors.size(); ++i) m.Palette[i] = {Colors[i][0], Colors[i][1], Colors[i][2]};
        return m;
    }
};

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Every file under a folder with its bytes (names relative to the folder).
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> out;
    if (!std::filesystem::exists(folder)) return out;
    for (auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string rel = std::filesystem::relative(e.path(), folder).string();
        out[rel] = e.is_regular_file() ? ReadBytes(e.path()) : std::string("<") + (e.is_directory() ? "dir" : "other") + ">";
    }
    return out;
}

class TScratchFolder : public ::testing::Test {
protected:
    std::filesystem::path Folder;
    void SetUp() override {
        char tmpl[] = "/tmp/orlum_levelgen_XXXXXX";
        Folder = mkdtemp(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(Folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        for (auto& e : std::filesystem::recursive_directory_iterator(Folder, ec))
            if (e.is_directory()) std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                                               std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Folder, ec);
    }
    // The output folder as the run takes it: with a final "/".
    std::string Out(const std::string& sub = "out") const { return (Folder / sub).string() + "/"; }
};

}  // namespace levelgen_test
