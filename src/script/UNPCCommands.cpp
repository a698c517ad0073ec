// The commands of the script language and its assignments: the running NPC itself, other NPCs, the
// local player, flags, appearance and shown images, level objects, sounds and maps. Level objects,
// messages to the server and the windows go through the script world.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "UAdventureLevel.h"
#include "UCarriedNPCs.h"
#include "UConstArrays.h"
#include "UFlags.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UHelpers.h"
#include "ULevelObjects.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UScriptWorld.h"
#include "USounds.h"
#include "UText.h"

namespace {

// Both bounds count as valid results: Clamp(70, -1, 65) gives 65, Clamp(-3, -1, 65) gives -1, and
// a value between them comes back unchanged.
double Clamp(double v, double low, double high) {
    // NaN never reaches here; an infinite value takes the bound.
    return std::min(std::max(v, low), high);
}

// Turns a script number into an int without overflow. The limits of 2e9 lie inside a 32-bit int,
// so huge and infinite values land on a bound before the conversion. NaN is caught first and
// becomes 0, because comparisons with NaN are false and the clamp would let it through.
int Whole(double v) {
    if (std::isnan(v)) return 0;
    return FloorCoord(Clamp(v, -2e9, 2e9));
}

// The C++ remainder keeps the sign of its left side, so 4 is added before the second remainder.
// For -1 that is -1 + 4 = 3, and 3 % 4 = 3. Directions from scripts therefore end in 0..3 and can
// index tables of four.
int FloorMod4(int v) { return ((v % 4) + 4) % 4; }

// A character's voice: the lifting sounds every player makes, by the voice of its head.
std::string VoiceSound(const TServerPlayer& who) { return GameSoundPath(who.VoiceFlag ? "lift" : "lift2"); }

// The position x, y is local to the level, so the level's cell is looked up and passed along with
// it. Column and row start at 1 and keep that value if the lookup leaves them alone.
void PlayAt(const std::string& file, const TAdventureLevel* level, double x, double y) {
    int column = 1, row = 1;
    LevelCellOfLocal(level, column, row);
    PlaySoundAt(file, column, row, x, y);
}

// The document kinds a script may have opened; never programs, scripts, levels or animations.
bool IsViewableDocument(std::string_view name) {
    // The ending is compared on a lower-case copy, so "MAP.PNG" passes as well as "map.png".
    const std::string lower = LowerCase(name);
    for (const char* ext : {".txt", ".png", ".gif", ".jpg"}) {
        const std::string_view e(ext);
        // The strict > demands at least one character before the ending, so a name that is just
        // ".txt" fails. Just the last characters count: "notes.txt.bak" fails too.
        if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

// The text box of the play field with the text being read; an empty text shows nothing.
void ShowTextBox(TPlayer& p, const std::string& text) {
    // Leaving here keeps the current mode, so an empty text neither opens a box nor replaces one
    // already being read.
    if (text.empty()) return;
    p.ReadingText = text;
    p.ReadingLine = 1;
    p.SetMode(ModeOverlay);
    p.OverlayMode = 3;
    // A negative RideRamp is left as it is. Just a ramp that has started goes back to 0.
    if (p.RideRamp >= 0) p.RideRamp = 0;
    p.SetIdleAni();
}

// Brings an image rectangle into fixed limits, whatever the size of the picture: -5, 10, 300, 40
// becomes 0, 10, 220, 40. Fitting it to a loaded picture is left to the caller, as the setgifpart
// branch does.
void ClampPart(int& x, int& y, int& w, int& h, double a, double b, double c, double d) {
    x = Whole(Clamp(a, 0, 16000));
    y = Whole(Clamp(b, 0, 16000));
    w = Whole(Clamp(c, 0, 220));
    h = Whole(Clamp(d, 0, 220));
}

}  // namespace

bool ScriptMayOpenFile(std::string_view name) { return IsViewableDocument(name); }

// Trimming comes after the codes are replaced, so blanks that a code brings in at either end go as
// well. Line breaks are not allowed here, which is why say and say2 call ReplaceMessageCodes
// themselves.
std::string TEditorNPC::ArgText(const std::string& arg) {
    std::string text = ReplaceMessageCodes(arg, false);
    TrimInPlace(text);
    return text;
}

// An argument without a tree counts as 0. The index must be within c.Args, as it is not checked.
// Each call evaluates the expression anew, so a handler that needs the number twice should keep it
// in a local.
double TEditorNPC::Arg(const TAdventureCommand& c, int index) {
    const auto& op = c.Args[size_t(index)];
    return op ? EvaluateOperation(op.get()) : 0;
}

// ---- items and hits of the NPC ----

void TEditorNPC::GiveNPCItem(int item) {
    // By default the shown stat change carries the item's own number for 20 steps of the timer.
    // The branches below adjust this where an item is shown differently.
    StatChangeKind = item;
    StatChangeTimer = 20;
    // Equipment raises a power and never lowers it: with GlovePower 2, item 6 asks for at least 1
    // and leaves the 2.
    auto atLeast = [](int& field, int n) { field = std::max(field, n); };
    switch (item) {
    case 0: case 1: case 2: case 19:
        // The four rupee items add 1, 5, 30 and 100. They are all shown under kind 0 with the new
        // total, so item 19 on 50 rupees gives StatChangeValue 150 and StatChangeKind 0.
        Rupees += item == 0 ? 1 : item == 1 ? 5 : item == 2 ? 30 : 100;
        StatChangeValue = Rupees;
        if (item != 0) StatChangeKind = 0;
        break;
    case 3: Bombs += 5; StatChangeValue = Bombs; break;
    case 4: Darts += 5; StatChangeValue = Darts; break;
    case 5:
        // A character shows the gain through HeartsTimer, so the stat display started above is
        // switched off again. Another NPC keeps that display, with the hearts read back after
        // SetHearts rather than computed here.
        SetHearts(GetHearts() + 1);
        if (ShownAsCharacter()) {
            HeartsTimer = 60;
            StatChangeTimer = 0;
        } else {
            StatChangeValue = GetHearts();
        }
        break;
    case 6: atLeast(GlovePower, 1); break;
    case 16: atLeast(GlovePower, 2); break;
    case 7: atLeast(BowPower, 1); break;
    case 20: atLeast(BowPower, 2); break;
    case 21: atLeast(BowPower, 3); break;
    case 22: atLeast(BowPower, 4); break;
    case 8: atLeast(BombPower, 1); break;
    case 12: atLeast(BombPower, 2); break;
    case 23: atLeast(BombPower, 3); break;
    case 9: atLeast(ShieldPower, 1); break;
    case 15: atLeast(ShieldPower, 2); break;
    case 17: atLeast(ShieldPower, 3); break;
    case 10: atLeast(SwordPower, 1); break;
    case 13: atLeast(SwordPower, 2); break;
    case 18: atLeast(SwordPower, 3); break;
    case 14: atLeast(SwordPower, 4); break;
    default: break;
    }
}

void TEditorNPC::HurtNPC(double power, double x, double y) {
    // A push that is not zero means an earlier hit is still pending, and further hits are dropped
    // until both parts are back at 0. This is why the code below must never leave a zero push.
    if (HurtDX != 0 || HurtDY != 0) return;
    if (ShownAsCharacter()) {
        const std::string& ani = AniName();
        // A character is also immune while it plays "hurt" or "ridehurt", and from frame 39 on of
        // "def".
        if (ani == "hurt" || ani == "ridehurt" || (ani == "def" && AniFrame >= 39)) return;
    }
    const double before = GetHearts();
    // Power counts in half hearts and hearts stop at 0: power 3 takes 1.5, so 4 hearts become 2.5
    // and 1 heart becomes 0.
    SetHearts(std::max(0.0, before - Whole(power) / 2.0));
    // The hurt animation starts when hearts were really lost. A hit of power 0, or one on an NPC
    // already at 0, still pushes it and still queues the event below.
    if (GetHearts() < before && ShownAsCharacter()) {
        if (GetHearts() > 0) HeartsTimer = 60;
        BeingHurt = true;
        SetAni("hurt", "");
    }
    // The push points from the place of the hit to the point (X + 1.5, Y + 2) and is then cut to
    // length 1. An NPC at (10, 10) hit from (8.5, 12) gets (3, 0), which becomes (1, 0).
    HurtDX = (X + 1.5) - x;
    HurtDY = (Y + 2) - y;
    // A hit exactly on the centre has no direction. It is given (1, 0), since a zero push would
    // read as no hit at all and could not be normalised.
    if (HurtDX == 0 && HurtDY == 0) HurtDX = 1;
    const double length = std::hypot(HurtDX, HurtDY);
    // Infinite or NaN coordinates from a script give no usable length, and the push falls back to
    // (1, 0) instead of spreading NaN into later movement.
    if (std::isfinite(length) && length > 0) {
        HurtDX /= length;
        HurtDY /= length;
    } else {
        HurtDX = 1;
        HurtDY = 0;
    }
    AddEvent("washitnpc");
}

// ---- effect refresh ----

void TEditorNPC::RefreshEffectImage() {
    // Compares the variant the holder has with the one the present effects call for. The picture
    // is released and set again under its name just when these differ, so repeated effect changes
    // do not reload it each time.
    const bool e = NeedsEffectImage();
    if (ImageHolder->EffectVariant != e) {
        ReleaseAllImages();
        SetImage(GetImageName());
    }
}

namespace {

// The same test for one shown image, used after its colours or zoom change.
void RefreshShownEffect(TDisplayedNPCImg& img) {
    const bool e = img.NeedsEffectImage();
    if (img.EffectVariant != e) {
        img.ReleaseImage();
        img.SetImage(img.ImageName);
    }
}

}  // namespace

// The cell is copied on each call because the NPC may have moved to another level since the last
// one. The list is appended to, not cleared, and gets plain pointers: ShownImages keeps the
// ownership, so they end with their entries.
void TEditorNPC::ShownDrawables(std::vector<TDrawableObject*>& out) {
    for (auto& img : ShownImages) {
        img->LevelColumn = LevelColumn;
        img->LevelRow = LevelRow;
        out.push_back(img.get());
    }
}

// ---- the commands ----

// ---- the commands by family ----

TCommandFamily CommandFamily(TCommandCode code) {
    // No default: a command without its family is a compile error here.
    switch (code) {
    // The interpreter loop does these itself.
    case CmdIf: case CmdElse: case CmdFor: case CmdSleep: case CmdWhile: case CmdBreak: case CmdContinue:
    case CmdFunction: case CmdReturn:
        return TCommandFamily::Control;
    // The running NPC and other NPCs.
    case CmdDontBlockLocal: case CmdDrawOverPlayer: case CmdTimerShow: case CmdToInventory: case CmdFollowPlayer:
    case CmdBlockAgainLocal: case CmdDrawUnderPlayer: case CmdCanBeCarried: case CmdCannotBeCarried:
    case CmdCanBePushed: case CmdCannotBePushed: case CmdCanBePulled: case CmdCannotBePulled: case CmdMessage:
    case CmdPutNpc: case CmdDestroy: case CmdToWeapons: case CmdTimerEverywhere: case CmdShowLocal:
    case CmdHideLocal: case CmdDontBlock: case CmdBlockAgain: case CmdHitNpc: case CmdCallNpc: case CmdDrawAsLight:
    case CmdShow: case CmdHide:
        return TCommandFamily::NPCState;
    // The local player.
    case CmdSay: case CmdHurt: case CmdSetLevel: case CmdSetPlayerDir: case CmdTakePlayerCarry:
    case CmdEnableWeapons: case CmdDisableWeapons: case CmdNoPlayerKilling: case CmdFreezePlayer:
    case CmdHideSword: case CmdHidePlayer: case CmdTakePlayerHorse: case CmdSetLevel2: case CmdSay2:
    case CmdShowStats:
        return TCommandFamily::Player;
    // Flags, string variables, arrays and outside programs.
    case CmdSet: case CmdUnset: case CmdOpenUrl: case CmdSetArray: case CmdShowFile: case CmdSetString:
        return TCommandFamily::Flags;
    // Appearance and shown images.
    case CmdSetGif: case CmdSetSkinColor: case CmdSetCoatColor: case CmdSetSleeveColor: case CmdSetShoeColor:
    case CmdSetBeltColor: case CmdSetSword: case CmdSetShield: case CmdSetHead: case CmdShowImg: case CmdHideImg:
    case CmdSetBow: case CmdShowCharacter: case CmdSetPlayerProp: case CmdSetCharProp: case CmdSetBackPal:
    case CmdSetLetters: case CmdSetGifPart: case CmdSetBody: case CmdCarryObject: case CmdThrowCarry:
    case CmdChangeImgPart: case CmdSetAni: case CmdSetCharAni: case CmdChangeImgVis: case CmdSetImg:
    case CmdSetImgPart: case CmdSetEffect: case CmdSetColorEffect: case CmdSetZoomEffect: case CmdChangeImgColors:
    case CmdChangeImgZoom:
        return TCommandFamily::Appearance;
    // Level objects, baddies and tiles.
    case CmdLay: case CmdTake: case CmdRemoveCompus: case CmdPutComp: case CmdShootArrow: case CmdShootFireball:
    case CmdShootFireblast: case CmdShootNuke: case CmdPutBomb: case CmdPutExplosion: case CmdPutLeaps:
    case CmdShootBall: case CmdPutHorse: case CmdPutNewComp: case CmdHitCompu: case CmdHitPlayer:
    case CmdUpdateBoard: case CmdPutObject: case CmdRemoveBomb: case CmdRemoveArrow: case CmdRemoveItem:
    case CmdRemoveExplo: case CmdRemoveHorse: case CmdExplodeBomb: case CmdReflectArrow: case CmdLay2:
    case CmdTake2: case CmdTakeHorse: case CmdPutExplosion2:
        return TCommandFamily::LevelObjects;
    // Sounds and world maps.
    case CmdPlay: case CmdStopMidi: case CmdSetMinimap: case CmdSetMap: case CmdPlayLooped: case CmdStopSound:
        return TCommandFamily::SoundsAndMaps;
    // Compiled with their arguments, without effect when run.
    case CmdSetUrlLevel: case CmdSetFocus: case CmdResetFocus: case CmdSetBackTile: case CmdCanWarp2:
    case CmdCallWeapon: case CmdSpyFire: case CmdDrawOverTrees: case CmdCanWarp: case CmdSetShape:
        return TCommandFamily::NoEffect;
    }
    // Reached by a number that is none of the enumerators, which a cast from int can produce.
    return TCommandFamily::NoEffect;
}

bool TEditorNPC::ExecuteFamilyCommand(const TAdventureCommand& c) {
    // The range test must come before the cast to TCommandCode. The test for a script player
    // serves the family methods, several of which use ScriptPlayer without testing it again.
    if (c.Code < 0 || c.Code >= ScriptCommandCount || !ScriptPlayer) return false;
    switch (CommandFamily(static_cast<TCommandCode>(c.Code))) {
    case TCommandFamily::Control: return false;
    case TCommandFamily::NPCState: return ExecuteNPCState(c);
    case TCommandFamily::Player: return ExecutePlayer(c);
    case TCommandFamily::Flags: return ExecuteFlags(c);
    case TCommandFamily::Appearance: return ExecuteAppearance(c);
    case TCommandFamily::LevelObjects: return ExecuteLevelObjects(c);
    case TCommandFamily::SoundsAndMaps: return ExecuteSoundsAndMaps(c);
    // These commands count as handled, so the caller does not take them for unknown ones.
    case TCommandFamily::NoEffect: return true;
    }
    return false;
}

// NPC state: the running NPC itself, other NPCs and copies of it.
bool TEditorNPC::ExecuteNPCState(const TAdventureCommand& c) {
    TPlayer* p = ScriptPlayer;
    TScriptWorld& world = ScriptWorld();
    TAdventureLevel* level = p->Level;
    // True when the NPC stands in the level of the player its script runs for. Hiding, toweapons
    // and toinventory do nothing without this.
    const bool inPlayerLevel = level && Level == level;
    switch (static_cast<TCommandCode>(c.Code)) {
    case CmdTimerShow: ShowTimer = true; return true;
    case CmdMessage:
        ChatText = ArgText(c.Arg1);
        // The message takes the place of the shown timer, so showing the timer again needs a new
        // command.
        ShowTimer = false;
        return true;
    case CmdCanBeCarried: CanBeCarriedFlag = true; return true;
    case CmdCannotBeCarried: CanBeCarriedFlag = false; return true;
    case CmdCanBePushed: CanBePushedFlag = true; return true;
    case CmdCannotBePushed: CanBePushedFlag = false; return true;
    case CmdCanBePulled: CanBePulledFlag = true; return true;
    case CmdCannotBePulled: CanBePulledFlag = false; return true;
    case CmdDontBlock:
    case CmdDontBlockLocal:
        // The local form changes how this NPC blocks here but leaves SharedDontBlock at the last
        // state set by the shared form. After dontblock and then blockagainlocal, DontBlock() is
        // false while SharedDontBlock is still true. BlockLocal records which form came last.
        SetDontBlock(true);
        BlockLocal = c.Code == CmdDontBlockLocal;
        if (!BlockLocal) SharedDontBlock = true;
        return true;
    case CmdBlockAgain:
    case CmdBlockAgainLocal:
        // Blocking again also puts the layer back to 1, undoing drawoverplayer, drawunderplayer
        // and drawaslight. A script that wants both must set the layer afterwards.
        Layer = 1;
        SetDontBlock(false);
        BlockLocal = c.Code == CmdBlockAgainLocal;
        if (!BlockLocal) SharedDontBlock = false;
        return true;
    case CmdDrawOverPlayer: Layer = 2; return true;
    case CmdDrawUnderPlayer: Layer = 0; return true;
    case CmdDrawAsLight: Layer = 3; return true;
    case CmdShow:
    case CmdShowLocal:
        SetVisible(true);
        ShowLocal = c.Code == CmdShowLocal;
        if (!ShowLocal) SharedVisible = true;
        // Hiding releases the pictures, so showing sets the image again under its name. This comes
        // after SetVisible(true), because pictures are loaded just for a visible NPC.
        SetImage(GetImageName());
        return true;
    case CmdHide:
    case CmdHideLocal: {
        if (!inPlayerLevel) return true;
        SetVisible(false);
        ShowLocal = c.Code == CmdHideLocal;
        if (!ShowLocal) SharedVisible = false;
        ReleaseAllImages();
        auto& f = p->FollowingNPCs;
        // A hidden NPC that follows the player is not kept as an invisible follower: it is
        // forgotten, marked destroyed, and its script stops.
        if (std::find(f.begin(), f.end(), this) != f.end()) {
            ForgetNPC(*p, this);
            Destroyed = true;
            ScriptStopped = true;
        }
        return true;
    }
    case CmdTimerEverywhere: TimerEverywhere = true; return true;
    case CmdFollowPlayer: {
        // Following works offline alone; online the command is accepted without effect. The search
        // below keeps an NPC from entering the list twice.
        if (world.Online()) return true;
        auto& f = p->FollowingNPCs;
        if (std::find(f.begin(), f.end(), this) != f.end()) return true;
        // A follower stays close to the player, so it must let movement through. The shared state
        // is set as well and BlockLocal cleared, as the plain dontblock does.
        SetDontBlock(true);
        SharedDontBlock = true;
        BlockLocal = false;
        f.push_back(this);
        return true;
    }
    case CmdDestroy:
        if (world.Online()) world.SendNPCDel(this);
        // Members are still written after this call, so ForgetNPC must leave the object alive.
        // Destroyed marks it for later, and ScriptStopped ends the run that is using it.
        ForgetNPC(*p, this);
        ScriptStopped = true;
        Destroyed = true;
        return true;
    // Other NPCs and copies.
    case CmdCallNpc:
        // This just queues the event, so the other NPC's script does not run inside this one.
        // Index -1 names this NPC itself.
        if (TEditorNPC* other = NPCByIndex(Whole(Arg(c, 0)))) other->AddEvent(ArgText(c.Arg1));
        return true;
    case CmdHitNpc: {
        if (!level) return true;
        const int index = Whole(Arg(c, 0));
        // The upper bound is checked against the player's level. A negative index goes on to
        // NPCByIndex, where -1 means this NPC, so an NPC can hit itself.
        if (index >= static_cast<int>(level->NPCs.size())) return true;
        if (TEditorNPC* other = NPCByIndex(index)) other->HurtNPC(Arg(c, 1), Arg(c, 2), Arg(c, 3));
        return true;
    }
    case CmdPutNpc: {
        if (!level) return true;
        const std::string image = ArgText(c.Arg1), scriptFile = ArgText(c.Arg2);
        const double x = Arg(c, 0), y = Arg(c, 1);
        // Online the request goes to the server and nothing is created here. The limit on NPCs per
        // level and the script file are looked at in the offline path alone.
        if (world.Online()) {
            world.SendPutNPC(image, scriptFile, x, y);
            return true;
        }
        if (level->NPCs.size() >= MaxLevelNPCs) return true;
        auto npc = std::make_unique<TEditorNPC>(-1);
        npc->X = x;
        npc->Y = y;
        npc->ImageHolder->ImageName = image;
        // A missing or unreadable script file does not stop the command: the NPC is still put into
        // the level, with its image and an empty script.
        if (!scriptFile.empty() && world.GameFileExists(scriptFile)) {
            std::string text;
            if (ReadWholeFile(FindGameFile(scriptFile), text)) npc->Script = TextToStored(text);
        }
        // Put first (the player has a level, so it joins it): joining clears what the NPC had queued.
        TEditorNPC* raw = npc.get();
        p->PutNPCIntoLevel(std::move(npc));
        raw->AddEvent("playerenters");
        return true;
    }
    case CmdToWeapons: {
        if (!inPlayerLevel) return true;
        std::string name = Trim(c.Arg1);
        // Keeps what follows the last slash, so "tools/old/Hammer" is stored as "Hammer". A name
        // without a slash stays whole.
        if (const size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
        // The weapon is a copy, and the NPC itself stays in the level and goes on with its script.
        // The copy gets its first event before it is handed over, since ownership moves with the
        // next call.
        auto copy = CloneNPC(*this, p, false);
        copy->AddEvent("playerenters");
        world.AddWeaponNPC(name, std::move(copy), PlayerId);
        return true;
    }
    case CmdToInventory: {
        if (!inPlayerLevel) return true;
        const std::string flag = c.Arg1;
        // The flag is set before the tests below, so the player has it even when the item list is
        // full or already holds the item.
        SetFlag(flag, true);
        if (world.Online()) {
            // A copy per flag: the item collected again under its flag is already there.
            if (p->HUDItems.size() >= TPlayer::MaxHUDItems) return true;
            for (const auto& item : p->HUDItems)
                if (auto* e = dynamic_cast<const TEditorNPC*>(item.get()); e && e->InventoryFlag == flag) return true;
            auto copy = CloneNPC(*this, p, false);
            copy->InventoryFlag = flag;
            p->HUDItems.push_back(std::move(copy));
        } else {
            InventoryFlag = flag;
            // Offline the NPC itself becomes the item: DetachNPC hands over its ownership and the
            // list takes it. The script stops because the NPC has left the place it was running
            // in. Online, above, a copy goes into the list and the original runs on.
            std::unique_ptr<TLevelNPC> self = DetachNPC(*p, this);
            if (self) p->HUDItems.push_back(std::move(self));
            ScriptStopped = true;
        }
        return true;
    }
    default: return false;
    }
}

// The local player: texts to read, hurts, timers, carrying, riding and level changes.
bool TEditorNPC::ExecutePlayer(const TAdventureCommand& c) {
    TPlayer* p = ScriptPlayer;
    TScriptWorld& world = ScriptWorld();
    TAdventureLevel* level = p->Level;
    double cx = 0, cy = 0;
    Centre(cx, cy);
    switch (static_cast<TCommandCode>(c.Code)) {
    case CmdSay: {
        if (!level) return true;
        const int index = Whole(Arg(c, 0));
        // Signs are counted from 0. An index outside the list, or a player without a level, shows
        // nothing and still counts as handled.
        if (index < 0 || size_t(index) >= level->Signs.size()) return true;
        ShowTextBox(*p, ReplaceMessageCodes(level->Signs[size_t(index)]->Text, true));
        return true;
    }
    case CmdSay2:
        // Shown like a sign's text; "#b" breaks the box's lines.
        ShowTextBox(*p, Trim(ReplaceMessageCodes(c.Arg1, true)));
        return true;
    case CmdHurt:
        // The push runs from the NPC's centre to the player's middle at (X + 1.5, Y + 2). The
        // amount is in half hearts, so hurt 3 asks for 1.5.
        if (world.PlayerCanBeHurt())
            world.HurtPlayer(p->X + 1.5 - cx, p->Y + 2 - cy, Whole(Arg(c, 0)) / 2.0);
        return true;
    case CmdSetPlayerDir: p->SetDir(FloorMod4(Whole(Arg(c, 0)))); return true;
    case CmdEnableWeapons: p->SetWeaponsEnabled(true); return true;
    case CmdDisableWeapons: p->SetWeaponsEnabled(false); return true;
    case CmdNoPlayerKilling: p->SetNoPlayerKilling(true); return true;
    case CmdFreezePlayer:
        // The argument is limited to 0..30 and multiplied by 20 for a count of ticks: 1.5 becomes
        // 30, and 100 becomes 600. The two hide commands below use the same rule, so a script
        // cannot freeze or hide the player for longer than 600 ticks at once.
        p->FreezeTimer = Whole(Clamp(Arg(c, 0), 0, 30) * 20);
        p->SetStatus(0);
        return true;
    case CmdHideSword: p->HideSwordTimer = Whole(Clamp(Arg(c, 0), 0, 30) * 20); return true;
    case CmdHidePlayer: p->SetHidePlayerTimer(Whole(Clamp(Arg(c, 0), 0, 30) * 20)); return true;
    case CmdTakePlayerCarry:
        if (p->GetStatus() == StatusHidden) p->SetStatus(0);
        // A carried NPC is out of its level while in the player's hands: it goes back there, not away.
        p->PutNPCIntoLevel(StopCarrying(*p));
        world.FreeCarriedBomb();
        return true;
    case CmdTakePlayerHorse: world.DismountPlayer(); return true;
    case CmdShowStats: {
        const double v = Arg(c, 0);
        // A value outside 0..2047 is ignored, not clamped, so the display keeps its earlier flags.
        // NaN fails both comparisons and is ignored too.
        if (v >= 0 && v < 2048) p->HUDFlags = Whole(v);
        return true;
    }
    case CmdSetLevel:
        // The level change is just recorded here, with the player's present position as the
        // destination, and the script stops. The level is therefore not swapped under a running
        // command. setlevel2 does the same with a position of its own.
        ScriptWarpLevel = ArgText(c.Arg1);
        ScriptWarpX = p->X;
        ScriptWarpY = p->Y;
        ScriptStopped = true;
        return true;
    case CmdSetLevel2:
        ScriptWarpLevel = ArgText(c.Arg1);
        ScriptWarpX = Arg(c, 0);
        ScriptWarpY = Arg(c, 1);
        ScriptStopped = true;
        return true;
    default: return false;
    }
}

// Flags, string variables, the length of an array, and web addresses and documents.
bool TEditorNPC::ExecuteFlags(const TAdventureCommand& c) {
    TScriptWorld& world = ScriptWorld();
    switch (static_cast<TCommandCode>(c.Code)) {
    // Flag names are used as written: unlike the texts of setstring, they do not pass through
    // ArgText, so "#" codes in them are not replaced.
    case CmdSet: SetFlag(c.Arg1, true); return true;
    case CmdUnset: UnsetFlag(c.Arg1, true); return true;
    case CmdSetString: SetStringVar(ArgText(c.Arg1), ArgText(c.Arg2)); return true;
    case CmdOpenUrl: world.ShowURL(ArgText(c.Arg1)); return true;
    case CmdShowFile: {
        const std::string name = ArgText(c.Arg1);
        const std::string path = FindGameFile(name);
        // Both the name the script gave and the path it was resolved to must end like a document,
        // so neither can bring in another kind of file. An empty path means that no such game file
        // was found.
        if (!path.empty() && IsViewableDocument(name) && IsViewableDocument(path)) world.OpenGameFile(path);
        else std::fprintf(stderr, "showfile: %s is not a document of the game folder; not opened\n", name.c_str());
        return true;
    }
    case CmdSetArray: {
        const TAdventureOperation* target = c.Args[0].get();
        // The target is used as a node of the tree, not evaluated, because the command needs the
        // variable itself and not its value. Other kinds of target and unresolved variables are
        // left alone. A NaN length becomes 0 through Whole.
        if (target && (target->Kind == OpLevelVariable || target->Kind == OpThisVariable) && target->Variable)
            target->Variable->SetLength(Whole(Arg(c, 1)));
        return true;
    }
    default: return false;
    }
}

// Appearance: the NPC's image and character parts, the player's look, animations, carried objects,
// shown images and the world's tint, palette and letters.
bool TEditorNPC::ExecuteAppearance(const TAdventureCommand& c) {
    TPlayer* p = ScriptPlayer;
    TScriptWorld& world = ScriptWorld();
    // The index is the number the script gave the image in showimg, not its place in the list, and
    // the result is null when no image has it.
    auto firstImage = [&](int index) { return ShownImages.Find(index); };
    switch (static_cast<TCommandCode>(c.Code)) {
    case CmdSetGif:
    case CmdSetImg:
        SetVisible(true);
        SetImage(ArgText(c.Arg1));
        // An empty part rectangle stands for the whole image, so a part left from setgifpart must
        // not survive here. Both image commands also end the character look.
        PartX = PartY = PartWidth = PartHeight = 0;
        SetShownAsCharacter(false);
        return true;
    case CmdSetGifPart:
    case CmdSetImgPart: {
        SetVisible(true);
        SetImage(ArgText(c.Arg1));
        ClampPart(PartX, PartY, PartWidth, PartHeight, Arg(c, 0), Arg(c, 1), Arg(c, 2), Arg(c, 3));
        // Fits the part to the picture. With an image 64 wide, x 48 and width 32 give a width of
        // 16, and x 100 first goes back to 0. The corner must be corrected before the size, or the
        // width could turn negative. Without a loaded picture the rectangle stays as ClampPart
        // left it.
        if (const TOrlumImage* image = ImageHolder->GetImage()) {
            if (PartX >= image->Width()) PartX = 0;
            if (PartY >= image->Height()) PartY = 0;
            if (PartX + PartWidth > image->Width()) PartWidth = image->Width() - PartX;
            if (PartY + PartHeight > image->Height()) PartHeight = image->Height() - PartY;
        }
        SetShownAsCharacter(false);
        return true;
    }
    case CmdShowCharacter:
        // An NPC that is already a character keeps its look. Otherwise repeating the command would
        // put back the default parts over those set with setcharprop.
        if (ShownAsCharacter()) return true;
        // The old picture is released while the NPC still counts as a plain one. The flag and the
        // default look follow, and the character's pictures are loaded last, when their names are
        // known.
        ReleaseAllImages();
        SetShownAsCharacter(true);
        SetDefaultLook();
        LoadImagesIfNear();
        return true;
    case CmdSetColorEffect:
        for (int k = 0; k < 4; ++k) {
            const double v = Arg(c, k);
            // NaN leaves that one channel at its former value, and the other channels still take
            // theirs.
            if (!std::isnan(v)) ColorEffect[size_t(k)] = v;
        }
        RefreshEffectImage();
        return true;
    case CmdSetZoomEffect: {
        const double v = Arg(c, 0);
        if (!std::isnan(v)) ZoomEffect = v;
        RefreshEffectImage();
        return true;
    }
    case CmdSetCharProp: {
        const std::string key = Trim(c.Arg1);
        // The key must be "#" and at least one more character, and it is read without replacing
        // codes, since "#1" would otherwise be taken for a text code. An NPC that is no character
        // ignores the command.
        if (!ShownAsCharacter() || key.size() < 2 || key[0] != '#') return true;
        const std::string value = ArgText(c.Arg2);
        auto load = [&](std::unique_ptr<TPlayerImage>& image) {
            if (!image) image = NewPlayerImage();
            image->SetImage(value);
        };
        switch (key[1]) {
        case '1': SetSwordImage(*this, value); return true;
        case '2':
            SetShieldImage(*this, value);
            if (RestrictedRun) ShieldPower = 1;
            return true;
        case '3': {
            SetHeadImage(*this, value);
            // The voice goes with the head of the list that the NPC now wears.
            const std::string head = HeadImage ? HeadImage->ImageName() : std::string();
            const int voice = head.empty() ? -1 : HeadVoice(head);
            // A negative result means that the head decides no voice, and the NPC keeps the one it
            // had.
            if (voice >= 0) VoiceFlag = voice == 1;
            return true;
        }
        case '5':
            if (!Horse) Horse = std::make_unique<TAdventureHorse>();
            Horse->SetImage(value);
            if (RestrictedRun) SetAni("ridestill", "");
            return true;
        case '7': SetBowImage(value); return true;
        case '8':
            // Comparing bare file names keeps a body that is already worn from being loaded again
            // when it is given with another folder. An empty value leaves the body as it is.
            if (!value.empty() && (!BodyImage || BareFileName(BodyImage->ImageName()) != BareFileName(value)))
                load(BodyImage);
            return true;
        case 'C':
            // Accepts "#C0" to "#C5", one digit for each colour slot. A colour name that gives a
            // negative index changes nothing.
            if (key.size() >= 3 && key[2] >= '0' && key[2] <= '5') {
                const int color = ColorIndex(value);
                if (color >= 0) Colors[size_t(key[2] - '0')] = color;
            }
            return true;
        case 'c':
            if (!RestrictedRun) ChatText = value;
            return true;
        case 'n': SetNick(value); return true;
        default: return true;
        }
    }
    case CmdSetSkinColor: case CmdSetCoatColor: case CmdSetSleeveColor: case CmdSetShoeColor: case CmdSetBeltColor: {
        const int color = static_cast<int>(c.Number);
        // The slot is the command's distance from CmdSetSkinColor, so the skin, coat, sleeve, shoe
        // and belt codes must stay consecutive and in the order of the slots. The colour itself
        // was fixed when the script compiled.
        p->Colors[size_t(c.Code - CmdSetSkinColor)] = color;
        ColorsChanged = true;
        return true;
    }
    case CmdSetSword:
        p->SetSwordPower(Whole(Arg(c, 0)));
        SetSwordImage(*p, ArgText(c.Arg1));
        return true;
    case CmdSetShield:
        p->SetShieldPower(Whole(Arg(c, 0)));
        SetShieldImage(*p, ArgText(c.Arg1));
        return true;
    case CmdSetHead: SetHeadImage(*p, ArgText(c.Arg1)); return true;
    case CmdSetBow: {
        const std::string value = ArgText(c.Arg1);
        // An empty name takes the bow image away, whereas setbody ignores an empty name.
        if (value.empty()) {
            p->BowImage.reset();
            return true;
        }
        if (!p->BowImage) p->BowImage = NewPlayerImage();
        if (BareFileName(p->BowImage->ImageName()) != BareFileName(value)) p->BowImage->SetImage(value);
        // Offline, a bow whose picture could not be had is dropped again. Online the object stays
        // even without a picture.
        if (!world.Online() && !p->BowImage->HasImage()) p->BowImage.reset();
        return true;
    }
    case CmdSetBody: {
        const std::string value = ArgText(c.Arg1);
        if (value.empty() || (p->BodyImage && BareFileName(p->BodyImage->ImageName()) == BareFileName(value))) return true;
        if (!p->BodyImage) p->BodyImage = NewPlayerImage();
        p->BodyImage->SetImage(value);
        return true;
    }
    case CmdSetPlayerProp: {
        const std::string key = Trim(c.Arg1);
        if (key.size() < 2 || key[0] != '#') return true;
        const std::string value = ArgText(c.Arg2);
        switch (key[1]) {
        case '1': SetSwordImage(*p, value); return true;
        case '2': SetShieldImage(*p, value); return true;
        case '3': SetHeadImage(*p, value); return true;
        case '7': p->SetBowImage(value); return true;
        case '8':
            if (!value.empty() && (!p->BodyImage || BareFileName(p->BodyImage->ImageName()) != BareFileName(value))) {
                if (!p->BodyImage) p->BodyImage = NewPlayerImage();
                p->BodyImage->SetImage(value);
            }
            return true;
        case 'C':
            if (key.size() >= 3 && key[2] >= '0' && key[2] <= '5') {
                const int color = ColorIndex(value);
                if (color >= 0) {
                    p->Colors[size_t(key[2] - '0')] = color;
                    ColorsChanged = true;
                }
            }
            return true;
        case '5':
            if (!p->Horse) {
                p->Horse = std::make_unique<TAdventureHorse>();
                // A new horse starts with the ramp at 0. A player who already rides keeps the ramp
                // and just gets another picture.
                p->RideRamp = 0;
                if (p->GetStatus() == StatusSwimming) p->Horse->Bushes = 5;
            }
            p->Horse->SetImage(value);
            return true;
        case 'c': p->ChatText = value; return true;
        default: return true;
        }
    }
    // An animation that does not continue starts again: the server hears of it even under the same name.
    case CmdSetAni:
        p->SetAni(ArgText(c.Arg1), ArgText(c.Arg2));
        if (p->Ani && !p->Ani->Continuous) p->ResendAnimation();
        return true;
    case CmdSetCharAni:
        SetAni(ArgText(c.Arg1), ArgText(c.Arg2));
        if (Ani && !Ani->Continuous) ResendAnimation();
        return true;
    case CmdCarryObject: {
        const int index = static_cast<int>(c.Number);
        // Carrying needs a character with an animation that is neither swimming nor in lava, since
        // "carrystill" would replace it.
        if (!ShownAsCharacter() || !Ani || AniName() == "swim" || AniName() == "lava") return true;
        if (index < 0 || index >= static_cast<int>(CarrySprites.size())) return true;
        SetCarrySprite(CarrySprites[size_t(index)]);
        SetAni("carrystill", "");
        return true;
    }
    case CmdThrowCarry: {
        const int sprite = GetClassicSprite();
        if (ShownAsCharacter() && sprite >= 24 && sprite <= 32) world.ThrowCarried(this);
        return true;
    }
    // Shown images.
    case CmdShowImg: {
        const int index = Whole(Arg(c, 0));
        TDisplayedNPCImg* img = firstImage(index);
        std::shared_ptr<TDisplayedNPCImg> made;
        // A new image is held here until it is filled in completely and joins the list as the last
        // step. The limit counts for new images alone, so existing ones can still be changed when
        // the list is full.
        if (!img) {
            if (ShownImages.size() >= TShownImageList::MaxShownImages) return true;
            made = std::make_shared<TDisplayedNPCImg>();
            made->Index = index;
            img = made.get();
        }
        const std::string name = ArgText(c.Arg1);
        // Showing the same file again keeps the loaded picture and just moves it, so a script may
        // call showimg on every run.
        if (BareFileName(name) != BareFileName(img->ImageName)) {
            img->MayLoad = true;
            img->SetImage(name);
        }
        img->X = Arg(c, 1);
        img->Y = Arg(c, 2);
        img->Index = index;
        // Each showimg goes back to the whole picture, so changeimgpart has to come after it, and
        // again after every repeat.
        img->PartX = img->PartY = img->PartWidth = img->PartHeight = 0;
        if (made) ShownImages.push_back(std::move(made));
        return true;
    }
    case CmdHideImg: {
        ShownImages.Erase(Whole(Arg(c, 0)));
        return true;
    }
    case CmdChangeImgPart:
        if (TDisplayedNPCImg* img = firstImage(Whole(Arg(c, 0))))
            ClampPart(img->PartX, img->PartY, img->PartWidth, img->PartHeight, Arg(c, 1), Arg(c, 2), Arg(c, 3),
                      Arg(c, 4));
        return true;
    case CmdChangeImgVis: {
        const double layer = Arg(c, 1);
        if (layer >= 0 && layer <= 4)
            if (TDisplayedNPCImg* img = firstImage(Whole(Arg(c, 0)))) img->Layer = Whole(layer);
        return true;
    }
    case CmdChangeImgColors:
    case CmdChangeImgZoom: {
        TDisplayedNPCImg* img = firstImage(Whole(Arg(c, 0)));
        if (!img) return true;
        if (c.Code == CmdChangeImgColors) {
            // Argument 0 is the image's index, so the four colour values are arguments 1 to 4.
            for (int k = 0; k < 4; ++k)
                if (const double v = Arg(c, k + 1); !std::isnan(v)) img->ColorEffect[size_t(k)] = v;
        } else if (const double v = Arg(c, 1); !std::isnan(v)) {
            img->ZoomEffect = v;
        }
        RefreshShownEffect(*img);
        return true;
    }
    case CmdSetEffect: world.SetScreenTint(Arg(c, 0), Arg(c, 1), Arg(c, 2), Arg(c, 3)); return true;
    case CmdSetBackPal: world.SetBackPalette(ArgText(c.Arg1)); return true;
    case CmdSetLetters: {
        const std::string file = ArgText(c.Arg1);
        if (world.GameFileExists(file)) world.SetLetters(file);
        return true;
    }
    default: return false;
    }
}

// Level objects: items, baddies, bombs, explosions, shots, leaps, horses and tiles.
bool TEditorNPC::ExecuteLevelObjects(const TAdventureCommand& c) {
    TPlayer* p = ScriptPlayer;
    TScriptWorld& world = ScriptWorld();
    TAdventureLevel* level = p->Level;
    const bool hasSize = ImageHolder->GetImage() || ShownAsCharacter();
    // Pixels become tiles of 16: a character, 48 pixels wide and high, measures 3 by 3.
    const double w = GetWidth() / 16.0, h = GetHeight() / 16.0;
    double cx = 0, cy = 0;
    Centre(cx, cy);
    const bool weapon = IsWeapon();
    auto count = [&](TObjectFamily f) { return world.ObjectCount(f); };
    auto valid = [&](TObjectFamily f, int index) { return index >= 0 && index < count(f); };
    // Gives the item, removes it from the level, then refreshes the flags so that they show the
    // new state. With item -1 the object disappears without a gift. Removal may move later items
    // to other indexes, so a caller must not go on with its loop.
    auto takeItem = [&](int index, int item) {
        if (item >= 0) GiveNPCItem(item);
        world.RemoveObject(TObjectFamily::Items, index);
        AddStateFlags();
    };
    switch (static_cast<TCommandCode>(c.Code)) {
    case CmdLay: {
        const int item = static_cast<int>(c.Number);
        double x = cx - 1, y = cy + h / 2;
        // The item normally lies under the NPC. If the player is below it, within the slope of its
        // shape, the item goes to the right side. With a 2 by 2 NPC centred on (10, 10) and a
        // player at (8.5, 11), px is 10, so it is laid at (11, 9). From (20, 11), 6 >= 23 fails
        // and it stays at (9, 11). Multiplying avoids a division by a zero size.
        if (p->Y > cy) {
            const double px = p->X + 1.5;
            if (px == cx || (p->Y + 2 - cy) * w >= std::fabs(px - cx) * h) {
                x = cx + w / 2;
                y = cy - 1;
            }
        }
        world.LayItem(item, x, y);
        return true;
    }
    case CmdLay2: world.LayItem(static_cast<int>(c.Number), Arg(c, 0), Arg(c, 1)); return true;
    case CmdTake: {
        if (!level) return true;
        const int item = static_cast<int>(c.Number);
        // The reach is 10 tiles plus half the NPC's diagonal: a 3 by 3 character reaches about
        // 12.1. The first matching item in list order is taken, not the nearest.
        const double r = 10 + (hasSize ? std::hypot(w, h) / 2 : 0);
        for (int i = 0; i < count(TObjectFamily::Items); ++i) {
            double sprite = 0, x = 0, y = 0;
            world.ObjectValue(TObjectFamily::Items, i, TObjectField::SpriteCode, sprite);
            world.ObjectValue(TObjectFamily::Items, i, TObjectField::X, x);
            world.ObjectValue(TObjectFamily::Items, i, TObjectField::Y, y);
            if (item >= 0 && item < int(ItemSpriteCodes.size()) && sprite == ItemSpriteCodes[size_t(item)] &&
                std::hypot(x - cx, y - cy) <= r) {
                takeItem(i, item);
                return true;
            }
        }
        return true;
    }
    case CmdTake2: {
        const int index = Whole(Arg(c, 0));
        if (!level || !valid(TObjectFamily::Items, index)) return true;
        double sprite = 0;
        world.ObjectValue(TObjectFamily::Items, index, TObjectField::SpriteCode, sprite);
        // Finds the item's number from its sprite code, the reverse of what take does. A sprite
        // outside the table gives -1, and the object is removed without a gift. There is no limit
        // on distance here.
        const auto it = std::find(ItemSpriteCodes.begin(), ItemSpriteCodes.end(), static_cast<int>(sprite));
        takeItem(index, it == ItemSpriteCodes.end() ? -1 : static_cast<int>(it - ItemSpriteCodes.begin()));
        return true;
    }
    case CmdRemoveItem: case CmdRemoveBomb: case CmdRemoveExplo: case CmdRemoveArrow: case CmdRemoveHorse: {
        const TObjectFamily f = c.Code == CmdRemoveItem ? TObjectFamily::Items : c.Code == CmdRemoveBomb ? TObjectFamily::Bombs
                                : c.Code == CmdRemoveExplo ? TObjectFamily::Explosions : c.Code == CmdRemoveArrow ? TObjectFamily::Flying
                                : TObjectFamily::Horses;
        const int index = Whole(Arg(c, 0));
        if (valid(f, index)) world.RemoveObject(f, index);
        return true;
    }
    case CmdPutComp:
    case CmdPutNewComp: {
        if (!level) return true;
        const int type = static_cast<int>(c.Number);
        const bool custom = c.Code == CmdPutNewComp;
        // The third number and the name belong to putnewcomp. For putcomp, -1 and an empty name
        // take their place, and its third argument is not read.
        world.PutBaddy(type, custom ? Whole(Arg(c, 2)) : -1, custom ? ArgText(c.Arg1) : std::string(), Arg(c, 0),
                       Arg(c, 1), custom);
        return true;
    }
    case CmdRemoveCompus:
        if (level) world.RemoveBaddies();
        return true;
    case CmdHitCompu: {
        const int index = Whole(Arg(c, 0));
        if (!valid(TObjectFamily::Baddies, index)) return true;
        // The offset handed to HitBaddy runs from the baddy's middle to the given point. That is
        // the reverse of HurtPlayer, whose offset runs from the point to the player.
        double bx = 0, by = 0, hop = 0;
        world.ObjectValue(TObjectFamily::Baddies, index, TObjectField::X, bx);
        world.ObjectValue(TObjectFamily::Baddies, index, TObjectField::Y, by);
        world.ObjectValue(TObjectFamily::Baddies, index, TObjectField::HopHeight, hop);
        // A hopping baddy is hit where it is in the air, as testcompu finds it.
        world.HitBaddy(index, Whole(Arg(c, 1)), Arg(c, 2) - (bx + 1), Arg(c, 3) - (by + 1 - hop));
        return true;
    }
    case CmdHitPlayer: {
        TServerPlayer* target = PlayerByIndex(Whole(Arg(c, 0)));
        const int power = Whole(Arg(c, 1));
        const double x = Arg(c, 2), y = Arg(c, 3);
        if (!target) return true;
        // Each kind of target has its own path: the local player through the world, an NPC
        // directly, and another player through a message. The last is sent just for a player with
        // a positive id who is neither being hurt nor dead. The NPC is named as the source when it
        // is in the player's level.
        if (target == p) {
            world.HurtPlayer(p->X + 1.5 - x, p->Y + 2 - y, power / 2.0);
        } else if (auto* npc = dynamic_cast<TEditorNPC*>(target)) {
            npc->HurtNPC(power, x, y);
        } else if (!target->BeingHurt && !target->Dead && target->PlayerId > 0) {
            world.HitOtherPlayer(target, Level == level ? this : nullptr, power, x, y);
        }
        return true;
    }
    case CmdPutBomb: world.PutBomb(Whole(Arg(c, 0)), Arg(c, 1), Arg(c, 2), weapon); return true;
    case CmdPutExplosion:
    case CmdPutExplosion2: {
        // putexplosion takes length, x, y and has power 1. putexplosion2 puts the power in front,
        // so each later argument moves up by one.
        const bool two = c.Code == CmdPutExplosion2;
        const int power = two ? Whole(Arg(c, 0)) : 1;
        const int length = Whole(Arg(c, two ? 1 : 0));
        const double x = Arg(c, two ? 2 : 1), y = Arg(c, two ? 3 : 2);
        PlayAt(GameSoundPath(power == 3 ? "thunder" : "bomb"), Level, x + 1, y + 1);
        world.PutExplosion(length, power, x, y, weapon);
        return true;
    }
    case CmdPutLeaps: {
        const int kind = Whole(Arg(c, 0));
        if (kind >= 0 && kind <= 5) world.AddLeap(kind, Arg(c, 1), Arg(c, 2));
        return true;
    }
    case CmdShootArrow: case CmdShootFireball: case CmdShootFireblast: case CmdShootNuke: {
        const int d = FloorMod4(Whole(Arg(c, 0)));
        double x = X, y = Y;
        if (d == 0 || d == 2) {
            x -= 0.3125;
            y -= 0.9375;
        } else {
            x -= 0.9375;
            y -= 0.3125;
        }
        if (hasSize) {
            // The tables choose the middle of the edge that is shot from, as parts of width and
            // height: 0 top, 1 left, 2 bottom, 3 right. An NPC at (10, 10), 2 by 2 tiles and
            // shooting in direction 3, starts at x = 10 - 0.9375 + 2 = 11.0625 and y = 10 - 0.3125
            // + 1 = 10.6875.
            static constexpr double fx[4] = {0.5, 0, 0.5, 1}, fy[4] = {0, 0.5, 1, 0.5};
            x += fx[d] * w;
            y += fy[d] * h;
            if (ShownAsCharacter() && (d == 1 || d == 3)) y += 0.5;
        }
        // The last argument is the distance from CmdShootArrow, so the four shooting codes must
        // stay consecutive. The number 107 + d relies on d being in 0..3, which FloorMod4 ensures.
        world.ShootFlying(107 + d, weapon, x, y, d, c.Code - CmdShootArrow);
        return true;
    }
    case CmdShootBall: {
        const double ccy = ShownAsCharacter() ? Y + 2 : cy;
        double dx = p->X + 1.5 - cx, dy = p->Y + 2 - ccy;
        const double length = std::hypot(dx, dy);
        // Aims a direction of length 1 at the player's middle. If the player stands exactly there,
        // or a position is not finite, the shot goes straight down.
        if (length > 0 && std::isfinite(length)) {
            dx /= length;
            dy /= length;
        } else {
            dx = 0;
            dy = 1;
        }
        // The shot starts two tiles along its way. From a centre at (10, 10) with the player's
        // middle at (10, 14) the direction is (0, 1), and it starts at (9.5, 11.5).
        world.CreateFlying(131, dx, dy, cx - 0.5 + 2 * dx, ccy - 0.5 + 2 * dy, -1);
        return true;
    }
    case CmdExplodeBomb: {
        const int index = Whole(Arg(c, 0));
        if (valid(TObjectFamily::Bombs, index)) world.ExplodeBomb(index);
        return true;
    }
    case CmdReflectArrow: {
        const int index = Whole(Arg(c, 0));
        if (!valid(TObjectFamily::Flying, index)) return true;
        double type = 0;
        world.ObjectValue(TObjectFamily::Flying, index, TObjectField::Type, type);
        bool mirrorX = true, mirrorY = true;
        // A character mirrors these shots on one axis: the vertical one when its shield faces 0 or
        // 2, else the horizontal one. In every other case both axes are mirrored and the shot goes
        // back the way it came.
        if (type < 0 && ShownAsCharacter()) {
            const int shield = GetShieldDir();
            mirrorY = shield == 0 || shield == 2;
            mirrorX = !mirrorY;
        }
        world.ReflectFlying(index, mirrorX, mirrorY, weapon);
        return true;
    }
    case CmdPutHorse: world.AddHorse(ArgText(c.Arg1), 3, Arg(c, 0), Arg(c, 1)); return true;
    case CmdTakeHorse: {
        const int index = Whole(Arg(c, 0));
        if (ShownAsCharacter() && valid(TObjectFamily::Horses, index)) {
            world.TakeHorse(index, this);
            SetAni("ridestill", "");
        }
        return true;
    }
    case CmdUpdateBoard: p->SendBoardRect(Whole(Arg(c, 0)), Whole(Arg(c, 1)), Whole(Arg(c, 2)), Whole(Arg(c, 3))); return true;
    case CmdPutObject:
        if (!world.Online() && level) world.PutEditorObject(static_cast<int>(c.Number), Whole(Arg(c, 0)), Whole(Arg(c, 1)));
        return true;
    default: return false;
    }
}

// Sounds at the NPC and the world maps.
bool TEditorNPC::ExecuteSoundsAndMaps(const TAdventureCommand& c) {
    TScriptWorld& world = ScriptWorld();
    switch (static_cast<TCommandCode>(c.Code)) {
    case CmdPlay:
    case CmdPlayLooped: {
        const std::string name = ArgText(c.Arg1);
        const std::string file = FindGameFile(name);
        if (file.empty()) return true;
        // The sound comes from the middle of the NPC: pixels divided by 32 are half its size in
        // tiles, so a width of 48 adds 1.5. The looped form is passed as "+" with the bare file
        // name.
        PlayAt(c.Code == CmdPlayLooped ? "+" + BareFileName(file) : file, Level, X + GetWidth() / 32.0, Y + GetHeight() / 32.0);
        return true;
    }
    case CmdStopSound: StopSound(ArgText(c.Arg1)); return true;
    case CmdStopMidi: StopMusic(); return true;
    case CmdSetMap:
    case CmdSetMinimap: {
        const std::string image = ArgText(c.Arg1), levels = ArgText(c.Arg2);
        // Both files must exist, or the present map stays. The limit of 1e7 keeps each coordinate,
        // multiplied by 128, at 1.28e9 at most, inside the range of Whole.
        if (!world.GameFileExists(image) || !world.GameFileExists(levels)) return true;
        world.SetMap(c.Code == CmdSetMinimap, image, levels, Whole(Clamp(Arg(c, 0), -1e7, 1e7) * 128),
                     Whole(Clamp(Arg(c, 1), -1e7, 1e7) * 128));
        return true;
    }
    default: return false;
    }
}


// ---- assignments ----

void TEditorNPC::ExecuteAssignment(const TAdventureCommand& command) {
    const TAdventureOperation* target = command.Args[0].get();
    const TAdventureOperation* value = command.Args[1].get();
    if (!target || !value) return;
    // Script variables come first. AssignVariable evaluates the value itself and then ends the
    // assignment here, so an expression with a changing result is not evaluated twice.
    if (AssignVariable(*target, *value)) return;
    const double v = EvaluateOperation(value);
    // From here on v is a number, possibly infinite. NaN leaves every target below unchanged.
    if (std::isnan(v)) return;
    TPlayer* p = ScriptPlayer;
    const int kind = target->Kind;
    TScriptWorld& world = ScriptWorld();
    if (kind == IdBoard) {
        TAdventureLevel* level = ScriptLevel();
        // A board target without an index gets -1, which fails the range test. Tile and index must
        // both be in 0..4095, and others are ignored.
        const int i = target->Child1 ? Whole(EvaluateOperation(target->Child1.get())) : -1;
        const int tile = Whole(v);
        if (level && i >= 0 && i < 4096 && tile >= 0 && tile <= 4095) level->Board.SetTile(i, tile);
        return;
    }
    if (kind >= 600 && kind <= 639) {
        const int index = Whole(target->Child1 ? EvaluateOperation(target->Child1.get()) : -1);
        if (index < 0 || index >= world.ObjectCount(TObjectFamily::Baddies)) return;
        using F = TObjectField;
        switch (kind) {
        case 600:
        case 601:
            // Values outside a field's range are dropped, not clamped: x = 64 leaves the baddy
            // where it is.
            if (v >= 0 && v < 64) world.SetBaddyValue(index, kind == 600 ? F::X : F::Y, v);
            return;
        case 602:
        case 606:
            if (v >= 0 && v < 10) world.SetBaddyValue(index, kind == 602 ? F::Type : F::Mode, Whole(v));
            return;
        case 603:
        case 604:
            if (v >= 0 && v < 4) world.SetBaddyValue(index, kind == 603 ? F::Dir : F::HeadDir, Whole(v));
            return;
        case 605:
            if (v >= 1) world.SetBaddyValue(index, F::Power, Whole(v));
            return;
        default: return;
        }
    }
    if (kind >= 740 && kind <= 799) {
        TEditorNPC* npc = NPCByIndex(target->Child1 ? Whole(EvaluateOperation(target->Child1.get())) : -1);
        if (!npc) return;
        switch (kind) {
        case 740:
        case 741:
            if (v >= 0 && v < 64) (kind == 740 ? npc->X : npc->Y) = v;
            // A script that places an NPC takes it out of the player's followers. This happens for
            // an x or y outside 0..64 too, although the position then stays.
            if (p) {
                auto& f = p->FollowingNPCs;
                f.erase(std::remove(f.begin(), f.end(), npc), f.end());
            }
            return;
        case 744: npc->Rupees = std::max(0, Whole(v)); return;
        case 745: npc->Darts = std::max(0, Whole(v)); return;
        case 746: npc->Bombs = std::max(0, Whole(v)); return;
        case 749: npc->GlovePower = std::max(0, Whole(v)); return;
        case 750: npc->SwordPower = std::max(0, Whole(v)); return;
        case 751: npc->ShieldPower = std::max(0, Whole(v)); return;
        case 747: {
            // Hearts are kept in half steps and not below 0: 2.7 doubled is 5.4, which becomes 5
            // and then 2.5. An unchanged result returns before any timer or sound starts.
            const double hearts = std::max(0.0, Whole(Clamp(v, -1e8, 1e8) * 2) / 2.0);
            if (hearts == npc->GetHearts()) return;
            const bool down = hearts < npc->GetHearts();
            npc->SetHearts(hearts);
            if (npc->ShownAsCharacter()) {
                if (down) PlayAt(VoiceSound(*npc), npc->Level, npc->X + 1.5, npc->Y + 2);
                if (hearts > 0) npc->HeartsTimer = 60;
            } else {
                npc->StatChangeKind = 5;
                npc->StatChangeValue = hearts;
                npc->StatChangeTimer = 20;
            }
            return;
        }
        case IdNPCTimeout: {
            // Negative times become 0, and the upper limit of 1e8 times 20 ticks just reaches the
            // 2e9 that Whole allows. A time of 0 also hides the shown timer, and ResumeIndex
            // returns to its initial -1.
            const double t = v <= 0 ? 0 : std::min(v, 1e8);
            npc->TimeoutTicks = Whole(t * 20);
            if (npc->TimeoutTicks == 0) npc->ShowTimer = false;
            npc->ResumeIndex = -1;
            return;
        }
        case 752: npc->HurtDX = Clamp(v, -1, 1); return;
        case 753: npc->HurtDY = Clamp(v, -1, 1); return;
        case IdNPCSave: {
            const int j = target->Child2 ? Whole(EvaluateOperation(target->Child2.get())) : -1;
            if (j >= 0 && j <= 9) npc->SaveValues.SetItem(j, v);
            return;
        }
        case 756:
            if (v >= 0 && v < 4) npc->SetDir(Whole(v));
            return;
        case 757: {
            if (!npc->ShownAsCharacter()) return;
            const int s = Whole(Clamp(v, -1, 1000));
            if (!((v >= 0 && v <= 38) || s == 39 || s == 40)) return;
            // Read before the sprite changes, so that setting 20 again on a character already at
            // 20 makes no sound.
            const int before = npc->GetClassicSprite();
            // Sprite 33 with a bow picture is played as the "shoot" animation with that picture.
            // Without one it is set like any other sprite.
            if (s == 33 && npc->BowImage && npc->BowImage->HasImage()) npc->SetAni("shoot", npc->BowImage->ImageName());
            else npc->SetClassicSprite(s);
            if (RestrictedRun || !npc->Ani || npc->AniName() == "swim" || npc->AniName() == "lava") return;
            const double sx = npc->X + 1.5, sy = npc->Y + 2;
            if (s == 9) PlayAt(GameSoundPath(npc->SwordPower == 2 ? "axe" : "sword"), npc->Level, sx, sy);
            else if ((s == 20 && before != 20 && p && p->TickCount % 5 == 0) || s == 23 || s == 39)
                PlayAt(VoiceSound(*npc), npc->Level, sx, sy);
            return;
        }
        case 758: npc->SetAP(Whole(Clamp(v, 0, 100))); return;
        default: return;
        }
    }
    // Board, baddy and NPC targets above work without a script player. Everything below writes to
    // that player.
    if (!p) return;
    switch (kind) {
    // The player's position is clamped to -1..65, while the NPC's x and y above ignore a value out
    // of range. Rupees, darts and bombs follow the ignoring rule: darts = 120 changes nothing.
    case 800: p->SetX(Clamp(v, -1, 65)); return;
    case 801: p->SetY(Clamp(v, -1, 65)); return;
    case 802:
        if (v >= 0 && v <= 9999999) p->SetRupees(Whole(v));
        return;
    case 803:
        if (v >= 0 && v <= 99) p->SetDarts(Whole(v));
        return;
    case 804:
        if (v >= 0 && v <= 99) p->SetBombs(Whole(v));
        return;
    // ChangeHearts takes a difference, so the present hearts are subtracted: setting 5 at 3 hearts
    // passes +2.
    case 805: p->ChangeHearts(Clamp(v, -1e6, 1e6) - p->GetHearts(), false); return;
    case 807: p->SetDir(FloorMod4(Whole(v))); return;
    case 808:
        if (v >= 0) p->SetGlovePower(Whole(Clamp(v, 0, 1e6)));
        return;
    case 813:
        // The number selects a head file by name: 12.6 becomes 12 and gives "head12.gif".
        if (v >= 0 && v < 100) SetHeadImage(*p, "head" + std::to_string(Whole(v)) + ".gif");
        return;
    case 814: {
        const int s = Whole(v);
        if (s == 33 && p->BowImage && p->BowImage->HasImage()) p->SetAni("shoot", p->BowImage->ImageName());
        else p->SetClassicSprite(s);
        return;
    }
    case 817: p->SetMP(Whole(Clamp(v, 0, 100))); return;
    case 818:
        p->SetAP(Whole(Clamp(v, 0, 100)));
        p->NameTimer = 60;
        return;
    default: (void)world; return;
    }
}
