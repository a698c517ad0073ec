/*
 * Checks the records behind the player list and the account editors. SetProps reads a stream of
 * entries, each a property id plus 32 followed by its value, into a TServerPlayer, and EncodeProp
 * turns a property back into its value bytes. PlayerSortsBefore orders the list by column. For
 * stored accounts, BoxesOfPlayer fills the text boxes, PlayerOfBoxes applies the edited boxes to
 * the stored record, and AccountPlayerProps writes the result as a stream again.
 */
#include "AdminTestSupport.h"
#include "UAdminAccounts.h"
#include "UAdminPlayer.h"
#include "UPlayerProps.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace admin;

TEST(AdminPlayer, SetPropsRules) {
    struct Case {
        std::string stream;
        void (*check)(const TServerPlayer&);
    };
    // A sword byte of 35 is power 3 with the stock image sword3.gif. With an own image the power
    // is raised by 30: 66 - 32 - 30 = 4, then 37 announces five letters. Shields add 10 instead:
    // 44 - 32 - 10 = 2. For heads, values from 100 on give a name length: 136 - 32 - 100 = 4 for
    // "mine". Hearts count in halves, so 5 is 2.5, and 9 is held at a fresh player's 3 full
    // hearts.
    const Case cases[] = {
        {"(" + B({32}), [](const TServerPlayer& p) { EXPECT_EQ(p.SwordPower, 0); EXPECT_EQ(p.SwordImage, ""); }},
        {"(" + B({35}), [](const TServerPlayer& p) { EXPECT_EQ(p.SwordPower, 3); EXPECT_EQ(p.SwordImage, "sword3.gif"); }},
        {"(" + B({66, 37}) + "blade", [](const TServerPlayer& p) { EXPECT_EQ(p.SwordPower, 4); EXPECT_EQ(p.SwordImage, "blade.gif"); }},
        {")" + B({44, 37}) + "round", [](const TServerPlayer& p) { EXPECT_EQ(p.ShieldPower, 2); EXPECT_EQ(p.ShieldImage, "round.gif"); }},
        {")" + B({36}), [](const TServerPlayer& p) { EXPECT_EQ(p.ShieldPower, 4); EXPECT_EQ(p.ShieldImage, ""); }},
        {"+" + B({20}), [](const TServerPlayer& p) { EXPECT_EQ(p.HeadImage, "head0.gif"); }},
        {"+" + B({44}), [](const TServerPlayer& p) { EXPECT_EQ(p.HeadImage, "head12.gif"); }},
        {"+" + B({136}) + "mine", [](const TServerPlayer& p) { EXPECT_EQ(p.HeadImage, "mine.gif"); }},
        {"+" + B({142}) + "myhead.png", [](const TServerPlayer& p) { EXPECT_EQ(p.HeadImage, "myhead.png"); }},
        // Hearts: at most the full hearts, and full hearts at most 20.
        {"!" + B({32 + 25}) + "\"" + B({32 + 60}), [](const TServerPlayer& p) { EXPECT_EQ(p.FullHearts, 20); EXPECT_EQ(p.Hearts, 20); }},
        {"\"" + B({32 + 9}), [](const TServerPlayer& p) { EXPECT_EQ(p.Hearts, 3); }},
        {"\"" + B({32 + 5}), [](const TServerPlayer& p) { EXPECT_EQ(p.Hearts, 2.5); }},
        // The AP counter arrives + 1; a running counter sets status bit 32, which then keeps the hearts.
        {"9" + B({32, 33}) + "\"" + B({34}), [](const TServerPlayer& p) {
             // The bytes 32, 33 carry 1, so the counter is 0 and counts as running. The hearts
             // entry after it asks for 2 halves, but the fresh player's 3 hearts stay.
             EXPECT_EQ(p.APCounter, 0);
             EXPECT_EQ(p.Status & 32, 32);
             EXPECT_EQ(p.Hearts, 3);
         }},
        {"9" + B({32, 32}) + "\"" + B({34}), [](const TServerPlayer& p) {
             // A sent 0 becomes -1, meaning no running counter, so the same hearts entry now takes
             // effect: 34 - 32 = 2 halves, 1 heart.
             EXPECT_EQ(p.APCounter, -1);
             EXPECT_EQ(p.Hearts, 1);
         }},
        {"$" + B({200}) + "%" + B({132}) + ":" + B({250}) + "@" + B({150}),
         [](const TServerPlayer& p) {
             // Each value is sent above its limit: darts as 168, bombs as 100, MP as 218 and AP as
             // 118.
             EXPECT_EQ(p.Darts, 99);
             EXPECT_EQ(p.Bombs, 99);
             EXPECT_EQ(p.MP, 100);
             EXPECT_EQ(p.AP, 100);
         }},
        {"5" + B({37}) + "horse" + "C" + B({36}) + "dark", [](const TServerPlayer& p) {
             // An image name without an extension gets ".gif"; the head case above shows that
             // "myhead.png" keeps its own.
             EXPECT_EQ(p.HorseImage, "horse.gif");
             EXPECT_EQ(p.BodyImage, "dark.gif");
         }},
        // Id 14 ends the stream; so does any id this client does not read, or a short entry.
        {"." + B({33, 33}) + "!" + B({40}), [](const TServerPlayer& p) { EXPECT_EQ(p.FullHearts, 3); }},
        {"R" + B({33}) + "!" + B({40}), [](const TServerPlayer& p) { EXPECT_EQ(p.FullHearts, 3); }},
        {"!" + B({40}) + "#" + B({33}), [](const TServerPlayer& p) { EXPECT_EQ(p.FullHearts, 8); EXPECT_EQ(p.Rupees, 0); }},
        {"A" + B({33}) + "B" + B({33}) + "x!" + B({40}), [](const TServerPlayer& p) { EXPECT_EQ(p.FullHearts, 8); }},
    };
    for (const Case& c : cases) {
        // A new player for every stream, since many checks count on starting values such as 3 full
        // hearts.
        TServerPlayer p(1);
        p.SetProps(c.stream);
        SCOPED_TRACE(testing::PrintToString(c.stream));
        c.check(p);
    }

    TServerPlayer p(7);
    // The result is a set of bits telling which properties really changed. Sending the same
    // nickname again therefore yields none.
    EXPECT_EQ(p.SetProps(" " + B({35}) + "Bob" + "4" + B({33}) + "x"), unsigned(ChangedNickname | ChangedLevel));
    EXPECT_EQ(p.SetProps(" " + B({35}) + "Bob"), unsigned(ChangedNothing));
}

