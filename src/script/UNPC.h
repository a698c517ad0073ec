// The NPC script language: script text and its preprocessor, the compiled code model, the statement
// and expression compilers, the evaluator, text codes, and the scripted NPC TEditorNPC that compiles
// and evaluates on behalf of one NPC.
//
// Scripts are bytes (Windows-1252) from file to compiled text: "§" is the byte 0xA7. Positions in the
// compilers are 1-based, 0 meaning "not found", as in the error record that the script editor shows.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "UAdventureLevel.h"
#include "UConstArrays.h"
#include "UServerPlayer.h"
#include "UShownImages.h"

class TPlayer;
class TEditorNPC;

inline constexpr char ScriptLineBreak = '\xA7';

// ---- the compiled code model ----

// Names with a parallel position each: function starts, call stacks, split pieces.
class TStringPosList {
public:
    void Clear();
    void Add(std::string name, int position);
    void Delete(int index);
    // 0 and "" outside the list.
    int GetPos(int index) const;
    std::string GetName(int index) const;
    int Count() const { return static_cast<int>(Names.size()); }
    // The first entry of that exact name, or -1.
    int IndexOf(std::string_view name) const;

    std::vector<std::string> Names;
    std::vector<int> Positions;
};

inline constexpr int MaxArrayLength = 10000;
// A level file's script that plants NPCs in a loop stops planting at this many NPCs in the level, so it
// cannot fill the memory.
inline constexpr size_t MaxLevelNPCs = 10000;

// A script variable: a level variable, an NPC's "this." variable, its "save" array. A named real that
// can also hold up to 10000 elements; the scalar value is kept apart from the elements.
class TAdventureVariable : public TLevelVariable {
public:
    explicit TAdventureVariable(std::string name) : Name(std::move(name)) {}
    std::string Name;
    bool IsArray = false;
    double Value = 0;

    int Length() const { return static_cast<int>(FItems.size()); }
    // Ignored for n < 0, n > 10000 or n == Length(); 0 turns it back into a scalar.
    void SetLength(int n);
    // 0 outside 0 .. Length() - 1.
    double GetItem(int index) const;
    void SetItem(int index, double value);
    const std::vector<double>& Items() const { return FItems; }

private:
    std::vector<double> FItems;
};

// A node of a compiled expression; kinds are the operation kinds of UConstArrays.
class TAdventureOperation {
public:
    TAdventureOperation(int kind, std::string text, double value = 0)
        : Kind(kind), Text(std::move(text)), Value(value) {}
    int Kind = -1;
    std::string Text;  // the expression re-written from its parts
    double Value = 0;  // constant; the pass counter of a loop
    std::string Text1, Text2;
    std::unique_ptr<TAdventureOperation> Child1, Child2, Child3;
    TAdventureVariable* Variable = nullptr;  // not owned
    std::vector<std::unique_ptr<TAdventureOperation>> Items;  // a list in braces
};

// One compiled statement: a command row (0..133) or a control code (200..206).
class TAdventureCommand {
public:
    int Code = 0;
    std::string Text;
    int Depth = 0;
    bool Breakpoint = false;
    bool StopOnce = false;
    std::string Arg1, Arg2;
    int Target = -1;
    int ContinueIndex = -1;
    std::array<std::unique_ptr<TAdventureOperation>, 6> Args;
    double Number = 0;
};
using TCommandList = std::vector<std::unique_ptr<TAdventureCommand>>;

// ---- state of the compiler and of a run (one at a time, on the game's thread) ----

// The error record of the last compile: text, 1-based position in the preprocessed script, length.
extern std::string ScriptErrorText;
extern int ScriptErrorPos, ScriptErrorLen;
// Set for a whole compile of a script into commands.
extern bool SyntaxCheckMode;
extern int CompileDepth;
extern bool LastWasIf;
// Script functions: name and first command (compile) or text position (check). Calls seen in check mode.
extern TStringPosList FunctionStarts, FunctionCalls;
// A command ends the run after itself; a run that only gives an NPC its look.
extern bool ScriptStopped;
extern bool RestrictedRun;
// Events and state words of the current run; flag tests look here besides the player's flags.
extern std::vector<std::string> CurrentFlags;
// The local player of the current run or evaluation, ScriptPlayer, is declared with the player
// (UPlayer.h), which leaves it empty when it is freed; its level is the one scripts read.
TAdventureLevel* ScriptLevel();
// A command changed the player's colours in this run (the player's property sync reads it).
extern bool ColorsChanged;
// A level change asked by a script; the player's script runner carries it out and clears it.
extern std::string ScriptWarpLevel;
extern double ScriptWarpX, ScriptWarpY;

