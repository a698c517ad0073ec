/*
 * Makes a grid of linked level files from a map image, one level for each full 64 x 64 pixel
 * square. GenerateWorld does the disk work around BuildWorld, which works in memory: it checks the
 * prefix and image, reads levels that already exist, builds all files, writes them to temporaries
 * and only then replaces the old ones. In BuildWorld each level and its board share one index in
 * two lists; the boards must all be filled before the terrain passes run, and are encoded
 * afterwards. WorldLevelName ties it together, as its names serve as file names, link targets and
 * grid entries.
 */
#include "UGenerateWorld.h"

#include "UBoardCodec.h"
#include "UFileWrite.h"
#include "UGameFiles.h"
#include "UHelpers.h"
#include "UText.h"
#include "ULevelFiles.h"
#include "ULevelGenFiles.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// Compares plain ranges, so the outcome does not depend on the locale. An empty prefix passes, and
// slashes fail, so a prefix cannot lead into another folder. Letters are lowered in place as the
// loop goes, so on failure those before the bad character are already changed.
bool NormalizeWorldPrefix(std::string& prefix, std::string& reason) {
    for (char& c : prefix) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-' && c != '.') {
            reason = "Level names may only start with the letters a to z, digits, \"_\", \"-\" and \".\"; " +
                     Quoted(prefix) + " holds other characters.";
            return false;
        }
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return true;
}

// With prefix "w_", column 1 and row 2 of 12 rows give "w_b-03.orlum"; with 9 rows or fewer it is
// "w_b-3.orlum". A world that grows past 9 rows therefore no longer finds its earlier single-digit
// files. The column must stay within the letters, which the column limit in SizeError has to
// ensure.
std::string WorldLevelName(const std::string& prefix, int column, int row, int rows) {
    std::string number = IntToText(row + 1);
    if (rows > 9 && number.size() == 1) number = "0" + number;
    return prefix + static_cast<char>('a' + column) + "-" + number + ".orlum";
}

namespace {

// One level of the world on its way to its file.
struct TWorldLevel {
    enum class TKind {
        Made,  // made here with edge links, or an older or text file read into the generator's level
        Kept,  // an "OR-V1.02"/"OR-V1.03" file: only the magic and the board are rewritten
    } Kind = TKind::Made;
    // Both the file name and the key by which BuildWorld looks for existing bytes.
    std::string Name;
    // Null for a Kept level, so look at Kind before using it.
    std::unique_ptr<LevelGen::TEditorLevel> Level;  // Made
    std::string Tail;                               // Kept: every byte after the board
};

// Reads an existing level file into the slot and its board; the error names what is wrong.
bool ReadExistingLevel(const std::string& data, TWorldLevel& level, TBoard& board, std::string& error) {
    const std::string_view magic = std::string_view(data).substr(0, 8);
    // Text levels are handled first, since the test below accepts only the magics of binary files.
    if (IsTextLevel(data)) {
        level.Level = std::make_unique<LevelGen::TEditorLevel>(level.Name);
        const TLevelReadResult read = level.Level->Load(data);
        if (!read.Ok) {
            error = Quoted(level.Name) + " cannot be read: " + read.Error + ".";
            return false;
        }
        board = level.Level->Board;
        return true;
    }
    if (!IsBinaryLevelMagic(magic)) {
        error = Quoted(level.Name) + " is not a level file.";
        return false;
    }
    size_t pos = magic.size();
    board.Fill(LevelGen::NewLevelTile);
    // Moves pos from the end of the magic to the first byte after the board, which is where the
    // kept tail starts.
    if (!DecodeBoard(data, pos, board, BoardCodeBits(magic))) {
        error = Quoted(level.Name) + " is damaged: it ends inside its board.";
        return false;
    }
    if (BoardCodeBits(magic) == 13) {
        // The same layout as the file we write: keeping the bytes keeps links, baddies, NPCs, chests and
        // signs exactly, also what the readers would not carry through unchanged.
        level.Kind = TWorldLevel::TKind::Kept;
        level.Tail = data.substr(pos);
        return true;
    }
    // With another code width the bytes are not kept: the whole file is read into a level, which
    // BuildWorld later writes anew with SaveBinary.
    level.Level = std::make_unique<LevelGen::TEditorLevel>(level.Name);
    level.Level->Load(data);
    board = level.Level->Board;
    return true;
}

// Returns an empty text when the size is usable. Pixels beyond the last full square are ignored:
// 200 x 130 makes 3 columns and 2 rows. Columns have an upper limit because each is named by one
// letter; rows have none here.
std::string SizeError(const TMapImage& image) {
    const int columns = image.Width / BoardSize, rows = image.Height / BoardSize;
    if (columns < 1 || rows < 1)
        return "The map image is " + IntToText(image.Width) + " x " + IntToText(image.Height) +
               " pixels, smaller than one level (64 x 64 pixels).";
    if (columns > MaxWorldColumns)
        return "The map image is " + IntToText(image.Width) + " pixels wide: a world has at most " +
               IntToText(MaxWorldColumns) + " columns of levels (less than " +
               IntToText((MaxWorldColumns + 1) * BoardSize) + " pixels).";
    return {};
}

}  // namespace

