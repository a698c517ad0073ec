/*
 * Turns the images shown beside the local player into compact text groups, applies such groups to
 * other players, and draws and stores shown images. SendShownImages takes the current images as
 * TTempWeaponImg states, ShownImageGroups compares them with LastSentImages, and the differences,
 * or everything on a resend, go to the client. SetNPCImgProps reads the same layout and creates,
 * changes or removes entries of ShownImages. Writer and reader share the item codes, the index
 * bias and half-tile positions, so a change to one side needs the matching change in the other.
 * TShownImageList keeps a script's images in order with a lookup by index.
 */
#include "UShownImages.h"

#include "UAdventureClient.h"
#include "UDisplay.h"
#include "ULevelCanvas.h"
#include "UGameFiles.h"
#include "UHelpers.h"
#include "UImageAnimation.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UWire.h"

#include <algorithm>
#include <cmath>

namespace {

// Codes of the items of a group.
constexpr char ItemName = ' ', ItemX = '!', ItemY = '"', ItemLayer = '#', ItemPart = '$';
constexpr unsigned char FirstItemCode = ' ', LastItemCode = ')';
// Index bytes start at 42, one above LastItemCode (41), so a reader can tell the start of a new
// group from a further item by that byte alone. The highest index, 199, becomes 241 and still fits
// a byte.
constexpr int GroupIndexBias = 42;

// Shifts 0..223 to 32..255, past the control characters; clamping first keeps the sum within one
// byte.
char ByteOf(int value) { return static_cast<char>(std::clamp(value, 0, 223) + 32); }

// Clamping before the conversion keeps huge values within int range, and NaN or infinity becomes
// 0. The result may still be -2 or 226, so ShownImageState clamps it again.
int HalfTiles(double tiles) { return std::isfinite(tiles) ? RoundCoord(std::clamp(tiles, -1.0, 113.0) * 2) : 0; }

// Layer 2 and a blank part are left out because a freshly made TDisplayedNPCImg already has them.
std::string WholeGroup(const TTempWeaponImg& image) {
    std::string g(1, static_cast<char>(image.Index + GroupIndexBias));
    g += ItemName + EncodeShortText(image.Name);
    g += {ItemX, ByteOf(image.X2), ItemY, ByteOf(image.Y2)};
    if (image.Layer != 2) g += {ItemLayer, ByteOf(image.Layer)};
    if (image.Part.size() > 1) g += ItemPart + image.Part;
    return g;
}

}  // namespace

bool NeedsEffectImageFor(const std::array<double, 4>& color, double zoom) {
    const bool plain = color[0] >= 1 && color[1] >= 1 && color[2] >= 1 && color[3] >= 1 && zoom == 1;
    // Without DirectX 7 only the fourth factor counts: a colour of {0.5, 1, 1, 1} at zoom 1 needs
    // the variant with it, but not without it.
    if (!UseDirectX7) return !plain && color[3] != 1;
    return !plain;
}

bool TDisplayedNPCImg::NeedsEffectImage() const { return NeedsEffectImageFor(ColorEffect, ZoomEffect); }

void TDisplayedNPCImg::SetImage(const std::string& name) {
    // The choice is made from the factors in force now; changing ColorEffect or ZoomEffect later
    // does not alter EffectVariant until SetImage runs again.
    EffectVariant = NeedsEffectImage();
    TSurfaceOwner::SetImage(name);
}

double TDisplayedNPCImg::GetDepth() {
    const TOrlumImage* image = GetImage();
    // Depth is the bottom edge in tiles, with 2 tiles assumed while no picture is there. Layer 4
    // holds pixels, so Y is divided by 16: Y 160 with a 32 pixel high image gives 10 + 2 + 3000 =
    // 3012.
    double depth = (Layer == 4 ? Y / 16 : Y) + (image ? image->Height() / 16.0 : 2);
    static constexpr double LayerOffsets[5] = {-1000, 0, 1000, 2000, 3000};
    // The offsets keep the layers in separate bands. A layer outside 0..4, which a received group
    // can carry, gets no offset and sorts like layer 1.
    if (Layer >= 0 && Layer <= 4) depth += LayerOffsets[Layer];
    return depth;
}

void TDisplayedNPCImg::Draw(TLevelCanvas& canvas) {
    const TOrlumImage* image = GetImage();
    if (!image || canvas.WholeLevelPicture()) return;
    int sx = 0, sy = 0, w = image->Width(), h = image->Height();
    if (HasPart()) {
        sx = PartX;
        sy = PartY;
        w = PartWidth;
        h = PartHeight;
    }
    canvas.DrawImageEffect(*this, sx, sy, w, h, Layer == 4 ? FloorCoord(X) : X, Layer == 4 ? FloorCoord(Y) : Y,
                           ColorEffect, ZoomEffect, EffectVariant, Layer == 4);
}

