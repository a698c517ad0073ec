// The scripted NPC TEditorNPC that compiles and evaluates the NPC script language on behalf of one NPC,
// its property stream ids, and the runs for the player through a temporary NPC. The code model, the
// engine's state, its limits and the script text helpers have their own headers, included here.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "UAdventureLevel.h"
#include "UConstArrays.h"
#include "UScriptCode.h"
#include "UScriptLimits.h"
#include "UScriptState.h"
#include "UScriptText.h"
#include "UServerPlayer.h"
#include "UShownImages.h"

class TPlayer;

// Evaluates a text for the player through a temporary NPC; 0 without a player. Never creates a variable.
double EvaluateForPlayer(std::string_view text, TPlayer* player);
// Expands the text codes for the player through a temporary NPC; "" without a player.
std::string ReplaceCodesForPlayer(std::string_view text, bool allowLineBreaks, TPlayer* player);

// showfile opens only documents: ".txt", ".png", ".gif", ".jpg".
bool ScriptMayOpenFile(std::string_view name);

// ---- the scripted NPC ----

// The NPC property stream: ids 0..35, each sent as id + 32.
enum TNPCPropId : int {
    NPCPropImage = 0, NPCPropScript = 1, NPCPropX = 2, NPCPropY = 3, NPCPropHearts = 4, NPCPropRupees = 5,
    NPCPropDarts = 6, NPCPropBombs = 7, NPCPropGlovePower = 8, NPCPropBombPower = 9, NPCPropSword = 10,
    NPCPropShield = 11, NPCPropAnimation = 12, NPCPropVisibility = 13, NPCPropBlocking = 14, NPCPropChat = 15,
    NPCPropHurtDir = 16, NPCPropId = 17, NPCPropSprite = 18, NPCPropColors = 19, NPCPropNickname = 20,
    NPCPropHorse = 21, NPCPropHead = 22, NPCPropSave0 = 23, NPCPropSave9 = 32, NPCPropAP = 33,
    NPCPropImagePart = 34, NPCPropBody = 35,
};
inline constexpr int NPCPropCount = 36;

class TEditorNPC : public TServerPlayer, public TLevelNPC {
public:
    explicit TEditorNPC(int id = -1);
    ~TEditorNPC() override;

    std::unique_ptr<TSurfaceOwner> ImageHolder;
    std::string Script;  // stored form
    bool Visible = true;
    bool Destroyed = false;
    int Rupees = 0, Darts = 0, Bombs = 0, GlovePower = 0, BombPower = 0, SwordPower = 0, ShieldPower = 0,
        BowPower = 0;
    double HurtDX = 0, HurtDY = 0;
    TAdventureVariable SaveValues{"save"};
    int PartX = 0, PartY = 0, PartWidth = 0, PartHeight = 0;
    std::string InventoryFlag;
    std::string PeltWithName;
    bool ShotByPlayer = false;
    bool CreatedDone = false;
    bool CanBeCarriedFlag = false, CanBePulledFlag = false, CanBePushedFlag = false;
    int TimeoutTicks = 0;
    int ResumeIndex = -1;
    std::string CurrentFunction;
    TStringPosList CallStack;
    std::vector<std::string> PendingEvents;
    std::unique_ptr<TCommandList> Commands;  // none until the script is first compiled
    std::vector<int> Breakpoints;
    std::vector<std::unique_ptr<TAdventureVariable>> ThisVariables;
    TShownImageList ShownImages;
    int StatChangeKind = 0;
    int StatChangeTimer = 0;
    double StatChangeValue = 0;
    bool TouchedLastCheck = false;
    bool ShowTimer = false;
    bool TimerEverywhere = false;
    std::unique_ptr<std::vector<std::string>> LastSentProps;
    bool BlockLocal = false, ShowLocal = false;
    bool SharedDontBlock = false, SharedVisible = true;
    int Layer = 1;
    std::array<double, 4> ColorEffect{1.0, 1.0, 1.0, 1.0};
    double ZoomEffect = 1.0;

    // ---- the level's view of it ----
    bool ShownAsCharacter() const override { return FShownAsCharacter; }
    bool ShownImageSize(int& width, int& height) const override;
    bool ImageSize(int& width, int& height) const override { return ShownImageSize(width, height); }
    bool DrawnAsCharacter() const override { return FShownAsCharacter; }
    void PlaceAt(double x, double y, bool standIdle) override;
    void ShownDrawables(std::vector<TDrawableObject*>& out) override;
    void AddEvent(std::string_view event) override;
    // It moved: when it now stands first at the player's feet, the level's NPCs hear that it touches
    // the player. While that is still waiting for its scripts, a second touch would tell nobody
    // anything new, and is not looked for (a server may move an NPC back and forth many times a frame).
    void TouchPlayerAfterMove(TPlayer& player);
    void PeltWith(std::string_view objectName) override { PeltWithName = std::string(objectName); }
    void SetShotByPlayer(bool byLocalPlayer) override { ShotByPlayer = byLocalPlayer; }
    bool CanBeCarried() const override { return CanBeCarriedFlag; }
    bool CanBePushed() const override { return CanBePushedFlag; }
    bool CanBePulled() const override { return CanBePulledFlag; }
    // A weapon's icon in the menu and the status display is the NPC's own image.
    const TSurfaceOwner* Picture() const override { return ImageHolder.get(); }
    void ClearShownImages() override { ShownImages.clear(); }
    void DropCompiledScript() override { ClearCompiled(); }
    void SetHurtPush(double dx, double dy) override {
        HurtDX = dx;
        HurtDY = dy;
    }