// On failure Error is set, Ok stays false and no file is in the list, because files are added only
// after every level was read and the passes have run.
TWorldFiles BuildWorld(TMapImage& image, const std::string& prefix, const std::map<std::string, std::string>& existing) {
    TWorldFiles out;
    out.Error = SizeError(image);
    if (!out.Error.empty()) return out;
    const int columns = image.Width / BoardSize, rows = image.Height / BoardSize;
    out.Columns = columns;
    out.Rows = rows;

    // Both lists run row by row with index c + r * columns. The boards are kept apart from the
    // levels so that the terrain passes can work across the whole world.
    std::vector<TWorldLevel> levels(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    std::vector<TBoard> boards(levels.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const size_t index = static_cast<size_t>(c + r * columns);
            TWorldLevel& level = levels[index];
            level.Name = WorldLevelName(prefix, c, r, rows);
            auto found = existing.find(level.Name);
            if (found != existing.end()) {
                // The designer's level keeps its own links and gets none from us.
                if (!ReadExistingLevel(found->second, level, boards[index], out.Error)) return out;
                continue;
            }
            level.Level = std::make_unique<LevelGen::TEditorLevel>(level.Name);
            boards[index] = level.Level->Board;
            // Adds a link along one edge, unless the neighbour lies outside the grid: the top left
            // level of a larger world gets only its right and lower links. New levels also link to
            // neighbours that existed before.
            auto link = [&](int tc, int tr, int x, int y, int w, int h) {
                if (tc < 0 || tr < 0 || tc >= columns || tr >= rows) return;
                TEditorLink l;
                l.LevelName = WorldLevelName(prefix, tc, tr, rows);
                l.SetEdgeLink(x, y, w, h);
                level.Level->Links.push_back(LevelGen::TEditorLink::FromGameLink(l));
            };
            // The strips are one tile thick and as long as the board; the right one stands at
            // column 63 and the lower one at row 63.
            link(c - 1, r, 0, 0, 1, BoardSize);
            link(c + 1, r, BoardSize - 1, 0, 1, BoardSize);
            link(c, r - 1, 0, 0, BoardSize, 1);
            link(c, r + 1, 0, BoardSize - 1, BoardSize, 1);
        }

    // Runs only now because it takes all boards together, those of existing levels included.
    TTerrainPasses(image, columns, rows, boards).Run();

    std::string grid;
    for (size_t i = 0; i < levels.size(); ++i) {
        TWorldLevel& level = levels[i];
        std::string bytes;
        TLevelWriteReport report;
        switch (level.Kind) {
            case TWorldLevel::TKind::Made:
                // The level still holds the board from before the passes; without this copy their
                // result would not reach the file.
                level.Level->Board = boards[i];
                level.Level->SaveBinary(bytes, report);
                break;
            case TWorldLevel::TKind::Kept:
                // The current magic is written whichever 13-bit magic the file came with, and
                // everything after the board follows byte for byte.
                bytes = std::string(BinaryLevelMagic);
                EncodeBoard(bytes, boards[i]);
                bytes += level.Tail;
                break;
        }
        for (const std::string& change : report.Changes) out.Report.push_back(level.Name + ": " + change);
        const int column = static_cast<int>(i % static_cast<size_t>(columns));
        // Each row is a line of quoted names with commas between them: a row of two is
        // "a-1.orlum","b-1.orlum" and a line end.
        grid += (column == 0 ? "\"" : ",\"") + level.Name + "\"";
        if (column == columns - 1) grid += "\r\n";
        out.Files.emplace_back(level.Name, std::move(bytes));
    }
    // Added last, and GenerateWorld replaces files in this order, so the grid is put in place
    // after the levels it names.
    out.Files.emplace_back(WorldGridFileName, std::move(grid));
    out.Ok = true;
    return out;
}

namespace {

// Takes only the first frame. Its own checks throw the same kind of error as the loader, so every
// failure ends in the one handler that words the message.
bool LoadMapImage(const std::string& path, TMapImage& map, std::string& error) {
    try {
        std::unique_ptr<TImageAnimation> image = LoadImageFile(path);
        if (image->FrameCount < 1) throw EImageLoadError("it holds no picture");
        image->NextFrame();
        map.Width = image->Width;
        map.Height = image->Height;
        map.Bits = std::move(image->Bits);
        map.Palette = image->Palette;
        // The map must have exactly one entry per pixel, so a picture that came out too short or
        // too long is refused here.
        if (map.Bits.size() != static_cast<size_t>(map.Width) * static_cast<size_t>(map.Height))
            throw EImageLoadError("its picture could not be decoded");
        return true;
    } catch (const std::exception& e) {
        error = "The map image " + Quoted(path) + " cannot be opened: " + e.what();
        return false;
    }
}

}  // namespace

TGenerateResult GenerateWorld(const std::string& imagePath, const std::string& outputFolder, std::string prefix) {
    TGenerateResult result;
    // Sets the reason and returns a copy of the result as it stands, with Ok still false.
    auto fail = [&](std::string reason) {
        result.Reason = std::move(reason);
        return result;
    };
    if (!NormalizeWorldPrefix(prefix, result.Reason)) return result;
    result.Prefix = prefix;

    TMapImage image;
    std::string error;
    if (!LoadMapImage(imagePath, image, error)) return fail(error);
    // BuildWorld makes the same check, but here a bad size ends the run before the output folder
    // is looked at.
    error = SizeError(image);
    if (!error.empty()) return fail(error);

    // Names are appended directly, so a folder that is given must end with its slash. An empty one
    // means the current folder.
    const std::string folder = outputFolder.empty() ? std::string("./") : outputFolder;
    const int columns = image.Width / BoardSize, rows = image.Height / BoardSize;
    std::vector<std::string> names;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) names.push_back(WorldLevelName(prefix, c, r, rows));
    names.push_back(WorldGridFileName);

    // Only plain files are ever replaced, and the map image never.
    std::map<std::string, std::string> existing;
    for (const std::string& name : names) {
        const std::string path = folder + name;
        std::error_code ec;
        // Does not follow links, so a link is seen as a link and refused below instead of being
        // taken for its target.
        const fs::file_status status = fs::symlink_status(path, ec);
        // A missing file or folder is the usual case in a new world and no error; the folder is
        // made later.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            return fail(Quoted(path) + " cannot be examined: " + ec.message() + ". Nothing was written.");
        if (!fs::exists(status)) continue;
        if (!fs::is_regular_file(status))
            return fail(Quoted(path) + " is not a plain file (a folder, link or device stands there). Nothing was written.");
        // Compares the files themselves, not the path texts, so the map image is recognised also
        // when its path is written in another way.
        if (fs::equivalent(path, imagePath, ec))
            return fail("The map image " + Quoted(imagePath) + " would be replaced by the world's " + Quoted(name) +
                        ". Nothing was written.");
        // The grid passes the same checks, but its old content is not needed since it is written
        // from nothing.
        if (name == WorldGridFileName) continue;
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) return fail(Quoted(path) + " cannot be read. Nothing was written.");
        existing.emplace(name, std::move(bytes));
    }

    // Up to here the disk was only read, so a level that cannot be used ends the run with
    // everything as it was.
    TWorldFiles world = BuildWorld(image, prefix, existing);
    if (!world.Ok) return fail(world.Error + " Nothing was written.");

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail("The output folder " + Quoted(folder) + " cannot be made: " + ec.message() + ". Nothing was written.");

    // First every file into its temporary, then the replacing: a failed write leaves no part of a world.
    std::vector<TPendingFile> pending(world.Files.size());
    for (size_t i = 0; i < world.Files.size(); ++i) {
        const std::string path = folder + world.Files[i].first;
        ec = pending[i].Write(path, world.Files[i].second, TLinkRule::ReplaceLink);
        if (ec) return fail("Cannot write " + Quoted(path) + ": " + ec.message() + ". Nothing was written.");
    }
    // Replacing goes file by file and stops at the first failure. The index then equals the number
    // already replaced: a failure at index 3 reports 3, and the result's file list holds those
    // three.
    for (size_t i = 0; i < pending.size(); ++i) {
        ec = pending[i].Replace();
        if (ec)
            return fail("Cannot replace " + Quoted(folder + world.Files[i].first) + ": " + ec.message() + ". " +
                        IntToText(static_cast<long long>(i)) + " of the " +
                        IntToText(static_cast<long long>(pending.size())) + " files were already replaced.");
        result.Files.push_back(folder + world.Files[i].first);
    }
    result.Report = std::move(world.Report);
    result.Ok = true;
    return result;
}
