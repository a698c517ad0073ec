// The property grid: its rows, their values, the flag rows' toggles and what an edit applies.
#include "UEditController.h"

#include "UEditControllerCommon.h"
#include "UGlobals.h"
#include "UOrlumAni.h"
#include "UText.h"

#include <algorithm>

namespace shop {

// ---------------------------------------------------------------- property grid

const char* TEditController::GridCaption(int row) {
    // The index is the row number that GridValue, GridClick and GridApply also use, so a row
    // cannot move here alone. Rows with an empty caption have no value.
    static const char* const captions[AllGridRows] = {
        "Sprite #",    "",            "Loop",        "Continuous",  "",            "",
        "Single dir",  "Setbackto",   "Def. Param1", "Def. Param2", "Def. Param3", "Def. Param4",
        "Def. Param5", "Def. Param6", "Def. Param7", "Def. Param8"};
    return row >= 0 && row < AllGridRows ? captions[row] : "";
}

// Row 0 describes the chosen part: "12" for sprite 12, "PARAM3" for parameter 3, "-" if no part is
// chosen. The other rows describe the whole animation and are empty without one.
std::string TEditController::GridValue(int row) const {
    if (row == 0) {
        const TOrlumAniPart* p = ChosenPartPtr();
        if (!p) return "-";
        if (p->Sprite) return IntToText(*p->Sprite);
        return p->Param > 0 ? "PARAM" + IntToText(p->Param) : "-";
    }
    if (!FAni) return "";
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    switch (row) {
        case 2: return flag(FAni->Loop);
        case 3: return flag(FAni->Continuous);
        case 6: return flag(FAni->SingleDirection);
        case 7: return FAni->SetBackTo;
        default: break;
    }
    // Row 8 is the first default parameter, so the index is row - 8.
    if (row >= 8 && row < AllGridRows) return FAni->DefaultParams[size_t(row - 8)];
    return "";
}

// Returns true if the caller should open a text editor on the row. Flag rows are switched at once
// and return false.
bool TEditController::GridClick(int row) {
    if (!FAni) return false;
    if (row == 2 || row == 3 || row == 6) {
        // The switch goes through GridApply as text, so that it follows the same checks and
        // Modified handling as an edit.
        GridApply(row, GridValue(row) == "true" ? "false" : "true");
        return false;
    }
    return row == 0 || (row >= 7 && row <= 14);
}

void TEditController::GridApply(int row, const std::string& text) {
    if (!FAni) return;
    const std::string value = Trim(text);
    if (row == 0) {
        TOrlumAniPart* p = ChosenPartPtr();
        if (!p) return;
        // Works on a copy and compares at the end, so that entering the value already there does
        // not mark the animation as modified.
        TOrlumAniPart wanted = *p;
        int index = 0;
        // "PARAM2" clears the sprite and sets Param to 2. "7" sets sprite 7 and Param -1, but only
        // if such a sprite exists. Other text leaves the part as it was.
        if (const int32_t n = ParamNumberOf(value); n > 0) {
            wanted.Sprite.reset();
            wanted.Param = n;
        } else if (TextToInt(value, index) && FAni->FindSprite(index)) {
            wanted.Sprite = index;
            wanted.Param = -1;
        }
        if (!(wanted == *p)) {
            *p = wanted;
            SetModified();
        }
        RefreshPartChooser();
        Draw();
        return;
    }
    if (row == 2 || row == 3) {
        bool& flag = row == 2 ? FAni->Loop : FAni->Continuous;
        // Text other than "true" switches the flag off.
        const bool on = SameText(value, "true");
        if (flag != on) {
            flag = on;
            SetModified();
        }
        return;
    }
    if (row == 6) {
        const bool on = SameText(value, "true");
        if (FAni->SingleDirection == on) return;
        // The box's text belongs to the current frame, so it is committed before the frames are
        // regrouped and their numbers change.
        CommitCommandBox();
        // Local copies, so that a refused change leaves the controller's frame and direction
        // alone.
        int frame = FFrame, direction = FDirection;
        if (!SetSingleDirection(*FAni, on, frame, direction)) {
            ShowMessageBox("Warning", "Single direction stays on: turning it off joins every four frames into one "
                                      "frame of four directions, and this animation has only " +
                                          IntToText(long(FAni->Frames.size())) +
                                          (FAni->Frames.size() == 1 ? " frame." : " frames."));
            return;
        }
        FDirection = direction;
        // The number of frames may have shrunk, so the frame is held to the last one before it is
        // shown.
        frame = std::min(frame, int(FAni->Frames.size()) - 1);
        ShowFrame(frame);
        Draw();
        return;
    }
    if (row == 7) {
        // A name with blanks would come back as its first word only.
        if (HasBlanks(value) || HasControlBytes(value)) {
            ShowMessageBox("Warning", "The set-back-to name must be one word without blanks or control characters.");
            return;
        }
        if (FAni->SetBackTo != value) {
            FAni->SetBackTo = value;
            SetModified();
        }
        return;
    }
    if (row >= 8 && row < AllGridRows) {
        // Blanks are allowed here, unlike in the set-back-to name.
        if (HasControlBytes(value)) {
            ShowMessageBox("Warning", "A default parameter cannot hold control characters.");
            return;
        }
        std::string& param = FAni->DefaultParams[size_t(row - 8)];
        if (param == value) return;
        param = value;
        SetModified();
        // Only the edited slot is worked out again. The drawing must follow, as parts that use
        // this parameter may now show another sprite or image.
        UpdateParams(row - 8, row - 8);
        Draw();
    }
}

}  // namespace shop
