/*
 * Carries out the editor's operations on NPCs that have a script and can show an image, an
 * animation or a character. Methods that are given an NPC first cast it to TEditorNPC; another
 * kind goes to the same method of TPlainEditorNPCs, except in RunPlayerEnters, which then does
 * nothing. The NPC itself holds its pictures and compiled script: Release drops both, and Reload
 * asks for the pictures again. Positions are in tiles and drawing is in pixels, 16 to a tile.
 */
#include "UScriptedEditorNPCs.h"

#include "UHelpers.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UPlayer.h"
#include "UPlayerRender.h"

namespace {

// Null when the NPC is not a TEditorNPC, so the result must be tested before use.
TEditorNPC* Scripted(TLevelNPC& npc) { return dynamic_cast<TEditorNPC*>(&npc); }
const TEditorNPC* Scripted(const TLevelNPC& npc) { return dynamic_cast<const TEditorNPC*>(&npc); }

}  // namespace

TScriptedEditorNPCs::TScriptedEditorNPCs() = default;
TScriptedEditorNPCs::~TScriptedEditorNPCs() = default;

std::unique_ptr<TLevelNPC> TScriptedEditorNPCs::MakeNPC(double x, double y, const std::string& author) {
    return MakeScriptedNPC(x, y, "", DefaultNPCScript(author));
}

std::unique_ptr<TLevelNPC> TScriptedEditorNPCs::Clone(const TLevelNPC& npc) {
    const TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::Clone(npc);
    std::unique_ptr<TEditorNPC> copy = CloneNPC(*e, nullptr, false);
    // Position, visibility and blocking are set on the copy explicitly, so they match the source
    // whatever CloneNPC leaves there.
    copy->X = e->X;
    copy->Y = e->Y;
    copy->SetVisible(e->Visible);
    copy->SetDontBlock(e->DontBlock());
    return copy;
}

void TScriptedEditorNPCs::SetPosition(TLevelNPC& npc, double x, double y) {
    TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::SetPosition(npc, x, y);
    e->X = x;
    e->Y = y;
}

bool TScriptedEditorNPCs::SetImage(TLevelNPC& npc, const std::string& name) {
    TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::SetImage(npc, name);
    e->SetImage(name);
    // False means that no picture is held after the call.
    return e->ImageHolder->GetImage() != nullptr;
}

void TScriptedEditorNPCs::SetVisible(TLevelNPC& npc, bool visible) {
    TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::SetVisible(npc, visible);
    e->SetVisible(visible);
    // Shown again: the picture it did not load while hidden.
    if (visible && !e->ImageHolder->GetImage() && !e->GetImageName().empty()) e->SetImage(e->GetImageName());
}

void TScriptedEditorNPCs::SetScript(TLevelNPC& npc, const std::string& stored) {
    TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::SetScript(npc, stored);
    e->Script = stored;
    // The compiled code belongs to the old text; left in place, it could still be run in place of
    // the new script.
    e->ClearCompiled();
}

TNPCLook TScriptedEditorNPCs::Look(const TLevelNPC& npc, int& width, int& height) {
    const TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::Look(npc, width, height);
    // A hidden NPC leaves width and height untouched, so callers must not read them after this
    // None.
    if (!e->Visible) return TNPCLook::None;
    width = e->GetWidth();
    height = e->GetHeight();
    // The order decides: a character wins over an animation, and an animation over a plain image.
    // Only the plain image needs a loaded picture and a size above zero.
    if (e->ShownAsCharacter()) return TNPCLook::Character;
    if (e->Ani) return TNPCLook::Animation;
    return e->ImageHolder->GetImage() && width > 0 && height > 0 ? TNPCLook::Image : TNPCLook::None;
}

void TScriptedEditorNPCs::Draw(TLevelNPC& npc, TSurface& target, int left, int top) {
    TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::Draw(npc, target, left, top);
    if (!e->Visible) return;
    if (e->ShownAsCharacter() || e->Ani) {
        // The frame's parts where the play field would draw them, relative to the NPC's top-left.
        for (const TResolvedPart& part : e->FrameParts()) {
            if (!part.Image || part.Width <= 0 || part.Height <= 0) continue;
            // A part 1.5 tiles right of the NPC's position lands 24 pixels right of left.
            const int x = left + FloorCoord((part.X - e->X) * 16), y = top + FloorCoord((part.Y - e->Y) * 16);
            const TImageAnimation* animation = AnimationOf(part.Image);
            if (part.Body && e->BodyColouring && animation) {
                // The recoloured body is built in the scratch surface FWork and copied at once,
                // since the next body part reuses it. DX and DY shift it from the part's corner.
                // Without a result the part is skipped, not drawn uncoloured.
                if (auto drawn = ColorizeBody(*animation, e->Colors, part.SrcX, part.SrcY, part.Width, part.Height, FWork))
                    target.Blit(x + drawn->DX, y + drawn->DY, FWork, 0, 0, drawn->Width, drawn->Height, true);
                continue;
            }
            if (const TSurface* s = SurfaceOf(part.Image))
                target.Blit(x, y, *s, part.SrcX, part.SrcY, part.Width, part.Height,
                            animation && animation->TransparentIndex >= 0);
        }
        return;
    }
    const TOrlumImage* image = e->ImageHolder->GetImage();
    const TSurface* s = SurfaceOf(image);
    if (!s) return;
    // Both sides must be above zero for a cut-out: a part of 32 by 0 draws the whole image from
    // (0, 0).
    const bool part = e->PartWidth > 0 && e->PartHeight > 0;
    const TImageAnimation* animation = e->ImageHolder->GetAnimation();
    target.Blit(left, top, *s, part ? e->PartX : 0, part ? e->PartY : 0, part ? e->PartWidth : image->Width(),
                part ? e->PartHeight : image->Height(), animation && animation->TransparentIndex >= 0);
}

bool TScriptedEditorNPCs::Covers(const TLevelNPC& npc, int dx, int dy) {
    const TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::Covers(npc, dx, dy);
    // The half takes the middle of the pixel, away from the edge between two pixels: dx 8 tests X
    // + 0.53125.
    return e->CoversPoint(e->X + (dx + 0.5) / 16, e->Y + (dy + 0.5) / 16);
}

void TScriptedEditorNPCs::Release(TLevelNPC& npc) {
    TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::Release(npc);
    e->ReleaseAllImages();
    e->ClearCompiled();
}

void TScriptedEditorNPCs::Reload(TLevelNPC& npc) {
    TEditorNPC* e = Scripted(npc);
    if (!e) return TPlainEditorNPCs::Reload(npc);
    if (!e->GetImageName().empty()) e->SetImage(e->GetImageName());
    // A character's run sets only what changed, so the pictures it set before come back here.
    e->LoadImages();
}

void TScriptedEditorNPCs::RunPlayerEnters(TLevelNPC& npc) {
    TEditorNPC* e = Scripted(npc);
    if (!e) return;
    TPlayer* player = LocalPlayer;
    if (!player) {
        if (!FStandIn) FStandIn = std::make_unique<TPlayer>();
        player = FStandIn.get();
    }
    // Only the look: the restricted run executes no command that reaches outside the NPC.
    const bool wasRestricted = RestrictedRun;
    RestrictedRun = true;
    e->RunEvent("playerenters", player);
    // The former value is put back instead of false, so a call made inside a restricted run leaves
    // that run restricted.
    RestrictedRun = wasRestricted;
}
