/*
 * Keeps a character's look and playback state and turns them into what the renderer and the sound
 * code need. SetAni picks an animation and builds image lists from its sprites and parameters,
 * StepAni moves through the frames once per tick, and FrameParts and IsTransparentAt resolve the
 * current frame against those lists. The lists belong to one reading of the animation, tracked by
 * a generation number, and must be rebuilt when it differs. Pictures sit in holders that keep
 * their names while released, so they can be loaded when the character is near the local player
 * and let go when it is far.
 */
#include "UServerPlayer.h"

#include "ULevelObjects.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "ULevelCanvas.h"
#include "UAdventureLevel.h"
#include "UCarriedNPCs.h"
#include "UDisplay.h"
#include "UHelpers.h"
#include "UPlayField.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "USounds.h"
#include "UText.h"


int DefaultBigMapMarkerX = -1, DefaultBigMapMarkerY = -1, DefaultMiniMapMarkerX = -1, DefaultMiniMapMarkerY = -1;

// ---- image holders ----

namespace {

// The shared-image holder: the character's pictures come from TSurfaceOwner.
class TOwnerImage final : public TPlayerImage {
public:
    // The two flags are handed to the owner before the name, so a change of MayLoad or
    // EffectVariant on the holder takes effect at the next SetImage and not earlier.
    void SetImage(const std::string& name) override {
        FOwner.MayLoad = MayLoad;
        FOwner.EffectVariant = EffectVariant;
        FOwner.SetImage(name);
    }
    void ReleaseImage() override { FOwner.ReleaseImage(); }
    const std::string& ImageName() const override { return FOwner.ImageName; }
    // Having a name is not the same as having a picture: a holder that was named with MayLoad off
    // has a name here but may have no animation, and its size is then 0 x 0.
    bool HasImage() const override { return FOwner.GetAnimation() != nullptr; }
    int Width() const override { return FOwner.GetAnimation() ? FOwner.GetAnimation()->Width : 0; }
    int Height() const override { return FOwner.GetAnimation() ? FOwner.GetAnimation()->Height : 0; }
    bool IsTransparentPixel(int x, int y) const override {
        const TImageAnimation* a = FOwner.GetAnimation();
        // Without a loaded picture each pixel counts as transparent, so hit tests pass through it.
        return !a || a->IsTransparentAt(x, y);
    }
    TSurfaceOwner* Owner() override { return &FOwner; }

private:
    TSurfaceOwner FOwner;
};

}  // namespace

const std::string& TBorrowedImage::ImageName() const {
    // The empty string is static because the method returns a reference, which must outlive the
    // call.
    static const std::string none;
    return Target ? Target->ImageName : none;
}

int TBorrowedImage::Width() const { return HasImage() ? Target->GetAnimation()->Width : 0; }
int TBorrowedImage::Height() const { return HasImage() ? Target->GetAnimation()->Height : 0; }

bool TBorrowedImage::IsTransparentPixel(int x, int y) const {
    const TImageAnimation* a = Target ? Target->GetAnimation() : nullptr;
    return !a || a->IsTransparentAt(x, y);
}

std::unique_ptr<TPlayerImage> NewPlayerImage(bool effectVariant) {
    auto image = std::make_unique<TOwnerImage>();
    image->EffectVariant = effectVariant;
    return image;
}

std::string GameSoundPath(std::string_view name) { return ProgramFolder() + "sounds/" + std::string(name) + ".wav"; }

void PlayPlayerSound(const std::string& path, const TAdventureLevel* level, double x, double y) {
    if (path.empty()) return;
    // Column 1, row 1 is the middle of the 3 x 3 grid, the local player's own level, and is kept
    // when no level is given.
    int column = 1, row = 1;
    if (level) LevelCellOfLocal(level, column, row);
    PlaySoundAt(path, column, row, x, y);
}

void TServerPlayer::PlaySoundHere(const std::string& path, double x, double y) const {
    PlayPlayerSound(path, Level, x, y);
}

// ---- the player ----

void TServerPlayer::Draw(TLevelCanvas& canvas) { canvas.DrawCharacter(*this); }

