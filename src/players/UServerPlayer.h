// A player as the client knows it: position, look, values, network identity and the playback of its
// animation. Base of the local player (TPlayer) and of scripted characters (TEditorNPC).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "UOrlumAni.h"
#include "UPeer.h"
#include "UImageHolder.h"
#include "UPlayerImage.h"
#include "USurfaceOwner.h"

class TAdventureLevel;
class TAdventureCarry;
class TAdventureHorse;
class TEditorNPC;
class TLevelNPC;
class TPlayer;
class TServerPlayer;
struct TDisplayedNPCImg;

struct TRgbColor {
    int R = 0, G = 0, B = 0;
    bool operator==(const TRgbColor&) const = default;
};

// Plays a sound (full path) at a position in tiles of `level` (nullptr: the local player's level), placed
// relative to the local player among its 3 x 3 levels.
void PlayPlayerSound(const std::string& path, const TAdventureLevel* level, double x, double y);
// The column and row (0..2) of a level among the local player's 3 x 3 neighbours; 1, 1 when it is not
// one of them or there is no local player.
void LevelCellOfLocal(const TAdventureLevel* level, int& column, int& row);
// Sets a character's sword, shield or head picture by name; the game's own sword and shield pictures
// also set the power they stand for, and a head picture that fails to load keeps the old one.
void SetSwordImage(TServerPlayer& player, std::string_view imageName);
void SetShieldImage(TServerPlayer& player, std::string_view imageName);
void SetHeadImage(TServerPlayer& player, std::string_view imageName);
// "sounds/" + name + ".wav" of the program folder.
std::string GameSoundPath(std::string_view name);

// A character's view of a picture someone else owns (the horse it rides, the game's sprite sheets): it
// draws and hit-tests that picture and never loads or frees it.
class TBorrowedImage final : public TPlayerImage {
public:
    TSurfaceOwner* Target = nullptr;
    void SetImage(const std::string&) override {}
    void ReleaseImage() override {}
    const std::string& ImageName() const override;
    bool HasImage() const override { return Target && Target->GetAnimation(); }
    int Width() const override;
    int Height() const override;
    bool IsTransparentPixel(int x, int y) const override;
    TSurfaceOwner* Owner() override { return Target; }
};

// One part of the current animation frame, resolved for drawing: which image, which rectangle of it
// (already clipped to the image) and where, in tiles, its top-left corner lands.
struct TResolvedPart {
    const TOrlumAniSprite* Sprite = nullptr;
    TPlayerImage* Image = nullptr;
    bool Body = false;  // drawn colourised with the player's colours
    int SrcX = 0, SrcY = 0, Width = 0, Height = 0;
    double X = 0, Y = 0;
};

class TServerPlayer : public TDrawableObject, public TPeer, public TImageHolder {
public:
    explicit TServerPlayer(int playerId, bool isNPC = false);
    ~TServerPlayer() override;
    TServerPlayer(const TServerPlayer&) = delete;
    TServerPlayer& operator=(const TServerPlayer&) = delete;

    // X, Y (from the drawable) are the sprite box's top-left in tiles; the feet are at (X + 1.5, Y + 2).
    // PlayerId, the UDP port and address and the datagram state come from TPeer.

    std::string Nickname = "default";
    bool Gone = false;
    TAdventureLevel* Level = nullptr;
    bool IsStaff = false;
    std::unique_ptr<TPlayerImage> SwordImage, BowImage, ShieldImage, HeadImage, BodyImage;
    bool BodyColouring = true;
    std::string ChatText;
    std::array<int, 6> Colors{};
    int StatusBits = 16;
    bool Paused = false, Hidden = false, Dead = false;
    std::string LevelName;
    // The NPC it carries, nullptr for none (the carrying list of UCarriedNPCs owns it).
    TLevelNPC* CarriedNPC() const;
    // The horse it rides, out of the level's list while ridden.
    std::unique_ptr<TAdventureHorse> Horse;
    std::string Account;
    bool NoConnectLevels = false;
    int Rating = 1500, Deviation = 350;
    int HeartsTimer = 0;
    int RatingTimer = -1;
    int WalkCounter = 0;
    bool OffBigMap = false, OffMiniMap = false;
    bool VoiceFlag = false;
    bool Ignored = false, IgnoresUs = false, Buddy = false;
    bool IconDrawn = false;
    bool SwordHidden = false;
    bool Jumping = false;
    double JumpStartY = 30;
    int BigMapMarkerX = -1, BigMapMarkerY = -1, MiniMapMarkerX = -1, MiniMapMarkerY = -1;
    std::vector<std::string> MessageHistory;
    std::string UnreadMessages;
    // Its to-all texts, oldest first (at most 50, no two equal in a row).
    std::vector<std::string> ToAllTexts;
    int64_t LastActivity = 0;
    bool WalkedThisTick = false;
    int StatusCounter = 4;
    bool HurtFlash = false;
    bool BeingHurt = false;

