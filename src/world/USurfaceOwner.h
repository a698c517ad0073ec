// Drawables and shared images: a TSurfaceOwner finds a picture by name, decodes it once, puts it on a
// display surface and shares it with every other owner of the same bare name, so that twenty players
// with the same head hold one decoded image and one surface.
#pragma once
#include "UImageAnimation.h"
#include "UOrlumImage.h"

#include <memory>
#include <string>
#include <vector>

class TLevelCanvas;

// Everything drawn in the play field.
class TDrawableObject {
public:
    virtual ~TDrawableObject() = default;
    double X = 0, Y = 0;               // tiles: the object's top-left
    int LevelColumn = 1, LevelRow = 1;  // cell among the 3 x 3 levels around the local player
    // The depth key: the y of the object's foot line in tiles (plus layer offsets).
    virtual double GetDepth() = 0;
    virtual void Draw(TLevelCanvas& canvas) = 0;
};

class TDrawableSurface : public TDrawableObject {
public:
    double GetDepth() override { return Y + 2; }
    void Draw(TLevelCanvas& canvas) override;
    // The image drawn; the own one here, a shared one for owners.
    virtual TOrlumImage* GetImage() const { return Image.get(); }
    std::unique_ptr<TOrlumImage> Image;
};

class TSurfaceOwner : public TDrawableSurface {
public:
    TSurfaceOwner() = default;
    ~TSurfaceOwner() override;
    TSurfaceOwner(const TSurfaceOwner&) = delete;
    TSurfaceOwner& operator=(const TSurfaceOwner&) = delete;

    std::string ImageName;      // the name asked for ("" = none)
    bool MayLoad = true;        // an invisible NPC's owner does not load
    bool DecodeOnly = false;    // keep only the decoded picture, no display image
    bool EffectVariant = false; // the display image is used for colour and zoom effects
    int FrameTicks = 0;         // frames (50 ms) until the next animation frame
    bool OwnsImage = true;
    TSurfaceOwner* SharedFrom = nullptr;
    std::vector<TSurfaceOwner*> Sharers;

    double GetDepth() override;
    void Draw(TLevelCanvas& canvas) override;
    // Load, share or request the picture. Every failure leaves the owner without picture.
    virtual void SetImage(const std::string& name);
    // Drop the picture (the name stays); an owner with sharers hands it to the first of them.
    virtual void ReleaseImage();

    TOrlumImage* GetImage() const override;
    TImageAnimation* GetAnimation() const;
    // One frame tick of an animated picture (owners only; sharers show the owner's surface).
    void Animate();
    // The display surfaces are lost: drop the own display image (the decoded picture stays).
    void FreeSurface();
    // The display has new surfaces: make the display image again from the decoded picture.
    void RemakeSurface();

    std::unique_ptr<TImageAnimation> Animation;
};

// Whether a picture may be shared: one frame, or a GIF that loops for ever.
bool IsShareable(const TImageAnimation* animation);

// The owners that own a loaded picture (candidates for sharing), in the order they joined.
extern std::vector<TSurfaceOwner*> SurfaceOwners;
// Every owner of SurfaceOwners one frame tick.
void AnimateSurfaceOwners();
void FreeOwnerSurfaces();
void RemakeOwnerSurfaces();
// A file of that name (ReceivedFileKey) arrived: every owner and sharer of that name loads its
// picture again.
void ReloadImagesNamed(const std::string& key);
// At the end of the program.
void ReleaseAllImages();
