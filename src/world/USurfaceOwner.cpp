#include "USurfaceOwner.h"

#include "UDisplay.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "ULevelCanvas.h"
#include "UServerFiles.h"

#include <array>
#include <unordered_map>

TSurfaceOwnerList SurfaceOwners;

void TDrawableSurface::Draw(TLevelCanvas& canvas) { canvas.DrawImage(GetImage(), X, Y); }

// One picture and everyone who shows it. The owner holds the decoded picture and its display image;
// the sharers are chained through the owners themselves, so that joining, leaving and handing the
// picture to an heir take constant time however many show it.
struct TPictureGroup {
    std::string Key;  // ReceivedFileKey of the name
    int Variant = 0;  // which display variant (VariantOf)
    TSurfaceOwner* Owner = nullptr;
    TSurfaceOwner *FirstSharer = nullptr, *LastSharer = nullptr;
    size_t SharerCount = 0;
    bool Asked = false;  // the picture was asked of the server or is downloading
    TPictureGroup *PrevOfName = nullptr, *NextOfName = nullptr;

    void AddSharer(TSurfaceOwner* o) {
        o->FPrevSharer = LastSharer;
        o->FNextSharer = nullptr;
        (LastSharer ? LastSharer->FNextSharer : FirstSharer) = o;
        LastSharer = o;
        ++SharerCount;
    }
    void RemoveSharer(TSurfaceOwner* o) {
        (o->FPrevSharer ? o->FPrevSharer->FNextSharer : FirstSharer) = o->FNextSharer;
        (o->FNextSharer ? o->FNextSharer->FPrevSharer : LastSharer) = o->FPrevSharer;
        o->FPrevSharer = o->FNextSharer = nullptr;
        --SharerCount;
    }
};

namespace {

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && uint8_t(s[a]) <= ' ') ++a;
    while (b > a && uint8_t(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

// Every picture group of one name (variants, and pictures each owner plays on its own), and per variant
// the group that new owners asking for the name join.
struct TNamedPictures {
    TPictureGroup* First = nullptr;
    std::array<TPictureGroup*, 4> Offered{};
};

// Never freed: owners living in static storage may still let go of their pictures at exit.
std::unordered_map<std::string, TNamedPictures>& Pictures() {
    static auto* pictures = new std::unordered_map<std::string, TNamedPictures>();
    return *pictures;
}
size_t GroupCount = 0;

// Owners share only with owners of the same display variant.
int VariantOf(const TSurfaceOwner& o) { return (o.DecodeOnly ? 2 : 0) + (o.EffectVariant ? 1 : 0); }

// Asks for a picture nobody has: a download for a web address, the server for any other name (online).
bool Ask(const std::string& name, const std::string& key) {
    if (IsWebAddress(name)) {
        ServerFiles().StartImageDownload(name);
        return true;
    }
    if (!IsOnline()) return false;
    ServerFiles().RequestMissingFile(key);
    return true;
}

TPictureGroup* NewGroup(const std::string& key, int variant, TSurfaceOwner* owner) {
    TNamedPictures& named = Pictures()[key];
    auto* group = new TPictureGroup;
    group->Key = key;
    group->Variant = variant;
    group->Owner = owner;
    group->NextOfName = named.First;
    if (named.First) named.First->PrevOfName = group;
    named.First = group;
    ++GroupCount;
    return group;
}

void Offer(TPictureGroup* group, bool offered) {
    TPictureGroup*& slot = Pictures()[group->Key].Offered[size_t(group->Variant)];
    if (offered && !slot) slot = group;
    if (!offered && slot == group) slot = nullptr;
}

bool IsOffered(const TPictureGroup* group) {
    auto found = Pictures().find(group->Key);
    return found != Pictures().end() && found->second.Offered[size_t(group->Variant)] == group;
}

void EndGroup(TPictureGroup* group) {
    auto found = Pictures().find(group->Key);
    if (found != Pictures().end()) {
        TNamedPictures& named = found->second;
        if (named.Offered[size_t(group->Variant)] == group) named.Offered[size_t(group->Variant)] = nullptr;
        (group->PrevOfName ? group->PrevOfName->NextOfName : named.First) = group->NextOfName;
        if (group->NextOfName) group->NextOfName->PrevOfName = group->PrevOfName;
        if (!named.First) Pictures().erase(found);
    }
    --GroupCount;
    delete group;
}

}  // namespace

void TSurfaceOwnerList::Add(TSurfaceOwner* owner) {
    if (Contains(owner)) return;
    owner->FOwnerSlot = FItems.size();
    FItems.push_back(owner);
}

void TSurfaceOwnerList::Remove(TSurfaceOwner* owner) {
    if (!Contains(owner)) return;
    TSurfaceOwner* last = FItems.back();
    FItems[owner->FOwnerSlot] = last;
    last->FOwnerSlot = owner->FOwnerSlot;
    FItems.pop_back();
    owner->FOwnerSlot = SIZE_MAX;
}

void TSurfaceOwnerList::Replace(TSurfaceOwner* owner, TSurfaceOwner* heir) {
    if (!Contains(owner)) {
        Add(heir);
        return;
    }
    FItems[owner->FOwnerSlot] = heir;
    heir->FOwnerSlot = owner->FOwnerSlot;
    owner->FOwnerSlot = SIZE_MAX;
}

bool TSurfaceOwnerList::Contains(const TSurfaceOwner* owner) const {
    return owner->FOwnerSlot < FItems.size() && FItems[owner->FOwnerSlot] == owner;
}

void TSurfaceOwnerList::clear() {
    for (TSurfaceOwner* o : FItems) o->FOwnerSlot = SIZE_MAX;
    FItems.clear();
}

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
    if (TSurfaceOwner* from = SharedFrom()) return from->Image.get();
    return Image.get();
}

