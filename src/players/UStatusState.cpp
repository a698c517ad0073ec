#include "UStatusState.h"

#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UPlayer.h"
#include "UPlayerItems.h"
#include "UPlayerRender.h"
#include "USurfaceOwner.h"
#include "UWeapons.h"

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
    s.WaitingForLevel = player.WaitingForLevel != 0;
    s.LoadFailed = player.LoadFailed != 0;
    s.Recording = RecordingPositions;
    s.StatusWord = player.StatusWord;
    return s;
}
