// Tabs, opening and saving levels, new levels, dropped files, and handing the level to the game.
#include "ULevelEditor.h"

#include "UEditorNPCAccess.h"
#include "UFileWrite.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "ULevelFiles.h"
#include "UPlayerRender.h"
#include "USnapshots.h"
#include "UText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Pairs of a label and its patterns, separated by bars; several patterns for one label are
// separated by semicolons.
const char* const LevelFilter = "Orlum levels (*.orlum, *.vetla)|*.orlum; *.vetla|All files|*.*";
const char* const SaveFilter = "Orlum level (*.orlum, *.vetla)|*.orlum; *.vetla|All file types|*.*";

// Keeps the trailing slash, so a file name can be appended directly: "a/b.orlum" gives "a/". A
// name without a slash gives an empty string, which MakeCurrent takes as no folder to set.
std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Searching backwards from position 0 can match just at the start, so this is a prefix test. Such
// a level has no local file: its name is not used as a folder, and Save turns into SaveAs.
bool IsWebLevel(const std::string& name) { return name.rfind("http://", 0) == 0; }

// The error_code form does not throw; a path that is missing or cannot be examined simply counts
// as no regular file, as does a directory.
bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}


}  // namespace

// Returns an empty error code on success. If the file cannot be opened, out keeps its old content;
// after a later error it holds the part read so far, so callers must check the result before using
// it.
std::error_code ReadFileUpTo(const std::string& path, size_t limit, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {errno, std::generic_category()};
    out.clear();
    char buffer[65536];
    std::error_code ec;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        if (n > 0) {
            // Checked before appending, so out does not grow past the limit. A file of exactly
            // limit bytes is still accepted.
            if (out.size() + n > limit) {
                ec = std::make_error_code(std::errc::file_too_large);
                break;
            }
            out.append(buffer, n);
        }
        // A short read means either the end of the file or a failure, and ferror tells them apart.
        // A file whose length is a multiple of the buffer size ends with one more read of 0 bytes.
        if (n < sizeof buffer) {
            if (std::ferror(f)) ec = {errno ? errno : EIO, std::generic_category()};
            break;
        }
    }
    std::fclose(f);
    return ec;
}

// ---- tabs ----

void TLevelEditor::TabChanging() { FWindow.HideToolWindows(); }

// Releases the NPCs of the level being left, but not when the same level is made current again. It
// does not reload those of the new level: TabChange does that, while freshly made levels have none
// yet. A drag in progress is dropped.
void TLevelEditor::MakeCurrent(TEditorLevel* level) {
    if (Level && Level != level)
        for (auto& npc : Level->NPCs) EditorNPCs().Release(*npc);
    Level = level;
    Placing = false;
    // Game files are looked for in the level's own folder first.
    if (Level && !Level->FileName.empty() && !IsWebLevel(Level->FileName)) {
        // A bare file name has no folder, and then the previous level folder stays in force.
        const std::string folder = FolderOf(Level->FileName);
        if (!folder.empty()) SetLevelFolder(folder);
    }
}

// Compares names without their folders and passes over tabs that have no name yet. The result
// tells callers whether they still have to open the file.
bool TLevelEditor::SwitchToOpenLevel(const std::string& fileName) {
    const std::string bare = BareFileName(fileName);
    for (size_t i = 0; i < OpenLevels.size(); ++i)
        if (!OpenLevels[i]->FileName.empty() && BareFileName(OpenLevels[i]->FileName) == bare) {
            TabChanging();
            TabChange(int(i));
            return true;
        }
    return false;
}

void TLevelEditor::TabChange(int index) {
    // CloseTab passes -1 after the last tab is gone. No level is current then, and the window is
    // merely told to refresh.
    if (index < 0 || index >= int(OpenLevels.size())) {
        if (Level)
            for (auto& npc : Level->NPCs) EditorNPCs().Release(*npc);
        Level = nullptr;
        FWindow.LevelsChanged();
        Changed();
        return;
    }
    MakeCurrent(OpenLevels[size_t(index)].get());
    // MakeCurrent released these NPCs when their tab was left, so they must be reloaded before
    // scripts run and the view is drawn.
    for (auto& npc : Level->NPCs) EditorNPCs().Reload(*npc);
    ApplyTileset();
    // Runs after ApplyTileset because the scripts may choose another tileset, and before the
    // palette is painted so that it shows the result.
    RunPlayerEnters(-1);
    FWindow.PaintPalette();
    // The board copy image is shared by all tabs and may still show another level's piece, so it
    // is redrawn from this level's own.
    if (Level->SelectionActive || Level->FloatingActive) DrawFloatIntoBoardCopyImage();
    FWindow.ShowCurrentTile();
    FWindow.LevelsChanged();
    SetScrollPosition(Level->ScrollX, Level->ScrollY);
    RedrawLevel();
    Changed();
}