    // Animation playback. The animation set by SetAni is held with the cache, so it stays while the
    // cache is emptied for a new online game.
    TOrlumAni* Ani = nullptr;
    std::shared_ptr<TOrlumAni> AniKept;
    int AniFrame = 0;
    int AniTick = 0;
    std::string AniParams;
    uint64_t AniListsGeneration = 0;  // the read of Ani that the image lists were built from
    bool AniEmpty = false;
    std::vector<std::unique_ptr<TPlayerImage>> AniParamImages;
    std::vector<int> AniParamNumbers;
    std::vector<std::unique_ptr<TPlayerImage>> AniSpriteImages;
    // The image of each sprite word among AniSpriteImages, plain [0] and with effects [1].
    std::unordered_map<std::string, TPlayerImage*> AniSpriteByWord[2];
    // The animation has played to its end and holds its last frame.
    bool AniHeld = false;

    // Plain values.
    int GetAP() const { return FAP; }
    void SetAP(int v) { FAP = v; }
    int GetSwordPower() const { return FSwordPower; }
    void SetSwordPower(int v) { FSwordPower = v; }
    int GetShieldPower() const { return FShieldPower; }
    void SetShieldPower(int v) { FShieldPower = v; }
    double GetHearts() const { return FHearts; }
    void SetHearts(double v);
    int GetCarrySprite() const { return FCarrySprite; }
    void SetCarrySprite(int v) { FCarrySprite = v; }
    int GetDir() const { return FDir; }
    void SetDir(int v) { FDir = (v >= 0 && v <= 3) ? v : 2; }
    const std::string& GetNick() const { return Nickname; }
    void SetNick(std::string v) { Nickname = std::move(v); }

    bool IsNPC() const { return FIsNPC; }
    // How a scripted character appears (the NPC class overrides): drawn as a character, or as an image
    // of that size in pixels (false without an image).
    virtual bool ShownAsCharacter() const { return !FIsNPC; }
    virtual bool ShownImageSize(int& width, int& height) const { return false; }
    bool Riding() const { return Horse != nullptr; }

    std::string EncodePlayerId() const;
    double GetDepth() override { return Y + 3; }
    void Draw(TLevelCanvas& canvas) override;

    // Animation.
    void SetAni(std::string_view name, std::string_view params);
    // Its animation's file was read again (received, or changed): the image lists are made anew for the
    // new sprites, and the frame kept inside the new frame list.
    void AniFileChanged();
    void StepAni();
    const TOrlumAniSprite* GetPartSprite(const TOrlumAniPart& part) const;
    // The image for a sprite's image word; `body` tells whether it is drawn with the body colours.
    TPlayerImage* GetSpriteImage(const TOrlumAniSprite& sprite, bool* body = nullptr) const;
    // The parts of the current frame in the current direction, resolved and clipped, in drawing order.
    // `blinkTick` is the viewer's tick: while HurtFlash is set, odd ticks leave out the parts whose
    // sprite index is not 0.
    std::vector<TResolvedPart> FrameParts(int blinkTick = 0) const;
    bool IsTransparentAt(int px, int py) const;
    int GetClassicSprite() const;
    void SetClassicSprite(int n);
    const std::string& AniName() const;
    // The direction list the current frame is drawn with, nullptr without one.
    const std::vector<TOrlumAniPart>* CurrentDirectionParts() const;

    // Pieces of drawing a character, for the renderer.
    // The overlay sprite under the feet by ground type (grass, shallow water, lava), -1 for none.
    int GroundOverlaySprite(int viewerTick) const;
    // The y of the jump shadow (sprite 42, drawn at x + 1); false when none is drawn.
    bool JumpShadowY(double& y) const;
    // The one text over another player's head: the rating (while the viewer holds R or its timer
    // runs), else the hearts while their timer runs, else the chat text. Counts the timers down, so
    // call it once per drawing.
    enum class THeadText { None, Rating, Hearts, Chat };
    THeadText NextHeadText(bool ratingKeyHeld, std::string& text);
    // The nickname as shown under another player ("unknown", cut to the limit, "(paused)").
    std::string ShownNickname(bool limitNicknames, int nicknameLimit) const;
    // The same, cut as the options say.
    std::string ShownNickname() const;
    // Where the carried object is drawn (x, y) and its ground line; false when nothing is drawn.
    bool CarriedObjectPlace(double& x, double& y, double& ground) const;

