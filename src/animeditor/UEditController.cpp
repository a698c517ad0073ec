// The editor's frames (current frame, adding, deleting, the frame clipboard, the command box) and the
// sprites dialog's actions.
#include "UEditController.h"

#include "UEditControllerCommon.h"
#include "UText.h"

#include <algorithm>
#include <limits>

namespace shop {

namespace {

// The command box's text as stored in a frame: its lines, each followed by a line feed; empty lines at
// the end carry nothing and are left out.
std::string CommandsFromBox(std::string_view box) {
    std::string out(box);
    // Carriage returns go first, or they would hide the line feeds at the end from the next step.
    // "a\r\nb\r\n\r\n" becomes "a\nb\n", and a box of empty lines becomes "".
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    while (!out.empty() && out.back() == '\n') out.pop_back();
    if (!out.empty()) out += '\n';
    return out;
}

// Takes off the one closing line feed that CommandsFromBox adds. Text already in the stored form
// survives the round trip unchanged, so merely showing a frame does not mark the animation
// modified.
std::string BoxFromCommands(std::string_view commands) {
    if (!commands.empty() && commands.back() == '\n') commands.remove_suffix(1);
    return std::string(commands);
}

// Each field of the sprites dialog in the order the dialog shows them.
struct TNumberField {
    const std::string TAddSpriteFields::*Text;
    const char* Label;
};

// Writes the value only on success. Values are held in 64 bits but limited to the 32-bit range, so
// the products and sums in AddTiledSprites cannot overflow before they are checked.
bool ReadWhole(const TAddSpriteFields& f, const TNumberField& field, int64_t& value, std::string& error) {
    long long v = 0;
    if (!TextToInt64(f.*field.Text, v) || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max()) {
        error = "\"" + f.*field.Text + "\" is not a whole number (" + field.Label + ").";
        return false;
    }
    value = v;
    return true;
}

// Blanks around the image name are accepted because both callers store the trimmed name; the
// control character test looks at the untrimmed text.
std::string CheckSpriteTexts(const TAddSpriteFields& f) {
    if (Trim(f.Image).empty() || HasBlanks(Trim(f.Image)) || HasControlBytes(f.Image))
        return "The image name must be one word without blanks or control characters.";
    if (HasControlBytes(f.Description)) return "The description cannot hold control characters.";
    return "";
}

}  // namespace

TEditController::TEditController(TSurface& view, TAudioMixer* mixer)
    : FMixer(mixer), FView(view), FFixed{TSurfaceOwner(true)} {
    FView.Resize(SurfaceSize, SurfaceSize);
    FParamNumbers.fill(-1);
}

// ---------------------------------------------------------------- frames

TOrlumAniStep* TEditController::CurrentStep() const {
    // FFrame may be -1 or past the end, which means no current frame; callers must test for null.
    if (!FAni || FFrame < 0 || size_t(FFrame) >= FAni->Frames.size()) return nullptr;
    return FAni->Frames[size_t(FFrame)].get();
}

TPartList* TEditController::CurrentParts() const {
    TOrlumAniStep* step = CurrentStep();
    if (!step) return nullptr;
    // An animation with a single direction keeps its parts in list 0, whatever direction is
    // selected.
    const size_t d = FAni->SingleDirection ? 0 : size_t(FDirection);
    return d < step->Directions.size() ? &step->Directions[d] : nullptr;
}

// The result points into the part list, so adding or removing parts can make it invalid.
TOrlumAniPart* TEditController::ChosenPartPtr() const {
    TPartList* parts = CurrentParts();
    if (!parts || FChosen < 0 || size_t(FChosen) >= parts->size()) return nullptr;
    return &(*parts)[size_t(FChosen)];
}

void TEditController::ShowCommandBox(std::string text) {
    FCommandBox = std::move(text);
    ++FCommandBoxSerial;
}

void TEditController::CommitCommandBox() {
    TOrlumAniStep* step = CurrentStep();
    if (!step) return;
    std::string commands = CommandsFromBox(FCommandBox);
    // Comparing first keeps a mere change of frame from marking the animation modified.
    if (commands != step->Commands) {
        SetModified();
        step->Commands = std::move(commands);
    }
    FAni->ParseFrameCommands(*step);
}

void TEditController::SetFrame(int index) {
    // Must come first: it writes to the frame that FFrame still names, and ShowFrame then replaces
    // the box's text.
    CommitCommandBox();
    ShowFrame(index);
}

void TEditController::ShowFrame(int index) {
    FFrame = index;
    // With an index outside the list there is no current frame, and the box keeps its old text.
    if (TOrlumAniStep* step = CurrentStep()) ShowCommandBox(BoxFromCommands(step->Commands));
    RefreshPartChooser();
}

std::string TEditController::CounterText() const {
    if (!FAni) return "0/0";
    // Shown counting from 1: index 0 of 5 frames gives "1/5", and no current frame (-1) gives
    // "0/5".
    return IntToText(FFrame + 1) + "/" + IntToText(long(FAni->Frames.size()));
}

void TEditController::InsertFrame(std::unique_ptr<TOrlumAniStep> frame) {
    // The text is stored while FFrame still names its frame. After an insert before that frame,
    // FFrame would name the new one, which is also why ShowFrame and not SetFrame follows below.
    CommitCommandBox();
    // A frame copied before the direction mode changed takes the animation's number of directions.
    frame->Directions.resize(FAni->DirectionCount());
    size_t at = FAni->Frames.size();
    // With frame 2 current, the new one lands at 2 (the old one moves to 3) or, when adding after,
    // at 3. Without a current frame it goes to the end.
    if (CurrentStep()) at = AddBefore ? size_t(FFrame) : size_t(FFrame) + 1;
    FAni->Frames.insert(FAni->Frames.begin() + ptrdiff_t(at), std::move(frame));
    SetModified();
    ShowFrame(int(at));
    Draw();
}

void TEditController::AddFrame() {
    if (!FAni) return;
    auto frame = std::make_unique<TOrlumAniStep>();
    for (size_t d = 0; d < FAni->DirectionCount(); ++d) {
        TPartList parts;
        // Each direction gets a starting part only if sprite 0 exists; otherwise its list is
        // empty.
        if (FAni->FindSprite(0)) parts.push_back(TOrlumAniPart{0, -1, 12, 34});
        frame->Directions.push_back(std::move(parts));
    }
    InsertFrame(std::move(frame));
}

void TEditController::DeleteFrame() {
    // The last remaining frame cannot be deleted.
    if (!FAni || FAni->Frames.size() < 2 || !CurrentStep()) return;
    const int old = FFrame;
    // Leaves no current frame during the erase, so the old index cannot be taken for the frame
    // that moves into its place.
    SetFrame(-1);
    FAni->Frames.erase(FAni->Frames.begin() + old);
    SetModified();
    // The following frame takes over the index. Deleting the last of three gives min(2, 1) = 1,
    // the new last frame.
    ShowFrame(std::min(old, int(FAni->Frames.size()) - 1));
    Draw();
}

void TEditController::CopyFrame() {
    TOrlumAniStep* step = CurrentStep();
    if (!step) return;
    // Lines typed but not yet stored must reach the frame before it is copied.
    CommitCommandBox();
    FClipboard = step->Copy();
}

void TEditController::PasteFrame() {
    if (!FAni || !FClipboard) return;
    // A copy of the clipboard is inserted, so the same frame can be pasted again.
    auto frame = FClipboard->Copy();
    FAni->ParseFrameCommands(*frame);
    InsertFrame(std::move(frame));
}

// ---------------------------------------------------------------- sprites dialog

std::string TEditController::AddSingleSprite(const TAddSpriteFields& f) {
    if (!FAni) return "";
    static const TNumberField fields[] = {{&TAddSpriteFields::Index, "Sprite index"},
                                          {&TAddSpriteFields::X, "x"},
                                          {&TAddSpriteFields::Y, "y"},
                                          {&TAddSpriteFields::Width, "w"},
                                          {&TAddSpriteFields::Height, "h"}};
    int64_t v[5];
    std::string error;
    // All texts are checked before the first change, so a returned message means the animation is
    // untouched. The order of the table fixes which slot of v holds which number.
    for (size_t i = 0; i < 5; ++i)
        if (!ReadWhole(f, fields[i], v[i], error)) return error;
    if (error = CheckSpriteTexts(f); !error.empty()) return error;
    // An index already in use has its sprite overwritten instead of getting a second one.
    TOrlumAniSprite* s = FAni->FindSprite(int32_t(v[0]));
    if (!s) {
        FAni->Sprites.push_back(std::make_unique<TOrlumAniSprite>());
        s = FAni->Sprites.back().get();
        s->Index = int32_t(v[0]);
    }
    s->Image = Trim(f.Image);
    s->X = int32_t(v[1]), s->Y = int32_t(v[2]), s->Width = int32_t(v[3]), s->Height = int32_t(v[4]);
    s->Description = f.Description;
    FAni->SortSprites();
    AddHolderFor(s->Image);
    SetModified();
    UpdateStripBar();
    RefreshPartChooser();
    Draw();
    return "";
}

std::string TEditController::AddTiledSprites(const TAddSpriteFields& f) {
    if (!FAni) return "";
    static const TNumberField fields[] = {
        {&TAddSpriteFields::Index, "Sprite index"},  {&TAddSpriteFields::StartX, "start x"},
        {&TAddSpriteFields::StartY, "start y"},      {&TAddSpriteFields::TileWidth, "tile width"},
        {&TAddSpriteFields::TileHeight, "tile height"}, {&TAddSpriteFields::CountX, "count x"},
        {&TAddSpriteFields::CountY, "count y"}};
    int64_t v[7];
    std::string error;
    for (size_t i = 0; i < 7; ++i)
        if (!ReadWhole(f, fields[i], v[i], error)) return error;
    if (error = CheckSpriteTexts(f); !error.empty()) return error;
    const int64_t first = v[0], startX = v[1], startY = v[2], tileW = v[3], tileH = v[4];
    // Negative counts are treated as zero, and zero ends without an error below.
    const int64_t countX = std::max<int64_t>(v[5], 0), countY = std::max<int64_t>(v[6], 0);
    if (countX * countY > 4096) return "Auto-tiling makes at most 4096 sprites at once.";
    if (!countX || !countY) return "";
    {
        // Indexes and places change evenly from tile to tile, so with the first values already in
        // range only the last ones need a test. From index 20, 4 by 3 tiles end at 20 + 3 + 4 * 2
        // = 31.
        const int64_t lastIndex = first + (countX - 1) + countX * (countY - 1);
        const int64_t lastX = startX + tileW * (countX - 1), lastY = startY + tileH * (countY - 1);
        auto fits = [](int64_t n) {
            return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
        };
        if (!fits(lastIndex) || !fits(lastX) || !fits(lastY))
            return "The sprite indexes and places of the tiles must stay within 32-bit whole numbers.";
    }
    const std::string image = Trim(f.Image);
    for (int64_t r = 0; r < countY; ++r)
        for (int64_t c = 0; c < countX; ++c) {
            // Numbers run along each row: with first 20 and countX 4, column 2 of row 1 gets 20 +
            // 2 + 4 = 26. With 32-pixel tiles starting at 0, it lies at x 64, y 32.
            const int32_t index = int32_t(first + c + countX * r);
            TOrlumAniSprite* s = FAni->FindSprite(index);
            if (!s) {
                FAni->Sprites.push_back(std::make_unique<TOrlumAniSprite>());
                s = FAni->Sprites.back().get();
                s->Index = index;
            }
            s->Image = image;
            s->X = int32_t(startX + tileW * c);
            s->Y = int32_t(startY + tileH * r);
            s->Width = int32_t(tileW);
            s->Height = int32_t(tileH);
            s->Description = f.Description + " (" + IntToText(c) + ", " + IntToText(r) + ")";
        }
    // Sorting and refreshing wait until all tiles exist; they share one image, so a single
    // AddHolderFor call serves them.
    FAni->SortSprites();
    AddHolderFor(image);
    SetModified();
    UpdateStripBar();
    RefreshPartChooser();
    Draw();
    return "";
}

}  // namespace shop
