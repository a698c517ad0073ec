/*
 * Builds images of the arrays file in memory and checks the reader, the arrays it yields and the
 * lookups made on them. IntRecord and ObjectRecord put a header before their cells, and ValidFile
 * strings together one record per set. Most parser tests hand such text straight to
 * ParseArraysData; the last one writes it to disk and goes through LoadArraysFile, whose failures
 * show in message boxes and process-wide flags. That test therefore resets the globals before each
 * load and again at its end.
 */
#include "RecordingFakes.h"
#include "UArrays.h"
#include "UGameFiles.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Writes the high byte first, so 0x10004 becomes 00 01 00 04 on any machine.
void PutInt(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}
// The header's upper half stays 0, which marks integer cells, and its lower half is the count; {1,
// 2} takes 4 + 2 * 4 = 12 bytes.
std::string IntRecord(std::initializer_list<int32_t> cells) {
    std::string s;
    PutInt(s, static_cast<uint32_t>(cells.size()));
    for (int32_t c : cells) PutInt(s, static_cast<uint32_t>(c));
    return s;
}
// The items are finished records, appended unchanged after a header whose bit 16 marks the object
// kind. Four items give the header 0x10004.
std::string ObjectRecord(std::initializer_list<std::string> items) {
    std::string s;
    PutInt(s, 0x10000u | static_cast<uint32_t>(items.size()));
    for (const auto& i : items) s += i;
    return s;
}
// A complete file: set i is {i, i + 10}, set 8 nests the four ledge directions.
std::string ValidFile() {
    std::string s;
    for (int i = 0; i < ArraySetCount; ++i) {
        if (i == 8)
            s += ObjectRecord({IntRecord({1, 2}), IntRecord({3, 4}), IntRecord({5, 6}), IntRecord({7, 8})});
        else
            s += IntRecord({i, i + 10});
    }
    return s;
}
}  // namespace

TEST(TArray, KindsRefuseEachOther) {
    TArray ints(3, true), objs(2, false);
    ints.SetValue(1, 42);
    // Index 3 is one past the end and -1 lies before the start: both writes are dropped. A read
    // out of range answers -1, while a cell never written reads 0.
    ints.SetValue(3, 9);
    ints.SetValue(-1, 9);
    EXPECT_EQ(ints.GetValue(0), 0);
    EXPECT_EQ(ints.GetValue(1), 42);
    EXPECT_EQ(ints.GetValue(3), -1);
    for (int i = -1; i < 3; ++i) EXPECT_EQ(ints.GetItem(i), nullptr);
    auto child = std::make_shared<TArray>(1, true);
    objs.SetItem(0, child);
    objs.SetItem(2, child);
    objs.SetValue(0, 5);
    EXPECT_EQ(objs.GetItem(0), child.get());
    EXPECT_EQ(objs.GetItem(1), nullptr);
    for (int i = -1; i < 3; ++i) EXPECT_EQ(objs.GetValue(i), -1);
    ints.SetItem(0, child);
    EXPECT_EQ(ints.GetValue(0), 0);
}

TEST(TArray, SortedContains) {
    auto make = [](std::initializer_list<int32_t> v) {
        auto a = std::make_shared<TArray>(static_cast<int>(v.size()), true);
        int i = 0;
        for (int32_t x : v) a->SetValue(i++, x);
        return a;
    };
    EXPECT_FALSE(SortedArrayContains(nullptr, 0));
    EXPECT_FALSE(SortedArrayContains(make({}).get(), 0));
    EXPECT_FALSE(SortedArrayContains(make({}).get(), -1));  // an empty set's -1 is not a cell
    auto one = make({7});
    EXPECT_TRUE(SortedArrayContains(one.get(), 7));
    EXPECT_FALSE(SortedArrayContains(one.get(), 6));
    auto twin = make({5, 5});
    EXPECT_TRUE(SortedArrayContains(twin.get(), 5));
    auto many = make({-3, 0, 2, 2, 9, 100, 2047, 4095});
    for (int32_t v : {-3, 0, 2, 9, 100, 2047, 4095}) EXPECT_TRUE(SortedArrayContains(many.get(), v)) << v;
    for (int32_t v : {-4, 1, 3, 99, 4096}) EXPECT_FALSE(SortedArrayContains(many.get(), v)) << v;
    TArray objs(3, false);
    EXPECT_FALSE(SortedArrayContains(&objs, -1));
}

TEST(TArray, SpriteCells) {
    // Each field counts in steps of two: 1, 32, 12 and 4 come out as left 2, top 64, width 24 and
    // height 8.
    const int32_t cell = (1 << 24) | (32 << 12) | (12 << 6) | 4;
    const TSpriteRect r = SpriteRectFromCell(cell);
    EXPECT_EQ(r.Left, 2);
    EXPECT_EQ(r.Top, 64);
    EXPECT_EQ(r.Width, 24);
    EXPECT_EQ(r.Height, 8);
    // The offsets are signed bytes: 0xF8 is 248, read as 248 - 256 = -8.
    const TSpritePart p = SpritePartFromCell((37 << 16) | (0xF8 << 8) | 0x04);
    EXPECT_EQ(p.Sprite, 37);
    EXPECT_EQ(p.DX, -8);
    EXPECT_EQ(p.DY, 4);
}