TServerPlayer::TServerPlayer(int playerId, bool isNPC) : TPeer(playerId), FIsNPC(isNPC) {
    X = 30.5;
    Y = 30;
    SwordImage = NewPlayerImage();
    ShieldImage = NewPlayerImage();
    HeadImage = NewPlayerImage();
    BodyImage = NewPlayerImage();
    // Names only: images load when the player comes near (LoadImages). A scripted character starts
    // without any, its script gives it a look.
    if (!isNPC) {
        // Loading is switched off just while the names are set, then on again, so that a later
        // SetImage with the same name can fetch the pictures.
        SwordImage->MayLoad = ShieldImage->MayLoad = false;
        SwordImage->SetImage("sword1.gif");
        ShieldImage->SetImage("shield1.gif");
        SwordImage->MayLoad = ShieldImage->MayLoad = true;
        BodyImage->SetImage("body.png");
    }
    Colors = {0, 0, 0, 0, 0, 18};
    // A new player looks like the first head of the list until its properties say otherwise.
    if (TGameHead first; !isNPC && FirstHead(first)) {
        HeadImage->MayLoad = false;
        HeadImage->SetImage(first.Image);
        HeadImage->MayLoad = true;
        VoiceFlag = first.Male;
        for (size_t i = 0; i < first.Colors.size(); ++i) Colors[i] = first.Colors[i];
    }
    JumpStartY = Y;
    BigMapMarkerX = DefaultBigMapMarkerX;
    BigMapMarkerY = DefaultBigMapMarkerY;
    MiniMapMarkerX = DefaultMiniMapMarkerX;
    MiniMapMarkerY = DefaultMiniMapMarkerY;
    // With both flags set UpdateMapMarker returns at once, so the default marker position stays
    // until the flags are cleared.
    OffBigMap = OffMiniMap = true;
    if (!isNPC) {
        // The icon is cut from the head picture, so this has to follow the head set above.
        UpdatePlayerIcon();
        SetAni("idle", "");
    }
}

TServerPlayer::~TServerPlayer() {
    // What it carries goes with it, and a server NPC leaves the index of the server's NPCs.
    (void)TakeCarriedNPC(*this);
    if (FIsNPC) ServerNPCs.Remove(this);
    // Only a level that is still loaded is touched: a player may outlive the level it was last seen in.
    bool loaded = Level && std::any_of(OnlineLevels.begin(), OnlineLevels.end(),
                                       [this](const std::shared_ptr<TAdventureLevel>& l) { return l.get() == Level; });
    // Level is compared by address with the loaded levels and not dereferenced until a match is
    // found, because the pointer may be stale here.
    if (loaded) {
        auto& players = Level->Players;
        players.erase(std::remove(players.begin(), players.end(), this), players.end());
    }
}

TPlayerImage* TServerPlayer::HorseImage() const {
    if (!Horse) return nullptr;
    // One view per character is pointed at the present horse on each call, so the returned pointer
    // stays the same while its target follows a change of horse.
    FHorseView.Target = Horse.get();
    return &FHorseView;
}

void TServerPlayer::SetHearts(double v) {
    // Hearts are kept in half steps: 2.3 doubles to 4.6, rounds to 5 and is stored as 2.5.
    // Negative values become 0.
    double h = RoundCoord(2 * v) / 2.0;
    FHearts = h < 0 ? 0 : h;
}

std::string TServerPlayer::EncodePlayerId() const {
    std::string s;
    // The id is written as two base-128 digits, high digit first, each raised by 32 to stay clear
    // of control characters. Id 300 gives 300 / 128 = 2 and 300 % 128 = 44, so the bytes are 34
    // and 76.
    s += static_cast<char>((PlayerId / 128) % 256 + 32);
    s += static_cast<char>(PlayerId % 128 + 32);
    return s;
}

const std::string& TServerPlayer::AniName() const {
    static const std::string none;
    return Ani ? Ani->Name : none;
}

// ---- animation ----

void TServerPlayer::SetAni(std::string_view name, std::string_view rawParams) {
    std::string params = Trim(rawParams);
    // This is worked out before Ani and AniParams are overwritten. Setting the same animation with
    // the same parameters again then costs no rebuild of the image lists.
    bool changed = !Ani || AniEmpty || params != AniParams;
    TOrlumAni* previous = Ani;
    // The old name is copied because replacing AniKept below may drop the last hold on the
    // previous object, after which its Name could not be read.
    std::string previousName = previous ? previous->Name : std::string();
    TOrlumAni* next = LoadAni(name);
    if (!next) return;  // the current animation stays
    Ani = next;
    AniKept = ShareCachedAni(next);
    AniParams = params;
    // Another object, or the same one read again since the lists were built (a file changed on disk
    // offline, or received): the lists would name the old sprites.
    if (next != previous || next->Generation != AniListsGeneration) changed = true;
    AniEmpty = Ani->Frames.empty();
    // Playback starts over unless the same animation is set again and it is marked Continuous.
    // Such an animation can be set on every tick without being thrown back to its first frame.
    if (!previous || previousName != Ani->Name || !Ani->Continuous) {
        AniFrame = 0;
        AniTick = 0;
        AniHeld = false;
    }
    if (changed) RebuildAniLists();
}

void TServerPlayer::AniFileChanged() {
    if (!Ani) return;
    AniEmpty = Ani->Frames.empty();
    // The frame position survives a new reading as long as it still exists; a shorter animation
    // starts again from its first frame.
    if (AniFrame >= Ani->FrameCount()) {
        AniFrame = 0;
        AniTick = 0;
        AniHeld = false;
    }
    RebuildAniLists();
}

