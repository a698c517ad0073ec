// Everything the animation editor's window does, without the window: the open animation, the
// current frame and direction, the parts under the mouse, the frame clipboard, playback with its
// sounds, the property grid and the sprites dialog's actions. The Qt window shows this state and hands
// every user action to it; the tests drive it directly. Its code lies in one file per concern:
// UEditControllerFiles (opening and saving), UEditControllerDrawing (the view and its hit tests),
// UEditControllerParts (choosing and dragging parts), UEditControllerPlayback (playback and its sounds),
// UEditControllerGrid (the property grid), and UEditController (frames and the sprites dialog).
#pragma once
#include "UAudio.h"
#include "UShopAni.h"
#include "UShopImages.h"
#include "USurface.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shop {

// Where a part made from the strip goes.
enum class TPartInsert { Append, Before, After };

// The texts of the sprites dialog, as typed.
struct TAddSpriteFields {
    std::string Image = "SPRITES", Description = "sprite", Index = "20";
    std::string X = "0", Y = "0", Width = "32", Height = "32";
    std::string StartX = "0", StartY = "0", TileWidth = "32", TileHeight = "32", CountX = "1", CountY = "1";
};

class TEditController {
public:
    // Size of the view's back buffer.
    static constexpr int SurfaceSize = 1024;
    // The strip of sprites along the view's left edge.
    static constexpr int StripWidth = 50;
    // Rows of the property grid, and the rows beyond it that hold default parameters 5 to 8.
    static constexpr int GridRows = 12;
    static constexpr int AllGridRows = 16;

    // The controller draws into `view` (made 1024 x 1024). `mixer` plays the PLAYSOUND previews; none
    // (or one that did not open) keeps the preview silent.
    explicit TEditController(TSurface& view, TAudioMixer* mixer = nullptr);

    // ---- opening and saving ----
    // Start-up: `argument` is the optional file of the command line. Opens it, else "idle", and loads
    // the fixed images.
    void Start(const std::string& argument);
    // Shows the animation of that name: reads it when it is not the open one (`file`, when set, is
    // the very file to read); otherwise restarts the open one.
    void LoadAnimation(const std::string& name, const std::string& file = "");
    // The question before the open animation is given up: true to go on.
    bool SaveQuestion();
    // The file chosen in the open dialog. A file that yields no animation leaves the open one.
    void Open(const std::string& path);
    // Save and Save as (which appends ".mova" to a name without extension); false when nothing was written.
    bool Save();
    bool SaveAs(const std::string& path);
    // The window is asked to close: false keeps it open.
    bool CloseQuery();
    // Where the open and save dialogs start.
    std::string DialogStartPath(bool save) const;

    // ---- view ----
    // The panel around the view and the strip's scroll bar has this size: places the frame origin.
    void SetPanelSize(int width, int height);
    // The visible part of the view.
    void SetViewSize(int width, int height);
    void Draw();
    const TSurface& View() const { return FView; }
    int OriginX() const { return FOriginX; }
    int OriginY() const { return FOriginY; }

    // ---- frames ----
    void SetFrame(int index);
    void AddFrame();
    void DeleteFrame();
    void CopyFrame();
    void PasteFrame();
    // "add/paste before current frame" instead of "after current frame".
    bool AddBefore = false;

    // ---- parts ----
    void SetDirection(int direction);
    void ChoosePart(int index);
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    // The x and y edits were left (or Enter was pressed in them).
    void ApplyX(const std::string& text);
    void ApplyY(const std::string& text);
    // The arrow buttons: moves the chosen part by one pixel.
    void Nudge(int dx, int dy);
    TPartInsert PartInsert = TPartInsert::Append;

    // ---- property grid ----
    static const char* GridCaption(int row);
    std::string GridValue(int row) const;
    // A click on a row: true when that row's value is to be edited; the flag rows toggle at once.
    bool GridClick(int row);
    void GridApply(int row, const std::string& text);

    // ---- playback ----
    void Play();
    void Stop() { FPlaying = false; }
    // One timer tick (50 ms). The mouse position is in view pixels; the strip hint goes when it left the strip.
    void Tick(int mouseX, int mouseY);
    bool Playing() const { return FPlaying; }
    int Counter() const { return FCounter; }

    // ---- the frame's command lines ----
    // What the text box holds now (the user typed).
    void SetCommandBox(std::string text) { FCommandBox = std::move(text); }
    const std::string& CommandBox() const { return FCommandBox; }
    // Grows whenever the editor puts another text into the box.
    unsigned CommandBoxSerial() const { return FCommandBoxSerial; }

