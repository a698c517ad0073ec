#include "USurfaceOwner.h"

#include "UDisplay.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "ULevelCanvas.h"
#include "UServerFiles.h"

#include <algorithm>

std::vector<TSurfaceOwner*> SurfaceOwners;

void TDrawableSurface::Draw(TLevelCanvas& canvas) { canvas.DrawImage(GetImage(), X, Y); }

namespace {

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && uint8_t(s[a]) <= ' ') ++a;
    while (b > a && uint8_t(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

void RemoveOwner(TSurfaceOwner* o) {
    SurfaceOwners.erase(std::remove(SurfaceOwners.begin(), SurfaceOwners.end(), o), SurfaceOwners.end());
}

}  // namespace

bool IsShareable(const TImageAnimation* a) {
    return a && (a->FrameCount == 1 || (a->LoopLimit == -1 && a->LoopCounter == -1));
}

TSurfaceOwner::~TSurfaceOwner() {
    try {
        ReleaseImage();
    } catch (...) {
    }
}

TOrlumImage* TSurfaceOwner::GetImage() const {
    if (!OwnsImage && SharedFrom) return SharedFrom->Image.get();
    return Image.get();
}

TImageAnimation* TSurfaceOwner::GetAnimation() const {
    if (!OwnsImage && SharedFrom) return SharedFrom->Animation.get();
    return Animation.get();
}

double TSurfaceOwner::GetDepth() {
    const TOrlumImage* image = GetImage();
    return image ? Y + image->Height() / 16.0 : Y + 2;
}

void TSurfaceOwner::Draw(TLevelCanvas& canvas) { canvas.DrawImage(GetImage(), X, Y); }

void TSurfaceOwner::SetImage(const std::string& nameIn) {
    try {
        std::string name = Trim(nameIn);
        if (name == ".") name.clear();
        // A picture is known by its bare name, or by its whole address when it is named by one.
        const std::string bare = ReceivedFileKey(name);
        if (bare == ReceivedFileKey(ImageName)) {
            // A decode-only owner has all it needs with the decoded picture.
            const bool present = DecodeOnly ? GetAnimation() != nullptr : GetImage() != nullptr;
            if (MayLoad && present && IsShareable(GetAnimation())) return;
            if (!MayLoad) {
                ReleaseImage();
                return;
            }
        }
        ReleaseImage();
        ImageName = name;
        if (bare.empty() || !MayLoad) return;

        for (TSurfaceOwner* o : SurfaceOwners) {
            if (o == this || ReceivedFileKey(o->ImageName) != bare || !IsShareable(o->Animation.get())) continue;
            if (o->DecodeOnly != DecodeOnly || o->EffectVariant != EffectVariant) continue;
            o->Sharers.push_back(this);
            OwnsImage = false;
            SharedFrom = o;
            return;
        }

        SurfaceOwners.push_back(this);
        const bool web = IsWebAddress(name);
        if (GameFileExists(bare)) {
            const std::string path = FindGameFile(bare);
            try {
                Animation = LoadImageFile(path);
            } catch (const std::exception&) {
                Animation.reset();
            }
            if (IsOnline() && !web) ServerFiles().RequestFileUpdate(bare);
        } else if (TReceivedFile received = ServerFiles().FindReceivedFile(bare); received.Found) {
            if (received.HasData) {
                try {
                    Animation = LoadImageData(received.Name.empty() ? bare : received.Name, std::move(received.Data));
                } catch (const std::exception&) {
                    Animation.reset();
                }
            }
        } else if (web) {
            ServerFiles().StartImageDownload(name);
        } else if (IsOnline()) {
            ServerFiles().RequestMissingFile(bare);
        }
        if (Animation) {
            FrameTicks = Animation->NextFrame() / 5;
            if (DisplayInitialized() && !DecodeOnly) Image = MakeImage(Animation.get(), EffectVariant);
        }
    } catch (...) {
        // The owner stays without picture.
    }
}

void TSurfaceOwner::ReleaseImage() {
    if (OwnsImage) {
        if (!Sharers.empty()) {
            TSurfaceOwner* heir = Sharers.front();
            heir->OwnsImage = true;
            heir->SharedFrom = nullptr;
            heir->Image = std::move(Image);
            heir->Animation = std::move(Animation);
            heir->FrameTicks = FrameTicks;
            heir->Sharers.assign(Sharers.begin() + 1, Sharers.end());
            for (TSurfaceOwner* s : heir->Sharers) s->SharedFrom = heir;
            SurfaceOwners.push_back(heir);
            Sharers.clear();
        }
        RemoveOwner(this);
    } else {
        if (SharedFrom) {
            auto& list = SharedFrom->Sharers;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
        SharedFrom = nullptr;
        OwnsImage = true;
    }
    Image.reset();
    Animation.reset();
}

void TSurfaceOwner::Animate() {
    if (!OwnsImage || !Animation || !Animation->Animated || Terminating || !DisplayCanDraw()) return;
    // Delays in 1/100 s become 50 ms frames, rounded down; a delay under 5 still moves on every frame.
    if (--FrameTicks > 0) return;
    FrameTicks = Animation->NextFrame() / 5;
    if (Image) {
        CopyToImage(Animation.get(), Image.get());
        Image->SetKeyColor(KeyColorOf(Animation.get(), Image.get()));
    }
}

void TSurfaceOwner::FreeSurface() {
    if (OwnsImage) Image.reset();
}

void TSurfaceOwner::RemakeSurface() {
    if (!OwnsImage || !Animation || DecodeOnly || !DisplayInitialized()) return;
    Image = MakeImage(Animation.get(), EffectVariant);
}

void AnimateSurfaceOwners() {
    const std::vector<TSurfaceOwner*> owners = SurfaceOwners;
    for (TSurfaceOwner* o : owners) o->Animate();
}

void FreeOwnerSurfaces() {
    for (TSurfaceOwner* o : SurfaceOwners) o->FreeSurface();
}

void RemakeOwnerSurfaces() {
    for (TSurfaceOwner* o : SurfaceOwners) o->RemakeSurface();
}

void ReloadImagesNamed(const std::string& bareName) {
    // Everyone showing that picture lets go of it first, so that nobody shares the old copy; then
    // each asks again: the first one loads the new file, the others share it.
    std::vector<TSurfaceOwner*> group;
    for (auto it = SurfaceOwners.rbegin(); it != SurfaceOwners.rend(); ++it) {
        if (ReceivedFileKey((*it)->ImageName) != bareName) continue;
        group.push_back(*it);
        group.insert(group.end(), (*it)->Sharers.begin(), (*it)->Sharers.end());
    }
    for (auto it = group.rbegin(); it != group.rend(); ++it) (*it)->ReleaseImage();
    for (TSurfaceOwner* o : group) o->SetImage(o->ImageName);
}

void ReleaseAllImages() {
    const std::vector<TSurfaceOwner*> owners = SurfaceOwners;
    for (TSurfaceOwner* o : owners) {
        for (TSurfaceOwner* s : std::vector<TSurfaceOwner*>(o->Sharers)) s->ReleaseImage();
        o->ReleaseImage();
    }
    SurfaceOwners.clear();
}