    // ---- object ----
    // Moves it from the list that owns it (its level's, or the online list of NPCs in no level) to the
    // new level's list (that online list for nullptr), and forgets its compiled code.
    void SetLevel(TAdventureLevel* level);
    void SetDefaultScript(const std::string& nickname);
    bool NeedsEffectImage() const;
    void SetImage(const std::string& name);
    void ReleaseAllImages();
    // The neighbourhood's pair: a character's pictures and its own picture (loaded only while it is
    // visible, its own only while it is no character), and the pictures of the images it shows.
    void LoadImages() override;
    void ReleaseImages() override;
    void SetVisible(bool value) override;
    bool IsWeapon() const;
    std::string EncodeNPCId() const;
    void SetDefaultLook();
    std::string DebuggerName() const;
    // The centre used by commands: the middle of its picture, or (x, y) without one.
    void Centre(double& cx, double& cy) const;

    // ---- the property stream between the client and the server ----
    // Takes a script the server sends (whole, or in the property stream) within MaxServerScript and
    // MaxServerScriptBytes; false, and no script, past either.
    bool SetServerScript(std::string_view script);
    // The bytes of all scripts the server gave NPCs that are still there.
    static size_t ServerScriptBytes() { return FServerScriptTotal; }
    // The value bytes of one property (0..35; nothing for any other id). Encoding x, y and the chat
    // text clamps or cuts the NPC's own fields, so that the NPC holds what was sent.
    std::string GetNPCProp(int id);
    // The 36 entries, id byte and value each, in id order.
    std::vector<std::string> GetAllNPCProps();
    // Applies entries up to the first id outside 0..35 or the first value cut short. A server NPC's
    // last-sent list takes each received value, so it is not sent back.
    void SetNPCProps(std::string_view stream);
    // A server NPC sends what changed since the last call; the first call only records the state.
    // Nothing in relay mode, nothing for NPCs without a server id.
    void SendChangedNPCProps();
    // The animation goes to the server with the next call even when its name did not change.
    void ResendAnimation();

    // ---- runs ----
    void RunEvent(const std::string& event, TPlayer* player);
    void RunScript(TPlayer* player);
    void ExecuteCommands(TCommandList* list, int start, int end);
    void AddStateFlags();
    void GiveNPCItem(int item);
    void HurtNPC(double power, double x, double y);
    void ExecuteAssignment(const TAdventureCommand& command);
    // A command of a family (not a control statement) for the script player: false when its family does
    // not handle it, or it is a control statement, or there is no script player.
    bool ExecuteFamilyCommand(const TAdventureCommand& c);
    // Drawing and the timeout count-down.
    double GetDepth() override;
    void Draw(TLevelCanvas& canvas) override;
    void TimeoutTick(TPlayer* player);
    // The frame's count-down of the shown stat change.
    void StepTimers() override;

    void SetShownAsCharacter(bool value) { FShownAsCharacter = value; }
    // Movement passes through it.
    bool DontBlock() const override { return FDontBlock; }
    void SetDontBlock(bool value) { FDontBlock = value; }

    // The level's view of the NPC.
    TNPCRecord Record() const override;
    bool IsVisible() const override { return Visible; }
    bool CoversPoint(double x, double y) const override;
    bool CoverBox(double& left, double& top, double& right, double& bottom) const override;
    bool CoverPicture(TCoverPicture& picture) const override;

    const std::string& GetImageName() const;
    // Pixels: 48 for a character or an animation; else the part rectangle or the image; 0 without image.
    int GetWidth() const;
    int GetHeight() const;

    // Compiling. Compile mode while Commands exists, check mode while it does not.
    void CompileBlock(std::string_view text, int position);
    void CompileStatement(std::string_view text, int position);
    bool CompileAssignment(std::string_view text, int position);
    void ResolveCalls();
    // The caller owns the tree; never empty (text without a node is the constant 0).
    std::unique_ptr<TAdventureOperation> CompileExpression(std::string_view text, bool booleanContext);
    // The script into Commands (compile mode; level and this. variables are made as they appear).
    void CompileScript();
    // The syntax test of the script editor: nothing is built, the first error stays in the record.
    void CheckScript();
    // Frees the compiled script, keeping the indexes of commands with a breakpoint; clears the events.
    void ClearCompiled();

    // Evaluating.
    double EvaluateOperation(const TAdventureOperation* operation);
    // Compiles the text in value context and evaluates it; an unknown variable reads 0 and is not made.
    double EvaluateText(std::string_view text);
    // The number at the start of a chat text ("12 apples" gives 12).
    double SaysNumber(std::string_view text);
    bool OperationsEqual(const TAdventureOperation* a, const TAdventureOperation* b);
    bool ValueInList(const TAdventureOperation* list, double x);

