#include "UEditController.h"

#include "UGameFiles.h"
#include "UGlobals.h"
#include "UOrlumAni.h"
#include "UShopFiles.h"
#include "UText.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace shop {

namespace {

constexpr TPixel StripColour = PixelRGB(0, 192, 0);
constexpr TPixel BackgroundColour = PixelRGB(0, 128, 0);

// The fixed image words and the pictures they show in the editor.
constexpr const char* FixedWords[7] = {"BODY", "HEAD", "SHIELD", "SWORD", "HORSE", "SPRITES", "PICS"};
constexpr const char* FixedFiles[7] = {"body.png",   "head19.gif",  "shield1.gif", "sword1.gif",
                                       "ride.gif",   "sprites.png", "pics1.png"};

int32_t ClampToInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Copies the rectangle (sx, sy, w, h) of `src` to (dx, dy) of `dst` with the source's colour key. Every
// coordinate may be far outside 32 bits' comfort: the rectangle is clipped in 64 bits first.
void BlitClipped(TSurface& dst, int64_t dx, int64_t dy, const TSurface& src, int64_t sx, int64_t sy, int64_t w,
                 int64_t h) {
    if (w <= 0 || h <= 0) return;
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min<int64_t>(w, src.Width() - sx);
    h = std::min<int64_t>(h, src.Height() - sy);
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min<int64_t>(w, dst.Width() - dx);
    h = std::min<int64_t>(h, dst.Height() - dy);
    if (w <= 0 || h <= 0) return;
    dst.Blit(int(dx), int(dy), src, int(sx), int(sy), int(w), int(h), true);
}

bool HasControlBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}
bool HasBlanks(std::string_view text) { return text.find(' ') != std::string_view::npos; }

bool IsImageFileName(const std::string& bare) {
    return EndsWith(bare, ".gif") || EndsWith(bare, ".png") || EndsWith(bare, ".mng");
}

// The command box's text as stored in a frame: its lines, each followed by a line feed; empty lines at
// the end carry nothing and are left out.
std::string CommandsFromBox(std::string_view box) {
    std::string out(box);
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    while (!out.empty() && out.back() == '\n') out.pop_back();
    if (!out.empty()) out += '\n';
    return out;
}

std::string BoxFromCommands(std::string_view commands) {
    if (!commands.empty() && commands.back() == '\n') commands.remove_suffix(1);
    return std::string(commands);
}

// Each field of the sprites dialog in the order the dialog shows them.
struct TNumberField {
    const std::string TAddSpriteFields::*Text;
    const char* Label;
};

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

// ---------------------------------------------------------------- opening and saving

std::string TEditController::CurrentFolder() const { return FAni ? FolderOf(FAni->FilePath) : std::string(); }

void TEditController::Start(const std::string& argument) {
    FDirection = 2;
    std::string name = "idle";
    if (!argument.empty()) name = BareNameWithoutExt(argument);
    LoadAnimation(name, argument);
    if (!FAni && name != "idle") LoadAnimation("idle");
    RefreshPartChooser();
    for (size_t i = 0; i < FFixed.size(); ++i) FFixed[i].SetName(FixedFiles[i], CurrentFolder());
    Draw();
}

void TEditController::LoadAnimation(const std::string& name, const std::string& file) {
    std::unique_ptr<TOrlumAni> read;
    if (!FAni || FAni->Name != LowerCase(Trim(name))) {
        TAniLoadResult r = LoadAniFile(name, file, CurrentFolder());
        read = std::move(r.Ani);
        if (read && read->StoppedAtLine)
            ShowMessageBox("Warning", "Reading " + read->FilePath + " stopped at line " + IntToText(read->StoppedAtLine) +
                                          ": " + r.Read.Reason + ". Saving keeps only what was read.");
    }
    if (read) ShowNewAnimation(std::move(read));
    else if (FAni && !FAni->Continuous) Restart();
}

void TEditController::Open(const std::string& path) {
    TAniLoadResult r = LoadAniFile(LowerCase(Trim(path)), path, CurrentFolder());
    if (!r.Ani) {
        ShowMessageBox("Warning", path + " could not be read (" + r.Failure + ").");
        if (FAni && !FAni->Continuous) Restart();
        return;
    }
    FClipboard.reset();
    if (r.Ani->StoppedAtLine)
        ShowMessageBox("Warning", "Reading " + path + " stopped at line " + IntToText(r.Ani->StoppedAtLine) + ": " +
                                      r.Read.Reason + ". Saving keeps only what was read.");
    ShowNewAnimation(std::move(r.Ani));
}

