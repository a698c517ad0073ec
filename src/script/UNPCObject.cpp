// The scripted NPC as an object: its level, image, size, look, id, names; its drawing with the label
// over it; the count-down of its timeout; the images it shows beside itself.
#include <algorithm>
#include <cmath>

#include "UAdventureLevel.h"
#include "UDisplay.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UHelpers.h"
#include "UOnlinePlayers.h"
#include "ULevelCanvas.h"
#include "UNPC.h"
#include "UPlayer.h"
#include "UScriptWorld.h"
#include "UText.h"

// ---- the object ----

void TEditorNPC::SetLevel(TAdventureLevel* level) {
    if (level == Level) return;
    // Its owner is the old level's list, or, while it is in no level, the online game's list of NPCs
    // outside every level; an NPC that neither holds (carried, in a throw) only records its level.
    auto& from = Level ? Level->NPCs : DetachedNPCs;
    std::unique_ptr<TLevelNPC> self;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& e) { return e.get() == this; });
    if (it != from.end()) {
        self = std::move(*it);
        from.erase(it);
    }
    Level = level;
    // Its code was compiled against the old level's variables: it compiles again where it runs next.
    ClearCompiled();
    if (self) PutNPC(std::move(self), level);
}

void TEditorNPC::SetDefaultScript(const std::string& nickname) {
    Script = "// NPC made by " + (nickname.empty() ? std::string("<yourname>") : nickname) + ScriptLineBreak +
             "if (playerenters) {" + ScriptLineBreak + "}" + ScriptLineBreak + "if (playertouchsme) {" +
             ScriptLineBreak + "}";
}

bool TEditorNPC::NeedsEffectImage() const { return NeedsEffectImageFor(ColorEffect, ZoomEffect); }

void TEditorNPC::SetImage(const std::string& name) {
    ImageHolder->EffectVariant = NeedsEffectImage();
    ImageHolder->SetImage(name);
    TServerPlayer::LoadImages();
}

void TEditorNPC::ReleaseAllImages() {
    TServerPlayer::ReleaseImages();
    ImageHolder->ReleaseImage();
}

void TEditorNPC::LoadImages() {
    // What it shows beside itself is drawn while it is hidden too.
    for (auto& image : ShownImages) image->LoadImages();
    if (!Visible) return;
    TServerPlayer::LoadImages();
    if (!FShownAsCharacter) {
        ImageHolder->MayLoad = true;
        ImageHolder->SetImage(ImageHolder->ImageName);
    }
}

void TEditorNPC::ReleaseImages() {
    ReleaseAllImages();
    for (auto& image : ShownImages) image->ReleaseImages();
}

void TEditorNPC::SetVisible(bool value) {
    Visible = value;
    ImageHolder->MayLoad = value;
}

bool TEditorNPC::IsWeapon() const {
    // Weapon entries hold scripted NPCs once the weapon list runs their scripts.
    return ScriptPlayer && ScriptWorld().IsWeaponNPC(this);
}

std::string TEditorNPC::EncodeNPCId() const {
    const int id = PlayerId;
    std::string s(3, ' ');
    s[0] = static_cast<char>(((id >> 14) & 127) + 32);
    s[1] = static_cast<char>(((id >> 7) & 127) + 32);
    s[2] = static_cast<char>((id & 127) + 32);
    return s;
}

void TEditorNPC::SetDefaultLook() {
    const bool water = Level && Level->IsWaterAt(X + 1.5, Y + 2);
    SetAni(water ? "swim" : "idle", "");
    auto named = [](std::unique_ptr<TPlayerImage>& image, const std::string& name) {
        if (!image) image = NewPlayerImage();
        image->SetImage(name);
    };
    named(SwordImage, "sword1.gif");
    named(BodyImage, "body.png");
    named(ShieldImage, "shield1.gif");
    TGameHead head;
    head.Image = "head0.gif";
    if (ScriptWorld().FirstHead(head)) {
        VoiceFlag = head.Male;
        for (size_t i = 0; i < head.Colors.size(); ++i) Colors[i] = head.Colors[i];
    }
    named(HeadImage, head.Image);
}

