// The player property stream: how a player's properties are read from the server and from other
// clients, and how the local player writes its own and keeps the server and the nearby players in step.
#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UCarriedNPCs.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "USocialFiles.h"
#include "UText.h"

#include <algorithm>
#include <cmath>

namespace {

// The ids another player's stream carries; any other id ends it.
bool CarriedByPlayerStream(int id) {
    // ApplyProps hands single entries to SetProps, so an id it forwards has to be listed here as
    // well, or the entry would be dropped.
    switch (id) {
        case 0: case 2: case 8: case 9: case 10: case 11: case 12: case 13: case 15: case 16: case 17: case 18:
        case 19: case 20: case 21: case 24: case 30: case 31: case 32: case 33: case 34: case 35: case 36:
        case PlayerPropJoinLevel: case PlayerPropGone:
            return true;
        default:
            return false;
    }
}

// Stores an image name; the picture loads only while the player is near the local player.
void SetNearImage(TPlayerImage* image, const std::string& name, bool near) {
    // A player may lack this image, and then there is nothing to set.
    if (!image) return;
    image->MayLoad = near;
    image->SetImage(name);
    // The flag is lowered just for this one call; left false, it would also hold back the loading
    // asked for later, once the player comes near.
    image->MayLoad = true;
}

bool InLocalPlayersLevel(const TServerPlayer& p) { return LocalPlayer && p.Level && p.Level == LocalPlayer->Level; }

bool InList(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Takes out every entry equal to p and leaves the list as it is when there is none. The players
// themselves are not freed.
void RemovePlayerFrom(std::vector<TServerPlayer*>& list, const TServerPlayer* p) {
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

}  // namespace

// Applies the entries in stream order, each on top of the state left by the ones before it. It
// stops at the end of the stream, at an id that is not carried, or once the player is gone.
// TPlayer::ApplyProps also uses it for single entries of the local player, hence the tests against
// LocalPlayer.
void TServerPlayer::SetProps(std::string_view stream) {
    TPlayerPropReader reader(stream);
    TPlayerPropEntry entry;
    bool moved = false;
    while (reader.Next(entry)) {
        // A player that left is off every list and about to be freed; nothing may put it back.
        if (!CarriedByPlayerStream(entry.Id) || Gone) break;
        const std::string_view v = entry.Payload;
        switch (entry.Id) {
            case PlayerPropNickname:
                Nickname = std::string(PropText(v));
                IsStaff = IsStaffNick(Nickname);
                // The local player is left out because ApplyProps sorts the list itself after a
                // new nickname.
                if (this != LocalPlayer && !IsNPC()) GameWindows().PlayerListResort(PlayerId);
                break;
            case PlayerPropHearts: {
                // The byte counts half hearts, so 5 means 2.5 hearts. An unchanged value leaves
                // here, with no sound and no restart of the timer.
                const double hearts = PropByte(v) / 2.0;
                if (hearts == GetHearts()) break;
                // This has to run before SetHearts, since it compares the new value with the old
                // one to play the sound on a loss only.
                if (hearts < GetHearts() && LocalPlayer)
                    PlaySoundHere(GameSoundPath(VoiceFlag ? "lift" : "lift2"), X + 1.5, Y + 2);
                SetHearts(hearts);
                if (GetHearts() > 0) HeartsTimer = 60;
                break;
            }
            case PlayerPropSword: {
                const TPropWeapon sword = ParseSwordProp(v);
                SetNearImage(SwordImage.get(), ReceivedImageName(sword.Image), IsNearLocalPlayer());
                SetSwordPower(sword.Power);
                break;
            }
            case PlayerPropShield: {
                const TPropWeapon shield = ParseShieldProp(v);
                SetNearImage(ShieldImage.get(), ReceivedImageName(shield.Image), IsNearLocalPlayer());
                SetShieldPower(shield.Power);
                break;
            }
            case PlayerPropAni:
                SetAniText(PropText(v));
                // Marks the animation as changed for the sword check after the loop; the sprite
                // entry does the same, while a new X or Y does not.
                moved = true;
                break;
            case PlayerPropHead: {
                TGameHead first;
                const std::string head =
                    ReceivedImageName(ParseHeadProp(v, FirstHead(first) ? first.Image : std::string()));
                SetNearImage(HeadImage.get(), head, IsNearLocalPlayer());
                UpdatePlayerIcon();
                const int voice = HeadVoice(head);
                // A negative voice means the head settles nothing, and the flag keeps its value; 1
                // sets it and any other value clears it.
                if (voice >= 0) VoiceFlag = voice == 1;
                if (!IsNPC()) GameWindows().RefreshPlayerListRow(PlayerId);
                break;
            }
            case PlayerPropChat:
                ChatText = std::string(PropText(v));
                break;
            case PlayerPropColors: {
                const std::array<int, 5> colors = ParseColorsProp(v);
                for (size_t i = 0; i < colors.size(); ++i) Colors[i] = colors[i];
                break;
            }
            case PlayerPropX:
            case PlayerPropY: {
                // Coordinates travel in half tiles: a byte of 61 is 30.5. X and Y share this code
                // through the reference, and a value equal to the current one skips the step, the
                // map markers and the clearing of Dead.
                const double value = PropByte(v) / 2.0;
                double& coordinate = entry.Id == PlayerPropX ? X : Y;
                if (value == coordinate) break;
                coordinate = value;
                Dead = false;
                UpdateMapMarker(true);
                UpdateMapMarker(false);
                // Flips between 0 and 1 with each changed coordinate, so an X and a Y entry in one
                // stream flip it twice.
                WalkCounter = WalkCounter == 0 ? 1 : 0;
                WalkedThisTick = true;
                if (AniName() == "def" && InLocalPlayersLevel(*this)) PlayStepSound();
                break;
            }
            case PlayerPropSprite: {
                const TPropSprite sprite = ParseSpriteProp(v);
                SetDir(sprite.Direction);
                // The hurt code stands for a state and not for a frame. Any other code ends that
                // state and picks a frame, provided the classic "def" animation is playing.
                if (sprite.Code == SpriteCodeHurt) {
                    BeingHurt = true;
                    if (this == LocalPlayer) LocalPlayer->HurtByServer();
                } else {
                    BeingHurt = false;
                    const int frame = ClassicFrameOfCode(sprite.Code);
                    // A code without a frame gives a negative number, and the loaded animation may
                    // have fewer frames than the table; in both cases AniFrame stays as it was.
                    if (frame >= 0 && Ani && Ani->Name == "def" && frame < static_cast<int>(Ani->Frames.size()))
                        AniFrame = frame;
                }
                moved = true;
                break;
            }
            case PlayerPropStatus: {
                const int bits = PropByte(v);
                // Kept before Hidden is overwritten, because the bush leap below belongs to the
                // change from hidden to visible and not to each status entry of a visible player.
                const bool wasHidden = Hidden;
                StatusBits = bits;
                Paused = bits & PlayerStatusPaused;
                Hidden = bits & PlayerStatusHidden;
                Dead = bits & PlayerStatusDead;
                SwordHidden = bits & PlayerStatusSwordHidden;
                if (InLocalPlayersLevel(*this) && wasHidden && !Hidden && GetCarrySprite() == CarryBush)
                    LocalPlayer->AddLeap(0, X + 0.5, Y + 1);
                if (Dead) ShownImages.clear();
                break;
            }
            case PlayerPropCarrySprite: {
                const int sprite = CarrySpriteOfValue(PropByte(v));
                SetCarrySprite(sprite);
                // A negative sprite means nothing is carried. The local player then also has to
                // leave the carrying animation and clear its own Carrying value.
                if (sprite < 0 && this == LocalPlayer) {
                    LocalPlayer->SetAni("idle", "");
                    LocalPlayer->Carrying = 0;
                }
                break;
            }
            case PlayerPropLevel:
                SetLevelByName(PropText(v));
                break;
            case PlayerPropHorse:
                SetHorseImage(PropText(v));
                break;
            case PlayerPropCarryNPC:
                CarryServerNPC(PropInt3(v));
                break;
            case PlayerPropIPAddress:
                SetPeerAddress(ParseIPAddressProp(v));
                break;
            case PlayerPropUDPPort:
                UDPPort = PropInt3(v);
                break;
            case PlayerPropAP:
                // Values above 100 are cut to 100 here, while ApplyProps ignores them for the
                // local player.
                SetAP(std::clamp(PropByte(v), 0, 100));
                break;
            case PlayerPropOptions:
                NoConnectLevels = PropByte(v) & PlayerOptionNoConnectLevels;
                break;
            case PlayerPropAccount:
                SetAccount(PropText(v));
                break;
            case PlayerPropBody:
                SetNearImage(BodyImage.get(), ReceivedImageName(PropText(v)), IsNearLocalPlayer());
                break;
            case PlayerPropRating: {
                const TPropRating rating = ParseRatingProp(v);
                Rating = rating.Rating;
                Deviation = rating.Deviation;
                RatingTimer = 60;
                break;
            }
            case PlayerPropJoinLevel:
                // A byte of 1 or more passes true, 0 passes false.
                JoinOrLeaveLocalLevel(PropByte(v) >= 1);
                break;
            case PlayerPropGone:
                LeaveGame();
                break;
            default:
                break;
        }
    }
    // Checked once, after the loop, so that the hit is tested with the position, direction, sword
    // and animation of the whole stream and not with a half-applied state.
    if (moved && this != LocalPlayer && InLocalPlayersLevel(*this)) CheckSwordHit(*this);
}

// Files the player under another level: its name, its place in the loaded level's player list, its
// map flags and its images. A name that comes back empty changes nothing.
void TServerPlayer::SetLevelByName(std::string_view text) {
    const std::string name = ReceivedLevelName(text);
    if (name.empty()) return;
    LevelName = name;
    OffBigMap = IndexOfLevelName(name, &BigMapLevels) < 0;
    OffMiniMap = IndexOfLevelName(name, &MiniMapLevels) < 0;
    // The player leaves the old list before it joins the new one, so naming the same loaded level
    // again does not list it twice.
    if (Level && FindLoadedLevel(BareFileName(Level->FileName)) == Level) RemovePlayerFrom(Level->Players, this);
    // Null when that level is not loaded; LevelName still tells where the player is.
    Level = FindLoadedLevel(name);
    if (Level) Level->Players.push_back(this);
    // Another player who enters one of the local player's neighbour levels gets the local player's
    // peer properties right away, as SendChangedProps sends them to peers only after a change.
    if (IsOnline() && LocalPlayer && this != LocalPlayer && !IsNPC() &&
        InList(std::vector<std::string>(LocalPlayer->NeighbourNames.begin(), LocalPlayer->NeighbourNames.end()), name))
        if (TAdventureClient* client = CurrentClient()) {
            std::string line = " ";
            // The values follow a space in the order of PeerPropIds and carry no id bytes, so that
            // order is part of the format.
            for (int id : PeerPropIds) line += LocalPlayer->EncodeProp(id);
            client->SendToPeer(*this, line);
        }
    // These calls come after Level and LevelName have changed, so they work with the new place.
    ReleaseImagesIfFar();
    LoadImagesIfNear();
    UpdateMapMarker(true);
    UpdateMapMarker(false);
}

void TServerPlayer::SetAniText(std::string_view text) {
    // The first comma parts the name from the parameters: "sit,,x" gives the name "sit" and the
    // parameters ",x". Without a comma the whole text is the name and the parameters stay empty.
    const size_t comma = text.find(',');
    const std::string name = ReceivedPlainName(text.substr(0, comma));
    std::string params;
    if (comma != std::string_view::npos) {
        std::string_view rest = text.substr(comma + 1);
        for (bool first = true;; first = false) {
            const size_t next = rest.find(',');
            if (!first) params += ',';
            // Each parameter is cleaned by itself and the commas are put back between them, so an
            // empty parameter keeps its position.
            params += ReceivedPlainName(rest.substr(0, next));
            if (next == std::string_view::npos) break;
            rest = rest.substr(next + 1);
        }
    }
    SetAni(name, params);
}

// The reverse of SetAniText, used for sending. Only image parameters are written out; a numeric or
// missing one leaves its comma with nothing behind it, so the later ones keep their positions.
// Without an animation the text is empty.
std::string TServerPlayer::AniText() const {
    if (!Ani) return {};
    std::string text = Ani->Name;
    for (size_t i = 0; i < AniParamImages.size(); ++i) {
        text += ',';
        const bool number = i < AniParamNumbers.size() && AniParamNumbers[i] >= 0;
        if (!number && AniParamImages[i]) text += BareFileName(AniParamImages[i]->ImageName());
    }
    return text;
}

void TServerPlayer::SetHorseImage(std::string_view text) {
    // An empty name means the player is off the horse.
    if (text.empty()) {
        Horse.reset();
        return;
    }
    const std::string name = ReceivedImageName(text);
    if (!Horse) Horse = std::make_unique<TAdventureHorse>();
    Horse->ReleaseImage();
    // As in SetNearImage, loading is held back for a distant player during this call only.
    Horse->MayLoad = IsNearLocalPlayer();
    Horse->SetImage(name);
    Horse->MayLoad = true;
}

void TServerPlayer::SetAccount(std::string_view text) {
    Account = std::string(text);
    // An empty account is stored, but the buddy and ignored flags keep their values.
    if (Account.empty()) return;
    // The account is compared in lower case, so BuddyAccounts and IgnoredAccounts have to hold
    // lower-case names. An account on both lists counts as a buddy.
    const std::string lower = LowerCase(Account);
    Buddy = Ignored = false;
    if (InList(BuddyAccounts, lower)) {
        Buddy = true;
    } else if (InList(IgnoredAccounts, lower)) {
        Ignored = true;
        MessageHistory.clear();
        UnreadMessages.clear();
    }
}

// ---- the local player ----

std::string TPlayer::EncodeProp(int id) const {
    // Gives the value alone, without its id byte, which PlayerPropEntry puts in front. An id
    // without a case gives an empty string.
    switch (id) {
        case PlayerPropNickname: return FormatTextProp(Nickname, PropNicknameMax);
        case PlayerPropFullHearts: return FormatByteProp(GetFullHearts());
        // Half hearts, rounded down: 2.5 hearts are sent as 5, which the reading side halves
        // again.
        case PlayerPropHearts: return FormatByteProp(FloorCoord(GetHearts() * 2));
        case PlayerPropRupees: return FormatInt3Prop(GetRupees());
        case PlayerPropDarts: return FormatByteProp(GetDarts());
        case PlayerPropBombs: return FormatByteProp(GetBombs());
        case PlayerPropGlovePower: return FormatByteProp(GetGlovePower());
        case PlayerPropBombPower: return FormatByteProp(10);
        case PlayerPropSword: return FormatSwordProp(GetSwordPower(), SwordImage ? SwordImage->ImageName() : "");
        case PlayerPropShield: return FormatShieldProp(GetShieldPower(), ShieldImage ? ShieldImage->ImageName() : "");
        case PlayerPropAni: return FormatTextProp(AniText());
        case PlayerPropHead: return FormatHeadProp(HeadImage ? HeadImage->ImageName() : "");
        case PlayerPropChat: return FormatTextProp(ChatText, PropNicknameMax);
        case PlayerPropColors: return FormatColorsProp({Colors[0], Colors[1], Colors[2], Colors[3], Colors[4]});
        case PlayerPropId: return FormatInt2Prop(PlayerId);
        case PlayerPropX: return FormatCoordProp(X);
        case PlayerPropY: return FormatCoordProp(Y);
        case PlayerPropSprite: {
            int code = 0;
            // Being hurt goes before the frame. Outside the "def" animation, or with a frame
            // beyond 0 to 38, the code stays 0; the bounds keep the table index valid.
            if (GetStatus() == StatusHurt) code = SpriteCodeHurt;
            else if (Ani && Ani->Name == "def" && AniFrame >= 0 && AniFrame <= 38)
                code = ClassicSpriteCodes[static_cast<size_t>(AniFrame)];
            return FormatSpriteProp(GetDir(), code);
        }
        case PlayerPropStatus: {
            int bits = 0;
            // SetProps takes the paused, hidden, dead and sword-hidden bits into fields of other
            // players; ApplyProps reads swimming, dead, weapons and spin attack for the local
            // player. A change to a bit concerns both readers.
            if (GetMode() == ModeOverlay || !ApplicationActive) bits |= PlayerStatusPaused;
            if (GetStatus() == StatusHidden || GetHidePlayerTimer() >= 0) bits |= PlayerStatusHidden;
            if (GetStatus() == StatusSwimming) bits |= PlayerStatusSwimming;
            // Death is reported with a delay: at a counter of 27 the bit is still clear, at 28 it
            // is set.
            if (GetMode() == ModeDead && StatusCounter > 27) bits |= PlayerStatusDead;
            if (GetWeaponsEnabled()) bits |= PlayerStatusWeapons;
            if (HideSwordTimer >= 0) bits |= PlayerStatusSwordHidden;
            if (GetSpinAttack()) bits |= PlayerStatusSpinAttack;
            return FormatByteProp(bits);
        }
        case PlayerPropCarrySprite: return FormatCarryProp(GetCarrySprite());
        // LevelName stands in while no level is loaded.
        case PlayerPropLevel: return FormatTextProp(BareFileName(Level ? Level->FileName : LevelName));
        case PlayerPropHorse: return FormatTextProp(Horse ? BareNameWithoutGif(Horse->ImageName) : "");
        case PlayerPropHorseBushes: return FormatByteProp(Horse ? HorseBushes() : 0);
        case PlayerPropEffectColors: return FormatByteProp(0);
        case PlayerPropCarryNPC: {
            const int npc = IsOnline() ? CarriedNPCId() : 0;
            // Carrying nothing, or being offline, is sent as three blanks and not as the number 0.
            return npc > 0 ? FormatInt3Prop(npc) : std::string(3, ' ');
        }
        case PlayerPropMP: return FormatByteProp(GetMP());
        case PlayerPropUDPPort: {
            TAdventureClient* client = CurrentClient();
            return client ? FormatInt3Prop(static_cast<int>(client->UdpPort)) : std::string(3, ' ');
        }
        case PlayerPropAP: return FormatByteProp(GetAP());
        case PlayerPropOptions:
            return FormatByteProp((NetOptions.NoMassMessages ? PlayerOptionNoMassMessages : 0) |
                                  (DontConnectLevels ? PlayerOptionNoConnectLevels : 0) |
                                  (NetOptions.NoToAlls ? PlayerOptionNoToAlls : 0));
        case PlayerPropBody: return FormatTextProp(BodyImage ? BareNameWithoutGif(BodyImage->ImageName()) : "");
        default: return {};
    }
}

// Builds the entries in rising id order with the unsent ids left out. SendChangedProps finds
// entries through LastSentPropIndex, so this order and that index must agree.
std::vector<std::string> TPlayer::EncodeAllProps() const {
    std::vector<std::string> entries;
    entries.reserve(SentPropCount);
    for (int id = 0; id < PlayerPropCount; ++id)
        if (PropIsSent(id)) entries.push_back(PlayerPropEntry(id, EncodeProp(id)));
    return entries;
}

// Without remembered entries the next SendChangedProps takes its first-send branch and does not
// compare; the shown images are forgotten along with them.
void TPlayer::ForgetSentProps() {
    LastSentProps.reset();
    LastSentImages.clear();
}

void TPlayer::ResendAnimation() {
    // Nothing is sent here: the remembered entry is spoiled, and the next SendChangedProps sees a
    // difference and sends the animation.
    const int at = LastSentPropIndex(PlayerPropAni);
    // An entry no animation encodes to (an empty name) differs from whatever is played now.
    if (LastSentProps && at >= 0 && static_cast<size_t>(at) < LastSentProps->size())
        (*LastSentProps)[static_cast<size_t>(at)] = PlayerPropEntry(PlayerPropAni, FormatTextProp(""));
}

// Compares the current properties with the remembered ones and sends the differences to the server
// and, for the peer properties, to the players nearby. NPC properties and shown images follow in
// the same pass.
void TPlayer::SendChangedProps() {
    TAdventureClient* client = CurrentClient();
    // Leaving before LastSentProps is touched keeps changes made during the wait; the first call
    // that gets through still finds them.
    if (!client || WaitingForLevel || client->FirstPropsPending) return;
    std::vector<std::string> now = EncodeAllProps();
    if (!LastSentProps) {
        std::string first;
        // The first send carries just these six entries, yet all of them are remembered below. The
        // others go out once they differ from that memory.
        for (int id : {PlayerPropNickname, PlayerPropHead, PlayerPropColors, PlayerPropStatus, PlayerPropUDPPort,
                       PlayerPropOptions})
            first += now[static_cast<size_t>(LastSentPropIndex(id))];
        client->SendPlayerProps(first);
    } else {
        std::string changed;
        for (size_t i = 0; i < now.size(); ++i)
            if (i >= LastSentProps->size() || now[i] != (*LastSentProps)[i]) changed += now[i];
        if (!changed.empty()) client->SendPlayerProps(changed);
        bool moved = false;
        // One changed peer property is enough to send them all. If just X changed, the server gets
        // the X entry alone, while peers get every value in PeerPropIds.
        for (int id : PeerPropIds) {
            const size_t at = static_cast<size_t>(LastSentPropIndex(id));
            moved = moved || at >= LastSentProps->size() || now[at] != (*LastSentProps)[at];
        }
        if (moved) {
            std::string five;
            // Drops the id byte of each entry, so the receiver can tell the values apart by their
            // order only.
            for (int id : PeerPropIds) five += now[static_cast<size_t>(LastSentPropIndex(id))].substr(1);
            client->SendPeerProps(five);
        }
    }
    // The move empties now, so this has to stay behind its last use.
    LastSentProps = std::move(now);
    SendChangedNPCProps();
    SendShownImages();
}

void TPlayer::SendEmptyChat() {
    if (TAdventureClient* client = CurrentClient()) client->SendPeerChat("");
}

// Applies the server's stream to the local player. Entries that need the same work as for other
// players go on to SetProps; the rest have limits or side effects of their own.
void TPlayer::ApplyProps(std::string_view stream) {
    TAdventureClient* client = CurrentClient();
    TPlayerPropReader reader(stream);
    TPlayerPropEntry entry;
    // An id is written as its number plus the space character, so id 0 is a space. A byte above
    // the rating's id ends the loop, as does a rest shorter than two bytes. Without the unsigned
    // cast, bytes from 128 up could count as negative and pass.
    while (reader.Rest().size() >= 2 && static_cast<unsigned char>(reader.Rest()[0]) <= ' ' + PlayerPropRating) {
        const std::string_view rest = reader.Rest();
        if (!reader.Next(entry)) break;
        // The id byte together with its payload: a stream of one entry that SetProps can read.
        const std::string_view whole = rest.substr(0, 1 + entry.Payload.size());
        const std::string_view v = entry.Payload;
        switch (entry.Id) {
            case PlayerPropNickname:
                Nickname = std::string(PropText(v));
                if (IsOnline()) {
                    std::string identity = Nickname;
                    while (!identity.empty() && identity[0] == '*') identity = Trim(identity.substr(1));
                    GameWindows().SetIdentityNickname(identity);
                }
                NameTimer = 60;
                GameWindows().PlayerListSort(false);
                break;
            case PlayerPropFullHearts:
                // Values outside 1 to 20 are ignored and the old maximum stays.
                if (PropByte(v) >= 1 && PropByte(v) <= 20) SetFullHearts(PropByte(v));
                break;
            case PlayerPropHearts:
                // ChangeHearts takes a difference: with 3 hearts, a byte of 4 means 2 hearts and
                // passes -1.
                ChangeHearts(PropByte(v) / 2.0 - GetHearts(), true);
                break;
            case PlayerPropRupees:
                if (PropInt3(v) >= 0) SetRupees(PropInt3(v));
                break;
            case PlayerPropDarts:
                if (PropByte(v) < 100) SetDarts(PropByte(v));
                break;
            case PlayerPropBombs:
                if (PropByte(v) < 100) SetBombs(PropByte(v));
                break;
            case PlayerPropGlovePower:
                SetGlovePower(PropByte(v));
                break;
            case PlayerPropBombPower:
                AddBombWeapons(PropByte(v));
                break;
            case PlayerPropSword:
            case PlayerPropShield:
            case PlayerPropAni:
            case PlayerPropSprite:
            case PlayerPropCarrySprite:
            case PlayerPropBody:
            case PlayerPropRating:
                SetProps(whole);
                break;
            case PlayerPropHead:
            case PlayerPropColors:
                // Online, the server's head and colors are skipped while the first properties are
                // pending, unless the option asks for them. The local look thus stays in place
                // until it has been sent.
                if (NetOptions.LoadColorsFromServer || !IsOnline() || (client && !client->FirstPropsPending)) {
                    if (entry.Id == PlayerPropHead) {
                        SetProps(whole);
                    } else {
                        const std::array<int, 5> colors = ParseColorsProp(v);
                        for (size_t i = 0; i < colors.size(); ++i) Colors[i] = colors[i];
                    }
                }
                break;
            case PlayerPropChat:
                ChatText = std::string(PropText(v));
                break;
            case PlayerPropId:
                PlayerId = PropInt2(v);
                UpdatePlayerIcon();
                break;
            case PlayerPropX:
                SetX(PropByte(v) / 2.0);
                break;
            case PlayerPropY:
                SetY(PropByte(v) / 2.0);
                break;
            case PlayerPropStatus: {
                const int bits = PropByte(v);
                // The swimming and dead bits only switch these states on; a clear bit does not end
                // them. Weapons and spin attack follow their bits both ways.
                if (bits & PlayerStatusSwimming) SetStatus(StatusSwimming);
                if (bits & PlayerStatusDead) SetMode(ModeDead);
                SetWeaponsEnabled(bits & PlayerStatusWeapons);
                SetSpinAttack(bits & PlayerStatusSpinAttack);
                break;
            }
            case PlayerPropLevel: {
                const std::string name = ReceivedLevelName(PropText(v));
                // Only the name is taken over; Level and its player list stay as they are, unlike
                // in SetLevelByName.
                if (!name.empty()) LevelName = name;
                break;
            }
            case PlayerPropHorse:
                RideServerHorse(PropText(v));
                break;
            case PlayerPropHorseBushes:
                if (Horse) Horse->Bushes = std::min(PropByte(v), 6);
                break;
            case PlayerPropCarryNPC:
                // Only an NPC it carries under another id is put down.
                if (CarriedNPC() && CarriedNPCId() != PropInt3(v)) DropCarriedNPC();
                break;
            case PlayerPropMP:
                if (PropByte(v) <= 100) SetMP(PropByte(v));
                break;
            case PlayerPropAP:
                if (PropByte(v) <= 100) {
                    SetAP(PropByte(v));
                    NameTimer = 60;
                }
                break;
            default:
                break;  // read and skipped: the administration client's values, the address, the account
        }
        // Remembers the value just applied, so the next SendChangedProps does not send it back to
        // the server. It is encoded anew from the player's state because the value may have been
        // refused: 120 darts sent to a player holding 12 leave 12 remembered.
        if (LastSentProps && entry.Id < PlayerPropCount && LastSentPropIndex(entry.Id) >= 0) {
            const size_t at = static_cast<size_t>(LastSentPropIndex(entry.Id));
            if (at < LastSentProps->size()) (*LastSentProps)[at] = PlayerPropEntry(entry.Id, EncodeProp(entry.Id));
        }
    }
}

void TPlayer::RideServerHorse(std::string_view text) {
    if (!text.empty()) {
        const std::string name = ReceivedImageName(text);
        if (Horse) {
            Horse->ReleaseImage();
            Horse->SetImage(name);
        } else {
            Horse = std::make_unique<TAdventureHorse>();
            Horse->SetImage(name);
            // A new horse starts without bushes; one that merely changes its image keeps what it
            // has.
            Horse->Bushes = 0;
        }
        RideRamp = 0;
        return;
    }
    // An empty name while on foot must not turn or move the player.
    if (!Horse) return;
    static constexpr double Offsets[4][2] = {{0, -2}, {-2, 0}, {0, 2}, {2, 0}};
    // Dismounting turns the player a quarter and steps two tiles the new way, since the offset is
    // read after the turn: direction 0 becomes 3, and X grows by 2.
    SetDir((GetDir() + 3) % 4);
    X += Offsets[GetDir()][0];
    Y += Offsets[GetDir()][1];
    Horse.reset();
    RideRamp = -1;
    // Runs last because it depends on where the player stands after the step.
    CheckWater();
}

// Gives 0 both when nothing is held and when the held NPC has no player object; EncodeProp then
// sends the blank value.
int TPlayer::CarriedNPCId() const {
    TLevelNPC* held = CarriedNPC();
    const TServerPlayer* npc = held ? NPCPlayer(held) : nullptr;
    return npc ? npc->PlayerId : 0;
}

void TPlayer::DropCarriedNPC() {
    // Ownership passes to this local pointer, so an NPC that is not handed on below is freed on
    // return. With nothing carried, the animation and Carrying stay untouched.
    std::unique_ptr<TLevelNPC> owned = TakeCarriedNPC(*this);
    if (!owned) return;
    // Online it goes back into the level (or, awaiting one, rests outside every level); offline it is
    // freed.
    if (IsOnline()) {
        if (Level) PutNPCIntoLevel(std::move(owned));
        else PutNPC(std::move(owned), nullptr);
    }
    SetAni("idle", "");
    Carrying = 0;
}

void TPlayer::SendChangedNPCProps() { NPCScripts().SendChangedNPCProps(); }

// The server shows the player hurt: it is, with the last push and no damage.
void TPlayer::HurtByServer() { Hurt(HurtDX, HurtDY, 0); }

void TPlayer::AddBombWeapons(int bombPower) {
    // Items with built-in weapons: the bomb, the superbomb and the joltbomb.
    constexpr int Bomb = 8, SuperBomb = 12, JoltBomb = 23;
    // The powers build on each other: 1 gives the bomb, 2 adds the superbomb, 3 the joltbomb as
    // well. Any other value adds nothing.
    if (bombPower < 1 || bombPower > 3) return;
    AddItemWeapon(Bomb, true);
    if (bombPower >= 2) AddItemWeapon(SuperBomb, true);
    if (bombPower == 3) AddItemWeapon(JoltBomb, true);
}

void TPlayer::TestSwordHitBy(TServerPlayer& other) {
    // Sword power counts in halves, so a power of 3 hits for 1.5. The hit comes from the point 1.5
    // right of and 2 below the other player's corner.
    TestSwordHit(other.GetClassicSprite(), other.GetSwordDir(), other.GetSwordPower() / 2.0, other.X + 1.5,
                 other.Y + 2);
    // Has to follow the test, since the hit is what can use up the last hearts; the other player's
    // id names who did it.
    if (GetHearts() <= 0) SendKilledBy(other.PlayerId);
}
