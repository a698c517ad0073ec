/*
 * Resolves bare file names to full paths, trying the open animation's folder, then the shared
 * index, then a walk of the program folder. SetupGameFolder must run first: it sets both folder
 * strings, which are "./" until then, and fills the index. Folders and names are joined by plain
 * concatenation, so folders go through WithSlash.
 */
#include "UShopFiles.h"

#include "UGameFiles.h"
#include "UText.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace shop {

namespace {
std::string gProgramFolder = "./";
std::string gGameFolder = "./";

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}
// The folder itself, not its sub-folders. Names are compared without regard to ASCII case, as on the
// system the animations were made on.
std::string FileInFolder(const std::string& folder, const std::string& lowerName) {
    // An exact lower-case match saves listing the folder. Otherwise the name comes back as the
    // disk spells it: "walk.png" can give "Walk.PNG".
    if (IsFile(folder + lowerName)) return folder + lowerName;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec) return "";
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (LowerCase(name) == lowerName && IsFile(folder + name)) return folder + name;
    }
    return "";
}
}  // namespace

const std::string& EditorProgramFolder() { return gProgramFolder; }
const std::string& EditorGameFolder() { return gGameFolder; }

void SetupGameFolder(const std::string& programFolder) {
    gProgramFolder = WithSlash(programFolder.empty() ? std::string("./") : programFolder);
    SetProgramFolder(gProgramFolder);
    gGameFolder = gProgramFolder;
    std::error_code ec;
    // The trailing slash makes the first parent_path drop only that slash: "/games/shop/" gives
    // "/games/shop", then "/games". For "./" the second step is empty, so the program folder stays
    // the game folder.
    const fs::path own = fs::path(gProgramFolder).parent_path();
    const fs::path parent = own.parent_path();
    if (!parent.empty() && parent != own && fs::is_regular_file(parent / "Orlum", ec))
        gGameFolder = WithSlash(parent.string());
    IndexFolder(gGameFolder);
}

std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string FindEditorFile(std::string_view name, const std::string& currentFolder) {
    const std::string bare = BareFileName(name);
    if (bare.empty() || bare == "." || bare == "..") return "";
    if (!currentFolder.empty()) {
        std::string here = FileInFolder(WithSlash(currentFolder), bare);
        if (!here.empty()) return here;
    }
    if (std::string indexed = FindIndexedFile(bare); !indexed.empty()) return indexed;
    std::string found = SearchFolderForFile(gProgramFolder, bare);
    // Entering the result in the index lets the next lookup of this name be answered without
    // another walk.
    if (!found.empty()) AddToFileIndex(bare, found);
    return found;
}

}  // namespace shop