    // Images. Loading takes again the horse, the weapons, body, head and animation pictures by their
    // kept names, and shows the NPC it carries with its picture; releasing lets them go (names kept)
    // with the carried NPC's, and frees the attached images, which its client sends again.
    void LoadImages() override;
    void ReleaseImages() override;
    bool IsNearLocalPlayer() const;
    void LoadImagesIfNear();
    void ReleaseImagesIfFar();
    void SetBowImage(std::string_view name);
    // The picture of the horse it rides ("HORSE" in animations), nullptr on foot.
    TPlayerImage* HorseImage() const;
    // The push of an NPC that another NPC's sword hit; the scripted NPC keeps it.
    virtual void SetHurtPush(double dx, double dy) {}

    // Weapons drawn in another direction while swinging.
    int GetShieldDir() const;
    int GetSwordDir() const;

    // What it carries (an object or an NPC) is thrown from where it stands into the target's level,
    // `distance` ticks of the flight already gone; it then carries nothing and stands idle. The thrown
    // object, or nullptr when nothing was carried or the target has no level.
    TAdventureCarry* ThrowCarried(TPlayer& target, int distance);

    // Images shown beside the player (another player's shown-image groups; a script's images).
    std::vector<std::shared_ptr<TDisplayedNPCImg>> ShownImages;

    // The property stream of a player, as the server and other clients send it (UPlayerPropStream.cpp):
    // entries up to the first id that a player's stream does not carry, or one cut short.
    void SetProps(std::string_view stream);
    // Shown-image groups from this player's client or the server (UShownImages.cpp).
    void SetNPCImgProps(std::string_view groups);
    // Pieces of the stream: the level by name (a name that is no level name is ignored), the horse's
    // image (empty: no horse), the account with the buddy and ignore marks, the server NPC carried
    // (0: none), entering or leaving the local player's level, and leaving the game (then Gone is set
    // and the player is out of every list but OtherPlayers, whose owner frees it).
    void SetLevelByName(std::string_view text);
    void SetHorseImage(std::string_view text);
    // The animation as the property streams carry it: the name, then "," and the bare file name of each
    // parameter's image (numbers leave their place empty). Received names lose any path.
    void SetAniText(std::string_view text);
    std::string AniText() const;
    void SetAccount(std::string_view text);
    void CarryServerNPC(int npcId);
    void JoinOrLeaveLocalLevel(bool enters);
    void LeaveGame();

    // Its icon for the player list, the message and profile windows and the map, cut from its head
    // image or copied from a player with the same head (UPlayerIcons.cpp).
    void UpdatePlayerIcon();

    // The files kept for its account in the player's own folder (USocialFiles.cpp). The history: blocks
    // from "You" or "Opposite" with the message as a comma list; read back as pairs of header and message,
    // newest first. The profile: the fields the server sent, without the account.
    std::string AccountFileName() const;
    void AppendMessageLog(std::string_view sender, std::string_view commaText) const;
    std::vector<std::string> LoadMessageLog() const;
    void DeleteMessageLog() const;
    void SaveProfile(const std::vector<std::string>& lines) const;
    std::vector<std::string> LoadProfile() const;

    void PlayStepSound();
    void UpdateMapMarker(bool bigMap);

protected:
    void PlaySoundHere(const std::string& path, double x, double y) const;

private:
    void RebuildAniLists();

    mutable TBorrowedImage FHorseView;
    bool FIsNPC = false;
    int FAP = 50;
    int FSwordPower = 1, FShieldPower = 1;
    double FHearts = 0;
    int FCarrySprite = -1;
    int FDir = 2;
};

// Colour of a nickname by alignment points.
TRgbColor APColor(int ap);
// Index of the bare lower-case file name in a list, -1 when missing.
int IndexOfLevelName(std::string_view name, const std::vector<std::string>* list);
int CompareBigMapMarkers(const TServerPlayer& a, const TServerPlayer& b);
int CompareMiniMapMarkers(const TServerPlayer& a, const TServerPlayer& b);

// The world grid (BigMapLevels and the rest) lives in UGlobals.
// Marker position of a player whose level is not found on the map (from the chosen server's entry).
extern int DefaultBigMapMarkerX, DefaultBigMapMarkerY, DefaultMiniMapMarkerX, DefaultMiniMapMarkerY;