// How many commands one run may execute, and all runs of one frame together; past either a run ends as
// a stopped script, so a looping or recursing script cannot freeze the game. Settings of the client.
extern int ScriptRunLimit;
extern int ScriptFrameLimit;
// Memory: no text a script builds (an expanded text, a message, a string variable's value) holds more
// than MaxScriptText bytes, and the player's flags and string variables together no more than
// MaxFlagBytes; what would go past is cut or refused, with one line on the log per run.
inline constexpr size_t MaxScriptText = 65536;
inline constexpr size_t MaxFlagBytes = size_t(8) << 20;
// Cuts a text to MaxScriptText; true when it was cut.
bool CapScriptText(std::string& text);
// Logs, once per run, that a script's text was cut or refused.
void NoteScriptTextCut(const char* what);
// Which part of the engine runs a command: the interpreter loop (control statements) or one family
// of commands; ten commands compile with their arguments and do nothing when run.
enum class TCommandFamily { Control, NPCState, Player, Flags, Appearance, LevelObjects, SoundsAndMaps, NoEffect };
TCommandFamily CommandFamily(TCommandCode code);

// What the current frame has left of ScriptFrameLimit (RunLevelScripts starts a new frame).
extern long long FrameCommandsLeft;
void StartScriptFrame();
// Set while RunLevelScripts runs the frame's scripts. A run outside a frame (the editor's look of an
// NPC) has only its own limit and leaves the frame's count alone, which no frame renews in editor mode.
extern bool InScriptFrame;

// The debugger's hold on a script: paused at DebuggerIndex of DebuggerNPC's commands; the step mode
// chosen in its window (0 next, 1 next not recursive, 2 run, -1 nothing chosen); a stop at the first
// command of the next script; the pass (0 events, 1 timeouts) in which the stop happened.
extern bool DebuggerPaused;
extern TEditorNPC* DebuggerNPC;
extern int DebuggerStepMode;
extern int DebuggerIndex;
extern bool DebuggerStopNextScript;
extern int DebuggerPass;

// Runs in progress (nested runs count too). NPCs and weapon entries that go away meanwhile are kept
// here until the outermost run has ended, so that no run touches a freed NPC.
extern int ScriptRunDepth;
void DisposeNPC(std::unique_ptr<TLevelNPC> npc);
void FreeDisposedNPCs();
// A compiled script that is replaced while a run may walk it is freed after the outermost run.
void RetireCommands(std::unique_ptr<TCommandList> commands);

// Nesting of compiling, checking, text functions and code expansion together. Past the limit an
// expression part is the constant 0 and an expansion is empty, and the compilers record "Wrong value".
inline constexpr int MaxScriptNesting = 200;
class TNestingGuard {
public:
    // The nesting now, and the deepest it went since the peak was last set (a compile kept for reuse
    // must not have been cut by the limit, and must fit under it again where it is reused).
    static int Depth();
    static int Peak();
    static void SetPeak(int peak);

    TNestingGuard();
    ~TNestingGuard();
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;
    bool TooDeep() const { return FTooDeep; }

private:
    bool FTooDeep;
};

// ---- script text ----

std::string StoredToLFText(std::string_view text);
std::string StoredToCRLFText(std::string_view text);
// CR becomes a blank; each line but the last is right-trimmed and ends in "§".
std::string TextToStored(std::string_view text);
// Comments out, lines joined, ";" after every "}". No pass knows quoted text ("http://" starts a comment).
std::string PreprocessScript(std::string_view text);

