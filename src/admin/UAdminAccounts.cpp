/*
 * Turns account records from the server into structs, and editor boxes back into records. A
 * payload is parsed first, and a stored player's property stream is carried along as bytes. The
 * two functions that apply boxes start from a copy of the record they are given, so whatever has
 * no box, or a number box that doesn't parse, keeps its old value. AccountPlayerProps then encodes
 * the edited player as a property stream again. Nothing here keeps state between calls.
 */
#include "UAdminAccounts.h"

#include "UHelpers.h"
#include "UCommaList.h"
#include "UPlayerProps.h"
#include "UText.h"
#include "UWire.h"

#include <algorithm>
#include <cmath>

namespace admin {

namespace {

// A counted list of texts; false (and the reader not Ok) when it is cut.
void ReadTexts(TWireReader& r, int count, std::vector<std::string>& out) {
    // The count comes from the payload, so the loop also ends at the first failed read instead of
    // trusting it. That failed read still adds an entry, which is why the caller must check Ok()
    // before using the list.
    for (int i = 0; i < count && r.Ok(); ++i) out.emplace_back(r.ReadShortText());
}

// Two ranges of bytes give positions: 42 gives 10 and 95 gives 63, while 96 starts again at 0 and
// 101 gives 5.
int PositionOfByte(unsigned char b) { return b >= 96 ? b - 96 : b - 32; }

// Whole numbers and reals of a box; nothing when the box holds no number.
std::optional<int> IntOf(std::string_view box) {
    // Callers test the optional, not the number, so a typed 0 is stored and not taken for a
    // missing value.
    int v = 0;
    if (TextToInt(box, v)) return v;
    return std::nullopt;
}
std::optional<double> RealOf(std::string_view box) {
    double v = 0;
    if (TextToReal(box, v)) return v;
    return std::nullopt;
}
// Doubling before rounding keeps halves: 12.3 is rounded as 24.6, and 25 gives back 12.5.
double ToHalves(double v) { return RoundCoord(v * 2) / 2.0; }

}  // namespace

std::optional<TServerAccount> ParseAccount(std::string_view payload) {
    TWireReader r(payload);
    TServerAccount a;
    a.Name = r.ReadShortText();
    a.Password = r.ReadShortText();
    a.Email = r.ReadShortText();
    // At least four bytes must follow: the three single bytes read next and one more for the start
    // of AdminWorlds.
    if (!r.Ok() || r.Remaining() <= 3) return std::nullopt;
    a.Banned = r.ReadByte() > 0;
    a.LoadOnly = r.ReadByte() > 0;
    // A byte that reads as negative becomes level 0, just as it leaves the two flags above false.
    a.AdminLevel = std::max(0, r.ReadByte());
    a.AdminWorlds = r.ReadShortText();
    // A record may end before either ban field, which then stays empty. One that has begun but is
    // cut fails the Ok() check below and drops the whole record.
    if (!r.AtEnd()) a.BanTime = r.ReadShortText();
    if (!r.AtEnd()) a.BanReason = r.ReadShortText();
    if (!r.Ok()) return std::nullopt;
    return a;
}

std::optional<TServerAccountPlayer> ParseAccountPlayer(std::string_view payload) {
    TWireReader r(payload);
    TServerAccountPlayer p;
    p.Number = r.ReadInt2();
    p.Account = r.ReadShortText();
    p.World = r.ReadShortText();
    p.Properties = r.ReadShortText();
    if (!r.Ok()) return std::nullopt;
    // The first two counts take two bytes each and the flag count takes one, hence the different
    // minimums. The order of reading is the record's layout and can't be changed.
    if (r.Remaining() > 1) ReadTexts(r, r.ReadInt2(), p.Weapons);
    if (r.Ok() && r.Remaining() > 1) ReadTexts(r, r.ReadInt2(), p.OpenedChests);
    if (r.Ok() && r.Remaining() >= 1) ReadTexts(r, r.ReadByte(), p.Flags);
    if (r.Ok() && r.Remaining() >= 1) p.Comments = r.ReadShortText();
    if (!r.Ok()) return std::nullopt;
    return p;
}

std::string ChestText(std::string_view chest) {
    // Missing position bytes count as 32, so an empty chest gives "(0, 0) in ". Bytes 42 and 37
    // followed by "house" give "(10, 5) in house".
    const auto at = [&](size_t i) { return i < chest.size() ? static_cast<unsigned char>(chest[i]) : 32; };
    return "(" + IntToText(PositionOfByte(at(0))) + ", " + IntToText(PositionOfByte(at(1))) + ") in " +
           std::string(chest.substr(std::min<size_t>(2, chest.size())));
}

TServerAccount ApplyAccountBoxes(const TServerAccount& record, const TAccountBoxes& boxes) {
    TServerAccount a = record;
    a.Name = Trim(boxes.Name);
    a.Password = Trim(boxes.Password);
    a.Email = Trim(boxes.Email);
    a.AdminWorlds = Trim(boxes.AdminWorlds);
    if (std::optional<int> level = IntOf(boxes.AdminLevel)) a.AdminLevel = *level;
    // The cut comes after joining, so separators count towards the limit and the last line may be
    // shortened.
    a.BanReason = JoinCommaText(boxes.BanReasonLines).substr(0, MaxBanReason);
    a.Banned = boxes.Banned;
    a.LoadOnly = boxes.LoadOnly;
    return a;
}

TAccountPlayerBoxes BoxesOfPlayer(const TServerPlayer& p) {
    TAccountPlayerBoxes b;
    b.Level = p.Level;
    b.X = RealToText(p.X);
    b.Y = RealToText(p.Y);
    b.MP = IntToText(p.MP);
    b.AP = IntToText(p.AP);
    b.Hearts = RealToText(p.Hearts);
    b.FullHearts = IntToText(p.FullHearts);
    b.Rupees = IntToText(p.Rupees);
    b.Darts = IntToText(p.Darts);
    b.Bombs = IntToText(p.Bombs);
    b.GlovePower = IntToText(p.GlovePower);
    b.SwordPower = IntToText(p.SwordPower);
    b.SwordImage = p.SwordImage;
    b.ShieldPower = IntToText(p.ShieldPower);
    b.ShieldImage = p.ShieldImage;
    b.Head = p.HeadImage;
    b.Body = p.BodyImage;
    b.Animation = p.Animation;
    b.Colors = p.Colors;
    b.SpinAttack = p.SpinAttack();
    b.WeaponsEnabled = p.WeaponsEnabled();
    return b;
}

TServerPlayer PlayerOfBoxes(const TServerPlayer& stored, const TAccountPlayerBoxes& b) {
    TServerPlayer p = stored;
    p.Level = Trim(b.Level);
    if (auto v = RealOf(b.X)) p.X = std::clamp(ToHalves(*v), 0.0, 63.0);
    if (auto v = RealOf(b.Y)) p.Y = std::clamp(ToHalves(*v), 0.0, 63.0);
    if (auto v = IntOf(b.MP)) p.MP = std::clamp(*v, 0, 100);
    if (auto v = IntOf(b.AP)) p.AP = std::clamp(*v, 0, 100);
    // FullHearts must be read before Hearts, because it is their upper bound. The clamp below also
    // runs when the Hearts box holds no number: stored hearts of 8 with a new FullHearts of 5
    // become 5.
    if (auto v = IntOf(b.FullHearts)) p.FullHearts = std::clamp(*v, 0, 20);
    if (auto v = RealOf(b.Hearts)) p.Hearts = ToHalves(*v);
    p.Hearts = std::clamp(p.Hearts, 0.0, double(p.FullHearts));
    if (auto v = IntOf(b.Rupees)) p.Rupees = std::clamp(*v, 0, MaxRupees);
    if (auto v = IntOf(b.Darts)) p.Darts = std::clamp(*v, 0, 99);
    if (auto v = IntOf(b.Bombs)) p.Bombs = std::clamp(*v, 0, 99);
    if (auto v = IntOf(b.GlovePower)) p.GlovePower = *v;
    if (auto v = IntOf(b.SwordPower)) p.SwordPower = *v;
    if (auto v = IntOf(b.ShieldPower)) p.ShieldPower = *v;
    p.SwordImage = Trim(b.SwordImage);
    if (p.SwordImage.empty()) p.SwordPower = 0;
    // A standard image name decides the power whatever was typed: "sword3.gif" with power 1 gives
    // 3. Other names keep the typed power, and the match is case-sensitive.
    for (int i = 1; i <= 4; ++i)
        if (p.SwordImage == "sword" + IntToText(i) + ".gif") p.SwordPower = i;
    p.ShieldImage = Trim(b.ShieldImage);
    if (p.ShieldImage.empty()) p.ShieldPower = 0;
    for (int i = 1; i <= 3; ++i)
        if (p.ShieldImage == "shield" + IntToText(i) + ".gif") p.ShieldPower = i;
    p.HeadImage = Trim(b.Head);
    p.BodyImage = Trim(b.Body);
    p.Animation = Trim(b.Animation);
    p.Colors = b.Colors;
    // Only the two bits with a check box are cleared and set again.
    p.Status = (p.Status & ~(PlayerStatusSpinAttack | PlayerStatusWeapons)) | (b.SpinAttack ? PlayerStatusSpinAttack : 0) |
               (b.WeaponsEnabled ? PlayerStatusWeapons : 0);
    return p;
}

// The extern declaration in the header gives this const vector external linkage.
const std::vector<int> AccountPlayerPropIds = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 15,
                                               16, 18, 20, 21, 22, 23, 26, 27, 28, 29, 32, 35};

std::string AccountPlayerProps(const TServerPlayer& player) {
    std::string stream;
    for (int id : AccountPlayerPropIds) stream += PlayerPropEntry(id, player.EncodeProp(id));
    return stream;
}

}  // namespace admin