std::string EncodePartRect(int x, int y, int width, int height) {
    auto pair = [](int v) {
        v = std::clamp(v, 0, MaxPartPosition);
        // Seven bits per byte: 300 splits into 2 and 44 and is written as bytes 34 and 76.
        return std::string{static_cast<char>((v >> 7) + 32), static_cast<char>((v & 127) + 32)};
    };
    return pair(x) + pair(y) +
           std::string{ByteOf(std::clamp(width, 0, MaxPartSize)), ByteOf(std::clamp(height, 0, MaxPartSize))};
}

std::string EncodeImagePart(const TDisplayedNPCImg& image) {
    if (!image.HasPart()) return " ";
    return "!" + EncodePartRect(image.PartX, image.PartY, image.PartWidth, image.PartHeight);
}

TTempWeaponImg ShownImageState(const TDisplayedNPCImg& image) {
    TTempWeaponImg s;
    s.Index = image.Index;
    s.Name = WireText(BareNameWithoutGif(image.ImageName));
    // States hold values in the range ByteOf can write, so a move beyond that range compares equal
    // to the last state and sends nothing.
    s.X2 = std::clamp(HalfTiles(image.X), 0, 223);
    s.Y2 = std::clamp(HalfTiles(image.Y), 0, 223);
    s.Layer = std::clamp(image.Layer, 0, 223);
    s.Part = EncodeImagePart(image);
    return s;
}

std::string ShownImageGroups(const std::vector<TTempWeaponImg>& previous, const std::vector<TTempWeaponImg>& current,
                             bool resendAll) {
    auto find = [](const std::vector<TTempWeaponImg>& list, int index) -> const TTempWeaponImg* {
        for (const auto& i : list)
            if (i.Index == index) return &i;
        return nullptr;
    };
    std::string out;
    for (const TTempWeaponImg& was : previous) {
        const TTempWeaponImg* now = find(current, was.Index);
        const char index = static_cast<char>(was.Index + GroupIndexBias);
        if (!now) {
            out += {index, ItemName, ' '};  // an empty name removes the image
            continue;
        }
        // Images that remain are written whole by the loop below, while removals above still go
        // out even on a full resend.
        if (resendAll) continue;
        std::string items;
        if (now->Name != was.Name) items += ItemName + EncodeShortText(now->Name);
        if (now->X2 != was.X2) items += {ItemX, ByteOf(now->X2)};
        if (now->Y2 != was.Y2) items += {ItemY, ByteOf(now->Y2)};
        if (now->Layer != was.Layer) items += {ItemLayer, ByteOf(now->Layer)};
        if (now->Part != was.Part) items += ItemPart + now->Part;
        // The index byte is written only when an item follows. For index 3 moving from x 30 to 31,
        // X2 goes from 60 to 62 and the group is "-!^": 3 + 42, the x code, 62 + 32.
        if (!items.empty()) out += index + items;
    }
    for (const TTempWeaponImg& now : current)
        if (resendAll || !find(previous, now.Index)) out += WholeGroup(now);
    return out;
}

void TServerPlayer::SetNPCImgProps(std::string_view groups) {
    TWireReader reader(groups);
    while (!reader.AtEnd()) {
        // ReadByte takes 32 off, so it is added back before the bias is removed: "-" (45) reads as
        // 13 and gives index 3.
        const int index = reader.ReadByte() + 32 - GroupIndexBias;
        if (reader.AtEnd()) return;
        // A group whose index is out of range is read but not applied.
        const bool valid = index >= 0 && index <= MaxGroupIndex;
        auto it = std::find_if(ShownImages.begin(), ShownImages.end(),
                               [index](const std::shared_ptr<TDisplayedNPCImg>& i) { return i && i->Index == index; });
        // While this is null, items other than a name are still read, to keep the reader in step,
        // but change nothing.
        TDisplayedNPCImg* image = valid && it != ShownImages.end() ? it->get() : nullptr;
        for (;;) {
            // Looks at the next byte without consuming it, because an index byte must be left for
            // the outer loop.
            const std::string_view rest = groups.substr(groups.size() - reader.Remaining());
            if (rest.empty()) return;
            const unsigned char code = static_cast<unsigned char>(rest[0]);
            if (code < FirstItemCode || code > LastItemCode) break;  // the next group's index
            if (rest.size() < 2) return;
            reader.ReadByte();
            switch (code) {
                case ItemName: {
                    const std::string_view name = reader.ReadShortText();
                    if (!reader.Ok()) return;
                    if (!valid) break;
                    if (name.empty()) {
                        if (image) {
                            ShownImages.erase(std::remove_if(ShownImages.begin(), ShownImages.end(),
                                                             [image](const auto& i) { return i.get() == image; }),
                                              ShownImages.end());
                            // Later items of the same group must not reach the image just removed;
                            // a further name would create a new one.
                            image = nullptr;
                        }
                        break;
                    }
                    if (!image) {
                        auto made = std::make_shared<TDisplayedNPCImg>();
                        made->Index = index;
                        // A new image starts at the player's own position until the x and y items
                        // of its group replace it.
                        made->X = X;
                        made->Y = Y;
                        ShownImages.push_back(made);
                        image = made.get();
                    }
                    const std::string wanted = ReceivedImageName(name);
                    // Setting the picture is skipped when the bare file name is unchanged, so a
                    // full resend does not set it again.
                    if (BareFileName(image->ImageName) != BareFileName(wanted) || image->ImageName.empty()) {
                        // MayLoad is narrowed only for the SetImage call below and goes back to
                        // true right after it.
                        image->MayLoad = IsNearLocalPlayer();
                        image->SetImage(wanted);
                        image->MayLoad = true;
                    }
                    break;
                }
                case ItemX:
                case ItemY: {
                    const double v = reader.ReadByte() / 2.0;
                    if (image) (code == ItemX ? image->X : image->Y) = v;
                    break;
                }
                case ItemLayer: {
                    const int layer = reader.ReadByte();
                    if (image) image->Layer = layer;
                    break;
                }
                case ItemPart: {
                    const int kind = reader.ReadByte() + 32;
                    if (kind == '!') {
                        const int x = reader.ReadInt2(), y = reader.ReadInt2();
                        const int w = reader.ReadByte(), h = reader.ReadByte();
                        // Checked before anything is stored, so a rectangle cut short leaves the
                        // old part as it was.
                        if (!reader.Ok()) return;
                        if (image) {
                            image->PartX = std::clamp(x, 0, MaxPartPosition);
                            image->PartY = std::clamp(y, 0, MaxPartPosition);
                            image->PartWidth = std::clamp(w, 0, MaxPartSize);
                            image->PartHeight = std::clamp(h, 0, MaxPartSize);
                        }
                    } else if (image) {
                        image->PartX = image->PartY = image->PartWidth = image->PartHeight = 0;
                    }
                    break;
                }
                default:
                    reader.ReadByte();  // codes without a meaning carry one byte
                    break;
            }
            if (!reader.Ok()) return;
        }
    }
}