// First position of ch at or after start (1-based), 0 when none or start is beyond the end.
int CharPosFrom(int start, char ch, std::string_view text);
// The text begins with an opening bracket: the position of its match, 0 when unmatched. "[" pairs with
// "]", "(" with ")", anything else with "}"; only that one pair is counted.
int MatchBracket(std::string_view text);
// The first / last position of the token outside every pair of parentheses and square brackets.
int PosOutsideBrackets(std::string_view token, std::string_view text);
int LastPosOutsideBrackets(std::string_view token, std::string_view text);
// Pieces of a text along a pattern such as "(S)S" ("S" a piece, other characters must stand outside
// brackets), with their 1-based positions; nothing when the text does not fit.
std::optional<TStringPosList> SplitBySignature(std::string_view text, std::string_view pattern);
// The same pieces as views into the text.
struct TTextPiece {
    std::string_view Text;
    int Pos;
};
bool SplitBySignatureViews(std::string_view text, std::string_view pattern, std::vector<TTextPiece>& pieces);
// The tokens of an operand with their 1-based positions in the text; records an error (positions from
// `base`, the position of the text's first character) and gives an empty list on a blank outside
// brackets or an unmatched bracket.
TStringPosList SplitNameExpression(std::string_view text, int base);
// Between the first "(" and the next ")"; empty when either is missing.
std::string TextInBrackets(std::string_view text);
// 0-based forms of the bracket-aware searches (npos when not found), and a trim that moves a position
// along with the text's start.
size_t FindOutsideBrackets(std::string_view text, std::string_view token);
size_t FindLastOutsideBrackets(std::string_view text, std::string_view token);
// The last position of any of the characters outside brackets.
size_t FindLastOfOutsideBrackets(std::string_view text, std::string_view chars);
size_t MatchIndex(std::string_view text, size_t open);
// The index of the ")" that closes each "(" of the text (npos for the unmatched and other bytes).
std::vector<size_t> ParenthesisMatches(std::string_view text);
std::string_view TrimViewAt(std::string_view text, int& pos);

// Records the first error of a compile (later ones are dropped until the record is cleared).
void RecordScriptError(std::string text, int pos, int len);
inline bool ScriptErrorRecorded() { return !ScriptErrorText.empty(); }

// Check mode: records the first syntax error of an expression at its text position.
void CheckExpression(std::string_view text, int pos);

// ---- values ----

bool InInterval(int boundsKind, double x, double low, double high);
double ScriptPower(double base, double exponent);
// The pattern found as a whole word in the text (the characters around it are word separators).
bool ContainsWholeWord(std::string_view text, std::string_view pattern);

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
    std::vector<std::shared_ptr<TDisplayedNPCImg>> ShownImages;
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
    void PeltWith(std::string_view objectName) override { PeltWithName = std::string(objectName); }
    void SetShotByPlayer(bool byLocalPlayer) override { ShotByPlayer = byLocalPlayer; }
    bool CanBeCarried() const override { return CanBeCarriedFlag; }
    bool CanBePushed() const override { return CanBePushedFlag; }
    bool CanBePulled() const override { return CanBePulledFlag; }
    // A weapon's icon in the menu and the status display is the NPC's own image.
    const TSurfaceOwner* Picture() const override { return ImageHolder.get(); }
    void ClearShownImages() override { ShownImages.clear(); }
    void DropCompiledScript() override { ClearCompiled(); }
    void ShowPictureAgain() override;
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
    void SetVisible(bool value);
    bool IsWeapon() const;
    std::string EncodeNPCId() const;
    void SetDefaultLook();
    std::string DebuggerName() const;
    // The centre used by commands: the middle of its picture, or (x, y) without one.
    void Centre(double& cx, double& cy) const;

    // ---- the property stream between the client and the server ----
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
    // Longer texts, and texts past this many per NPC, are compiled each time as before; so are all texts
    // while the kept trees of all NPCs together hold MaxKeptExpressionNodes nodes (a level of many NPCs
    // must not fill the memory with them).
    static constexpr size_t MaxTextExpressionLength = 256;
    static constexpr size_t MaxTextExpressions = 16;
    static constexpr size_t MaxKeptExpressionNodes = 50000;
    std::vector<std::shared_ptr<TTextExpression>> FTextExpressions;
    size_t FNextTextExpression = 0;  // the entry a full cache replaces next
    // Set while a kept expression compiles: the variable nodes it makes, to be looked up again later.
    std::vector<TTextExpression::TBinding>* FBindings = nullptr;
    std::shared_ptr<TTextExpression> CompileTextExpression(std::string_view text, bool& keep);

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
