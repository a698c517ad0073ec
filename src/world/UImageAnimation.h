// Decoded images: every GIF, PNG and MNG picture of the game becomes an 8-bit palette image (rows from
// the top, one byte per pixel) with at most one transparent palette index. Animated files play their
// frames through NextFrame; a still picture is a one-frame animation.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A picture that cannot be opened or decoded. Callers treat the image as missing.
class EImageLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TRGB {
    uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TRGB&) const = default;
};
using TPalette = std::array<TRGB, 256>;

// Key colour of icon sheets and background of the social windows.
inline constexpr TRGB DefaultKeyColor{192, 192, 192};

// Largest picture a decoder accepts (either side, and in pixels); anything bigger is refused before
// memory is taken for it.
inline constexpr int MaxImageSide = 16384;
inline constexpr int64_t MaxImagePixels = int64_t(1) << 25;

class TImageAnimation {
public:
    virtual ~TImageAnimation() = default;

    // Reads the whole file and decodes its headers (the file is kept in memory). Raises EImageLoadError.
    void LoadFromFile(const std::string& fileName);
    // Decodes the headers and frame list of an in-memory file. Raises EImageLoadError.
    virtual void LoadFromData(std::string name, std::string data) = 0;
    // Decodes the next frame into Bits, sets the palette and TransparentIndex; returns its delay in
    // 1/100 s, or 1000 when no frame is left or decoding failed. Never raises.
    virtual int NextFrame() = 0;

    // Copies the palette in use into the colour table that display copies read.
    void ApplyPalette() { ColorTable = Palette; }
    // True outside the image or where the pixel has TransparentIndex (y counted from the top). Inline:
    // the hit tests of a frame ask it for many points.
    bool IsTransparentAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= Width || y >= Height || Bits.empty()) return true;
        return Bits[size_t(y) * size_t(Width) + size_t(x)] == TransparentIndex;
    }
    // The pixel's colour as 0x00RRGGBB; 0 outside.
    uint32_t PixelColor(int x, int y) const;
    // Palette index, -1 outside.
    int PixelIndex(int x, int y) const;
    // The colour table (after ApplyPalette) as 0x00RRGGBB values, for surface copies.
    std::array<uint32_t, 256> ColorTableValues() const;

    std::string Name;
    std::vector<uint8_t> Bits;  // Width x Height bytes, rows from the top
    int Width = 0, Height = 0;
    int FrameCount = 0;
    int CurrentFrame = 0;
    int LoopLimit = 0, LoopCounter = 0;
    int TransparentIndex = -1;
    bool Animated = false;
    TPalette FilePalette{};  // the palette the file declares
    TPalette Palette{};      // the palette in use
    TPalette ColorTable{};   // what the bitmap shows (ApplyPalette)
    int PaletteCount = 0;

protected:
    // Makes the bitmap; false when the size is not acceptable.
    bool CreateBitmap(int width, int height);
};

// True when the extension, lower-cased, is ".gif".
bool IsGifFile(std::string_view name);
// A TGifAnimation for ".gif" names, else a TMNGAnimation, loaded from the file. Raises EImageLoadError.
std::unique_ptr<TImageAnimation> LoadImageFile(const std::string& fileName);
// The same from bytes in memory (a received file), chosen by the name's extension.
std::unique_ptr<TImageAnimation> LoadImageData(const std::string& name, std::string data);
// The file loaded with its first frame decoded; nullptr when it cannot be read or decoded.
std::unique_ptr<TImageAnimation> LoadFirstFrame(const std::string& fileName);

// The messages of the two decoders.
inline constexpr const char* MngLoadFailed = "MNG loading failed!";
inline constexpr const char* GifLoadFailed = "Gif loading failed!";