// The index must be valid. Level is cleared before the erase destroys the object it points to, and
// the caller has to pick a new current level. Confirmed reports are keyed by address, so the entry
// goes too; a later level at the same address would inherit the consent.
void TLevelEditor::RemoveLevel(int index) {
    TEditorLevel* level = OpenLevels[size_t(index)].get();
    for (auto& npc : level->NPCs) EditorNPCs().Release(*npc);
    if (Level == level) Level = nullptr;
    FConfirmedReports.erase(level);
    OpenLevels.erase(OpenLevels.begin() + index);
}

// True means the caller may go on: nothing was modified, the user declined to save, or the save
// worked. False with cancelled set means Cancel in this question; false without it means the save
// itself did not complete.
bool TLevelEditor::AskToSave(TEditorLevel& level, bool& cancelled) {
    cancelled = false;
    if (!level.Modified) return true;
    const TMsgResult answer =
        FQuestions.Ask(Text("Error0", "Warning"), Text("Error10", "Save changes to") + " " + Caption(level) + "?",
                       TMsgButtons::YesNoCancel, TMsgIcon::Warning);
    if (answer == TMsgResult::Cancel) {
        cancelled = true;
        return false;
    }
    if (answer != TMsgResult::Yes) return true;
    // Save works on the current level, so the asked one is made current for the moment. This
    // bypasses MakeCurrent and so releases no NPCs. The earlier level is put back if it is still
    // among the open ones.
    TEditorLevel* previous = Level;
    Level = &level;
    const bool saved = Save();
    if (previous && previous != &level && std::any_of(OpenLevels.begin(), OpenLevels.end(),
                                                      [&](const auto& l) { return l.get() == previous; }))
        Level = previous;
    // A level whose save failed or was cancelled stays open, and so does the program.
    return saved;
}

void TLevelEditor::CloseTab() {
    if (!Level) return;
    TabChanging();
    bool cancelled = false;
    if (!AskToSave(*Level, cancelled)) {
        Changed();
        return;
    }
    // The position is taken before the removal, which clears Level.
    const int index = CurrentIndex();
    RemoveLevel(index);
    // The left neighbour becomes current: closing tab 3 shows tab 2. Closing tab 0 shows the new
    // tab 0, formerly tab 1.
    const int next = OpenLevels.empty() ? -1 : std::max(0, index - 1);
    TabChange(next);
}

// Asks about the levels one by one and stops at the first refusal. No tab is closed here, and
// levels already saved along the way stay saved.
bool TLevelEditor::CloseQuery() {
    for (auto& level : OpenLevels) {
        bool cancelled = false;
        if (!AskToSave(*level, cancelled)) {
            FWindow.LevelsChanged();
            return false;
        }
    }
    FWindow.LevelsChanged();
    return true;
}

// ---- opening ----

bool TLevelEditor::OpenLevelFile(const std::string& fileName, int scrollX, int scrollY) {
    if (!IsRegularFile(fileName)) return false;
    TabChanging();
    SetLevelFolder(FolderOf(fileName));
    std::string data;
    const std::error_code ec = ReadFileUpTo(fileName, MaxLevelFileSize, data);
    // A file over the limit is reported as an unsupported type; other failures show the system's
    // own message.
    if (ec == std::errc::file_too_large) {
        ShowMessage(Text("Error6", "Unsupported file type!"));
        return false;
    }
    if (ec) {
        ShowMessage(fileName + ": " + ec.message());
        return false;
    }
    // A file of another kind gets no tab: saving it would write a level over that file.
    if (!IsLevelMagic(std::string_view(data).substr(0, 8))) {
        ShowMessage(Text("Error6", "Unsupported file type!"));
        return false;
    }
    // The content is read and checked before the level is created, so a failed read leaves the
    // tabs as they were.
    auto level = std::make_unique<TEditorLevel>(CurrentTile);
    level->FileName = fileName;
    TEditorLevel* opened = level.get();
    OpenLevels.push_back(std::move(level));
    // The level has to be current before loading, since LoadLevelStream refuses any other. The raw
    // pointer stays valid because moving the unique_ptr does not move the level itself.
    MakeCurrent(opened);
    FWindow.LevelsChanged();
    return LoadLevelStream(*opened, data, scrollX, scrollY);
}

