// The frame's drawables: what each of the 3 x 3 levels around the player shows, in depth order
// cell by cell, and how each kind of entry draws.
#include <algorithm>
#include <type_traits>

#include "UAdventureLevel.h"
#include "UImageAnimation.h"
#include "UShownImages.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UServerPlayer.h"

namespace {
// Kinds of drawables in a frame's list.
enum : int { KindDrawable = 0, KindCharacter = 1, KindLocal = 2 };
// The pixels another player's attached images may cover together.
constexpr int64_t MaxShownArea = 16384;
// The area of a shown image: its part rectangle's when it has one, else the picture's.
int64_t ShownImageArea(const TDisplayedNPCImg& image) {
    if (image.HasPart()) return int64_t(image.PartWidth) * image.PartHeight;
    const TImageAnimation* a = image.GetAnimation();
    return a ? int64_t(a->Width) * a->Height : 0;
}
// An object as a drawable: known from its type where it can be (no run-time look-up for the hundreds
// of a fight), else asked.
template <class T>
TDrawableObject* AsDrawable(T* object) {
    if constexpr (std::is_base_of_v<TDrawableObject, T>) return object;
    else return dynamic_cast<TDrawableObject*>(object);
}
}  // namespace

std::vector<TDrawEntry> TPlayerRenderer::CollectDrawables() {
    std::vector<TDrawEntry> list, cell;
    std::vector<TDrawableObject*> shown;
    list.reserve(256);
    const bool whole = Field.WholeLevelRendering;
    const bool showPlayers = (Player.HUDFlags & 0x400) != 0;
    auto add = [&cell](void* object, double depth, double x, int kind) {
        cell.push_back({depth, x, 1, 1, object, kind});
    };
    auto addObject = [&](auto* object) {
        if (auto* d = AsDrawable(object)) {
            double depth = 0;
            try {
                depth = d->GetDepth();
            } catch (...) {
                return;
            }
            add(d, depth, d->X, KindDrawable);
        }
    };
    auto addObjects = [&](const auto& objects) {
        for (const auto& o : objects) addObject(o.get());
    };
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            TAdventureLevel* level = Player.NeighbourLevels[size_t(column * 3 + row)];
            const bool centre = column == 1 && row == 1;
            if (!centre && (!level || whole)) continue;
            if (level) {
                if (!whole) {
                    addObjects(level->Bombs);
                    addObjects(level->Extras);
                    addObjects(level->Explosions);
                    addObjects(level->Leaps);
                    addObjects(level->Carried);
                    addObjects(level->Flying);
                }
                addObjects(level->Balls);
                // Chests stand only in the live view: a whole-level picture shows the board without them.
                if (centre && !whole) addObjects(level->Chests);
                for (const auto& b : level->Baddies)
                    if (!b->IsDead()) add(b.get(), b->GetDepth(), b->X, KindDrawable);
                // A hidden NPC leaves no picture and no words behind; the images it shows beside itself
                // are drawables of their own and stay.
                for (const auto& npc : level->NPCs)
                    if (npc->IsVisible()) addObject(npc.get());
                for (const auto& npc : level->NPCs) {
                    shown.clear();
                    npc->ShownDrawables(shown);
                    for (TDrawableObject* d : shown) add(d, d->GetDepth(), d->X, KindDrawable);
                }
                addObjects(level->Horses);
                if (!whole && showPlayers)
                    for (TServerPlayer* other : level->Players)
                        if (other && other != &Player) {
                            add(other, other->GetDepth(), other->X, KindCharacter);
                            // Its attached images, in order, as long as their summed area stays under the
                            // limit: one that would pass it is left out, a smaller later one still counts.
                            int64_t area = 0;
                            for (const auto& image : other->ShownImages) {
                                if (!image) continue;
                                const int64_t size = ShownImageArea(*image);
                                if (area + size >= MaxShownArea) continue;
                                area += size;
                                add(image.get(), image->GetDepth(), image->X, KindDrawable);
                            }
                        }
            }
            if (centre && !whole && showPlayers) {
                add(&Player, Player.GetDepth(), Player.X, KindLocal);
                // What the weapons' scripts show, though the weapons stand in no level.
                for (const auto& weapon : Player.Weapons) {
                    if (!weapon || !weapon->NPC) continue;
                    shown.clear();
                    weapon->NPC->ShownDrawables(shown);
                    for (TDrawableObject* d : shown) add(d, d->GetDepth(), d->X, KindDrawable);
                }
                if (Player.EmoticonImage) add(Player.EmoticonImage.get(), Player.EmoticonImage->GetDepth(), Player.EmoticonImage->X, KindDrawable);
            }
            TPlayField::AppendCell(list, cell, column, row);
        }
    return list;
}

void TPlayerRenderer::DrawIntoWholeLevelPicture(const std::vector<TDrawableObject*>& drawables) {
    if (!Field.WholeLevelRendering) return;
    UpdateImages();
    for (TDrawableObject* d : drawables) {
        if (!d) continue;
        try {
            d->Draw(*this);
        } catch (...) {
        }
    }
    Field.FlushText();
}

void TPlayerRenderer::DrawEntry(const TDrawEntry& e) {
    switch (e.Kind) {
        case KindDrawable: static_cast<TDrawableObject*>(e.Object)->Draw(*this); break;
        case KindCharacter: DrawCharacter(*static_cast<TServerPlayer*>(e.Object)); break;
        case KindLocal: {
            // The local player's state as the character drawing knows it.
            const int mode = Player.GetMode(), status = Player.GetStatus();
            Player.Dead = mode == ModeDead && Player.StatusCounter > 27;
            Player.Hidden = Player.GetHidePlayerTimer() >= 0 || status == StatusHidden;
            Player.Jumping = status == StatusJumping;
            Player.SwordHidden = status == StatusKicking || Player.HideSwordTimer >= 0;
            Player.HurtFlash = status == StatusHurt;
            Player.BeingHurt = status == StatusHurt && Player.StatusCounter > 30;
            static_cast<TServerPlayer&>(Player).Paused = mode == ModeOverlay;
            DrawCharacter(Player);
            break;
        }
    }
}