void TServerPlayer::RebuildAniLists() {
    // Recording the generation here is what stops StepAni from rebuilding on each tick.
    AniListsGeneration = Ani ? Ani->Generation : 0;
    AniParamImages.clear();
    AniParamNumbers.clear();
    // AniSpriteByWord holds plain pointers into AniSpriteImages, so the two must be emptied
    // together.
    AniSpriteImages.clear();
    AniSpriteByWord[0].clear();
    AniSpriteByWord[1].clear();
    // Parameters: pieces between commas; an empty last piece does not count.
    std::vector<std::string> pieces;
    {
        size_t start = 0;
        const std::string& p = AniParams;
        // An example: "a.png,,3," splits into "a.png", "", "3" and "". The last one is dropped,
        // while the empty piece in the middle keeps its place so that later parameters keep their
        // numbers. Empty parameters give one empty piece, which is dropped too, leaving none.
        while (true) {
            size_t comma = p.find(',', start);
            pieces.push_back(Trim(std::string_view(p).substr(start, comma == std::string::npos ? std::string::npos
                                                                                             : comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    }
    for (const std::string& piece : pieces) {
        // Both parameter lists get one entry per piece, so one index serves both. A number leaves
        // its image holder unnamed, and an image name leaves -1 in the number list.
        auto image = NewPlayerImage();
        int number = -1;
        if (!TextToInt(piece, number)) {
            number = -1;
            image->SetImage(piece);
        }
        AniParamImages.push_back(std::move(image));
        AniParamNumbers.push_back(number);
    }
    if (!Ani) return;
    // One image per bare name and variant, plain ones first; each sprite's word then finds its image
    // without a walk when a part is drawn.
    std::vector<std::pair<TOrlumAniSprite*, std::string>> files;
    std::vector<std::string> plain, effect;
    std::unordered_set<std::string> seen[2];
    for (const auto& s : Ani->Sprites) {
        std::string lower = LowerCase(s->ImageWord);
        if (!EndsWith(lower, ".gif") && !EndsWith(lower, ".png") && !EndsWith(lower, ".mng")) continue;
        // A tint, translucency or zoom on the sprite calls for the effect variant of its image.
        bool fx = s->R < 1 || s->G < 1 || s->B < 1 || s->A < 1 || s->Zoom != 1;
        // Without effects only a translucent sprite keeps the effect path.
        if (!UseDirectX7) fx = s->A != 1;
        s->Effect = fx;
        std::string bare = BareFileName(s->ImageWord);
        // Duplicates are tracked per variant, so a file used by both plain and effect sprites gets
        // two holders, but several sprites of one variant share a single one.
        if (seen[fx].insert(bare).second) (fx ? effect : plain).push_back(bare);
        files.emplace_back(s.get(), std::move(bare));
    }
    std::unordered_map<std::string, TPlayerImage*> byBare[2];
    auto add = [&](const std::string& name, bool fx) {
        auto image = NewPlayerImage(fx);
        image->SetImage(name);
        // Offline a missing picture gets no entry and its sprites resolve to no image. Online the
        // empty holder is kept, because the file may still arrive and be filled in.
        if (!image->HasImage() && !IsOnline()) return;
        byBare[fx][name] = image.get();
        AniSpriteImages.push_back(std::move(image));
    };
    for (const auto& n : plain) add(n, false);
    for (const auto& n : effect) add(n, true);
    for (const auto& [sprite, bare] : files) {
        // Sprites are matched by bare name but entered under their full word, so two words that
        // differ in their folder can lead to the same image.
        auto found = byBare[sprite->Effect].find(bare);
        if (found != byBare[sprite->Effect].end()) AniSpriteByWord[sprite->Effect].emplace(sprite->ImageWord, found->second);
    }
}

void TServerPlayer::StepAni() {
    // "def" does not play: its frame is picked by SetClassicSprite and has to stay where it was
    // put.
    if (!Ani || Ani->Name == "def") return;
    // Someone else's SetAni re-read the file this player is playing.
    if (Ani->Generation != AniListsGeneration) AniFileChanged();
    int count = Ani->FrameCount();
    if (count == 0) return;
    // The frame number is a public field, so it is brought into range before it indexes Frames.
    if (AniFrame < 0) AniFrame = 0;
    if (AniFrame >= count) AniFrame = count - 1;
    const TOrlumAniStep& frame = *Ani->Frames[AniFrame];
    int duration = std::max(1, frame.Duration);
    // A non-looping animation without a follower holds its last frame silently once it has played.
    if (AniHeld && AniFrame == count - 1) return;
    AniHeld = false;
    // The tick is raised before the sounds are checked, so the first tick of a frame is 1 and
    // PlayTick counts from 1. A frame with Duration 3 sees ticks 1, 2 and 3, and the third call
    // moves on to the next frame.
    AniTick += 1;
    for (const TOrlumAniSound& sound : frame.Sounds) {
        if (sound.PlayTick != AniTick) continue;
        std::string path = sound.FilePath;
        std::string bare = BareFileName(path);
        // The swap goes by bare name, so it applies whatever folder the animation gives:
        // "lift.wav" depends on VoiceFlag, and "sword.wav" becomes "axe" at sword power 2.
        if (bare == "lift.wav" && !VoiceFlag) path = GameSoundPath("lift2");
        else if (bare == "sword.wav" && GetSwordPower() == 2) path = GameSoundPath("axe");
        PlaySoundHere(path, X + sound.X, Y + sound.Y);
    }
    if (AniTick < duration) return;
    if (AniFrame + 1 < count) {
        AniFrame += 1;
        AniTick = 0;
        return;
    }
    // Looping is tested before the follower, so SetBackTo has no effect in a looping animation.
    if (Ani->Loop) {
        AniFrame = 0;
        AniTick = 0;
        return;
    }
    // The hold is set before the follower is tried: SetAni clears it when it restarts playback,
    // and if the follower cannot be loaded the last frame stays held.
    AniHeld = true;
    if (!Ani->SetBackTo.empty()) {
        // SetAni receives a view of the name and may reload or let go of the animation that owns
        // SetBackTo, so it is given a copy.
        std::string next = Ani->SetBackTo;
        SetAni(next, "");
    }
}

const std::vector<TOrlumAniPart>* TServerPlayer::CurrentDirectionParts() const {
    if (!Ani || AniFrame < 0 || AniFrame >= Ani->FrameCount()) return nullptr;
    const TOrlumAniStep& frame = *Ani->Frames[AniFrame];
    size_t d = Ani->SingleDirection ? 0 : static_cast<size_t>(GetDir());
    // A frame with fewer direction lists than the character's direction needs falls back to its
    // first list.
    if (d >= frame.Directions.size()) d = 0;
    if (frame.Directions.empty()) return nullptr;
    return &frame.Directions[d];
}

const TOrlumAniSprite* TServerPlayer::GetPartSprite(const TOrlumAniPart& part) const {
    if (part.Sprite) return part.Sprite;
    if (!Ani || part.ParamNumber < 1 || part.ParamNumber > static_cast<int>(AniParamNumbers.size())) return nullptr;
    // ParamNumber counts from 1. With parameters "hat.png,12", number 2 reads entry 1 and finds
    // sprite 12, while number 1 reads -1 because it names an image, and the part has no sprite.
    int index = AniParamNumbers[part.ParamNumber - 1];
    if (index < 0) return nullptr;
    return Ani->FindSprite(index);
}

TPlayerImage* TServerPlayer::GetSpriteImage(const TOrlumAniSprite& sprite, bool* body) const {
    if (body) *body = false;
    const std::string& w = sprite.ImageWord;
    if (w == "BODY") {
        if (body) *body = true;
        return BodyImage.get();
    }
    if (w == "HEAD") return HeadImage.get();
    if (w == "SHIELD") return ShieldImage.get();
    if (w == "SWORD") return SwordHidden ? nullptr : SwordImage.get();
    if (w == "HORSE") return HorseImage();
    if (w == "SPRITES" || w == "PICS") {
        // The sheets the frame draws with: the sprites and the tileset in use.
        static TBorrowedImage sprites, tileset;
        TBorrowedImage& view = w == "SPRITES" ? sprites : tileset;
        view.Target = w == "SPRITES" ? RenderImages.Sprites : RenderImages.Tileset;
        return view.Target ? &view : nullptr;
    }
    if (StartsWith(w, "PARAM")) {
        // A suffix that is not a number names no image.
        int n = 0;
        if (!TextToInt(std::string_view(w).substr(5), n)) return nullptr;
        // "PARAM2" means the second parameter and reads entry 1; numbers beyond the given
        // parameters yield no image.
        if (n < 1 || n > static_cast<int>(AniParamImages.size())) return nullptr;
        return AniParamImages[n - 1].get();
    }
    const auto& byWord = AniSpriteByWord[sprite.Effect];
    auto found = byWord.find(w);
    return found == byWord.end() ? nullptr : found->second;
}

std::vector<TResolvedPart> TServerPlayer::FrameParts(int blinkTick) const {
    std::vector<TResolvedPart> out;
    const std::vector<TOrlumAniPart>* parts = CurrentDirectionParts();
    if (!parts) return out;
    for (const TOrlumAniPart& part : *parts) {
        const TOrlumAniSprite* sprite = GetPartSprite(part);
        if (!sprite) continue;
        if (HurtFlash && (blinkTick % 2) != 0 && sprite->Index != 0) continue;
        TResolvedPart r;
        r.Sprite = sprite;
        r.Image = GetSpriteImage(*sprite, &r.Body);
        if (!r.Image) continue;
        double sx = sprite->X, sy = sprite->Y, w = sprite->Width, h = sprite->Height;
        // Part offsets are in pixels and positions in tiles of 16 pixels.
        double px = X + part.X / 16.0, py = Y + part.Y / 16.0;
        if (sprite->ImageWord == "SHIELD" && r.Image->HasImage()) {
            // Shield sprites are laid out for a 38 x 20 image; other shield images scale the rectangle.
            int iw = r.Image->Width(), ih = r.Image->Height();
            // The source rectangle grows with the image, and the position moves back by half the
            // growth to keep the shield centred. On an image 76 wide a sprite 10 wide becomes 20
            // wide, and px drops by 10 / 32 of a tile, which is 5 pixels. The height is treated
            // the same way.
            if (iw != 38) {
                double w2 = w * iw / 38.0;
                sx = sx * iw / 38.0;
                px -= (w2 - w) / 32.0;
                w = w2;
            }
            if (ih != 20) {
                double h2 = h * ih / 20.0;
                sy = sy * ih / 20.0;
                py -= (h2 - h) / 32.0;
                h = h2;
            }
        }
        int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
        int iw = static_cast<int>(std::floor(w)), ih = static_cast<int>(std::floor(h));
        // The rectangle is clipped to the image; the drawn position moves with a clipped left or top.
        if (r.Image->HasImage()) {
            // For example, ix = -3 with width 10 on an image 32 wide gives left 0 and right 7:
            // seven pixels are drawn, and px moves right by 3 / 16 so that they land where they
            // would have without clipping.
            int left = std::max(ix, 0), top = std::max(iy, 0);
            // The sum is taken in 64 bits so that extreme values from an animation file cannot
            // overflow before the image width limits them.
            int right = std::min<long long>(static_cast<long long>(ix) + iw, r.Image->Width());
            int bottom = std::min<long long>(static_cast<long long>(iy) + ih, r.Image->Height());
            px += (left - ix) / 16.0;
            py += (top - iy) / 16.0;
            ix = left, iy = top;
            iw = right - left, ih = bottom - top;
        }
        // A rectangle that lies wholly outside the image ends up with no size and is left out.
        if (iw <= 0 || ih <= 0) continue;
        r.SrcX = ix, r.SrcY = iy, r.Width = iw, r.Height = ih;
        r.X = px, r.Y = py;
        out.push_back(r);
    }
    return out;
}

bool TServerPlayer::IsTransparentAt(int px, int py) const {
    const std::vector<TOrlumAniPart>* parts = CurrentDirectionParts();
    if (!parts) return true;
    for (const TOrlumAniPart& part : *parts) {
        const TOrlumAniSprite* sprite = GetPartSprite(part);
        if (!sprite) continue;
        // The point is in pixels from the character's top-left corner, the same scale as the part
        // offsets, so parts that do not cover it are passed over early.
        if (px < part.X || py < part.Y || px >= static_cast<long long>(part.X) + sprite->Width ||
            py >= static_cast<long long>(part.Y) + sprite->Height)
            continue;
        TPlayerImage* image = GetSpriteImage(*sprite);
        if (!image || !image->HasImage()) continue;
        // The point is moved from the part into the sheet: px 10 on a part at 8 whose sprite
        // starts at 32 reads column 34.
        long long ix = static_cast<long long>(px) + sprite->X - part.X;
        long long iy = static_cast<long long>(py) + sprite->Y - part.Y;
        if (ix < 0 || iy < 0 || ix >= image->Width() || iy >= image->Height()) continue;
        // One opaque pixel in any part settles the answer; the order of the parts does not matter.
        if (!image->IsTransparentPixel(static_cast<int>(ix), static_cast<int>(iy))) return false;
    }
    return true;
}

int TServerPlayer::GetClassicSprite() const {
    if (!Ani) return 0;
    const std::string& n = Ani->Name;
    int f = AniFrame;
    // Translates the animation and its frame into one sprite number, which the carrying and step
    // sound code test. Frame 2 of "walk" gives 3, and frame 6 of "sword" gives 6 % 5 + 9 = 10.
    // Names not listed give 0.
    if (n == "def") return f;
    if (n == "walk" || n == "walkslow") return f + 1;
    if (n == "kick") return 9;
    if (n == "sword" || n == "ridesword" || n == "spin") return (f % 5) + 9;
    if (n == "push") return f + 14;
    if (n == "grab") return 19;
    if (n == "pull") return f + 20;
    if (n == "lift") return 23;
    if (n == "carrystill") return 24;
    if (n == "carry") return f + 25;
    if (n == "shoot") return 33;
    if (n == "ridestill") return 34;
    if (n == "ridefire") return 35;
    if (n == "rideeat") return 36;
    if (n == "ride") return (f % 2) + 35;
    if (n == "sit") return 37;
    if (n == "sleep") return 38;
    if (n == "hurt" || n == "ridehurt") return 39;
    if (n == "dead") return 40;
    return 0;
}

void TServerPlayer::SetClassicSprite(int n) {
    SetAni("def", "");
    // The name is checked because SetAni keeps the old animation when "def" cannot be loaded; a
    // number out of range leaves the frame as it is.
    if (Ani && Ani->Name == "def" && n >= 0 && n < Ani->FrameCount()) {
        AniFrame = n;
        AniTick = 0;
    }
}

// ---- drawing pieces ----

int TServerPlayer::GroundOverlaySprite(int viewerTick) const {
    if (!Level || Jumping) return -1;
    // The ground is read at the feet, not at the corner of the sprite box.
    int t = Level->GroundTypeAt(X + 1.5, Y + 2);
    // The value changes every two ticks: ticks 4 and 5 give 0, 6 and 7 give 1. The higher ground
    // types flicker with time in this way, while types 0 and 1 change with the steps.
    int blink = (viewerTick / 2) % 2;
    if (t >= 3) return 354 + blink;
    if (t == 2) return 150 + blink;
    if (t == 1) return 352 + WalkCounter % 2;
    if (t == 0) return 22 + WalkCounter % 2;
    return -1;
}

bool TServerPlayer::JumpShadowY(double& y) const {
    int c = StatusCounter;
    if (!Jumping || c < 2 || c > 8) return false;
    // Indexed by 8 - c, so counter 8 reads 1.0 and counter 2 reads the last 3.0. The range check
    // above keeps the index within 0 to 6.
    static const double A[7] = {1.0, 1.5, 2.0, 2.5, 3.0, 3.0, 3.0};
    double j = JumpStartY + 2.375;
    switch (GetDir()) {
        case 0: y = j - (9 - c) * 5.0 / 8; break;
        case 2: y = j + 7; break;
        default: y = j + A[8 - c]; break;
    }
    return true;
}

TServerPlayer::THeadText TServerPlayer::NextHeadText(bool ratingKeyHeld, std::string& text) {
    text.clear();
    // The timer runs down to -1, so a timer of 0 still shows the rating once. Holding the key
    // shows it without starting the timer.
    if ((ratingKeyHeld || RatingTimer >= 0) && PlayerId > 0) {
        if (RatingTimer >= 0) RatingTimer -= 1;
        text = std::to_string(Rating) + "/" + std::to_string(Deviation);
        return THeadText::Rating;
    }
    // Because the rating returns first, the hearts timer stands still while a rating is shown and
    // the hearts get their full time afterwards.
    if (HeartsTimer > 0 && !Hidden) {
        HeartsTimer -= 1;
        text = RealToText(GetHearts());
        return THeadText::Hearts;
    }
    if (!ChatText.empty()) {
        text = ChatText;
        return THeadText::Chat;
    }
    return THeadText::None;
}

std::string TServerPlayer::ShownNickname(bool limitNicknames, int nicknameLimit) const {
    std::string n = Nickname;
    if (n.empty() && PlayerId > 0 && !IsNPC()) n = "unknown";
    // The cut comes before the pause mark, which therefore stays whole: "Charlie" with limit 5
    // becomes "Charl (paused)". The limit counts bytes.
    if (limitNicknames && nicknameLimit >= 0 && static_cast<int>(n.size()) > nicknameLimit) n.resize(nicknameLimit);
    if (Paused) {
        if (!n.empty()) n += " ";
        n += "(paused)";
    }
    return n;
}

std::string TServerPlayer::ShownNickname() const {
    const TPlayFieldOptions& o = PlayFieldOptions();
    return ShownNickname(o.LimitNicknames, o.NicknameLimit);
}

bool TServerPlayer::CarriedObjectPlace(double& x, double& y, double& ground) const {
    int c = GetClassicSprite();
    // A carried NPC has a place in any pose, but a carry sprite has one just in the lifting and
    // carrying poses, 23 to 32.
    if (!CarriedNPC() && !(GetCarrySprite() >= 0 && c >= 23 && c <= 32)) return false;
    x = X + 0.5;
    y = Y - 1.375;
    ground = Y + 1;
    if (c == 23) {
        static const double L[5] = {0, 0.9, 1.5, 1.8, 2.0};
        static const double ox[4] = {0, -2, 0, 2}, oy[4] = {-2, 0, 2, 0};
        // While lifting, k falls from 4 at tick 0 to 0 at tick 4 and stays there. The object
        // starts two tiles from the character's middle in the facing direction.
        int k = std::clamp(4 - AniTick, 0, 4);
        int d = GetDir();
        x = X + 0.5 + ox[d];
        y = Y + 1 + oy[d];
        ground = y;
        // Each direction takes its own path to the same end. At tick 4 the object is at X + 0.5, Y
        // - 1 with its ground line at Y + 1, so the lift finishes above the head whichever way the
        // character faces.
        switch (d) {
            case 0: ground += L[4 - k]; break;
            case 1: x += 2 - L[k], y -= L[4 - k]; break;
            case 2: y += L[k] - 2 - L[4 - k], ground -= L[4 - k]; break;
            case 3: x += L[k] - 2, y -= L[4 - k]; break;
        }
    }
    // For a hidden character this replaces the height found above: the object rises from Y + 1 by
    // 0.05 tiles per count of WalkCounter.
    if (Hidden) y = Y + 1 - WalkCounter * 0.05;
    return true;
}

// ---- images ----

void TServerPlayer::LoadImages() {
    auto reload = [](TPlayerImage* image) {
        if (!image) return;
        image->MayLoad = true;
        // Setting the kept name again with loading allowed brings back a picture that was released
        // or was named without loading.
        image->SetImage(image->ImageName());
    };
    if (Horse) Horse->LoadImages();
    reload(SwordImage.get());
    reload(BowImage.get());
    reload(ShieldImage.get());
    reload(BodyImage.get());
    reload(HeadImage.get());
    for (auto& i : AniParamImages) reload(i.get());
    for (auto& i : AniSpriteImages) reload(i.get());
    if (TLevelNPC* held = CarriedNPC()) {
        held->SetVisible(true);
        held->LoadImages();
    }
}

void TServerPlayer::ReleaseImages() {
    auto release = [](TPlayerImage* image) {
        // The bow holder exists just while a bow is set, so an absent holder must be accepted.
        if (image) image->ReleaseImage();
    };
    if (Horse) Horse->ReleaseImages();
    release(SwordImage.get());
    release(BowImage.get());
    release(ShieldImage.get());
    release(BodyImage.get());
    release(HeadImage.get());
    for (auto& i : AniParamImages) release(i.get());
    for (auto& i : AniSpriteImages) release(i.get());
    ShownImages.clear();
    if (TLevelNPC* held = CarriedNPC()) held->ReleaseImages();
}

void TServerPlayer::SetBowImage(std::string_view name) {
    if (name.empty()) {
        BowImage.reset();
        return;
    }
    if (!BowImage) BowImage = NewPlayerImage();
    // The picture is set again when the bare name differs or when the earlier attempt brought no
    // image, so repeated calls with a loaded bow do no work.
    if (BareFileName(BowImage->ImageName()) != BareFileName(name) || !BowImage->HasImage())
        BowImage->SetImage(std::string(name));
    // Offline a missing bow picture removes the holder; online it stays so the name is kept until
    // a file arrives.
    if (!IsOnline() && !BowImage->HasImage()) BowImage.reset();
}

int TServerPlayer::GetShieldDir() const {
    const std::string& n = AniName();
    if (n == "sword" || n == "ridesword") {
        // Indexed by facing direction: during a swing 0 becomes 3, 1 becomes 0, 2 becomes 1 and 3
        // becomes 0.
        static const int turned[4] = {3, 0, 1, 0};
        return turned[GetDir()];
    }
    return GetDir();
}

int TServerPlayer::GetSwordDir() const {
    const std::string& n = AniName();
    int d = GetDir();
    if (Riding() && (n == "sword" || n == "ridesword")) return (d + 1) % 4;
    // The sword turns one direction further every two frames: facing 2 at frame 5 gives (2 + 2) %
    // 4 = 0. Frames 0 to 7 make one full turn.
    if (n == "spin" && AniFrame >= 0 && AniFrame <= 7) return (d + AniFrame / 2) % 4;
    return d;
}

void TServerPlayer::UpdateMapMarker(bool bigMap) {
    if (bigMap ? OffBigMap : OffMiniMap) return;
    int& mx = bigMap ? BigMapMarkerX : MiniMapMarkerX;
    int& my = bigMap ? BigMapMarkerY : MiniMapMarkerY;
    // The marker is cleared first, so a level that is not on the map leaves it at -1, -1.
    mx = my = -1;
    const std::vector<std::string>& list = bigMap ? BigMapLevels : MiniMapLevels;
    int w = bigMap ? BigMapColumns : MiniMapColumns;
    int i = IndexOfLevelName(LevelName, &list);
    if (i < 0 || w <= 0) return;
    // The list holds the map row by row, with cells of 128 units and two units per tile. Entry 4
    // in a map of 3 columns is column 1, row 1, so X = 30.5 gives 128 + 61 = 189.
    mx = FloorCoord((i % w) * 128 + X * 2);
    my = FloorCoord((i / w) * 128 + Y * 2);
}

TRgbColor APColor(int ap) {
    auto F = [](double v) { return FloorCoord(v); };
    if (ap == 0) return {64, 0, 0};
    // Each band blends between two colours, with v counting from the band's start. Here 1 gives
    // 128, 64, 64 and 26 gives 255, 0, 0; the next band then fades from red towards white.
    if (ap >= 1 && ap <= 26) {
        int v = ap - 1;
        return {128 + F(127.0 * v / 25), 64 - F(64.0 * v / 25), 64 - F(64.0 * v / 25)};
    }
    if (ap >= 27 && ap <= 49) {
        int v = ap - 26;
        return {255, F(255.0 * v / 24), F(255.0 * v / 24)};
    }
    if (ap >= 50 && ap <= 55) return {255, 255, 255};
    if (ap >= 56 && ap <= 60) {
        int v = ap - 55;
        return {255 - F(127.0 * v / 5), 255, 255 - F(127.0 * v / 5)};
    }
    if (ap >= 61 && ap <= 70) {
        int v = ap - 61;
        return {128 - F(128.0 * v / 10), 255, 128 + F(127.0 * v / 10)};
    }
    if (ap >= 71 && ap <= 99) {
        // The last blend goes from near cyan at 71 to pure blue at 99. The value 100 has a colour
        // of its own, and values outside 0 to 100 fall through to red.
        int v = ap - 70;
        return {0, 255 - F(255.0 * v / 29), 255};
    }
    if (ap == 100) return {224, 196, 0};
    return {255, 0, 0};
}

int IndexOfLevelName(std::string_view name, const std::vector<std::string>* list) {
    if (!list || name.empty()) return -1;
    // Both sides are reduced to bare names, so folders do not matter, and the first of several
    // equal entries wins.
    std::string bare = BareFileName(name);
    for (size_t i = 0; i < list->size(); ++i)
        if (BareFileName((*list)[i]) == bare) return static_cast<int>(i);
    return -1;
}

int CompareBigMapMarkers(const TServerPlayer& a, const TServerPlayer& b) {
    // Orders by row, then column, then id, so players on the same spot still have a fixed order. A
    // negative result puts a first.
    if (a.BigMapMarkerY != b.BigMapMarkerY) return a.BigMapMarkerY - b.BigMapMarkerY;
    if (a.BigMapMarkerX != b.BigMapMarkerX) return a.BigMapMarkerX - b.BigMapMarkerX;
    return a.PlayerId - b.PlayerId;
}

int CompareMiniMapMarkers(const TServerPlayer& a, const TServerPlayer& b) {
    if (a.MiniMapMarkerY != b.MiniMapMarkerY) return a.MiniMapMarkerY - b.MiniMapMarkerY;
    if (a.MiniMapMarkerX != b.MiniMapMarkerX) return a.MiniMapMarkerX - b.MiniMapMarkerX;
    return a.PlayerId - b.PlayerId;
}

// ---- images of the local player and its neighbours ----

void LevelCellOfLocal(const TAdventureLevel* level, int& column, int& row) {
    // The middle cell is set beforehand, so the outputs are valid even without a local player.
    column = row = 1;
    if (LocalPlayer) LocalPlayer->LevelCell(level, column, row);
}

bool TServerPlayer::IsNearLocalPlayer() const {
    if (this == LocalPlayer) return true;
    if (!Level || !LocalPlayer) return false;
    // The level is compared by address and not read.
    for (TAdventureLevel* l : LocalPlayer->NeighbourLevels)
        if (l == Level) return true;
    return false;
}

void TServerPlayer::LoadImagesIfNear() {
    if (IsNearLocalPlayer()) LoadImages();
}

void TServerPlayer::ReleaseImagesIfFar() {
    if (!IsNearLocalPlayer()) ReleaseImages();
}

void TServerPlayer::PlayStepSound() {
    bool water = Level && Level->IsWaterAt(X + 1.5, Y + 2);
    std::string name;
    if (Riding()) {
        // On horseback in water the two sounds alternate with the step counter; on dry ground it
        // is "horse2" on each step.
        name = WalkCounter % 2 == 0 && water ? "water" : "horse2";
    } else if (water) {
        // On foot in water every other step is silent.
        if (WalkCounter % 2 == 0) name = "water";
    } else {
        int c = GetClassicSprite();
        // 37 and 38 are the "sit" and "sleep" poses, which make no step sound.
        if (c != 37 && c != 38) name = "steps";
    }
    if (!name.empty()) PlaySoundHere(GameSoundPath(name), X + 1.5, Y + 2);
}

// ---- image names ----

void SetSwordImage(TServerPlayer& player, std::string_view imageName) {
    if (player.SwordImage) player.SwordImage->SetImage(std::string(imageName));
    static const char* names[4] = {"sword1.gif", "sword2.gif", "sword3.gif", "sword4.gif"};
    // Any other picture name changes the look and leaves the power as it was.
    for (int i = 0; i < 4; ++i)
        if (imageName == names[i]) player.SetSwordPower(i + 1);
}

void SetShieldImage(TServerPlayer& player, std::string_view imageName) {
    if (player.ShieldImage) player.ShieldImage->SetImage(std::string(imageName));
    static const char* names[3] = {"shield1.gif", "shield2.gif", "shield3.gif"};
    for (int i = 0; i < 3; ++i)
        if (imageName == names[i]) player.SetShieldPower(i + 1);
}

void SetHeadImage(TServerPlayer& player, std::string_view imageName) {
    if (!player.HeadImage) return;
    // The name is copied because ImageName returns a reference into the holder, which the next
    // SetImage changes.
    std::string old = player.HeadImage->ImageName();
    player.HeadImage->SetImage(std::string(imageName));
    if (!player.HeadImage->HasImage() && !old.empty()) player.HeadImage->SetImage(old);
    player.UpdatePlayerIcon();
    // The voice is looked up by the name that remains after a possible fall back to the old head;
    // a negative result leaves VoiceFlag alone.
    if (const int voice = HeadVoice(player.HeadImage->ImageName()); voice >= 0) player.VoiceFlag = voice == 1;
}
