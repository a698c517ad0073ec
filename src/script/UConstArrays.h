// The fixed vocabulary of the NPC script language. Row numbers are stored in compiled code (command
// codes, operation kinds), so rows never move.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

// How a command row is compiled.
enum TCommandKind { CommandPlain = 0, CommandIf = 1, CommandElse = 2, CommandFor = 3, CommandWhile = 4,
                    CommandBreak = 5, CommandFunction = 6 };

struct CommandDescription {
    const char* Name;       // matched as a case-sensitive prefix of the statement; a few end in a blank
    int Kind;               // TCommandKind
    const char* Signature;  // argument letters of a plain command
};

inline constexpr int ScriptCommandCount = 134;
extern const std::array<CommandDescription, ScriptCommandCount> ScriptCommands;

// Codes of compiled control statements, beside the command rows.
enum TControlCode {
    CodeAssignment = 200, CodeElseEnd = 201, CodeJump = 202, CodeIfEnd = 203, CodeCall = 205,
    CodeFunctionEnd = 206,
};
// The command codes: one name for each row of ScriptCommands (its place in the table is the code,
// checked against the row's name where the table is defined). The interpreter switches on these names,
// so that a command without a case is a compile error there.
enum TCommandCode : int {
    CmdSay = 0, CmdLay = 1, CmdTake = 2, CmdHurt = 3, CmdSet = 4, CmdIf = 5, CmdPlay = 6, CmdUnset = 7,
    CmdSetGif = 8, CmdRemoveCompus = 9, CmdSetLevel = 10, CmdSetSkinColor = 11, CmdSetCoatColor = 12,
    CmdSetSleeveColor = 13, CmdSetShoeColor = 14, CmdSetBeltColor = 15, CmdSetPlayerDir = 16, CmdPutComp = 17,
    CmdTakePlayerCarry = 18, CmdDontBlockLocal = 19, CmdDrawOverPlayer = 20, CmdEnableWeapons = 21,
    CmdDisableWeapons = 22, CmdShootArrow = 23, CmdShootFireball = 24, CmdShootFireblast = 25, CmdShootNuke = 26,
    CmdPutBomb = 27, CmdPutExplosion = 28, CmdPutLeaps = 29, CmdShootBall = 30, CmdTimerShow = 31,
    CmdToInventory = 32, CmdFollowPlayer = 33, CmdElse = 34, CmdOpenUrl = 35, CmdSetUrlLevel = 36,
    CmdStopMidi = 37, CmdBlockAgainLocal = 38, CmdDrawUnderPlayer = 39, CmdPutHorse = 40, CmdCanBeCarried = 41,
    CmdCannotBeCarried = 42, CmdNoPlayerKilling = 43, CmdCanBePushed = 44, CmdCannotBePushed = 45,
    CmdCanBePulled = 46, CmdCannotBePulled = 47, CmdMessage = 48, CmdSetSword = 49, CmdSetShield = 50,
    CmdPutNewComp = 51, CmdPutNpc = 52, CmdDestroy = 53, CmdFreezePlayer = 54, CmdSetHead = 55, CmdToWeapons = 56,
    CmdShowImg = 57, CmdHideImg = 58, CmdHideSword = 59, CmdFor = 60, CmdHitCompu = 61, CmdHitPlayer = 62,
    CmdSetBow = 63, CmdUpdateBoard = 64, CmdPutObject = 65, CmdSetArray = 66, CmdSleep = 67, CmdWhile = 68,
    CmdHidePlayer = 69, CmdTimerEverywhere = 70, CmdSetMinimap = 71, CmdSetMap = 72, CmdShowCharacter = 73,
    CmdSetPlayerProp = 74, CmdSetCharProp = 75, CmdShowFile = 76, CmdSetString = 77, CmdSetBackPal = 78,
    CmdSetLetters = 79, CmdSetGifPart = 80, CmdSetFocus = 81, CmdResetFocus = 82, CmdSetBody = 83,
    CmdCarryObject = 84, CmdThrowCarry = 85, CmdShowLocal = 86, CmdHideLocal = 87, CmdDontBlock = 88,
    CmdBlockAgain = 89, CmdSetBackTile = 90, CmdTakePlayerHorse = 91, CmdRemoveBomb = 92, CmdRemoveArrow = 93,
    CmdRemoveItem = 94, CmdRemoveExplo = 95, CmdRemoveHorse = 96, CmdExplodeBomb = 97, CmdReflectArrow = 98,
    CmdLay2 = 99, CmdTake2 = 100, CmdTakeHorse = 101, CmdPlayLooped = 102, CmdStopSound = 103,
    CmdChangeImgPart = 104, CmdSetLevel2 = 105, CmdHitNpc = 106, CmdCanWarp2 = 107, CmdSetAni = 108,
    CmdSetCharAni = 109, CmdCallNpc = 110, CmdSay2 = 111, CmdBreak = 112, CmdContinue = 113, CmdCallWeapon = 114,
    CmdSpyFire = 115, CmdFunction = 116, CmdReturn = 117, CmdChangeImgVis = 118, CmdSetImg = 119,
    CmdSetImgPart = 120, CmdDrawOverTrees = 121, CmdPutExplosion2 = 122, CmdShowStats = 123, CmdCanWarp = 124,
    CmdSetShape = 125, CmdSetEffect = 126, CmdSetColorEffect = 127, CmdSetZoomEffect = 128, CmdDrawAsLight = 129,
    CmdChangeImgColors = 130, CmdChangeImgZoom = 131, CmdShow = 132, CmdHide = 133,
    // The rows the compiler and the interpreter treat as control statements.
    CodeIf = CmdIf, CodeElse = CmdElse, CodeFor = CmdFor, CodeWhile = CmdWhile, CodeBreak = CmdBreak,
    CodeContinue = CmdContinue, CodeFunction = CmdFunction, CodeReturn = CmdReturn,
};