void TEditController::ShowNewAnimation(std::unique_ptr<TOrlumAni> ani) {
    FAni = std::move(ani);
    FFrame = -1;
    FCounter = 0;
    FPlaying = false;
    FDragging = false;
    FDragPart = -1;
    FChosen = -1;
    HideHint();
    ShowFrame(0);
    FAni->Modified = false;
    RebuildAdditionalHolders();
    UpdateParams(0, 7);
    Draw();
}

void TEditController::Restart() {
    SetFrame(-1);
    FCounter = 0;
    FPlaying = false;
    // The modified mark stays: a restart is no save, and closing must still ask.
    ShowFrame(0);
    Draw();
}

bool TEditController::SaveQuestion() {
    CommitCommandBox();
    if (!FAni || !FAni->Modified) return true;
    switch (ShowMessageBox("Save changes", "Save changes to " + BareFileName(FAni->FilePath) + "?",
                           TMsgButtons::YesNoCancel, TMsgIcon::Warning)) {
        case TMsgResult::Yes: return Save();
        case TMsgResult::No: return true;
        default: return false;
    }
}

bool TEditController::CloseQuery() { return SaveQuestion(); }

bool TEditController::Save() { return FAni && WriteOpenAnimation(); }

bool TEditController::SaveAs(const std::string& path) {
    if (!FAni || path.empty()) return false;
    const std::string old = FAni->FilePath;
    // A name typed without an extension gets the animations' one, as the game looks them up by it.
    const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    FAni->FilePath = hasExtension ? path : path + ".mova";
    if (WriteOpenAnimation()) return true;
    FAni->FilePath = old;
    return false;
}

bool TEditController::WriteOpenAnimation() {
    CommitCommandBox();
    if (FAni->StoppedAtLine && FAni->FilePath == FAni->StoppedPath &&
        ShowMessageBox("Warning",
                       "Reading " + FAni->FilePath + " stopped at line " + IntToText(FAni->StoppedAtLine) +
                           ". Saving writes only what was read, and the rest of the file is lost. Save anyway?",
                       TMsgButtons::YesNo, TMsgIcon::Warning) != TMsgResult::Yes)
        return false;
    TAniSaveResult r = SaveAniFile(*FAni);
    if (!r.Saved) {
        ShowMessageBox("Warning", r.Error);
        return false;
    }
    FAni->StoppedAtLine = 0;
    FAni->StoppedPath.clear();
    if (!r.Warning.empty()) ShowMessageBox("Warning", r.Warning);
    return true;
}

std::string TEditController::DialogStartPath(bool save) const {
    if (FAni && !FAni->FilePath.empty()) return FAni->FilePath;
    return EditorProgramFolder() + (save ? ".mova" : "");
}

std::string TEditController::Caption() const {
    if (!FAni) return "Orlum Shop Pro";
    return "Orlum Shop Pro - " + BareFileName(FAni->FilePath) + (FAni->Modified ? " (modified)" : "");
}

void TEditController::SetModified() {
    if (FAni) FAni->Modified = true;
}

// ---------------------------------------------------------------- image holders

void TEditController::RebuildAdditionalHolders() {
    FAdditional.clear();
    if (!FAni) return;
    for (const auto& s : FAni->Sprites) AddHolderFor(s->Image);
}

void TEditController::AddHolderFor(const std::string& image) {
    const std::string bare = BareFileName(image);
    if (!IsImageFileName(bare) || StartsWith(bare, "param")) return;
    for (const auto& h : FAdditional)
        if (h->BareName() == bare) return;
    auto holder = std::make_unique<TSurfaceOwner>();
    holder->SetName(bare, CurrentFolder());
    if (holder->HasImage()) FAdditional.push_back(std::move(holder));
}

void TEditController::UpdateParams(int first, int last) {
    for (int i = std::max(first, 0); i <= std::min(last, 7); ++i) {
        const std::string value = FAni ? FAni->DefaultParams[size_t(i)] : std::string();
        int number = -1;
        if (value.empty() || TextToInt(value, number)) {
            FParamNumbers[size_t(i)] = value.empty() ? -1 : number;
            FParamHolders[size_t(i)].SetName("", "");
        } else {
            FParamNumbers[size_t(i)] = -1;
            if (FParamHolders[size_t(i)].BareName() != BareFileName(value))
                FParamHolders[size_t(i)].SetName(value, CurrentFolder());
        }
    }
    UpdateStripBar();
}