    // ---- sprites dialog ----
    // "" when done (the dialog hides), else the message to show (the dialog stays open).
    std::string AddSingleSprite(const TAddSpriteFields& fields);
    std::string AddTiledSprites(const TAddSpriteFields& fields);

    // ---- shown state ----
    TOrlumAni* Ani() const { return FAni.get(); }
    int Frame() const { return FFrame; }
    int Direction() const { return FDirection; }
    std::string Caption() const;
    std::string CounterText() const;
    const std::vector<std::string>& PartLabels() const { return FPartLabels; }
    int ChosenPart() const { return FChosen; }
    const std::string& XText() const { return FXText; }
    const std::string& YText() const { return FYText; }
    bool PasteEnabled() const { return FClipboard != nullptr; }
    bool Dragging() const { return FDragging; }
    // The strip's scroll bar: enabled with the whole strip height and a page of the bar's height.
    bool StripBarEnabled() const { return FStripBarEnabled; }
    int64_t StripTotal() const { return FStripTotal; }
    int StripPage() const { return FStripBarHeight; }
    int StripOffset() const { return FStripOffset; }
    void SetStripOffset(int offset);
    // The strip hint: text and place (view pixels).
    bool HintVisible() const { return FHintVisible; }
    const std::string& HintText() const { return FHintText; }
    int HintX() const { return FHintX; }
    int HintY() const { return FHintY; }

    // Image holders, for tests and the window.
    const TSurfaceOwner& FixedHolder(int i) const { return FFixed[size_t(i)]; }
    const TSurfaceOwner& ParamHolder(int n) const { return FParamHolders[size_t(n - 1)]; }
    int ParamNumber(int n) const { return FParamNumbers[size_t(n - 1)]; }
    size_t AdditionalHolderCount() const { return FAdditional.size(); }

private:
    TAudioMixer* FMixer;
    std::unique_ptr<TOrlumAni> FAni;
    int FFrame = -1;
    int FDirection = 2;
    bool FPlaying = false;
    int FCounter = 0;
    std::unique_ptr<TOrlumAniStep> FClipboard;

    bool FDragging = false;
    int FDragPart = -1;
    int64_t FDragMouseX = 0, FDragMouseY = 0, FDragPartX = 0, FDragPartY = 0;

    int FOriginX = 165, FOriginY = 120;
    int FViewWidth = SurfaceSize, FViewHeight = SurfaceSize;
    int FStripBarHeight = SurfaceSize;
    int FStripOffset = 0;
    bool FStripBarEnabled = false;
    int64_t FStripTotal = 0;
    TSurface& FView;

    std::array<TSurfaceOwner, 7> FFixed;
    std::array<TSurfaceOwner, 8> FParamHolders;
    std::array<int, 8> FParamNumbers;
    std::vector<std::unique_ptr<TSurfaceOwner>> FAdditional;

    std::string FCommandBox;
    unsigned FCommandBoxSerial = 0;
    std::vector<std::string> FPartLabels;
    int FChosen = -1;
    std::string FXText = "-", FYText = "-";

    bool FHintVisible = false;
    std::string FHintText;
    int FHintX = 0, FHintY = 0;

    std::map<std::string, int> FWaves;  // loaded sounds by path (-1: could not be loaded)

    std::string CurrentFolder() const;
    TOrlumAniStep* CurrentStep() const;
    TPartList* CurrentParts() const;
    TOrlumAniPart* ChosenPartPtr() const;
    void ShowCommandBox(std::string text);
    // The box's lines become the current frame's command text (marking the animation modified when they
    // differ) and the frame is parsed again.
    void CommitCommandBox();
    // SetFrame without taking the box's text first (the frame it would go to has gone or changed).
    void ShowFrame(int index);
    void RefreshPartChooser();
    void ShowPartValues();
    void SetModified();
    void ShowNewAnimation(std::unique_ptr<TOrlumAni> ani);
    void Restart();
    void RebuildAdditionalHolders();
    void AddHolderFor(const std::string& image);
    void UpdateParams(int first, int last);
    void UpdateStripBar();
    const TOrlumAniSprite* ResolveSprite(const TOrlumAniPart& part) const;
    const TSurfaceOwner* ImageOf(const TOrlumAniSprite& sprite) const;
    void RemovalTest(int limit);
    void HideHint() { FHintVisible = false; }
    const TOrlumAniSprite* StripSpriteAt(int x, int y) const;
    void PlaySound(const std::string& path);
    void InsertFrame(std::unique_ptr<TOrlumAniStep> frame);
    bool WriteOpenAnimation();
    bool ApplyAxis(const std::string& text, bool isX);
};

}  // namespace shop
