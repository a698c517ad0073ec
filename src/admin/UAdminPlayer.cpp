/*
 * Turns a property stream into the fields of a player record and single fields back into payloads,
 * and gives the player list its texts and its order. SetProps reads the stream entry by entry and
 * collects a mask of the changes the list has to show; EncodeProp goes the other way, one id at a
 * time. The ranking, column and comparison functions only read the record. They depend on its
 * nickname, unread messages and last activity, so a change to one of these can move the player in
 * the list.
 */
#include "UAdminPlayer.h"

#include "UGameFiles.h"
#include "UHelpers.h"
#include "UPlayerProps.h"
#include "UText.h"

#include <algorithm>

namespace admin {

// LastActivity starts at the given time, so among players of equal rank a newcomer sorts by when
// it was created.
TServerPlayer::TServerPlayer(int playerId, int64_t nowMs) : LastActivity(nowMs), PlayerId(playerId) {}

// Only the nickname, head and level raise a bit in the result; other fields change silently, so 0
// does not mean that the record stayed the same. Entries read before the stream ends remain
// applied.
unsigned TServerPlayer::SetProps(std::string_view stream) {
    unsigned changes = ChangedNothing;
    auto changeText = [&](std::string& field, std::string value, TPlayerChange change) {
        // The comparison has to come before the move. Receiving the same text again raises no bit,
        // which spares the view a needless update.
        if (field != value) changes |= change;
        field = std::move(value);
    };
    TPlayerPropReader reader(stream);
    TPlayerPropEntry e;
    while (reader.Next(e)) {
        const std::string_view p = e.Payload;
        switch (e.Id) {
            case PlayerPropNickname: changeText(Nickname, std::string(PropText(p)), ChangedNickname); break;
            // Hearts are capped by the FullHearts in force when their own entry is read, so a
            // stream raising both needs this entry first. Lowering FullHearts later does not cut
            // Hearts.
            case PlayerPropFullHearts: FullHearts = std::min(PropByte(p), 20); break;
            // The byte counts half hearts: 7 becomes 3.5. Even with status bit 32 set, the value
            // is still taken while Hearts is 0.
            case PlayerPropHearts:
                // While the AP counter runs (status bit 32) the hearts come from elsewhere.
                if ((Status & 32) == 0 || Hearts == 0) Hearts = std::min(PropByte(p) / 2.0, double(FullHearts));
                break;
            case PlayerPropRupees: Rupees = PropInt3(p); break;
            case PlayerPropDarts: Darts = std::min(PropByte(p), 99); break;
            case PlayerPropBombs: Bombs = std::min(PropByte(p), 99); break;
            case PlayerPropGlovePower: GlovePower = PropByte(p); break;
            case PlayerPropBombPower: BombPower = PropByte(p); break;
            case PlayerPropSword: {
                TPropWeapon w = ParseSwordProp(p);
                SwordPower = w.Power;
                SwordImage = std::move(w.Image);
                break;
            }
            case PlayerPropShield: {
                TPropWeapon w = ParseShieldProp(p);
                ShieldPower = w.Power;
                ShieldImage = std::move(w.Image);
                break;
            }
            case PlayerPropAni: Animation = std::string(PropText(p)); break;
            case PlayerPropHead: changeText(HeadImage, ParseHeadProp(p, "head0.gif"), ChangedHead); break;
            case PlayerPropChat: ChatText = std::string(PropText(p)); break;
            case PlayerPropColors: Colors = ParseColorsProp(p); break;
            // Coordinates travel in halves, so a byte of 61 becomes 30.5.
            case PlayerPropX: X = PropByte(p) / 2.0; break;
            case PlayerPropY: Y = PropByte(p) / 2.0; break;
            case PlayerPropSprite: Sprite = PropByte(p); break;
            // Replaces all the bits, including the 32 that an AP counter entry may have set; when
            // a stream holds both, the later entry decides.
            case PlayerPropStatus: Status = PropByte(p); break;
            // Reads the first byte directly and so relies on the reader to deliver a payload of at
            // least one byte.
            case PlayerPropCarrySprite: CarrySprite = CarrySpriteOfValue(static_cast<unsigned char>(p[0]) - 32); break;
            case PlayerPropLevel: changeText(Level, std::string(PropText(p)), ChangedLevel); break;
            case PlayerPropHorse: HorseImage = GifNameWhenBare(PropText(p)); break;
            case PlayerPropHorseBushes: HorseBushes = PropByte(p); break;
            case PlayerPropEffectColors: EffectColors = ParseEffectColorsProp(p); break;
            case PlayerPropCarryNPC: CarriedNPC = PropInt3(p); break;
            case PlayerPropAPCounter:
                // The stream carries the counter plus one: 0 becomes -1, not running, and 1
                // becomes 0, which already sets bit 32. This entry never clears the bit.
                APCounter = PropInt2(p) - 1;
                if (APCounter >= 0) Status |= 32;
                break;
            case PlayerPropMP: MP = std::clamp(PropByte(p), 0, 100); break;
            case PlayerPropKills: Kills = PropInt3(p); break;
            case PlayerPropDeaths: Deaths = PropInt3(p); break;
            case PlayerPropOnlineTime: OnlineSeconds = PropInt3(p); break;
            case PlayerPropIPAddress: IPAddress = ParseIPAddressProp(p); break;
            case PlayerPropUDPPort: UDPPort = PropInt3(p); break;
            case PlayerPropAP: AP = std::clamp(PropByte(p), 0, 100); break;
            // Accepted without effect, so that the entries after them are still read.
            case PlayerPropOptions:
            case PlayerPropAccount: break;
            case PlayerPropBody: BodyImage = GifNameWhenBare(PropText(p)); break;
            case PlayerPropRating: {
                const TPropRating r = ParseRatingProp(p);
                Rating = r.Rating;
                Deviation = r.Deviation;
                break;
            }
            default: return changes;  // id 14 and the game's own ids end the stream here
        }
    }
    return changes;
}

// Ids without a case give an empty string, which a caller must not take for a coded value.
std::string TServerPlayer::EncodeProp(int id) const {
    switch (id) {
        case PlayerPropNickname: return FormatTextProp(Nickname, PropNicknameMax);
        case PlayerPropFullHearts: return FormatByteProp(FullHearts);
        // Mirrors the halving in SetProps: 3.5 hearts go out as 7.
        case PlayerPropHearts: return FormatByteProp(FloorCoord(Hearts * 2));
        case PlayerPropRupees: return FormatInt3Prop(Rupees);
        case PlayerPropDarts: return FormatByteProp(Darts);
        case PlayerPropBombs: return FormatByteProp(Bombs);
        case PlayerPropGlovePower: return FormatByteProp(GlovePower);
        case PlayerPropBombPower: return FormatByteProp(BombPower);
        case PlayerPropSword: return FormatSwordProp(SwordPower, SwordImage);
        case PlayerPropShield: return FormatShieldProp(ShieldPower, ShieldImage);
        case PlayerPropAni: return FormatTextProp(Animation);
        case PlayerPropHead: return FormatHeadProp(HeadImage);
        case PlayerPropChat: return FormatTextProp(ChatText, PropNicknameMax);
        case PlayerPropColors: return FormatColorsProp(Colors);
        // SetProps has no case for this id, so reading such an entry back ends the stream there.
        case PlayerPropId: return EncodePlayerId();
        case PlayerPropX: return FormatCoordProp(X);
        case PlayerPropY: return FormatCoordProp(Y);
        case PlayerPropSprite: return FormatByteProp(Sprite);
        case PlayerPropStatus: return FormatByteProp(Status);
        case PlayerPropCarrySprite: return FormatCarryProp(CarrySprite);
        case PlayerPropLevel: return FormatTextProp(Level);
        // The extension is dropped here and put back by GifNameWhenBare when SetProps reads the
        // name.
        case PlayerPropHorse: return FormatTextProp(BareNameWithoutGif(HorseImage));
        case PlayerPropHorseBushes: return FormatByteProp(HorseBushes);
        case PlayerPropEffectColors: return FormatEffectColorsProp(EffectColors);
        case PlayerPropCarryNPC: return "   ";
        // Shifted by one so that -1, not running, is sent as 0.
        case PlayerPropAPCounter: return FormatInt2Prop(APCounter + 1);
        case PlayerPropMP: return FormatByteProp(MP);
        case PlayerPropKills: return FormatInt3Prop(Kills);
        case PlayerPropDeaths: return FormatInt3Prop(Deaths);
        case PlayerPropOnlineTime: return FormatInt3Prop(OnlineSeconds);
        case PlayerPropIPAddress: return FormatIPAddressProp(IPAddress);
        case PlayerPropUDPPort: return FormatInt3Prop(UDPPort);
        case PlayerPropAP: return FormatByteProp(AP);
        case PlayerPropBody: return FormatTextProp(BareNameWithoutGif(BodyImage));
        case PlayerPropRating: return FormatRatingProp(Rating, Deviation);
        default: return {};
    }
}

std::string TServerPlayer::EncodePlayerId() const { return FormatInt2Prop(PlayerId); }

std::string TServerPlayer::LevelColumnText() const { return BareFileName(Level); }

// Lower ranks sort first. Staff without unread messages get 2 + 1 = 3 and still come before others
// with unread ones, who get 6.
int PlayerRank(const TServerPlayer& player) {
    // Matched anywhere in the nickname and with letter case. The tags without a closing bracket
    // are open prefixes, so "(OP2)" counts as well.
    static constexpr std::string_view StaffTags[] = {"(Coder)", "(VK)", "(LAT)", "(Admin)", "(OP", "(Senior OP", "(FAQ"};
    const bool staff = std::any_of(std::begin(StaffTags), std::end(StaffTags), [&](std::string_view tag) {
        return player.Nickname.find(tag) != std::string::npos;
    });
    return (staff ? 2 : 6) + (player.HasUnread() ? 0 : 1);
}

// The icon column and unknown columns give an empty text.
std::string PlayerColumnText(const TServerPlayer& player, int column) {
    switch (column) {
        case ColumnNickname: return player.Nickname;
        case ColumnAccount: return player.Account;
        case ColumnLevel: return player.LevelColumnText();
        case ColumnId: return IntToText(player.PlayerId);
        default: return {};
    }
}

// Equal players give false both ways round, as the standard sort algorithms require of a
// comparison.
bool PlayerSortsBefore(const TServerPlayer& a, const TServerPlayer& b, int column) {
    if (column == ColumnIcon) {
        const int ra = PlayerRank(a), rb = PlayerRank(b);
        if (ra != rb) return ra < rb;
        if (a.LastActivity != b.LastActivity) return a.LastActivity > b.LastActivity;
        return LowerCase(a.Nickname) < LowerCase(b.Nickname);
    }
    std::string ta = LowerCase(PlayerColumnText(a, column)), tb = LowerCase(PlayerColumnText(b, column));
    if (column == ColumnId) {
        // Without the zeros "10" would sort before "9" as text; padded, "00009" comes before
        // "00010". Five places are enough for 16383, the largest two-group id.
        if (ta.size() < 5) ta.insert(0, 5 - ta.size(), '0');
        if (tb.size() < 5) tb.insert(0, 5 - tb.size(), '0');
    }
    return ta < tb;
}

std::string DottedAddress(uint32_t a) {
    // The top octet needs no mask, because the shift leaves only its 8 bits.
    return IntToText(a >> 24) + "." + IntToText((a >> 16) & 255) + "." + IntToText((a >> 8) & 255) + "." +
           IntToText(a & 255);
}

}  // namespace admin
