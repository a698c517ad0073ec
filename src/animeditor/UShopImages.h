// The editor's image holders: a picture found by name, decoded and copied onto a surface of its own
// with the colour key of its transparent index. Unlike the game's shared images each holder owns its
// picture; the editor holds a few dozen at most.
#pragma once
#include "UImageAnimation.h"
#include "UOrlumImage.h"

#include <memory>
#include <string>
#include <string_view>

namespace shop {

class TSurfaceOwner {
public:
    // The holder of the word "BODY" shows the body in the editor's fixed colours.
    TSurfaceOwner() = default;
    explicit TSurfaceOwner(bool bodyColours) : FBodyColours(bodyColours) {}

    // Looks the name up (see FindEditorFile), decodes its first picture and makes the surface. Any
    // failure leaves the holder without image. An empty name empties it.
    void SetName(std::string_view name, const std::string& currentFolder);
    void Release();

    bool HasImage() const { return FImage && FSurface && FSurface->Surface(); }
    // The name asked for, bare and lower case; the full path found ("" when none was).
    const std::string& BareName() const { return FBareName; }
    const std::string& ImageName() const { return FPath; }
    const TImageAnimation* Image() const { return FImage.get(); }
    const TOrlumImage* Surface() const { return FSurface.get(); }

private:
    bool FBodyColours = false;
    std::string FBareName, FPath;
    std::unique_ptr<TImageAnimation> FImage;
    std::unique_ptr<TOrlumImage> FSurface;
};

// The colours the editor shows a body in: palette entries 5, 6, 4, 3, 1 and 0 become orange, gray,
// dark blue, brown, black and black.
void ApplyBodyColours(TImageAnimation& body);

}  // namespace shop