// The magic is checked here too, for callers that bring their own bytes. Data shorter than 8 bytes
// merely gives a shorter view to test.
bool TLevelEditor::LoadLevelStream(TEditorLevel& level, const std::string& data, int scrollX, int scrollY) {
    if (Level != &level) return false;
    if (!IsLevelMagic(std::string_view(data).substr(0, 8))) {
        ShowMessage(Text("Error6", "Unsupported file type!"));
        return false;
    }
    // Undo right after opening brings back the board as it was before loading.
    PushUndo(0, 0, BoardSize, BoardSize);
    level.LoadFromStream(data);
    // Selection, floating piece and picked object refer to the content before loading, so they are
    // all cleared before anything is drawn.
    level.SelectionActive = level.FloatingActive = level.PlacingObject = false;
    Placing = false;
    level.PickedKind = PickedNone;
    SetScrollPosition(scrollX, scrollY);
    ApplyTileset();
    RunPlayerEnters(-1);
    FWindow.PaintPalette();
    RedrawLevel();
    FWindow.Redraw();
    FWindow.SetStatus("Level loaded");
    UpdateToolButtons();
    return true;
}

// A negative index runs the event for every NPC of the current level, a valid one for that NPC
// alone; an index past the end runs none.
void TLevelEditor::RunPlayerEnters(int index) {
    if (!Level) return;
    // A copy, not a reference: the scripts may change CurrentTilesetName, and the comparison below
    // needs the old value.
    const std::string applied = CurrentTilesetName;
    if (index < 0) {
        for (auto& npc : Level->NPCs) EditorNPCs().RunPlayerEnters(*npc);
    } else if (index < int(Level->NPCs.size())) {
        EditorNPCs().RunPlayerEnters(*Level->NPCs[size_t(index)]);
    }
    // A script gave the tileset another palette: the view shows the level as the game will.
    if (CurrentTilesetName != applied) ShowAppliedTileset();
}

// Adds an empty level filled with the current tile and makes it current. The tool windows are left
// alone; New hides them first.
void TLevelEditor::NewLevel() {
    auto level = std::make_unique<TEditorLevel>(CurrentTile);
    TEditorLevel* made = level.get();
    OpenLevels.push_back(std::move(level));
    MakeCurrent(made);
    made->PlacingObject = false;
    SetScrollPosition(0, 0);
    ApplyTileset();
    RedrawLevel();
    FWindow.LevelsChanged();
    Changed();
}

void TLevelEditor::New() {
    TabChanging();
    NewLevel();
}

void TLevelEditor::Open() {
    // The dialog starts at the current file. A level that is unsaved or from the web has no local
    // path, so the level folder with a bare extension is offered.
    const std::string start = Level && !Level->FileName.empty() && !IsWebLevel(Level->FileName)
                                  ? Level->FileName
                                  : LevelFolder() + ".orlum";
    // A file that already has a tab is brought to the front instead of being loaded a second time.
    for (const std::string& file : FQuestions.OpenFiles(Text("Dialog2", "Load Orlum level"), LevelFilter, start))
        if (!SwitchToOpenLevel(file)) OpenLevelFile(file, 0, 0);
}

// ---- saving ----

