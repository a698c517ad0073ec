/*
 * Copies the local player's values, together with globals such as the online players, the key
 * names and the mini-map, into one struct for the status display. GatherHUD does the copying; for
 * the map markers it walks the list from PlayersInMarkerOrder and takes each marker's unread sign
 * from UnreadSignOf. Numbers and flags are a snapshot, so a later change shows up only after the
 * next call.
 */
#include "UStatusState.h"

#include <algorithm>

#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerIcons.h"
#include "UPlayerItems.h"
#include "UPlayerRender.h"
#include "USurfaceOwner.h"
#include "UText.h"
#include "UWeapons.h"

// Only the start of the text counts, and the quotation marks are part of both prefixes: a text
// that begins with Mass message: but no quote gets the staff or the plain sign.
TMessageSign UnreadSignOf(const TServerPlayer& player) {
    if (player.UnreadMessages.empty()) return TMessageSign::None;
    if (StartsWith(player.UnreadMessages, "\"Mass message:\"")) return TMessageSign::MassMessage;
    if (StartsWith(player.UnreadMessages, "\"Guild message:\"")) return TMessageSign::GuildMessage;
    return player.IsStaff ? TMessageSign::StaffUnread : TMessageSign::Unread;
}

// The returned pointers borrow from OtherPlayers and `player`, so the list must not outlive them.
// Empty slots are skipped, and `player` is kept out of the loop so that it appears once even if
// OtherPlayers holds it too.
std::vector<const TServerPlayer*> PlayersInMarkerOrder(const TPlayer& player,
                                                       int (*compare)(const TServerPlayer&, const TServerPlayer&)) {
    std::vector<const TServerPlayer*> players;
    players.reserve(OtherPlayers.size() + 1);
    for (const auto& other : OtherPlayers)
        if (other && other.get() != &player) players.push_back(other.get());
    players.push_back(&player);
    // `player` was added last and the sort is stable, so among players that compare equal it stays
    // behind the others.
    std::stable_sort(players.begin(), players.end(),
                     [compare](const TServerPlayer* a, const TServerPlayer* b) { return compare(*a, *b) < 0; });
    return players;
}

THUDState GatherHUD(const TPlayer& player) {
    THUDState s;
    s.Flags = player.HUDFlags;
    s.Hearts = player.GetHearts();
    s.Rupees = player.GetRupees();
    s.Bombs = player.GetBombs();
    s.Darts = player.GetDarts();
    s.AP = player.GetAP();
    s.MP = player.GetMP();
    s.WeaponsEnabled = player.GetWeaponsEnabled();
    s.SparringZone = player.Level && player.Level->SparringZone;
    s.GlovePower = player.GetGlovePower();
    for (const auto& item : player.HUDItems)
        if (const TSurfaceOwner* picture = item ? item->Picture() : nullptr)
            s.Items.push_back({SurfaceOf(picture), BareFileName(picture->ImageName), 1});
    s.SwordPower = player.GetSwordPower();
    s.SwordImage = SurfaceOf(player.SwordImage.get());
    s.GloveSprite1 = ItemSprites[6];
    s.GloveSprite2 = ItemSprites[16];
    // The index can be negative or past the end of the list, so both bounds are checked before it
    // is used.
    if (player.SelectedWeapon >= 0 && player.SelectedWeapon < int(player.Weapons.size()))
        if (const TLevelNPC* npc = player.Weapons[size_t(player.SelectedWeapon)]->NPC.get())
            s.WeaponImage = SurfaceOf(npc->Picture());
    s.KeyNames[0] = ActionKeyName(6, 0);
    s.KeyNames[1] = ActionKeyName(5, 0);
    s.KeyNames[2] = ActionKeyName(4, 0);
    s.ItemListKeyName = ActionKeyName(9, 0);
    s.MiniMap = SurfaceOf(RenderImages.MiniMap);
    s.MiniMapColumns = MiniMapColumns;
    s.ShowMiniMap = ShowMiniMap;
    s.OthersOnline = std::any_of(OtherPlayers.begin(), OtherPlayers.end(), [](const auto& p) { return p != nullptr; });
    if ((s.Flags & 0x100) && (s.ShowMiniMap || s.OthersOnline))
        for (const TServerPlayer* p : PlayersInMarkerOrder(player, CompareMiniMapMarkers)) {
            // A negative X alone marks a player without a marker.
            if (p->MiniMapMarkerX < 0) continue;
            TMiniMapMarker m;
            m.X = p->MiniMapMarkerX;
            m.Y = p->MiniMapMarkerY;
            m.Icon = PlayerIconPart(*p, p->OffMiniMap);
            m.Centre = p->OffBigMap ? 6 : 8;
            if (!p->MessageHistory.empty()) m.History = TMessageSign::History;
            m.Unread = UnreadSignOf(*p);
            s.MiniMapMarkers.push_back(std::move(m));
        }
    s.DebuggerPaused = NPCScripts().DebuggerPaused();
    s.WaitingForLevel = player.WaitingForLevel != 0;
    s.LoadFailed = player.LoadFailed != 0;
    s.Recording = RecordingPositions;
    s.StatusWord = player.StatusWord;
    return s;
}