void TEditController::UpdateStripBar() {
    int64_t total = 0;
    if (FAni)
        for (const auto& s : FAni->Sprites) total += int64_t(s->Height) + 10;
    FStripTotal = total;
    FStripBarEnabled = total > FStripBarHeight;
    SetStripOffset(FStripOffset);
}

void TEditController::SetStripOffset(int offset) {
    const int64_t most = FStripBarEnabled ? std::max<int64_t>(0, FStripTotal - FStripBarHeight) : 0;
    FStripOffset = int(std::clamp<int64_t>(offset, 0, most));
}

const TOrlumAniSprite* TEditController::ResolveSprite(const TOrlumAniPart& part) const {
    if (!FAni) return nullptr;
    if (part.Sprite) return FAni->FindSprite(*part.Sprite);
    if (part.Param < 1 || part.Param > 8) return nullptr;
    const int number = FParamNumbers[size_t(part.Param - 1)];
    return number == -1 ? nullptr : FAni->FindSprite(number);
}

const TSurfaceOwner* TEditController::ImageOf(const TOrlumAniSprite& sprite) const {
    for (size_t i = 0; i < FFixed.size(); ++i)
        if (sprite.Image == FixedWords[i]) return &FFixed[i];
    if (StartsWith(sprite.Image, "PARAM")) {
        const int32_t n = ParamNumberOf(sprite.Image);
        return n >= 1 && n <= 8 ? &FParamHolders[size_t(n - 1)] : nullptr;
    }
    const std::string bare = BareFileName(sprite.Image);
    for (const auto& h : FAdditional)
        if (h->BareName() == bare) return h.get();
    return nullptr;
}

// ---------------------------------------------------------------- view

void TEditController::SetPanelSize(int width, int height) {
    FOriginX = (width - 4) / 2 - 8;
    FOriginY = (height - 4) / 2 - 16;
    FStripBarHeight = std::max(0, height - 4);
    UpdateStripBar();
}

void TEditController::SetViewSize(int width, int height) {
    FViewWidth = std::clamp(width, 0, SurfaceSize);
    FViewHeight = std::clamp(height, 0, SurfaceSize);
}

void TEditController::Draw() {
    FView.FillRect(0, 0, StripWidth, SurfaceSize, StripColour);
    FView.FillRect(StripWidth, 0, FViewWidth - StripWidth, FViewHeight, BackgroundColour);
    if (!FAni) return;
    if (const TPartList* parts = CurrentParts()) {
        for (const TOrlumAniPart& part : *parts) {
            const TOrlumAniSprite* s = ResolveSprite(part);
            const TSurfaceOwner* holder = s ? ImageOf(*s) : nullptr;
            if (!holder || !holder->HasImage()) continue;
            BlitClipped(FView, int64_t(FOriginX) + part.X, int64_t(FOriginY) + part.Y, *holder->Surface()->Surface(),
                        s->X, s->Y, s->Width, s->Height);
        }
    }
    int64_t y = 5 - int64_t(FStripOffset);
    bool stopped = false;
    for (const auto& s : FAni->Sprites) {
        if (stopped || y - 5 >= SurfaceSize) {
            stopped = true;
            s->StripY.reset();
            continue;
        }
        s->StripY = y;
        if (y + s->Height >= 0) {
            const TSurfaceOwner* holder = ImageOf(*s);
            if (holder && holder->HasImage())
                BlitClipped(FView, (StripWidth - int64_t(s->Width)) / 2, y, *holder->Surface()->Surface(), s->X, s->Y,
                            s->Width, s->Height);
        }
        y += int64_t(s->Height) + 10;
    }
}

// ---------------------------------------------------------------- frames

TOrlumAniStep* TEditController::CurrentStep() const {
    if (!FAni || FFrame < 0 || size_t(FFrame) >= FAni->Frames.size()) return nullptr;
    return FAni->Frames[size_t(FFrame)].get();
}

TPartList* TEditController::CurrentParts() const {
    TOrlumAniStep* step = CurrentStep();
    if (!step) return nullptr;
    const size_t d = FAni->SingleDirection ? 0 : size_t(FDirection);
    return d < step->Directions.size() ? &step->Directions[d] : nullptr;
}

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
    if (commands != step->Commands) {
        SetModified();
        step->Commands = std::move(commands);
    }
    FAni->ParseFrameCommands(*step);
}