TEST(ArraysFile, ParsesAllSets) {
    TArraySets sets;
    ASSERT_TRUE(ParseArraysData(ValidFile(), sets));
    EXPECT_EQ(sets[0]->GetValue(1), 10);
    EXPECT_EQ(sets[24]->GetValue(0), 24);
    ASSERT_FALSE(sets[8]->IsIntegerArray());
    EXPECT_EQ(sets[8]->Count(), 4);
    EXPECT_EQ(sets[8]->GetItem(3)->GetValue(1), 8);
    SetArraySets(sets);
    EXPECT_EQ(WalkableTiles, sets[0].get());
    EXPECT_EQ(SpriteTable, sets[24].get());
    EXPECT_TRUE(SortedArrayContains(WaterTiles, 11));
}

TEST(ArraysFile, DamagedFilesAreRefused) {
    const std::string good = ValidFile();
    TArraySets sets;
    // Every truncation is noticed.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(ParseArraysData(std::string_view(good).substr(0, n), sets)) << n;
    // A count larger than what is left is refused before anything is allocated.
    std::string huge;
    PutInt(huge, 0xFFFF);
    EXPECT_FALSE(ParseArraysData(huge, sets));
    std::string hugeObj;
    // The 100 zero bytes added below would read as 25 empty records, but the header promises 65535
    // items.
    PutInt(hugeObj, 0x1FFFF);
    EXPECT_FALSE(ParseArraysData(hugeObj + std::string(100, '\0'), sets));
    // Nesting deeper than the bound is damage; at the bound it is fine.
    auto nested = [](int depth) {
        // Each header opens an object of one item, so depth of them wrap the single integer
        // record; empty records then fill up the other sets.
        std::string s;
        for (int i = 0; i < depth; ++i) PutInt(s, 0x10001u);
        s += IntRecord({1});
        for (int i = 1; i < ArraySetCount; ++i) s += IntRecord({});
        return s;
    };
    EXPECT_TRUE(ParseArraysData(nested(MaxArrayNesting), sets));
    EXPECT_FALSE(ParseArraysData(nested(MaxArrayNesting + 1), sets));
    EXPECT_FALSE(ParseArraysData(nested(100000), sets));
    // Trailing bytes after the 25th record are ignored.
    EXPECT_TRUE(ParseArraysData(good + "junk", sets));
}

TEST(ArraysFile, UnknownHeaderYieldsNoSetAndReadingGoesOn) {
    std::string s;
    // The 5 in the lower half is not a length to skip: reading resumes right after these four
    // bytes. The records land one set later, so set 24 holds 23 and the last record is left over.
    PutInt(s, 0x20005u);  // unknown kind
    for (int i = 0; i < ArraySetCount; ++i) s += IntRecord({i});
    TArraySets sets;
    ASSERT_TRUE(ParseArraysData(s, sets));
    EXPECT_EQ(sets[0]->Count(), 0);  // no set: an empty one stands in
    EXPECT_EQ(sets[1]->GetValue(0), 0);
    EXPECT_EQ(sets[24]->GetValue(0), 23);
}

TEST(ArraysFile, MissingOrDamagedFileIsFatal) {
    ResetGlobals();
    const fs::path dir = fs::temp_directory_path() / ("orlum_arrays_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetProgramFolder(dir.string());
    // The recorded boxes outlive ResetGlobals, so the sizes expected below add up over the three
    // loads: 1, 2, 2.
    const auto& boxes = Fakes().Shell.Boxes;
    auto box = [&boxes](size_t i) {
        return boxes[i].Caption + "|" + boxes[i].Text + "|" + std::to_string(int(boxes[i].Icon));
    };
    const std::string expected =
        "File not found|The file arrays.dat has not been found in the Orlum folder!|" +
        std::to_string(int(TMsgIcon::Error));

    EXPECT_FALSE(LoadArraysFile());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(box(0), expected);
    EXPECT_TRUE(Terminating);
    EXPECT_NE(ExitCode, 0);
    EXPECT_TRUE(ApplicationEndRequested());

    ResetGlobals();
    // The records take 12 bytes each, so 30 bytes end inside the first cell of the third one. A
    // damaged file brings the same box as a missing one.
    std::ofstream(dir / "arrays.dat", std::ios::binary) << ValidFile().substr(0, 30);
    EXPECT_FALSE(LoadArraysFile());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(box(1), expected);
    EXPECT_TRUE(Terminating);

    ResetGlobals();
    std::ofstream(dir / "arrays.dat", std::ios::binary | std::ios::trunc) << ValidFile();
    EXPECT_TRUE(LoadArraysFile());
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(Terminating);
    // A second cell of 23 is i + 10 for i = 13, so ChestTiles is set 13.
    EXPECT_EQ(ChestTiles->GetValue(1), 23);

    ResetGlobals();
    fs::remove_all(dir);
}
