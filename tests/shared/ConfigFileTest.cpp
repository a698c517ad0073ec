/*
 * Parses configuration text into name and value entries, loads it from disk and writes it back,
 * with each file test working in its own folder under the temporary directory. A failed load
 * leaves no entries of an earlier one behind, and a failed write leaves what stood at the target.
 * The texts for true and false are checked apart from the files.
 */
#include "UConfigFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Process id and tag together keep runs and tests apart, and leftovers are removed first so that a
// test starts with an empty folder.
fs::path Scratch(const std::string& tag) {
    fs::path p = fs::temp_directory_path() / ("orlum_cfg_" + std::to_string(::getpid()) + "_" + tag);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(ConfigFile, NamesValuesAndLines) {
    TConfigFile f;
    f.Parse("musicOn=TRUE\r\nno equals sign\nMusicOn=false\nfont=DejaVu Sans\n=nameless\nurl=a=b\r\nlast=x");
    struct {
        const char* Name;
        const char* Value;
    } cases[] = {
        {"musicon", "TRUE"},        // any case finds the name; the first line of it counts; CR dropped
        {"MUSICON", "TRUE"},
        {"font", "DejaVu Sans"},
        {"url", "a=b"},             // the first "=" separates
        {"last", "x"},              // a last line without LF
        {"", "nameless"},
        {"no equals sign", ""},     // a line without "=" is no entry
        {"missing", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(f.Value(c.Name), c.Value) << c.Name;
    EXPECT_TRUE(f.Contains("FONT"));
    EXPECT_FALSE(f.Contains("no equals sign"));
    // Six entries: both spellings of musicon, font, the nameless one, url and last. A lookup
    // answers with the first match, but the later duplicate is kept in file order.
    ASSERT_EQ(f.Entries().size(), 6u);
    EXPECT_EQ(f.Entries()[1].first, "MusicOn");
}

TEST(ConfigFile, MissingUnreadableAndOversizedFilesCountAsMissing) {
    const fs::path dir = Scratch("load");
    TConfigFile f;
    std::ofstream(dir / "ok.txt", std::ios::binary) << "a=1\n";
    EXPECT_TRUE(f.Load((dir / "ok.txt").string()));
    EXPECT_EQ(f.Value("a"), "1");

    EXPECT_FALSE(f.Load((dir / "none.txt").string()));
    EXPECT_TRUE(f.Entries().empty());
    fs::create_directories(dir / "folder.txt");
    EXPECT_FALSE(f.Load((dir / "folder.txt").string()));
    {
        // The four bytes of the first line put the file over MaxConfigFileSize by exactly four;
        // that this line is readable does not help.
        std::ofstream big(dir / "big.txt", std::ios::binary);
        big << "a=1\n" << std::string(MaxConfigFileSize, 'x');
    }
    EXPECT_FALSE(f.Load((dir / "big.txt").string()));
    EXPECT_EQ(f.Value("a"), "");
    fs::remove_all(dir);
}

TEST(ConfigFile, WriteReplacesWholeOrLeavesTheOldFile) {
    const fs::path dir = Scratch("write");
    const fs::path file = dir / "orlumconfig.txt";
    std::ofstream(file, std::ios::binary) << "old=1\n";
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(WriteConfigFile(file.string(), {"musicon=true", "font=DejaVu Sans"}));
    EXPECT_EQ(ReadAll(file), "musicon=true\nfont=DejaVu Sans\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The new file takes over the mode of the one it replaces.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // The rename fails (a folder stands at the name): the folder stays and no temporary file is left.
    fs::create_directories(dir / "taken" / "inside");
    EXPECT_FALSE(WriteConfigFile((dir / "taken").string(), {"a=1"}));
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
    EXPECT_FALSE(WriteConfigFile((dir / "nofolder" / "x.txt").string(), {"a=1"}));
    size_t files = 0;
    // rfind with position 0 matches only at the start, so this counts names beginning with a dot.
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().rfind(".", 0) == 0;
    EXPECT_EQ(files, 0u);
    fs::remove_all(dir);
}

TEST(ConfigFile, Booleans) {
    EXPECT_EQ(BoolToText(true), "true");
    EXPECT_EQ(BoolToText(false), "false");
    // Only the case is ignored: blanks are not trimmed and a longer word does not count.
    for (const char* yes : {"true", "TRUE", "True"}) EXPECT_TRUE(TextIsTrue(yes)) << yes;
    for (const char* no : {"yes", "1", "", " true", "truex"}) EXPECT_FALSE(TextIsTrue(no)) << no;
}