std::string TEditorNPC::DebuggerName() const {
    std::string name = ScriptWorld().WeaponNameOf(this);
    if (name.empty()) name = GetImageName();
    auto bare = [](std::string n) {
        n = LowerCase(BareFileName(n));
        n = n.substr(0, n.find('.'));
        if (!n.empty()) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
        return n;
    };
    name = bare(name);
    if (name.empty() && FShownAsCharacter) {
        name = Nickname;
        if (name.empty() && HeadImage) {
            // A head of the head list goes by its own name rather than its file's.
            TGameHead listed;
            if (!HeadImage->ImageName().empty() && FindHeadByImage(HeadImage->ImageName(), listed)) name = listed.Name;
            if (name.empty()) {
                const std::string head = BareFileName(HeadImage->ImageName());
                name = head.substr(0, head.find('.'));
            }
        }
    }
    if (ScriptPlayer && ScriptPlayer->Level) {
        const auto& list = ScriptPlayer->Level->NPCs;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == this) name += (name.empty() ? "" : " ") + std::string("(") + std::to_string(i) + ")";
    }
    return name;
}

void TEditorNPC::Centre(double& cx, double& cy) const {
    const int w = GetWidth(), h = GetHeight();
    cx = X + w / 32.0;
    cy = Y + h / 32.0;
}

bool TEditorNPC::ShownImageSize(int& width, int& height) const {
    if (FShownAsCharacter || !ImageHolder->GetImage()) return false;
    width = GetWidth();
    height = GetHeight();
    return true;
}

void TEditorNPC::PlaceAt(double x, double y, bool standIdle) {
    X = x;
    Y = y;
    if (standIdle && FShownAsCharacter) SetAni("idle", "");
}

// ---- drawing ----

double TEditorNPC::GetDepth() {
    static constexpr double LayerOffsets[4] = {-1000, 0, 1000, 2000};
    return Y + GetHeight() / 16.0 + (Layer >= 0 && Layer <= 3 ? LayerOffsets[Layer] : 0);
}

void TEditorNPC::Draw(TLevelCanvas& canvas) {
    if (FShownAsCharacter) {
        std::string chat = std::move(ChatText);
        ChatText.clear();
        if (StatChangeTimer <= 0 && !ShowTimer) ChatText = chat;
        canvas.DrawCharacter(*this);
        ChatText = std::move(chat);
    } else if (Ani) {
        // An animated picture: the frame alone, without a character's name or head texts.
        canvas.DrawAnimationOnly(*this);
    } else if (const TOrlumImage* image = ImageHolder->GetImage(); image && ZoomEffect > 0 && ColorEffect[3] > 0) {
        int sx = 0, sy = 0, w = image->Width(), h = image->Height();
        if (PartWidth > 0 && PartHeight > 0) {
            sx = PartX;
            sy = PartY;
            w = PartWidth;
            h = PartHeight;
        }
        if (canvas.WholeLevelPicture()) {
            // A level picture has no blending: an effect variant is left out, any other image is copied
            // plainly, and the NPC's chat text stands over it.
            if (!ImageHolder->EffectVariant)
                canvas.DrawImageEffect(*ImageHolder, sx, sy, w, h, X, Y, ColorEffect, ZoomEffect, false, false);
            if (!ChatText.empty()) canvas.DrawShadowText(ChatText, X + w / 32.0, Y - 1);
        } else {
            canvas.DrawImageEffect(*ImageHolder, sx, sy, w, h, X, Y, ColorEffect, ZoomEffect, ImageHolder->EffectVariant,
                                   false);
        }
    }
    if (canvas.WholeLevelPicture()) return;
    const double cx = X + GetWidth() / 32.0;
    if (StatChangeTimer >= 1) {
        const int sprite = ScriptWorld().ItemSprite(StatChangeKind);
        if (StatChangeKind > 5) {
            if (sprite >= 0) canvas.DrawSprite(TSheet::Sprites, sprite, cx, Y, true);
        } else {
            if (sprite >= 0) canvas.DrawSprite(TSheet::Sprites, sprite, cx, Y - 1.5, true);
            canvas.DrawShadowText(RealToText(StatChangeValue), cx, Y - 1);
        }
    } else if (ShowTimer) {
        canvas.DrawShadowText(std::to_string(FloorCoord(TimeoutTicks / 20.0)), cx, Y - 1);
    } else if (!FShownAsCharacter && !ChatText.empty()) {
        canvas.DrawShadowText(ChatText, cx, Y - 1);
    }
}

void TEditorNPC::StepTimers() {
    if (StatChangeTimer > 0) StatChangeTimer -= 1;
}

// ---- timeouts ----

void TEditorNPC::TimeoutTick(TPlayer* player) {
    if (!player || !player->Level) return;
    TScriptWorld& world = ScriptWorld();
    const bool held = world.Online() && !world.IsLeader() && Level == player->Level;
    if (held && !world.RelayMode() && (world.LevelPlayers().empty() || !TimerEverywhere)) return;
    if (TimeoutTicks <= 0) return;
    TimeoutTicks -= 1;
    if (TimeoutTicks == 0) {
        ShowTimer = false;
        RunEvent("timeout", player);
    }
}

