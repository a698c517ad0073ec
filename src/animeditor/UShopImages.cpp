/*
 * Turns a file name into a drawable surface: SetName finds the file, decodes its first picture,
 * recolours it if asked and copies it offscreen. The old picture goes first, so a failed lookup
 * leaves no stale one.
 */
#include "UShopImages.h"

#include "UGameFiles.h"
#include "UShopFiles.h"

namespace shop {

void ApplyBodyColours(TImageAnimation& body) {
    static const struct {
        int Entry;
        TRGB Colour;
    } colours[] = {{5, {255, 173, 107}}, {6, {132, 132, 132}}, {4, {0, 0, 198}},
                   {3, {132, 0, 0}},     {1, {41, 41, 41}},    {0, {41, 41, 41}}};
    for (const auto& c : colours) body.Palette[size_t(c.Entry)] = c.Colour;
    body.ApplyPalette();
}

void TSurfaceOwner::Release() {
    FPath.clear();
    FImage.reset();
    FSurface.reset();
}

void TSurfaceOwner::SetName(std::string_view name, const std::string& currentFolder) {
    Release();
    FBareName = BareFileName(name);
    if (FBareName.empty()) return;
    FPath = FindEditorFile(FBareName, currentFolder);
    if (FPath.empty()) return;
    FImage = LoadFirstFrame(FPath);
    if (!FImage || FImage->Bits.empty()) {
        // The path stays set, so a file found but not decoded can still be told from one not
        // found.
        FImage.reset();
        return;
    }
    // Recolouring must precede the copy, which fills the surface from the picture as it stands.
    if (FBodyColours) ApplyBodyColours(*FImage);
    FSurface = TOrlumImage::CreateOffscreen();
    FSurface->SetSize(FImage->Width, FImage->Height);
    CopyToImage(FImage.get(), FSurface.get());
}

}  // namespace shop
