/*
 * Holds what the picture formats share: making the bitmap, looking up pixels, reading files and
 * choosing a decoder by the name's extension. A load from disk reads all bytes and then passes
 * them to the chosen decoder's LoadFromData, the same entry that in-memory data takes. Load errors
 * travel as EImageLoadError, except through LoadFirstFrame, which turns any exception into
 * nullptr.
 */
#include "UImageAnimation.h"

#include "UGameFiles.h"
#include "UGifAnimation.h"
#include "UMNGAnimation.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

bool TImageAnimation::CreateBitmap(int width, int height) {
    // Both limits count: 16384 x 2048 is exactly the largest pixel number accepted, while 16384 x
    // 2049 is refused although each side is allowed. On refusal the old size and bits stay
    // untouched.
    if (width <= 0 || height <= 0 || width > MaxImageSide || height > MaxImageSide ||
        int64_t(width) * height > MaxImagePixels)
        return false;
    Width = width;
    Height = height;
    Bits.assign(size_t(width) * size_t(height), 0);
    return true;
}

int TImageAnimation::PixelIndex(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height || Bits.empty()) return -1;
    return Bits[size_t(y) * size_t(Width) + size_t(x)];
}

uint32_t TImageAnimation::PixelColor(int x, int y) const {
    const int i = PixelIndex(x, y);
    if (i < 0) return 0;
    // Takes the colour table and not Palette, so the answer matches the last ApplyPalette.
    const TRGB c = ColorTable[size_t(i)];
    return (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | c.B;
}

std::array<uint32_t, 256> TImageAnimation::ColorTableValues() const {
    std::array<uint32_t, 256> v;
    for (size_t i = 0; i < 256; ++i)
        v[i] = (uint32_t(ColorTable[i].R) << 16) | (uint32_t(ColorTable[i].G) << 8) | ColorTable[i].B;
    return v;
}

namespace {

// Received files live in the cache folders under the program folder; only there may an empty
// (broken) download be removed. Pictures anywhere else belong to the user and are never deleted.
bool InServerCacheFolder(const std::string& fileName) {
    namespace fs = std::filesystem;
    // Without a program folder no path can be recognised as a cache, so nothing gets deleted.
    if (ProgramFolder().empty()) return false;
    std::error_code ec;
    // Both sides are brought to canonical form, so that relative parts or links do not hide a
    // match. Only a file directly inside a cache folder matches, not one in a subfolder.
    const fs::path folder = fs::weakly_canonical(fs::path(fileName), ec).parent_path();
    if (ec) return false;
    // One sample name per cache folder.
    for (const char* sample : {"a.wav", "bomy.gif", "a.mova", "head.gif", "sword.gif", "shield.gif", "a.gif"}) {
        const fs::path cache =
            fs::weakly_canonical((fs::path(ProgramFolder()) / CacheFolderFor(sample)).parent_path(), ec);
        if (!ec && cache == folder) return true;
    }
    return false;
}

}  // namespace

void TImageAnimation::LoadFromFile(const std::string& fileName) {
    const char* failure = IsGifFile(fileName) ? GifLoadFailed : MngLoadFailed;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EImageLoadError("Cannot open file \"" + fileName + "\"");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EImageLoadError(failure);
    if (data.empty()) {
        // Closed first, because Windows does not remove a file that is still open this way.
        in.close();
        if (InServerCacheFolder(fileName)) {
            std::error_code ec;
            // A failed removal is ignored, since the load ends with the same exception either way.
            std::filesystem::remove(fileName, ec);
        }
        throw EImageLoadError(failure);
    }
    LoadFromData(fileName, std::move(data));
}

bool IsGifFile(std::string_view name) {
    // The last dot counts, so "a.gif.png" is no GIF, and a name without a dot goes to the MNG
    // decoder.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot));
    // The unsigned parameter matters: tolower is undefined for the negative values that a plain
    // char above 127 can have.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".gif";
}

std::unique_ptr<TImageAnimation> LoadImageFile(const std::string& fileName) {
    std::unique_ptr<TImageAnimation> a;
    if (IsGifFile(fileName)) a = std::make_unique<TGifAnimation>();
    else a = std::make_unique<TMNGAnimation>();
    a->LoadFromFile(fileName);
    return a;
}

std::unique_ptr<TImageAnimation> LoadFirstFrame(const std::string& fileName) {
    try {
        std::unique_ptr<TImageAnimation> a = LoadImageFile(fileName);
        a->NextFrame();
        return a;
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<TImageAnimation> LoadImageData(const std::string& name, std::string data) {
    std::unique_ptr<TImageAnimation> a;
    if (IsGifFile(name)) a = std::make_unique<TGifAnimation>();
    else a = std::make_unique<TMNGAnimation>();
    a->LoadFromData(name, std::move(data));
    return a;
}