    // players[i]: -1 this NPC when a character, 0 the local player, 1..n the other players of the
    // level, then the level's character NPCs other than this one.
    TServerPlayer* PlayerByIndex(int index);
    // -2 for none or an object not found.
    int PlayerIndexOf(const TServerPlayer* player);
    int PlayersCount();
    // npcs[i]: -1 this NPC; from 0 the level's NPCs (this one first when it is in the list).
    TEditorNPC* NPCByIndex(int index);

    // Stores a value into a level or this. variable target (kinds 20 and 21): a braces list sets the
    // elements, an index an element, else the scalar. The value is evaluated first. False for any other
    // target, which the caller's setters handle.
    bool AssignVariable(const TAdventureOperation& target, const TAdventureOperation& value);

    // The text with its "#" codes replaced.
    std::string ReplaceMessageCodes(std::string_view text, bool allowLineBreaks);

    // Variables of this NPC and of the script player's level; nullptr when missing and not made.
    TAdventureVariable* ThisVariable(std::string_view name, bool create);
    TAdventureVariable* LevelVariable(std::string_view name, bool create);

private:
    void ExecuteCommand(const TAdventureCommand& c, int& i, TCommandList& list);
    // The commands of each family (true when the command is one of the family's).
    bool ExecuteNPCState(const TAdventureCommand& c);
    bool ExecutePlayer(const TAdventureCommand& c);
    bool ExecuteFlags(const TAdventureCommand& c);
    bool ExecuteAppearance(const TAdventureCommand& c);
    bool ExecuteLevelObjects(const TAdventureCommand& c);
    bool ExecuteSoundsAndMaps(const TAdventureCommand& c);
    std::string ArgText(const std::string& arg);
    double Arg(const TAdventureCommand& c, int index);
    void RefreshEffectImage();
    std::unique_ptr<TAdventureOperation> CompileExpressionAt(std::string_view text, bool booleanContext, int pos);
    std::unique_ptr<TAdventureOperation> CompileOperand(std::string_view text, bool booleanContext, int pos);
    void CompileCommand(int row, std::string_view statement, int pos, std::string_view args, int argsPos);
    double EvaluateObject(int kind, const TAdventureOperation& op);
    double EvaluateFunction(int kind, const TAdventureOperation& op);
    double PlayerValue(int kind, TServerPlayer& player, bool local);
    double NPCValue(int kind, TEditorNPC& npc, const TAdventureOperation& op);
    std::string CodeForPlayer(char code, TServerPlayer* player, int colorSlot);
    std::string ReplaceCodesIn(std::string_view text, size_t offset, const std::vector<size_t>& match,
                               bool allowLineBreaks);

    // A text evaluated as an expression (the inside of "#v(...)" and the like, a number a player said)
    // is compiled once per NPC and text, not on every run. The tree stays the one a fresh compile would
    // build: its variable nodes are looked up again before each use (a variable may have been made or
    // the level changed since), and a compile that recorded an error or met the nesting limit is not kept.
    struct TTextExpression {
        struct TBinding {
            TAdventureOperation* Node;
            bool This;  // a "this." variable (Name without the prefix), else a level variable
            std::string Name;
        };
        TTextExpression() = default;
        TTextExpression(const TTextExpression&) = delete;
        TTextExpression& operator=(const TTextExpression&) = delete;
        ~TTextExpression();
        std::string Text;
        size_t Nodes = 0;       // counted against the budget of all NPCs while kept
        bool HadLevel = false;  // whether the script player had a level when it compiled
        int Depth = 0;          // how deep the compile nested below where it started
        std::unique_ptr<TAdventureOperation> Tree;
        std::vector<TBinding> Bindings;
    };
    // Kept within MaxTextExpressionLength, MaxTextExpressions and MaxKeptExpressionNodes (UScriptLimits.h).
    std::vector<std::shared_ptr<TTextExpression>> FTextExpressions;
    size_t FNextTextExpression = 0;  // the entry a full cache replaces next
    // Set while a kept expression compiles: the variable nodes it makes, to be looked up again later.
    std::vector<TTextExpression::TBinding>* FBindings = nullptr;
    std::shared_ptr<TTextExpression> CompileTextExpression(std::string_view text, bool& keep);

    // This NPC's part of FServerScriptTotal: the server's script it holds.
    size_t FServerScript = 0;
    static size_t FServerScriptTotal;

    bool FShownAsCharacter = false;
    bool FDontBlock = false;
    // Level and this. variables are made only while the NPC's script compiles.
    bool FCreateVariables = false;
    // The preprocessed script while it compiles.
    std::string_view FCompileText;
    // While a script compiles, its variables are found by name through these.
    void IndexVariables(bool on);
    bool FIndexed = false;
    std::unordered_map<std::string, TAdventureVariable*> FLevelIndex, FThisIndex;
};