TImageAnimation* TSurfaceOwner::GetAnimation() const {
    if (TSurfaceOwner* from = SharedFrom()) return from->Animation.get();
    return Animation.get();
}

TSurfaceOwner* TSurfaceOwner::SharedFrom() const {
    return FGroup && FGroup->Owner != this ? FGroup->Owner : nullptr;
}

size_t TSurfaceOwner::SharerCount() const { return FGroup && FGroup->Owner == this ? FGroup->SharerCount : 0; }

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
        const std::string key = ReceivedFileKey(name);
        if (key == ReceivedFileKey(ImageName)) {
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
        if (key.empty() || !MayLoad) return;

        const int variant = VariantOf(*this);
        if (auto found = Pictures().find(key); found != Pictures().end()) {
            if (TPictureGroup* group = found->second.Offered[size_t(variant)]) {
                group->AddSharer(this);
                FGroup = group;
                OwnsImage = false;
                // Still on its way: asking again moves it to the front of the waiting requests, and
                // asks anew if the request was dropped.
                if (group->Asked && !group->Owner->Animation) Ask(name, key);
                return;
            }
        }
        FGroup = NewGroup(key, variant, this);
        SurfaceOwners.Add(this);
        LoadPicture(name, key);
        // A picture on its way, or one that failed, is shared as well: one request, one failure.
        Offer(FGroup, !Animation || IsShareable(Animation.get()));
    } catch (...) {
        // The owner stays without picture.
    }
}

void TSurfaceOwner::LoadPicture(const std::string& name, const std::string& key) {
    const bool web = IsWebAddress(name);
    FGroup->Asked = false;
    if (GameFileExists(key)) {
        const std::string path = FindGameFile(key);
        try {
            Animation = LoadImageFile(path);
        } catch (const std::exception&) {
            Animation.reset();
        }
        if (IsOnline() && !web) ServerFiles().RequestFileUpdate(key);
    } else if (TReceivedFile received = ServerFiles().FindReceivedFile(key); received.Found) {
        if (received.HasData) {
            try {
                Animation = LoadImageData(received.Name.empty() ? key : received.Name, std::move(received.Data));
            } catch (const std::exception&) {
                Animation.reset();
            }
        }
    } else {
        FGroup->Asked = Ask(name, key);
    }
    if (Animation) {
        FrameTicks = Animation->NextFrame() / 5;
        if (DisplayInitialized() && !DecodeOnly) Image = MakeImage(Animation.get(), EffectVariant);
    }
}

void TSurfaceOwner::ReleaseImage() {
    if (TPictureGroup* group = FGroup) {
        FGroup = nullptr;
        if (group->Owner != this) {
            group->RemoveSharer(this);
        } else if (TSurfaceOwner* heir = group->FirstSharer) {
            // The first sharer takes the picture over, with the others and this one's place.
            group->RemoveSharer(heir);
            group->Owner = heir;
            heir->OwnsImage = true;
            heir->Image = std::move(Image);
            heir->Animation = std::move(Animation);
            heir->FrameTicks = FrameTicks;
            SurfaceOwners.Replace(this, heir);
        } else {
            EndGroup(group);
            SurfaceOwners.Remove(this);
        }
    } else {
        // An owner given its picture directly.
        SurfaceOwners.Remove(this);
    }
    OwnsImage = true;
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
    // Animating never changes who owns what.
    for (size_t i = 0; i < SurfaceOwners.size(); ++i) SurfaceOwners[i]->Animate();
}

void FreeOwnerSurfaces() {
    for (TSurfaceOwner* o : SurfaceOwners) o->FreeSurface();
}

void RemakeOwnerSurfaces() {
    for (TSurfaceOwner* o : SurfaceOwners) o->RemakeSurface();
}

void ReloadImagesNamed(const std::string& key) {
    auto found = Pictures().find(key);
    if (found == Pictures().end()) return;
    // Reloading makes groups of this name but ends none but the one reloaded.
    std::vector<TPictureGroup*> groups;
    for (TPictureGroup* g = found->second.First; g; g = g->NextOfName) groups.push_back(g);
    for (TPictureGroup* group : groups) {
        TSurfaceOwner* owner = group->Owner;
        if (!IsOffered(group)) {
            // A picture its owner plays on its own: loaded again whole (it may now be shared).
            owner->ReleaseImage();
            owner->SetImage(owner->ImageName);
            continue;
        }
        // The owner loads the new file in place, so nobody keeps showing the old copy and the sharers
        // follow without a walk.
        owner->Image.reset();
        owner->Animation.reset();
        owner->LoadPicture(owner->ImageName, key);
        if (!owner->Animation || IsShareable(owner->Animation.get())) continue;
        // Now an animation each one plays from its own start: the others load their own copies.
        Offer(group, false);
        std::vector<TSurfaceOwner*> sharers;
        for (TSurfaceOwner* s = group->FirstSharer; s; s = s->FNextSharer) sharers.push_back(s);
        for (TSurfaceOwner* s : sharers) {
            s->ReleaseImage();
            s->SetImage(s->ImageName);
        }
    }
}

size_t SharedPictureCount() { return GroupCount; }

void ReleaseAllImages() {
    const std::vector<TSurfaceOwner*> owners = SurfaceOwners.Items();
    for (TSurfaceOwner* o : owners) {
        std::vector<TSurfaceOwner*> sharers;
        if (o->FGroup && o->FGroup->Owner == o)
            for (TSurfaceOwner* s = o->FGroup->FirstSharer; s; s = s->FNextSharer) sharers.push_back(s);
        for (TSurfaceOwner* s : sharers) s->ReleaseImage();
        o->ReleaseImage();
    }
    SurfaceOwners.clear();
}