struct FunctionDescription {
    const char* Name;
    int Id;                 // the operation kind the operand compiles to
    const char* Pattern;    // tokens after the name: R expression, 2 expression as second child,
                            // S text, N the attribute; other characters stand for themselves
    const char* Attribute;  // for N patterns, with its dot
};

inline constexpr int ScriptFunctionCount = 154;
extern const std::array<FunctionDescription, ScriptFunctionCount> ScriptFunctions;

// Operation kinds that are not table rows.
enum TOperationKind {
    OpAdd = 0, OpSubtract = 1, OpMultiply = 2, OpDivide = 3, OpModulo = 4, OpPower = 5,
    OpConstant = 10, OpLevelVariable = 20, OpThisVariable = 21, OpFlag = 22,
    OpNot = 30, OpOr = 31, OpAnd = 32, OpIn = 33, OpConditional = 34,
    OpInClosedClosed = 35, OpInClosedOpen = 36, OpInOpenClosed = 37, OpInOpenOpen = 38,
    OpFirstComparison = 110, OpLastComparison = 119,
};
// Operation kinds of table rows that the compilers and the evaluator name.
enum TFunctionId {
    IdBoard = 100, IdStrToFloat = 101, IdTimeVar = 102,
    IdRandom = 400, IdArrayLen = 406, IdTileType = 428,
    IdPlayerSays = 441, IdPlayerSays2 = 442, IdStrEquals = 443, IdStrContains = 444, IdHasWeapon = 445,
    IdKeyDown = 447,
    IdNPCSave = 755, IdNPCTimeout = 748,
};

// "*", "/", "%", "^": kinds 2 to 5 in this order.
extern const std::array<const char*, 4> ArithmeticOperators;
// Searched in this order, so "<=" is found before "<" and "=" last; kind 110 + index.
extern const std::array<const char*, 10> ComparisonOperators;
// Searched in this order by the assignment compiler.
extern const std::array<const char*, 7> AssignmentOperators;

// The codes a restricted run (an NPC's look only) executes.
extern const std::array<int, 19> RestrictedRunCodes;

// Compile error texts by index; the script editor may show translated ones.
enum TScriptError {
    ErrMissingBracket = 0, ErrNoArguments = 1, ErrExpectedFormat = 2, ErrFileMissing = 3, ErrUnknownItem = 4,
    ErrUnknownColor = 5, ErrUnknownBaddy = 6, ErrUnknownObject = 7, ErrNoIf = 8, ErrWrongValue = 9,
    ErrFlagSpaces = 10, ErrUnknownPlayerProperty = 11, ErrUnknownAttribute = 12, ErrNameSpaces = 13,
    ErrEmptyFlag = 14, ErrVariableSpaces = 15, ErrUnknownCommand = 16, ErrNoCommand = 17,
    ErrFunctionSpaces = 18, ErrUnknownFunction = 19,
};
// The built-in texts of the script errors, and the texts the compiler gives (the chosen language may
// replace each one).
extern const std::array<const char*, 20> ScriptErrorMessages;
extern std::array<std::string, 20> ScriptErrorTexts;

// Sprite code an item of each kind carries on the ground (item names are the level model's ItemNames).
extern const std::array<int, 25> ItemSpriteCodes;
extern const std::array<const char*, 10> BaddyNames;
extern const std::array<const char*, 11> CarryNames;
extern const std::array<int, 11> CarrySprites;
extern const std::array<const char*, 4> DirectionNames;

// The tolerance of every script comparison, interval and list membership.
inline constexpr double ScriptEpsilon = 0.0001;
// Bytes that end the number at the start of a chat text.
inline constexpr std::string_view SaysNumberStops{" $\x80&!?.,;", 9};
// Bytes around a whole word (playersays2, strcontains).
inline constexpr std::string_view WordSeparators{".,;:-_><|!\"\xA7$%&/\\()=?`\xB4{[]}+*~#'^ ", 34};

// The first command row whose name begins the statement (table order), or -1.
int FindCommandRow(std::string_view statement);
// The function rows of a name, in table order (empty for a name without rows).
const std::vector<int>& FunctionRowsNamed(std::string_view name);

// The names used for the signature letters in "Expected format" messages.
const char* SignatureLetterName(char letter);
// The index of a name in a table (exact text), or -1.
template <size_t N>
int IndexOfName(const std::array<const char*, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}
