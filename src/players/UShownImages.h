// Images shown beside a character: those a script shows, those another player's client reports in its
// shown-image groups, and the local player's emoticon. The groups are how the shown images travel
// between clients: one group per image, with its index and the items that changed.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "UImageHolder.h"

// One shown image (a script's showimg and its family, or another player's group): a shared picture
// with an index, a part rectangle (in use when width and height are above 0), a layer (0 under the
// players, 1 normal, 2 over them, 3 lights, 4 on the screen, where x and y are pixels) and colour and
// zoom factors.
struct TDisplayedNPCImg : public TPictureHolder {
    int Index = 0;
    int PartX = 0, PartY = 0, PartWidth = 0, PartHeight = 0;
    int Layer = 2;
    std::array<double, 4> ColorEffect{1.0, 1.0, 1.0, 1.0};
    double ZoomEffect = 1.0;

    bool HasPart() const { return PartWidth > 0 && PartHeight > 0; }
    bool NeedsEffectImage() const;
    void SetImage(const std::string& name) override;
    double GetDepth() override;
    void Draw(TLevelCanvas& canvas) override;
};

// The images a script shows beside its NPC, in the order they were first shown, found by their index
// through an index (a script may show an image of a new index every frame). At most MaxShownImages: a
// new index past that is not shown.
class TShownImageList {
public:
    static constexpr size_t MaxShownImages = 1024;
    using TImages = std::vector<std::shared_ptr<TDisplayedNPCImg>>;

    // The first image of that index, or nullptr.
    TDisplayedNPCImg* Find(int index) const;
    // Appends the image under its index; false (and not kept) when the list is full.
    bool push_back(std::shared_ptr<TDisplayedNPCImg> image);
    // Removes the first image of that index.
    void Erase(int index);
    void clear();
    size_t size() const { return FImages.size(); }
    bool empty() const { return FImages.empty(); }
    const std::shared_ptr<TDisplayedNPCImg>& operator[](size_t i) const { return FImages[i]; }
    TImages::const_iterator begin() const { return FImages.begin(); }
    TImages::const_iterator end() const { return FImages.end(); }

private:
    TImages FImages;
    std::unordered_map<int, TDisplayedNPCImg*> FByIndex;
};

// Whether colour and zoom factors need the effect variant of an image.
bool NeedsEffectImageFor(const std::array<double, 4>& color, double zoom);

// An image as last sent: index, bare name without ".gif", x and y in half tiles, layer, encoded part.
struct TTempWeaponImg {
    int Index = 0;
    std::string Name;
    int X2 = 0, Y2 = 0;
    int Layer = 2;
    std::string Part;
    bool operator==(const TTempWeaponImg&) const = default;
};

// Indices that travel in groups, and the part limits receivers keep to.
inline constexpr int MaxGroupIndex = 199;
inline constexpr int MaxPartPosition = 16000, MaxPartSize = 220;

// The part rectangle of a shown image: "!" and x, y as two 7-bit bytes each, width and height one byte
// each; a single blank without a part.
std::string EncodeImagePart(const TDisplayedNPCImg& image);
// The six bytes of a part rectangle: x and y as two 7-bit bytes each (0..16000), width and height one
// byte each (0..220).
std::string EncodePartRect(int x, int y, int width, int height);
// The state of a shown image as it would be sent now.
TTempWeaponImg ShownImageState(const TDisplayedNPCImg& image);
// The groups that bring the receivers from `previous` to `current` (all of `current` whole when
// `resendAll`); empty when nothing changed.
std::string ShownImageGroups(const std::vector<TTempWeaponImg>& previous, const std::vector<TTempWeaponImg>& current,
                             bool resendAll);