TEST(AdminPlayer, EncodePropInvertsSetProps) {
    TServerPlayer p(3);
    // Larger numbers are base 128 digits, highest first, each with 32 added. Rupees 32, 39, 136
    // give 7 * 128 + 104 = 1000, and the five digits after ">" make up the 32-bit address.
    p.SetProps("#" + B({32, 39, 136}) + "(" + B({66, 37}) + "blade" + ">" + B({44, 37, 64, 34, 42}) + "D" + B({78, 146, 126}) +
               "9" + B({32, 40}) + "7" + B({33, 33, 34, 35, 36}));
    EXPECT_EQ(p.Rupees, 1000);
    EXPECT_EQ(DottedAddress(p.IPAddress), "192.168.1.10");
    EXPECT_EQ(p.EncodeProp(PlayerPropRupees), B({32, 39, 136}));
    EXPECT_EQ(p.EncodeProp(PlayerPropSword), B({66, 37}) + "blade");
    // The stored counter is 7, one less than sent, so encoding must add the one back to reach 32,
    // 40.
    EXPECT_EQ(p.EncodeProp(PlayerPropAPCounter), B({32, 40}));
    // Never set by the stream, so it encodes as zero: three digits of 32, which are spaces.
    EXPECT_EQ(p.EncodeProp(PlayerPropCarryNPC), "   ");
    EXPECT_EQ(p.EncodeProp(PlayerPropEffectColors), B({33, 33, 34, 35, 36}));
    EXPECT_EQ(p.EncodeProp(PlayerPropRating), B({78, 146, 126}));
    EXPECT_EQ(p.EncodePlayerId(), B({32, 35}));
}

