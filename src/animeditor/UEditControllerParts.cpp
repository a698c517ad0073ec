// The parts of the current frame and direction: choosing, dragging (with the removal of parts dragged
// out of the view), the x and y boxes and the arrow buttons.
#include "UEditController.h"

#include "UGlobals.h"
#include "UText.h"

#include <algorithm>
#include <limits>

namespace shop {

namespace {

// Holds a 64-bit result at the nearest 32-bit value instead of letting it wrap: 3000000000 becomes
// 2147483647.
int32_t ClampToInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// ---------------------------------------------------------------- parts

void TEditController::RefreshPartChooser() {
    // Makes exactly one label per part, in the parts' order, so that a label's index, the part's
    // index and FChosen mean the same thing. It must run after parts are added, removed or
    // switched to another list.
    FPartLabels.clear();
    if (const TPartList* parts = CurrentParts()) {
        for (const TOrlumAniPart& p : *parts) {
            const TOrlumAniSprite* s = p.Sprite ? FAni->FindSprite(*p.Sprite) : nullptr;
            // A parameter part is labelled with the parameter's name, not with the sprite it
            // currently stands for.
            if (s) FPartLabels.push_back(s->Description);
            else if (!p.Sprite && p.Param > 0) FPartLabels.push_back("PARAM" + IntToText(p.Param));
            else FPartLabels.push_back("(unknown)");
        }
    }
    // Keeps the choice valid: with 3 labels a choice of 4 becomes 2 and no choice becomes 0;
    // without labels it is -1.
    if (FPartLabels.empty()) FChosen = -1;
    else if (FChosen < 0) FChosen = 0;
    else FChosen = std::min(FChosen, int(FPartLabels.size()) - 1);
    ShowPartValues();
}

void TEditController::ShowPartValues() {
    const TOrlumAniPart* p = ChosenPartPtr();
    FXText = p ? IntToText(p->X) : "-";
    FYText = p ? IntToText(p->Y) : "-";
}

void TEditController::SetDirection(int direction) {
    if (direction < 0 || direction > 3) return;
    FDirection = direction;
    Draw();
    // The other direction has its own parts, so the labels and the x and y texts are made anew.
    RefreshPartChooser();
}

void TEditController::ChoosePart(int index) {
    // An index out of range, such as the -1 a combo box reports when emptied, keeps the present
    // choice.
    if (index >= 0 && size_t(index) < FPartLabels.size()) FChosen = index;
    ShowPartValues();
}

void TEditController::MouseDown(int x, int y) {
    HideHint();
    TPartList* parts = CurrentParts();
    if (!parts) return;
    int picked = -1;
    // Goes from the last part to the first, as the last is drawn on top and must be picked first.
    for (int i = int(parts->size()) - 1; i >= 0 && picked < 0; --i) {
        const TOrlumAniPart& part = (*parts)[size_t(i)];
        const TOrlumAniSprite* s = ResolveSprite(part);
        const TSurfaceOwner* holder = s ? ImageOf(*s) : nullptr;
        if (!holder || !holder->HasImage()) continue;
        const int64_t left = int64_t(FOriginX) + part.X, top = int64_t(FOriginY) + part.Y;
        if (x < left || y < top || x >= left + s->Width || y >= top + s->Height) continue;
        // Turns the mouse point into a pixel of the sprite's image: with the origin at 290, part.X
        // = 10 and s->X = 64, a click at x = 305 lies 5 pixels into the part and reads image
        // column 69.
        const int64_t px = int64_t(s->X) + (x - left), py = int64_t(s->Y) + (y - top);
        const TImageAnimation* image = holder->Image();
        // A sprite's rectangle may reach beyond its image; there is nothing to hit there.
        if (px < 0 || py < 0 || px >= image->Width || py >= image->Height) continue;
        // A transparent pixel is no hit, so the click passes through to the part below.
        if (!image->IsTransparentAt(int(px), int(py))) picked = i;
    }
    if (picked < 0 && x < StripWidth) {
        if (const TOrlumAniSprite* s = StripSpriteAt(x, y)) {
            TOrlumAniPart part;
            part.Sprite = s->Index;
            // Where the strip shows the sprite, so that it does not jump under the mouse.
            part.X = ClampToInt32((StripWidth - int64_t(s->Width)) / 2 - FOriginX);
            part.Y = ClampToInt32(*s->StripY - FOriginY);
            // Append is the default and also serves when no part is chosen. With part 2 chosen,
            // Before inserts at 2 and After at 3.
            size_t at = parts->size();
            const bool chosen = FChosen >= 0 && size_t(FChosen) < parts->size();
            if (PartInsert == TPartInsert::Before && chosen) at = size_t(FChosen);
            else if (PartInsert == TPartInsert::After && chosen) at = size_t(FChosen) + 1;
            parts->insert(parts->begin() + ptrdiff_t(at), part);
            SetModified();
            picked = int(at);
        }
    }
    if (picked >= 0) {
        // Set before the refresh, which keeps this choice and shows its x and y.
        FChosen = picked;
        RefreshPartChooser();
        const TOrlumAniPart& part = (*parts)[size_t(picked)];
        FDragging = true;
        FDragPart = picked;
        // The drag keeps its starting points, and MouseMove works from them rather than from the
        // last step: a part at 10 grabbed at 300 lies at 22 when the mouse is at 312.
        FDragMouseX = x, FDragMouseY = y;
        FDragPartX = part.X, FDragPartY = part.Y;
    }
    Draw();
}

void TEditController::MouseMove(int x, int y) {
    TPartList* parts = CurrentParts();
    if (FDragging && parts && FDragPart >= 0 && size_t(FDragPart) < parts->size()) {
        TOrlumAniPart& part = (*parts)[size_t(FDragPart)];
        part.X = ClampToInt32(FDragPartX + (x - FDragMouseX));
        part.Y = ClampToInt32(FDragPartY + (y - FDragMouseY));
        SetModified();
        ShowPartValues();
        Draw();
        // Must be the last use of the part here, since the test may erase it and end the drag.
        RemovalTest(0);
        return;
    }
    if (!FDragging && x >= 0 && x < StripWidth) {
        const TOrlumAniSprite* s = StripSpriteAt(x, y);
        FHintVisible = s != nullptr;
        if (s) {
            FHintText = s->Description + "\n# " + IntToText(s->Index);
            FHintX = x;
            FHintY = y + 20;
        }
    }
}

void TEditController::MouseUp(int, int) {
    // Over the strip a part is removed only on release, hence the larger limit. The test needs
    // FDragging, so it runs before the drag is ended.
    RemovalTest(StripWidth);
    FDragging = false;
    FDragPart = -1;
}

// Removes the dragged part once its rectangle is wholly outside the view or left of `limit`. With
// limit 0 and width 20, left = -19 still shows one column and stays, while left = -20 is removed.
// A part without a resolved sprite has no size to test and stays.
void TEditController::RemovalTest(int limit) {
    TPartList* parts = CurrentParts();
    if (!FDragging || !parts || FDragPart < 0 || size_t(FDragPart) >= parts->size()) return;
    const TOrlumAniSprite* s = ResolveSprite((*parts)[size_t(FDragPart)]);
    if (!s) return;
    const TOrlumAniPart& part = (*parts)[size_t(FDragPart)];
    const int64_t left = int64_t(FOriginX) + part.X, top = int64_t(FOriginY) + part.Y;
    if (left < FViewWidth && top < FViewHeight && left + s->Width > limit && top + s->Height > 0) return;
    parts->erase(parts->begin() + FDragPart);
    SetModified();
    // The index now names another part or none, so the drag has to end with the removal.
    FDragging = false;
    FDragPart = -1;
    RefreshPartChooser();
    Draw();
}

// Text that is no number, or the number already set, changes nothing; ShowPartValues then puts the
// stored value back into the text.
bool TEditController::ApplyAxis(const std::string& text, bool isX) {
    TOrlumAniPart* p = ChosenPartPtr();
    int v = 0;
    const bool changed = p && TextToInt(text, v) && v != (isX ? p->X : p->Y);
    if (changed) {
        (isX ? p->X : p->Y) = v;
        SetModified();
    }
    ShowPartValues();
    Draw();
    return changed;
}

void TEditController::ApplyX(const std::string& text) { ApplyAxis(text, true); }
void TEditController::ApplyY(const std::string& text) { ApplyAxis(text, false); }

void TEditController::Nudge(int dx, int dy) {
    TOrlumAniPart* p = ChosenPartPtr();
    if (!p) return;
    // Added in 64 bits and then held, so a step at the end of the range does not overflow.
    p->X = ClampToInt32(int64_t(p->X) + dx);
    p->Y = ClampToInt32(int64_t(p->Y) + dy);
    SetModified();
    ShowPartValues();
    Draw();
}

}  // namespace shop