std::string AskSaveName(TEditorQuestions& questions, const std::string& title, const std::string& filter,
                        const std::string& start, std::string_view extension, const std::string& warning) {
    // An empty name means no choice was made, and is also what this function returns for a
    // declined replacement; callers treat both as a cancel.
    const std::string typed = questions.SaveFile(title, filter, start);
    if (typed.empty()) return {};
    const std::string name = WithExtension(typed, extension);
    // The dialog asked about the name as typed, not about the one with the extension.
    if (name != typed && IsRegularFile(name) &&
        questions.Ask(warning, name + " already exists.\nDo you want to replace it?", TMsgButtons::YesNo,
                      TMsgIcon::Warning) != TMsgResult::Yes)
        return {};
    return name;
}

// Writes the current level under its FileName, which must be a local path by now: Save, SaveAs and
// PrepareToPlay see to that.
bool TLevelEditor::SaveLevel() {
    if (!Level) return false;
    TEditorLevel& level = *Level;
    // The floating piece is dropped before the bytes are made, as part of the level that is
    // written.
    DropFloatingPiece();
    std::string bytes;
    const TLevelWriteReport report = level.SaveToStream(bytes);
    if (!report.Faithful()) {
        // What the format cannot hold is listed once; the same list is not asked about again.
        auto confirmed = FConfirmedReports.find(&level);
        // Consent holds for exactly this list of changes. If a later save produces a different
        // list, the user is asked again.
        if (confirmed == FConfirmedReports.end() || confirmed->second != report.Changes) {
            if (!AcceptReport(level.FileName, report)) {
                Changed();
                return false;
            }
            FConfirmedReports[&level] = report.Changes;
        }
    }
    // A non-empty error code means the write failed. Modified then stays set, so closing the tab
    // still asks to save.
    if (const std::error_code ec = WriteFileReplacing(level.FileName, bytes)) {
        ShowMessage(level.FileName + ": " + ec.message());
        Changed();
        return false;
    }
    FWindow.SetStatus("Level saved");
    level.Modified = false;
    FWindow.LevelsChanged();
    Changed();
    return true;
}

// The file name is passed in because SaveSnapshot asks about a name that belongs to no open level.
bool TLevelEditor::AcceptReport(const std::string& fileName, const TLevelWriteReport& report) {
    std::string text = "The file " + BareFileName(fileName) + " cannot keep everything as it is:\n";
    for (const std::string& line : report.Changes) text += "\n- " + line;
    text += "\n\nSave it anyway?";
    return FQuestions.Ask(Text("Error0", "Warning"), text, TMsgButtons::YesNo, TMsgIcon::Warning) == TMsgResult::Yes;
}

// Saves bytes made earlier, not the current state of a level. No open level changes its name or
// Modified flag, and the consent is not remembered, so an unfaithful report is asked about each
// time.
bool TLevelEditor::SaveSnapshot(const std::string& bytes, const TLevelWriteReport& report, const std::string& proposed) {
    const std::string name = AskSaveName(FQuestions, Text("Dialog5", "Save Orlum level"), SaveFilter, proposed, ".orlum",
                                         Text("Error0", "Warning"));
    if (name.empty() || (!report.Faithful() && !AcceptReport(name, report))) return false;
    if (const std::error_code ec = WriteFileReplacing(name, bytes)) {
        ShowMessage(name + ": " + ec.message());
        return false;
    }
    return true;
}

bool TLevelEditor::Save() {
    if (!Level) return false;
    // Without a local file to write to, the user has to choose a name first.
    if (Level->FileName.empty() || IsWebLevel(Level->FileName)) return SaveAs();
    return SaveLevel();
}

bool TLevelEditor::SaveAs() {
    if (!Level) return false;
    const std::string start = !Level->FileName.empty() && !IsWebLevel(Level->FileName) ? Level->FileName
                                                                                         : LevelFolder() + ".orlum";
    const std::string name = AskSaveName(FQuestions, Text("Dialog5", "Save Orlum level"), SaveFilter, start, ".orlum",
                                         Text("Error0", "Warning"));
    if (name.empty()) return false;
    const std::string previous = Level->FileName;
    // SaveLevel writes to the level's own FileName, so the new name is set first and taken back if
    // the save fails or is declined.
    Level->FileName = name;
    if (!SaveLevel()) {
        Level->FileName = previous;
        FWindow.LevelsChanged();
        return false;
    }
    // Done after a successful save, so a failed one leaves the level folder unchanged.
    SetLevelFolder(FolderOf(name));
    return true;
}