TEST(AdminPlayer, SortOrder) {
    auto make = [](int id, const char* nick, bool unread, int64_t activity) {
        TServerPlayer p(id, activity);
        p.Nickname = nick;
        if (unread) p.UnreadMessages = "hi";
        return p;
    };
    std::vector<TServerPlayer> players;
    players.push_back(make(10, "zed", false, 5));
    players.push_back(make(9, "amy", true, 1));
    players.push_back(make(11, "Bob", true, 3));
    players.push_back(make(12, "al", true, 3));
    players.push_back(make(13, "(Admin) Kay", false, 9));
    players.push_back(make(14, "(Admin) Lu", true, 0));
    players.push_back(make(15, "(OPx) Mo", false, 9));
    auto order = [&](int column) {
        std::vector<const TServerPlayer*> v;
        // The pointers refer to elements of players, so order may run only once the vector has
        // stopped growing.
        for (const auto& p : players) v.push_back(&p);
        std::stable_sort(v.begin(), v.end(),
                         [&](const TServerPlayer* a, const TServerPlayer* b) { return PlayerSortsBefore(*a, *b, column); });
        std::vector<int> ids;
        for (auto* p : v) ids.push_back(p->PlayerId);
        return ids;
    };
    // Staff with a message first; equal rank: newest activity, then nickname without case.
    EXPECT_EQ(order(ColumnIcon), (std::vector<int>{14, 13, 15, 12, 11, 9, 10}));
    EXPECT_EQ(order(ColumnId), (std::vector<int>{9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(order(ColumnNickname), (std::vector<int>{13, 14, 15, 12, 9, 11, 10}));
}

TEST(AdminAccountPlayer, EditorClamps) {
    struct Case {
        void (*fill)(TAccountPlayerBoxes&);
        void (*check)(const TServerPlayer&);
    };
    // Positions and hearts are rounded to the nearest half before the limits apply: 10.3 becomes
    // 10.5, 10.76 becomes 11 and 7.3 hearts end at the 5 full ones. The image decides over the
    // power box: no sword image means power 0, and shield3.gif means 3 although the box says 2.
    // "x" for the bombs keeps the 10 of the underlying player.
    const Case cases[] = {
        {[](TAccountPlayerBoxes& b) { b.X = "70"; b.Y = "-3"; }, [](const TServerPlayer& p) { EXPECT_EQ(p.X, 63); EXPECT_EQ(p.Y, 0); }},
        {[](TAccountPlayerBoxes& b) { b.X = "10.3"; b.Y = "10.76"; }, [](const TServerPlayer& p) { EXPECT_EQ(p.X, 10.5); EXPECT_EQ(p.Y, 11); }},
        {[](TAccountPlayerBoxes& b) { b.Hearts = "7.3"; b.FullHearts = "5"; }, [](const TServerPlayer& p) { EXPECT_EQ(p.Hearts, 5); }},
        {[](TAccountPlayerBoxes& b) { b.Hearts = "2.3"; b.FullHearts = "25"; }, [](const TServerPlayer& p) { EXPECT_EQ(p.FullHearts, 20); EXPECT_EQ(p.Hearts, 2.5); }},
        {[](TAccountPlayerBoxes& b) { b.MP = "150"; b.AP = "-5"; }, [](const TServerPlayer& p) { EXPECT_EQ(p.MP, 100); EXPECT_EQ(p.AP, 0); }},
        {[](TAccountPlayerBoxes& b) { b.Rupees = "9999999"; b.Darts = "100"; b.Bombs = "x"; },
         [](const TServerPlayer& p) { EXPECT_EQ(p.Rupees, MaxRupees); EXPECT_EQ(p.Darts, 99); EXPECT_EQ(p.Bombs, 10); }},
        {[](TAccountPlayerBoxes& b) { b.SwordPower = "3"; b.SwordImage = ""; b.ShieldPower = "2"; b.ShieldImage = "shield3.gif"; },
         [](const TServerPlayer& p) { EXPECT_EQ(p.SwordPower, 0); EXPECT_EQ(p.ShieldPower, 3); }},
        {[](TAccountPlayerBoxes& b) { b.SwordPower = "7"; b.SwordImage = " sword2.gif "; b.Level = "  a.orlum "; },
         [](const TServerPlayer& p) { EXPECT_EQ(p.SwordPower, 2); EXPECT_EQ(p.Level, "a.orlum"); }},
        {[](TAccountPlayerBoxes& b) { b.SpinAttack = true; b.WeaponsEnabled = false; },
         [](const TServerPlayer& p) { EXPECT_EQ(p.Status, 64); }},
    };
    for (const Case& c : cases) {
        // The boxes start out filled from the same player they are applied to, so a case changes
        // only what its fill function touches.
        TAccountPlayerBoxes boxes = BoxesOfPlayer(TServerPlayer(0));
        c.fill(boxes);
        c.check(PlayerOfBoxes(TServerPlayer(0), boxes));
    }
    // The stream carries exactly the listed ids, in order.
    const std::string stream = AccountPlayerProps(PlayerOfBoxes(TServerPlayer(0), BoxesOfPlayer(TServerPlayer(0))));
    TPlayerPropReader reader(stream);
    TPlayerPropEntry e;
    std::vector<int> ids;
    while (reader.Next(e)) ids.push_back(e.Id);
    EXPECT_EQ(ids, AccountPlayerPropIds);
    // An entry that cannot be read would also end the loop. The empty rest shows that the reader
    // stopped because the stream was used up.
    EXPECT_TRUE(reader.Rest().empty());
}

// Fixing only the level of a stored player sends back everything else as stored, also what the
// editor does not show; a box that is not a number keeps the stored value, not a fresh player's.
TEST(AdminAccountPlayer, ApplyKeepsWhatWasNotChanged) {
    TServerPlayer stored(0);
    stored.Kills = 7;
    stored.Deaths = 3;
    stored.OnlineSeconds = 36000;
    stored.HorseImage = "horse2.gif";
    stored.HorseBushes = 3;
    stored.EffectColors = std::array<int, 4>{10, 20, 30, 40};
    // Three status bits are set at once, so losing one while applying the boxes would show up in
    // the stream.
    stored.Status = 16 | 32 | 64;
    stored.APCounter = 5;
    stored.Bombs = 42;
    stored.Level = "cave_a.orlum";
    const std::string before = AccountPlayerProps(stored);

    TAccountPlayerBoxes boxes = BoxesOfPlayer(stored);
    // Filling the boxes and applying them unedited has to be free of any effect.
    EXPECT_EQ(AccountPlayerProps(PlayerOfBoxes(stored, boxes)), before);
    boxes.Level = "town.orlum";
    boxes.Bombs = "many";
    const TServerPlayer sent = PlayerOfBoxes(stored, boxes);
    EXPECT_EQ(sent.Level, "town.orlum");
    TServerPlayer back = stored;
    back.Level = "town.orlum";
    // Comparing whole streams also covers values such as kills and horse bushes, and shows that
    // the level is the only difference.
    EXPECT_EQ(AccountPlayerProps(sent), AccountPlayerProps(back));
    EXPECT_EQ(sent.Bombs, 42);
}

TEST(AdminAccounts, ChestsAndAccountBoxes) {
    // The first byte gives 42 - 32 = 10. The second is 66 above the base and shows as 2, that is
    // 64 less. A missing second byte reads as 0 and a missing level as empty text.
    EXPECT_EQ(ChestText(B({42, 98}) + "cave.orlum"), "(10, 2) in cave.orlum");
    EXPECT_EQ(ChestText(B({33})), "(1, 0) in ");

    TServerAccount record;
    TAccountBoxes boxes;
    boxes.Name = " new ";
    boxes.AdminLevel = "x";
    boxes.AdminWorlds = "all";
    // The ban reason is cut to 220 characters. Several lines are joined into one comma text, where
    // "too much" needs quotes for its space.
    boxes.BanReasonLines = {std::string(300, 'r')};
    const TServerAccount a = ApplyAccountBoxes(record, boxes);
    EXPECT_EQ(a.Name, "new");
    EXPECT_EQ(a.AdminLevel, 0);
    EXPECT_EQ(a.AdminWorlds, "all");
    EXPECT_EQ(a.BanReason, std::string(220, 'r'));
    boxes.BanReasonLines = {"too much", "spam"};
    EXPECT_EQ(ApplyAccountBoxes(record, boxes).BanReason, "\"too much\",spam");
}
