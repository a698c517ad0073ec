#include "UNPCRuntime.h"

#include <algorithm>
#include <array>
#include <vector>

#include "UAdventureLevel.h"
#include "UAdventureClient.h"
#include "UCarriedNPCs.h"
#include "UNPC.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UScriptWorld.h"
#include "UWeapons.h"

namespace {

// Where each pass (0 events, 1 timeouts) starts in its list: at the top, or, after a frame whose
// command budget ran out, at the NPC after the one that spent it, so that scripts which spend the
// budget every frame cannot keep the NPCs after them from ever running.
std::array<size_t, 2> PassStart{0, 0};

const std::array<std::array<double, 2>, 4> TouchProbe1{{{1.05, 0.5}, {0.0, 2.45}, {1.95, 3.5}, {3.0, 1.55}}};
const std::array<std::array<double, 2>, 4> TouchProbe2{{{1.95, 0.5}, {0.0, 1.55}, {1.05, 3.5}, {3.0, 2.45}}};

TEditorNPC* Scripted(const std::unique_ptr<TLevelNPC>& npc) { return dynamic_cast<TEditorNPC*>(npc.get()); }

void LeaveRunList(const TEditorNPC* npc) {
    if (!RunList) return;
    for (TLevelNPC*& e : *RunList)
        if (e == npc) e = nullptr;
}

std::unique_ptr<TLevelNPC> TakeFrom(std::vector<std::unique_ptr<TLevelNPC>>& list, const TLevelNPC* npc) {
    auto it = std::find_if(list.begin(), list.end(), [npc](const auto& e) { return e.get() == npc; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<TLevelNPC> taken = std::move(*it);
    list.erase(it);
    return taken;
}

// The weapon entry whose NPC this is goes away; the selection stays on the same place, or the last.
std::unique_ptr<TLevelNPC> TakeWeaponOf(TPlayer& player, const TLevelNPC* npc) {
    auto& weapons = player.Weapons;
    for (size_t i = 0; i < weapons.size(); ++i) {
        if (weapons[i]->NPC.get() != npc) continue;
        std::unique_ptr<TLevelNPC> taken = std::move(weapons[i]->NPC);
        weapons.erase(weapons.begin() + long(i));
        player.SelectWeapon(std::min(player.SelectedWeapon, static_cast<int>(weapons.size()) - 1));
        return taken;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<TEditorNPC> MakeScriptedNPC(double x, double y, const std::string& image, const std::string& script) {
    auto npc = std::make_unique<TEditorNPC>(-1);
    npc->X = x;
    npc->Y = y;
    npc->Script = script;
    npc->SetVisible(true);
    if (!image.empty()) npc->SetImage(image);
    return npc;
}

void SendEventToNPC(TLevelNPC* npc, std::string_view event) {
    if (npc) npc->AddEvent(event);
}

void SendEventToNPCs(TPlayer& player, const std::string& event, int touched) {
    TAdventureLevel* level = player.Level;
    if (!level) return;
    std::string rest = event;
    if (touched >= 0 && size_t(touched) < level->NPCs.size()) {
        level->NPCs[size_t(touched)]->AddEvent(event);
        if (event == "playertouchsme") rest = "playertouchsother";
    }
    for (size_t i = 0; i < level->NPCs.size(); ++i)
        if (int(i) != touched) level->NPCs[i]->AddEvent(rest);
    for (const auto& w : player.Weapons)
        if (w->NPC) w->NPC->AddEvent(rest);
}

void CheckTouch(TPlayer& player) {
    TAdventureLevel* level = player.Level;
    if (!level) return;
    const int d = player.GetDir() & 3;
    int at = level->FindNPCAt(false, player.X + TouchProbe1[size_t(d)][0], player.Y + TouchProbe1[size_t(d)][1]);
    if (at < 0) at = level->FindNPCAt(false, player.X + TouchProbe2[size_t(d)][0], player.Y + TouchProbe2[size_t(d)][1]);
    TEditorNPC* touched = at >= 0 ? Scripted(level->NPCs[size_t(at)]) : nullptr;
    if (at >= 0 && !(touched && touched->TouchedLastCheck)) SendEventToNPCs(player, "playertouchsme", at);
    for (auto& npc : level->NPCs)
        if (TEditorNPC* e = Scripted(npc)) e->TouchedLastCheck = e == touched;
}

void RunLevelScripts(TPlayer& player, bool levelTimeouts, bool weaponTimeouts) {
    if (ScriptRunDepth > 0) return;
    struct TFrameMark {
        TFrameMark() { InScriptFrame = true; }
        ~TFrameMark() { InScriptFrame = false; }
    } frame;
    FreeDisposedNPCs();
    StartScriptFrame();
    std::vector<TLevelNPC*> list;
    RunList = &list;
    for (int pass = 0; pass < 2; ++pass) {
        if (DebuggerPaused && DebuggerPass != pass) continue;
        list.clear();
        if (player.Level && (pass == 0 || levelTimeouts)) {
            for (auto& npc : player.Level->NPCs) {
                TEditorNPC* e = Scripted(npc);
                if (!e) continue;
                const bool touched = pass == 0 && std::any_of(e->PendingEvents.begin(), e->PendingEvents.end(),
                                                              [](const std::string& s) { return s == "playertouchsme"; });
                if (touched) list.insert(list.begin(), e);
                else list.push_back(e);
            }
        }
        if (pass == 0 || weaponTimeouts)
            for (const auto& w : player.Weapons)
                if (TEditorNPC* e = Scripted(w->NPC)) list.push_back(e);
        // A frame whose command budget is spent defers the rest: pending events stay, timeouts count
        // one frame later, and the next frame's pass begins with them.
        if (FrameCommandsLeft <= 0) {
            RunList = nullptr;
            return;
        }
        const size_t listed = list.size();
        const size_t start = listed > 0 ? PassStart[size_t(pass)] % listed : 0;
        std::rotate(list.begin(), list.begin() + long(start), list.end());
        for (size_t i = 0; i < list.size(); ++i) {
            // Only scripted NPCs run; an NPC put into the level may be a plain record.
            TEditorNPC* npc = list[i] ? dynamic_cast<TEditorNPC*>(list[i]) : nullptr;
            if (!npc) continue;
            if (DebuggerPaused && npc != DebuggerNPC) continue;
            const bool run = pass == 0 || DebuggerPaused;
            if (pass == 0 && npc->PendingEvents.empty() && !DebuggerPaused) continue;
            if (run) npc->RunScript(&player);
            else npc->TimeoutTick(&player);
            if (npc->Destroyed) {
                LeaveRunList(npc);
                // Still in the level when the script marked it without going through ForgetNPC.
                if (player.Level) DisposeNPC(TakeFrom(player.Level->NPCs, npc));
            }
            FreeDisposedNPCs();
            if (!ScriptWarpLevel.empty()) {
                DebuggerPaused = false;
                RunList = nullptr;
                const std::string level = std::move(ScriptWarpLevel);
                ScriptWarpLevel.clear();
                if (CurrentClient()) player.EnterLevelOnline(level, ScriptWarpX, ScriptWarpY);
                else player.WarpToLevel(level, ScriptWarpX, ScriptWarpY);
                return;
            }
            if (DebuggerPaused) {
                DebuggerPass = pass;
                RunList = nullptr;
                return;
            }
            if (FrameCommandsLeft <= 0) {
                // NPCs put into the level during the pass stand after the listed ones.
                PassStart[size_t(pass)] = i < listed ? (start + i + 1) % listed : 0;
                RunList = nullptr;
                return;
            }
        }
        PassStart[size_t(pass)] = 0;
    }
    RunList = nullptr;
    // Character NPCs swing their swords at each other once their scripts have moved them.
    if (levelTimeouts && !DebuggerPaused) player.NPCSwordsHitNPCs();
}

std::unique_ptr<TLevelNPC> RemoveNPCFromLevel(TPlayer& player, TEditorNPC* npc) {
    if (!npc) return nullptr;
    if (DebuggerNPC == npc) DebuggerNPC = nullptr;
    return player.RemoveNPCFromLevel(npc);
}

void ForgetNPC(TPlayer& player, TEditorNPC* npc) { DisposeNPC(DetachNPC(player, npc)); }

std::unique_ptr<TLevelNPC> DetachNPC(TPlayer& player, TEditorNPC* npc) {
    if (!npc) return nullptr;
    std::unique_ptr<TLevelNPC> owned;
    if (npc->Level) owned = TakeFrom(npc->Level->NPCs, npc);
    if (!owned && player.Level) owned = TakeFrom(player.Level->NPCs, npc);
    if (!owned) owned = TakeFrom(player.HUDItems, npc);
    // Whoever carries it lets go (the local player's carrying ends with it).
    if (!owned) owned = TakeFromCarrier(npc);
    // Online it may rest in another loaded level or outside every level.
    if (!owned) owned = TakeNPC(npc);
    if (!owned) owned = TakeWeaponOf(player, npc);
    // A throw in flight exists only to carry it: the throw goes too, in whichever loaded level it flies.
    auto dropThrows = [&owned, npc](TAdventureLevel* level) {
        if (!level) return;
        auto& throws = level->Carried;
        for (auto it = throws.begin(); it != throws.end();) {
            if (*it && (*it)->NPC.get() == npc) {
                if (!owned) owned = std::move((*it)->NPC);
                it = throws.erase(it);
            } else {
                ++it;
            }
        }
    };
    dropThrows(player.Level);
    for (const auto& level : OnlineLevels)
        if (level.get() != player.Level) dropThrows(level.get());
    player.FollowingNPCs.erase(std::remove(player.FollowingNPCs.begin(), player.FollowingNPCs.end(), npc),
                               player.FollowingNPCs.end());
    LeaveRunList(npc);
    if (DebuggerNPC == npc) {
        DebuggerNPC = nullptr;
        DebuggerPaused = false;
    }
    npc->Level = nullptr;
    // The online holders let go too: the server's NPC list and the players that carry it.
    ForgetNPC(static_cast<const TLevelNPC*>(npc));
    return owned;
}

std::unique_ptr<TEditorNPC> CloneNPC(const TEditorNPC& source, TPlayer* player, bool restrictedLook) {
    auto copy = std::make_unique<TEditorNPC>(-1);
    copy->SetVisible(true);
    copy->SetImage(source.GetImageName());
    copy->PartX = source.PartX;
    copy->PartY = source.PartY;
    copy->PartWidth = source.PartWidth;
    copy->PartHeight = source.PartHeight;
    copy->Script = source.Script;
    copy->ChatText.clear();
    if (source.ShownAsCharacter() && restrictedLook && player) {
        const bool wasRestricted = RestrictedRun;
        RestrictedRun = true;
        copy->RunEvent("playerenters", player);
        RestrictedRun = wasRestricted;
    }
    return copy;
}

void DropCompiledScripts(TPlayer& player) {
    for (TServerPlayer* p : player.FollowingNPCs)
        if (auto* e = dynamic_cast<TEditorNPC*>(p)) e->ClearCompiled();
    // A carried NPC and the weapons' NPCs come along too; their code named the old level's variables.
    if (auto* e = dynamic_cast<TEditorNPC*>(player.CarriedNPC())) e->ClearCompiled();
    for (auto& weapon : player.Weapons)
        if (auto* e = dynamic_cast<TEditorNPC*>(weapon->NPC.get())) e->ClearCompiled();
}

void AddWeaponNPC(TPlayer& player, const std::string& name, std::unique_ptr<TEditorNPC> npc) {
    if (!npc) return;
    auto& weapons = player.Weapons;
    int index = FindWeaponIndex(player, name);
    if (index >= 0) {
        // The old entry goes at once; its NPC may be the one running, so it is freed after the run.
        TAdventureWeapon& old = *weapons[size_t(index)];
        if (auto* e = dynamic_cast<TEditorNPC*>(old.NPC.get())) {
            LeaveRunList(e);
            if (DebuggerNPC == e) DebuggerNPC = nullptr;
        }
        DisposeNPC(std::move(old.NPC));
        weapons.erase(weapons.begin() + index);
    } else {
        index = static_cast<int>(weapons.size());
    }
    auto entry = std::make_unique<TAdventureWeapon>();
    entry->Name = name;
    entry->NPC = std::move(npc);
    weapons.insert(weapons.begin() + index, std::move(entry));
    player.SelectWeapon(index);
}

void RemoveCollectedItems(TPlayer& player, const std::string& flag) {
    auto& items = player.HUDItems;
    for (size_t i = 0; i < items.size();) {
        auto* e = dynamic_cast<TEditorNPC*>(items[i].get());
        if (e && e->InventoryFlag == flag) {
            std::unique_ptr<TLevelNPC> taken = std::move(items[i]);
            items.erase(items.begin() + long(i));
            LeaveRunList(e);
            if (DebuggerNPC == e) DebuggerNPC = nullptr;
            DisposeNPC(std::move(taken));
        } else {
            ++i;
        }
    }
}
