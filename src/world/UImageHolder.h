// Whatever holds pictures of the play field (players with their horses and attached images, NPCs,
// enemies, horses, shown images) lets them go when it leaves the 3 x 3 levels around the local player
// and takes them again, by the names it kept, when it comes back; so only what can be seen holds
// decoded pictures, and the code that follows the neighbourhood asks each holder the same two things.
#pragma once
#include "USurfaceOwner.h"

class TImageHolder {
public:
    virtual ~TImageHolder() = default;
    // Takes its pictures again under the names it kept.
    virtual void LoadImages() = 0;
    // Lets its pictures go and keeps their names.
    virtual void ReleaseImages() = 0;
};

// A holder of one shared picture (an enemy's sheet, a horse, a shown image).
class TPictureHolder : public TSurfaceOwner, public TImageHolder {
public:
    void LoadImages() override {
        MayLoad = true;
        SetImage(ImageName);
    }
    void ReleaseImages() override { ReleaseImage(); }
};
