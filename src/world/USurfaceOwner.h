// Drawables and shared images: a TSurfaceOwner finds a picture by name, decodes it once, puts it on a
// display surface and shares it with every other owner of the same bare name, so that twenty players
// with the same head hold one decoded image and one surface.
#pragma once
#include "UImageAnimation.h"
#include "UOrlumImage.h"

#include <cstddef>
#include <cstdint>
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

struct TPictureGroup;
class TSurfaceOwnerList;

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
    bool OwnsImage = true;      // false while this one shows another owner's picture

    double GetDepth() override;
    void Draw(TLevelCanvas& canvas) override;
    // Load, share or request the picture. Every failure leaves the owner without picture. A picture
    // still on its way (asked of the server or downloading) is shared as well: everyone waiting for it
    // shows it once it arrives.
    virtual void SetImage(const std::string& name);
    // Drop the picture (the name stays); an owner with sharers hands it to the first of them.
    virtual void ReleaseImage();

    TOrlumImage* GetImage() const override;
    TImageAnimation* GetAnimation() const;
    // The owner whose picture this one shows (nullptr for an owner of its own picture), and how many
    // show this one's picture.
    TSurfaceOwner* SharedFrom() const;
    size_t SharerCount() const;
    // One frame tick of an animated picture (owners only; sharers show the owner's surface).
    void Animate();
    // The display surfaces are lost: drop the own display image (the decoded picture stays).
    void FreeSurface();
    // The display has new surfaces: make the display image again from the decoded picture.
    void RemakeSurface();

    std::unique_ptr<TImageAnimation> Animation;

private:
    friend struct TPictureGroup;
    friend class TSurfaceOwnerList;
    friend void ReloadImagesNamed(const std::string& key);
    friend void ReleaseAllImages();
    // Decodes the picture of `name` (known as `key`) from the first source that has it, or asks for it.
    void LoadPicture(const std::string& name, const std::string& key);
    TPictureGroup* FGroup = nullptr;                          // the picture this one owns or shares
    TSurfaceOwner *FPrevSharer = nullptr, *FNextSharer = nullptr;  // among the group's sharers
    size_t FOwnerSlot = SIZE_MAX;                             // place in SurfaceOwners
};

// Whether a picture may be shared: one frame, or a GIF that loops for ever.
bool IsShareable(const TImageAnimation* animation);

// The owners that own a loaded picture (candidates for sharing). Joining, leaving and handing a place
// to an heir take constant time; leaving moves the last owner into the freed place.
class TSurfaceOwnerList {
public:
    void Add(TSurfaceOwner* owner);
    void Remove(TSurfaceOwner* owner);
    // `heir` takes `owner`'s place.
    void Replace(TSurfaceOwner* owner, TSurfaceOwner* heir);
    bool Contains(const TSurfaceOwner* owner) const;
    size_t size() const { return FItems.size(); }
    bool empty() const { return FItems.empty(); }
    TSurfaceOwner* operator[](size_t i) const { return FItems[i]; }
    std::vector<TSurfaceOwner*>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TSurfaceOwner*>::const_iterator end() const { return FItems.end(); }
    const std::vector<TSurfaceOwner*>& Items() const { return FItems; }
    void clear();

private:
    std::vector<TSurfaceOwner*> FItems;
};
extern TSurfaceOwnerList SurfaceOwners;
// Every owner of SurfaceOwners one frame tick.
void AnimateSurfaceOwners();
void FreeOwnerSurfaces();
void RemakeOwnerSurfaces();
// A file of that name (ReceivedFileKey) arrived: every picture of that name is loaded again, once for
// all who share it.
void ReloadImagesNamed(const std::string& key);
// Pictures of distinct names (and variants) held now, owned or waited for; for the bounds' checks.
size_t SharedPictureCount();
// At the end of the program.
void ReleaseAllImages();