void TEditController::SetFrame(int index) {
    CommitCommandBox();
    ShowFrame(index);
}

void TEditController::ShowFrame(int index) {
    FFrame = index;
    if (TOrlumAniStep* step = CurrentStep()) ShowCommandBox(BoxFromCommands(step->Commands));
    RefreshPartChooser();
}

std::string TEditController::CounterText() const {
    if (!FAni) return "0/0";
    return IntToText(FFrame + 1) + "/" + IntToText(long(FAni->Frames.size()));
}

void TEditController::InsertFrame(std::unique_ptr<TOrlumAniStep> frame) {
    CommitCommandBox();
    // A frame copied before the direction mode changed takes the animation's number of directions.
    frame->Directions.resize(FAni->DirectionCount());
    size_t at = FAni->Frames.size();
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
        if (FAni->FindSprite(0)) parts.push_back(TOrlumAniPart{0, -1, 12, 34});
        frame->Directions.push_back(std::move(parts));
    }
    InsertFrame(std::move(frame));
}

void TEditController::DeleteFrame() {
    if (!FAni || FAni->Frames.size() < 2 || !CurrentStep()) return;
    const int old = FFrame;
    SetFrame(-1);
    FAni->Frames.erase(FAni->Frames.begin() + old);
    SetModified();
    ShowFrame(std::min(old, int(FAni->Frames.size()) - 1));
    Draw();
}

void TEditController::CopyFrame() {
    TOrlumAniStep* step = CurrentStep();
    if (!step) return;
    CommitCommandBox();
    FClipboard = step->Copy();
}

void TEditController::PasteFrame() {
    if (!FAni || !FClipboard) return;
    auto frame = FClipboard->Copy();
    FAni->ParseFrameCommands(*frame);
    InsertFrame(std::move(frame));
}

// ---------------------------------------------------------------- parts

void TEditController::RefreshPartChooser() {
    FPartLabels.clear();
    if (const TPartList* parts = CurrentParts()) {
        for (const TOrlumAniPart& p : *parts) {
            const TOrlumAniSprite* s = p.Sprite ? FAni->FindSprite(*p.Sprite) : nullptr;
            if (s) FPartLabels.push_back(s->Description);
            else if (!p.Sprite && p.Param > 0) FPartLabels.push_back("PARAM" + IntToText(p.Param));
            else FPartLabels.push_back("(unknown)");
        }
    }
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
    RefreshPartChooser();
}

void TEditController::ChoosePart(int index) {
    if (index >= 0 && size_t(index) < FPartLabels.size()) FChosen = index;
    ShowPartValues();
}

const TOrlumAniSprite* TEditController::StripSpriteAt(int x, int y) const {
    if (!FAni || x < 0 || x >= StripWidth) return nullptr;
    for (const auto& s : FAni->Sprites) {
        if (!s->StripY) continue;
        if (y >= *s->StripY - 5 && y < *s->StripY + int64_t(s->Height) + 5) return s.get();
    }
    return nullptr;
}

void TEditController::MouseDown(int x, int y) {
    HideHint();
    TPartList* parts = CurrentParts();
    if (!parts) return;
    int picked = -1;
    for (int i = int(parts->size()) - 1; i >= 0 && picked < 0; --i) {
        const TOrlumAniPart& part = (*parts)[size_t(i)];
        const TOrlumAniSprite* s = ResolveSprite(part);
        const TSurfaceOwner* holder = s ? ImageOf(*s) : nullptr;
        if (!holder || !holder->HasImage()) continue;
        const int64_t left = int64_t(FOriginX) + part.X, top = int64_t(FOriginY) + part.Y;
        if (x < left || y < top || x >= left + s->Width || y >= top + s->Height) continue;
        const int64_t px = int64_t(s->X) + (x - left), py = int64_t(s->Y) + (y - top);
        const TImageAnimation* image = holder->Image();
        if (px < 0 || py < 0 || px >= image->Width || py >= image->Height) continue;
        if (!image->IsTransparentAt(int(px), int(py))) picked = i;
    }
    if (picked < 0 && x < StripWidth) {
        if (const TOrlumAniSprite* s = StripSpriteAt(x, y)) {
            TOrlumAniPart part;
            part.Sprite = s->Index;
            // Where the strip shows the sprite, so that it does not jump under the mouse.
            part.X = ClampToInt32((StripWidth - int64_t(s->Width)) / 2 - FOriginX);
            part.Y = ClampToInt32(*s->StripY - FOriginY);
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
        FChosen = picked;
        RefreshPartChooser();
        const TOrlumAniPart& part = (*parts)[size_t(picked)];
        FDragging = true;
        FDragPart = picked;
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
    RemovalTest(StripWidth);
    FDragging = false;
    FDragPart = -1;
}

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
    FDragging = false;
    FDragPart = -1;
    RefreshPartChooser();
    Draw();
}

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
    p->X = ClampToInt32(int64_t(p->X) + dx);
    p->Y = ClampToInt32(int64_t(p->Y) + dy);
    SetModified();
    ShowPartValues();
    Draw();
}

