// The images a character holds (head, body, sword, shield, animation parameters and sprite files),
// seen through a small interface over the shared images.
#pragma once
#include <memory>
#include <string>

class TPlayerImage {
public:
    virtual ~TPlayerImage() = default;
    // Load (or share) the image of that name; "" or "." means none. Failures leave no image.
    virtual void SetImage(const std::string& name) = 0;
    // Drop the image but keep its name, so that SetImage(ImageName()) brings it back.
    virtual void ReleaseImage() = 0;
    virtual const std::string& ImageName() const = 0;
    // The image is decoded and can be drawn or hit-tested.
    virtual bool HasImage() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Whether the decoded pixel at (x, y) is the transparent one; true outside the image.
    virtual bool IsTransparentPixel(int x, int y) const = 0;
    // The shared image behind this holder, for drawing; nullptr for holders without one.
    virtual class TSurfaceOwner* Owner() { return nullptr; }
    // An owner that may not load keeps only the name (invisible characters).
    bool MayLoad = true;
    // Made for colour or zoom effects (a different display surface).
    bool EffectVariant = false;
};

// Makes the image holder of a character, backed by the shared images (TSurfaceOwner).
std::unique_ptr<TPlayerImage> NewPlayerImage(bool effectVariant = false);
