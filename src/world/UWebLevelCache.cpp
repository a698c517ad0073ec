// The web-level cache: a server's levels kept sealed under "weblevels" from one run to the next.
#include "UAdventureLevel.h"

#include "UBoardCodec.h"
#include "UDesCipher.h"
#include "UGameFiles.h"
#include "ULevelFiles.h"
#include "USignCodec.h"
#include "UText.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view WebLevelMagic = "QWEBL001";

std::string WebLevelsFolder() { return ProgramFolder() + std::string(WebLevelsFolderName); }

// Deletes a cache file, but only one that lies inside the cache folder.
void DeleteCacheFile(const std::string& path) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(WebLevelsFolder(), ec);
    if (ec) return;
    // Only the folder part is resolved. The last component stays as given, so symlink_status sees
    // a link as a link and it is not deleted.
    const fs::path parent = fs::weakly_canonical(fs::path(path).parent_path(), ec);
    if (ec) return;
    // With the root /g/weblevels, a parent /g/weblevels/host gives "host" and passes, while
    // /g/other gives "../other" and is refused.
    auto rel = parent.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return;
    const fs::path file = parent / fs::path(path).filename();
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return;
    fs::remove(file, ec);
}

// A reader over the header of a cache file; every read checks what is left.
struct THeaderReader {
    std::string_view Data;
    size_t Pos = 0;
    bool Take(size_t n, std::string_view& out) {
        // Pos never passes the end, so the subtraction cannot wrap however large n is.
        if (Data.size() - Pos < n) return false;
        out = Data.substr(Pos, n);
        Pos += n;
        return true;
    }
    bool TakeCounted(std::string_view& out) {
        std::string_view len;
        if (!Take(1, len)) return false;
        // The count byte holds the length plus 32: 41 means 9 bytes follow, and a byte below 32
        // gives a negative n and is refused.
        int n = static_cast<unsigned char>(len[0]) - 32;
        return n >= 0 && Take(static_cast<size_t>(n), out);
    }
};

}  // namespace

// Maps a text to one path component that holds no separator and names no parent folder: "a/b"
// becomes "a%2Fb" and ".." becomes "%2E%2E". A literal % is escaped too ("%25"), so a lone "%"
// stands for the empty text and nothing else.
std::string SafePathComponent(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    if (text.empty()) return "%";
    const bool dotsOnly = text == "." || text == "..";
    std::string out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                    (c == '.' && !dotsOnly);
        if (safe) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string WebLevelFileName(const TWebLevelServer& server, std::string_view bareLevelName, bool withPort) {
    std::string name = SafePathComponent(bareLevelName);
    if (withPort) name += "-" + IntToText(server.Port);
    return WebLevelsFolder() + SafePathComponent(server.Address) + "/" + name + ".code";
}

bool TAdventureLevel::SaveWebLevel(const TWebLevelServer& server, std::string_view stamp) {
    // LoadWebLevel reads the stamp as 5 bytes without a count, so another length would shift every
    // later field.
    if (stamp.size() != 5) return false;
    Stamp = std::string(stamp);
    const std::string bare = BareFileName(FileName);
    // The lengths travel as one byte each (+ 32).
    if (server.Address.size() > 223 || bare.size() > 223 || bare.empty()) return false;
    const std::string file = WebLevelFileName(server, bare);
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    if (ec) return false;

    std::string data(WebLevelMagic);
    data += static_cast<char>(server.Address.size() + 32);
    data += server.Address;
    data += "  ";  // server number 0
    data += Stamp;
    data += static_cast<char>(bare.size() + 32);
    data += bare;
    data += BinaryLevelMagic;
    // Water tiles are stored unanimated, so that every one of them animates again when read back.
    TBoard board = Board;
    // Only the local copy changes, so the level itself keeps its current tiles. A tile whose
    // successor is itself is left alone.
    for (int i : AnimatedTiles)
        if (NextAnimatedTile(board.GetTile(i)) != board.GetTile(i)) board.SetTile(i, AnimatedTileCycle[0]);
    EncodeBoard(data, board);
    TLevelWriteReport report;
    std::vector<TEditorLink> links;
    for (const auto& l : Links) links.push_back(*l);
    WriteLinkSection(links, data, report);
    data += "\xFF\xFF\xFF\n#\n#\n";
    for (const auto& s : Signs)
        if (FitsByteField(s->X) && FitsByteField(s->Y)) WriteSignRecord(*s, data);
    // The seed comes from the bare level name, so LoadWebLevel can derive it again without it
    // being stored.
    TSealRandom random(FileSealSeedFor(bare));
    if (!SealStreamToFile(data, file, random)) return false;
    // The web-level cache shares the disk bound of the received files.
    std::error_code sizeError;
    const uintmax_t written = fs::file_size(file, sizeError);
    if (!sizeError) KeepCacheWithin(file, written);
    return true;
}

// A missing file leaves the level and its Stamp untouched. A file that does not unseal, or whose
// header does not match this server and level, goes to DeleteCacheFile and Stamp is cleared, all
// before Board, Links or Signs change.
void TAdventureLevel::LoadWebLevel(const TWebLevelServer& server) {
    const std::string bare = BareFileName(FileName);
    std::string file = WebLevelFileName(server, bare, true);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        file = WebLevelFileName(server, bare, false);
        if (!fs::exists(file, ec)) return;
    }
    auto fail = [&] {
        DeleteCacheFile(file);
        Stamp.clear();
    };
    TSealRandom random(FileSealSeedFor(bare));
    const std::optional<std::string> plain = UnsealFile(file, random);
    if (!plain) return fail();
    // The reader and the fields it hands out are views into plain, which must outlive them.
    THeaderReader r{*plain};
    std::string_view magic, address, number, stamp, name, levelMagic;
    if (!r.Take(8, magic) || magic != WebLevelMagic) return fail();
    if (!r.TakeCounted(address) || address != server.Address) return fail();
    if (!r.Take(2, number) || number != "  ") return fail();
    if (!r.Take(5, stamp)) return fail();
    if (!r.TakeCounted(name) || name != bare) return fail();
    if (!r.Take(8, levelMagic) || !IsBinaryLevelMagic(levelMagic)) return fail();

    TLevelFileContents c;
    c.Board = Board;
    // Steps back over the 8 magic bytes so that the level reader sees them too. With a 9-byte
    // address and an 8-byte name, 8 + 10 + 2 + 5 + 9 = 34 bytes precede them, Pos is 42 and
    // reading starts at 34.
    ReadBinaryLevel(std::string_view(*plain).substr(r.Pos - 8), c, false);
    Board = c.Board;
    InitAnimatedTiles();
    for (auto& l : c.Links) Links.push_back(std::make_unique<TEditorLink>(std::move(l)));
    // As from a level file: characters the sign font lacks come back from their codes.
    for (auto& s : c.Signs) {
        s.Text = ReplaceCharCodes(s.Text);
        Signs.push_back(std::make_unique<TEditorSign>(std::move(s)));
    }
    Stamp = std::string(stamp);
}
