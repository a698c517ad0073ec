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
// Command rows the compiler and the interpreter treat specially.
enum TCommandCode { CodeIf = 5, CodeElse = 34, CodeFor = 60, CodeWhile = 68, CodeBreak = 112, CodeContinue = 113,
                    CodeFunction = 116, CodeReturn = 117 };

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