void TPlayer::SendShownImages() {
    TAdventureClient* client = CurrentClient();
    // Leaving here keeps LastSentImages and ResendImages untouched, so the pending changes go out
    // on a later call that has a client.
    if (!client) return;
    std::vector<TTempWeaponImg> current = ShownImagesToSend();
    const std::string groups = ShownImageGroups(LastSentImages, current, ResendImages);
    ResendImages = false;
    if (!groups.empty()) client->SendImgProps(groups);
    LastSentImages = std::move(current);
}

std::vector<TTempWeaponImg> TPlayer::ShownImagesToSend() const {
    // The emoticon while one is shown, else what the selected weapon's script shows beside the player.
    std::vector<TTempWeaponImg> images;
    // The emoticon replaces the weapon's images in the list, so the next comparison sends their
    // removal, and brings them back once the emoticon is gone.
    if (EmoticonImage) {
        images.push_back(ShownImageState(*EmoticonImage));
        return images;
    }
    if (SelectedWeapon < 0 || SelectedWeapon >= static_cast<int>(Weapons.size())) return images;
    TLevelNPC* npc = Weapons[static_cast<size_t>(SelectedWeapon)]->NPC.get();
    if (!npc) return images;
    std::vector<TDrawableObject*> shown;
    npc->ShownDrawables(shown);
    for (TDrawableObject* drawable : shown) {
        const auto* image = dynamic_cast<const TDisplayedNPCImg*>(drawable);
        // Only indices 0..199 fit the group format, and layer 4 is left out because its positions
        // are screen pixels, not tiles.
        if (image && image->Index >= 0 && image->Index <= MaxGroupIndex && image->Layer < 4)
            images.push_back(ShownImageState(*image));
    }
    return images;
}

// ---- the images a script shows ----

TDisplayedNPCImg* TShownImageList::Find(int index) const {
    const auto it = FByIndex.find(index);
    return it == FByIndex.end() ? nullptr : it->second;
}

bool TShownImageList::push_back(std::shared_ptr<TDisplayedNPCImg> image) {
    if (!image || FImages.size() >= MaxShownImages) return false;
    // emplace does not overwrite, so the first image of an index stays the one Find returns. The
    // map holds plain pointers owned by FImages, keyed by the Index at this moment, so Index must
    // not change while the image is listed.
    FByIndex.emplace(image->Index, image.get());
    FImages.push_back(std::move(image));
    return true;
}

void TShownImageList::Erase(int index) {
    const auto found = FByIndex.find(index);
    if (found == FByIndex.end()) return;
    TDisplayedNPCImg* gone = found->second;
    FByIndex.erase(found);
    // The list is bounded, so finding the entry's place walks at most MaxShownImages entries; a later
    // image of the same index (put there directly) takes over the index.
    FImages.erase(std::find_if(FImages.begin(), FImages.end(), [gone](const auto& e) { return e.get() == gone; }));
    // With images A and B both of index 5, erasing A makes B the one found; without this step B
    // would stay listed but Find(5) would return nullptr.
    for (const auto& image : FImages)
        if (image->Index == index) {
            FByIndex.emplace(index, image.get());
            break;
        }
}

void TShownImageList::clear() {
    FByIndex.clear();
    FImages.clear();
}
