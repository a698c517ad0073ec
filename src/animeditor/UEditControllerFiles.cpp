// Opening and saving in the editor: the start, the open and save dialogs' files, the save question.
#include "UEditController.h"

#include "UEditControllerCommon.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UShopFiles.h"
#include "UText.h"

namespace shop {

// ---------------------------------------------------------------- opening and saving

std::string TEditController::CurrentFolder() const { return FAni ? FolderOf(FAni->FilePath) : std::string(); }

// Falls back to "idle" if the argument gives no animation. Direction 2 is "down" in the window's
// direction box.
void TEditController::Start(const std::string& argument) {
    FDirection = 2;
    std::string name = "idle";
    if (!argument.empty()) name = BareNameWithoutExt(argument);
    LoadAnimation(name, argument);
    if (!FAni && name != "idle") LoadAnimation("idle");
    RefreshPartChooser();
    // Comes after loading because CurrentFolder is taken from the open animation. The Draw below
    // is needed again, as the one made while loading ran before these images were set.
    for (size_t i = 0; i < FFixed.size(); ++i) FFixed[i].SetName(FixedFiles[i], CurrentFolder());
    Draw();
}

// Reads a file only if the name differs from the open animation's. The same name, or a failed
// read, keeps the open animation and restarts it unless it is continuous; Play uses this to begin
// again.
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

// Unlike LoadAnimation this reads the file even if an animation of the same name is open, and it
// reports a failure. The open animation is replaced only after a successful read.
void TEditController::Open(const std::string& path) {
    TAniLoadResult r = LoadAniFile(LowerCase(Trim(path)), path, CurrentFolder());
    if (!r.Ani) {
        ShowMessageBox("Warning", path + " could not be read (" + r.Failure + ").");
        if (FAni && !FAni->Continuous) Restart();
        return;
    }
    // Dropped only now, so that a failed open leaves the clipboard as it was.
    FClipboard.reset();
    if (r.Ani->StoppedAtLine)
        ShowMessageBox("Warning", "Reading " + path + " stopped at line " + IntToText(r.Ani->StoppedAtLine) + ": " +
                                      r.Read.Reason + ". Saving keeps only what was read.");
    ShowNewAnimation(std::move(r.Ani));
}

// Takes ownership of the animation, which must not be null, and resets playback, drag and choice
// before the first frame is shown, since their indices belonged to the old one.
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
    // Cleared after ShowFrame, so a mark set while the first frame is being shown does not stay.
    FAni->Modified = false;
    // Holders and parameters must be ready before Draw, which finds each sprite's image through
    // them.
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

// True means the caller may go on and drop the animation. Yes passes on the result of Save, so a
// failed or refused save stops the caller just as Cancel does.
bool TEditController::SaveQuestion() {
    // Commits the command box before the Modified mark is read, not after, so the test does not
    // run ahead of text still in the box.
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
    // A dot counts only after the last slash: "walk" and "/a.b/walk" get ".mova" added, while
    // "walk.txt" stays as typed.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    FAni->FilePath = hasExtension ? path : path + ".mova";
    if (WriteOpenAnimation()) return true;
    // The path was changed first because the writing reads it from the animation. On failure the
    // old one returns, so a later Save still goes to the former file.
    FAni->FilePath = old;
    return false;
}

// Needs an open animation; Save and SaveAs test that before calling.
bool TEditController::WriteOpenAnimation() {
    CommitCommandBox();
    // Asks only when the target is the very file that was read in part. Saving under another path
    // leaves that file's unread rest alone and needs no question.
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
    // With the save done, the stop mark is dropped and the next save does not ask again.
    FAni->StoppedAtLine = 0;
    FAni->StoppedPath.clear();
    // A warning still counts as saved; only an error returns false.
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

}  // namespace shop