// ---------------------------------------------------------------- property grid

const char* TEditController::GridCaption(int row) {
    static const char* const captions[AllGridRows] = {
        "Sprite #",    "",            "Loop",        "Continuous",  "",            "",
        "Single dir",  "Setbackto",   "Def. Param1", "Def. Param2", "Def. Param3", "Def. Param4",
        "Def. Param5", "Def. Param6", "Def. Param7", "Def. Param8"};
    return row >= 0 && row < AllGridRows ? captions[row] : "";
}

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
    if (row >= 8 && row < AllGridRows) return FAni->DefaultParams[size_t(row - 8)];
    return "";
}

bool TEditController::GridClick(int row) {
    if (!FAni) return false;
    if (row == 2 || row == 3 || row == 6) {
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
        TOrlumAniPart wanted = *p;
        int index = 0;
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
        CommitCommandBox();
        int frame = FFrame, direction = FDirection;
        if (!SetSingleDirection(*FAni, on, frame, direction)) {
            ShowMessageBox("Warning", "Single direction stays on: turning it off joins every four frames into one "
                                      "frame of four directions, and this animation has only " +
                                          IntToText(long(FAni->Frames.size())) +
                                          (FAni->Frames.size() == 1 ? " frame." : " frames."));
            return;
        }
        FDirection = direction;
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
        if (HasControlBytes(value)) {
            ShowMessageBox("Warning", "A default parameter cannot hold control characters.");
            return;
        }
        std::string& param = FAni->DefaultParams[size_t(row - 8)];
        if (param == value) return;
        param = value;
        SetModified();
        UpdateParams(row - 8, row - 8);
        Draw();
    }
}

// ---------------------------------------------------------------- playback

void TEditController::Play() {
    if (!FAni) return;
    LoadAnimation(FAni->Name);
    FPlaying = true;
}

void TEditController::Tick(int mouseX, int mouseY) {
    if (mouseX < 0 || mouseX >= StripWidth || mouseY < 0 || mouseY >= FViewHeight) HideHint();
    if (!FPlaying || !FAni || FAni->Frames.empty()) return;
    const int count = int(FAni->Frames.size());
    if (FFrame < 0 || FFrame >= count) SetFrame(FFrame < 0 ? 0 : count - 1);
    ++FCounter;
    const TOrlumAniStep& step = *FAni->Frames[size_t(FFrame)];
    for (const TOrlumAniSound& sound : step.Sounds)
        if (sound.Tick == FCounter) PlaySound(sound.File);
    if (FCounter >= step.Duration) {
        FCounter = 0;
        int next = FFrame + 1;
        if (next >= count) next = FAni->Loop ? 0 : count - 1;
        SetFrame(next);
    }
    Draw();
}

void TEditController::PlaySound(const std::string& path) {
    if (!EndsWith(LowerCase(path), ".wav") || !FMixer || !FMixer->IsOpen()) return;
    auto it = FWaves.find(path);
    if (it == FWaves.end()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) return;
        it = FWaves.emplace(path, FMixer->LoadWave(path)).first;
    }
    // Once, at the centre, at full volume.
    if (it->second >= 0) FMixer->PlayWave(it->second, false, 128, 255, 255);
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
    for (size_t i = 0; i < 5; ++i)
        if (!ReadWhole(f, fields[i], v[i], error)) return error;
    if (error = CheckSpriteTexts(f); !error.empty()) return error;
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
    const int64_t countX = std::max<int64_t>(v[5], 0), countY = std::max<int64_t>(v[6], 0);
    if (countX * countY > 4096) return "Auto-tiling makes at most 4096 sprites at once.";
    if (!countX || !countY) return "";
    {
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
    FAni->SortSprites();
    AddHolderFor(image);
    SetModified();
    UpdateStripBar();
    RefreshPartChooser();
    Draw();
    return "";
}

}  // namespace shop