// ---- dropped files ----

void TLevelEditor::DropFiles(const std::vector<std::string>& files, int x, int y) {
    // Files of one drop share a single position. Scripts and pictures become NPCs there just when
    // dropped alone, while levels are opened from a drop of any size.
    const bool single = files.size() == 1;
    for (const std::string& file : files) {
        if (!IsRegularFile(file)) continue;
        std::string ext;
        const size_t dot = file.find_last_of('.'), slash = file.find_last_of('/');
        // The dot counts only after the last slash: "my.dir/level" has no extension. Lower case
        // lets ".PNG" match as well. A file with any other extension, or none, is tried as a
        // level, and OpenLevelFile checks its content.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = LowerCase(file.substr(dot));
        if (ext == ".txt") {
            if (single) DropScriptFile(file, x, y);
        } else if (ext == ".gif" || ext == ".png" || ext == ".mng") {
            if (single) DropImageFile(file, x, y);
        } else if (!SwitchToOpenLevel(file)) {
            OpenLevelFile(file, 0, 0);
        }
    }
}

void TLevelEditor::DropScriptFile(const std::string& fileName, int x, int y) {
    if (!Level || !IsRegularFile(fileName)) return;
    std::string text;
    const std::error_code ec = ReadFileUpTo(fileName, MaxDroppedScript, text);
    if (ec) {
        ShowMessage(fileName + ": " + ec.message());
        return;
    }
    // The text ends at the first zero byte. Without one, find returns npos and the whole text is
    // kept.
    text = text.substr(0, text.find('\0'));
    // View pixels become whole tiles: x = 40 with a scroll of 100 gives 140 / 16 = 8.75, so tile
    // 8.
    auto npc = EditorNPCs().MakeNPC(FloorCoord((x + ScrollX()) / 16.0), FloorCoord((y + ScrollY()) / 16.0), AuthorName);
    EditorNPCs().SetImage(*npc, "");
    EditorNPCs().SetScript(*npc, LinesToStoredScript(text));
    // The NPC must be in the level before its script runs, and its index limits the run to this
    // one NPC.
    RunPlayerEnters(AddDroppedNPC(std::move(npc)));
    Changed();
}

// The file is not read here; its full name is given to the NPC as its image. No script runs,
// unlike in DropScriptFile.
void TLevelEditor::DropImageFile(const std::string& fileName, int x, int y) {
    if (!Level || !IsRegularFile(fileName)) return;
    auto npc = EditorNPCs().MakeNPC(FloorCoord((x + ScrollX()) / 16.0), FloorCoord((y + ScrollY()) / 16.0), AuthorName);
    EditorNPCs().SetVisible(*npc, true);
    EditorNPCs().SetImage(*npc, fileName);
    AddDroppedNPC(std::move(npc));
    Changed();
}

// Takes over the NPC and returns its index. Level must be set, which both callers check.
int TLevelEditor::AddDroppedNPC(std::unique_ptr<TLevelNPC> npc) {
    // The new NPC is picked, as one just placed is; nothing follows the mouse any more.
    const int index = AddNPC(std::move(npc));
    Level->Modified = true;
    Level->PickedIndex = index;
    Level->PickedKind = PickedImageNPC;
    Level->PlacingObject = false;
    Placing = false;
    FWindow.SetViewCursor(TEditorCursor::Arrow);
    return index;
}

// ---- play ----

bool TLevelEditor::PrepareToPlay(std::string& file) {
    // file is filled in just on success; after false the caller must not use it.
    if (!Level) return false;
    if (Level->FileName.empty() || IsWebLevel(Level->FileName)) {
        ShowMessage(Text("Error9", "Please save the level under a new name before playing!"));
        return false;
    }
    DropFloatingPiece();
    // The game plays the file: a level whose save failed is not played.
    if (!SaveLevel()) return false;
    // SaveLevel has written the current state under this name, so the file matches what the editor
    // shows.
    file = Level->FileName;
    return true;
}

// Covers the current level alone; MakeCurrent releases the NPCs of a level as it is left.
void TLevelEditor::ReleaseLevelNPCs() {
    if (!Level) return;
    for (auto& npc : Level->NPCs) EditorNPCs().Release(*npc);
}
