/*
 * Holds the word tables of the script language and the two lookups that search them. A statement
 * goes to FindCommandRow, which returns the first command row whose name begins it; a name in an
 * expression goes to FunctionRowsNamed, which returns all rows sharing that name so that their
 * patterns can be tried. Both build an index from the tables on their first call and keep it for
 * the rest of the run. The remaining arrays are read by position, so their order is part of their
 * meaning. ScriptErrorTexts is the one table here that can change at run time.
 */
#include "UConstArrays.h"

#include <unordered_map>

// The position of a row is its command code: "if" must stay at 5 to agree with CodeIf, and
// "return" at 117 with CodeReturn. Order also decides matches, because the first fitting prefix
// wins: "canwarp2" stands before "canwarp", and "showimg" before "show", or the longer names could
// not be reached. A trailing blank has the same effect, keeping "setlevel " from taking a
// "setlevel2" statement. ScriptCommandCount has to equal the number of rows, since a missing row
// would leave a null Name that the index in FindCommandRow reads.
const std::array<CommandDescription, ScriptCommandCount> ScriptCommands{{
    {"say ", CommandPlain, "R"},  // 0
    {"lay ", CommandPlain, "I"},  // 1
    {"take ", CommandPlain, "I"},  // 2
    {"hurt ", CommandPlain, "R"},  // 3
    {"set ", CommandPlain, "M"},  // 4
    {"if", CommandIf, ""},  // 5
    {"play ", CommandPlain, "F"},  // 6
    {"unset ", CommandPlain, "M"},  // 7
    {"setgif ", CommandPlain, "F"},  // 8
    {"removecompus", CommandPlain, ""},  // 9
    {"setlevel ", CommandPlain, "M"},  // 10
    {"setskincolor", CommandPlain, "C"},  // 11
    {"setcoatcolor", CommandPlain, "C"},  // 12
    {"setsleevecolor", CommandPlain, "C"},  // 13
    {"setshoecolor", CommandPlain, "C"},  // 14
    {"setbeltcolor", CommandPlain, "C"},  // 15
    {"setplayerdir", CommandPlain, "D"},  // 16
    {"putcomp", CommandPlain, "BRR"},  // 17
    {"takeplayercarry", CommandPlain, ""},  // 18
    {"dontblocklocal", CommandPlain, ""},  // 19
    {"drawoverplayer", CommandPlain, ""},  // 20
    {"enableweapons", CommandPlain, ""},  // 21
    {"disableweapons", CommandPlain, ""},  // 22
    {"shootarrow", CommandPlain, "D"},  // 23
    {"shootfireball", CommandPlain, "D"},  // 24
    {"shootfireblast", CommandPlain, "D"},  // 25
    {"shootnuke", CommandPlain, "D"},  // 26
    {"putbomb", CommandPlain, "RRR"},  // 27
    {"putexplosion ", CommandPlain, "RRR"},  // 28
    {"putleaps", CommandPlain, "RRR"},  // 29
    {"shootball", CommandPlain, ""},  // 30
    {"timershow", CommandPlain, ""},  // 31
    {"toinventory", CommandPlain, "S"},  // 32
    {"followplayer", CommandPlain, ""},  // 33
    {"else", CommandElse, ""},  // 34
    {"openurl", CommandPlain, "M"},  // 35
    {"seturllevel", CommandPlain, "M"},  // 36
    {"stopmidi", CommandPlain, ""},  // 37
    {"blockagainlocal", CommandPlain, ""},  // 38
    {"drawunderplayer", CommandPlain, ""},  // 39
    {"puthorse", CommandPlain, "MRR"},  // 40
    {"canbecarried", CommandPlain, ""},  // 41
    {"cannotbecarried", CommandPlain, ""},  // 42
    {"noplayerkilling", CommandPlain, ""},  // 43
    {"canbepushed", CommandPlain, ""},  // 44
    {"cannotbepushed", CommandPlain, ""},  // 45
    {"canbepulled", CommandPlain, ""},  // 46
    {"cannotbepulled", CommandPlain, ""},  // 47
    {"message", CommandPlain, "S"},  // 48
    {"setsword", CommandPlain, "MR"},  // 49
    {"setshield", CommandPlain, "MR"},  // 50
    {"putnewcomp", CommandPlain, "BRRMR"},  // 51
    {"putnpc", CommandPlain, "QQRR"},  // 52
    {"destroy", CommandPlain, ""},  // 53
    {"freezeplayer", CommandPlain, "R"},  // 54
    {"sethead", CommandPlain, "F"},  // 55
    {"toweapons", CommandPlain, "M"},  // 56
    {"showimg", CommandPlain, "RFRR"},  // 57
    {"hideimg", CommandPlain, "R"},  // 58
    {"hidesword", CommandPlain, "R"},  // 59
    {"for", CommandFor, ""},  // 60
    {"hitcompu", CommandPlain, "RRRR"},  // 61
    {"hitplayer", CommandPlain, "RRRR"},  // 62
    {"setbow", CommandPlain, "S"},  // 63
    {"updateboard", CommandPlain, "RRRR"},  // 64
    {"putobject", CommandPlain, "ORR"},  // 65
    {"setarray", CommandPlain, "RR"},  // 66
    {"sleep", CommandPlain, "R"},  // 67
    {"while", CommandWhile, ""},  // 68
    {"hideplayer", CommandPlain, "R"},  // 69
    {"timereverywhere", CommandPlain, ""},  // 70
    {"setminimap", CommandPlain, "FFRR"},  // 71
    {"setmap", CommandPlain, "FFRR"},  // 72
    {"showcharacter", CommandPlain, ""},  // 73
    {"setplayerprop", CommandPlain, "MM"},  // 74
    {"setcharprop", CommandPlain, "MM"},  // 75
    {"showfile", CommandPlain, "F"},  // 76
    {"setstring", CommandPlain, "MM"},  // 77
    {"setbackpal", CommandPlain, "F"},  // 78
    {"setletters", CommandPlain, "F"},  // 79
    {"setgifpart", CommandPlain, "FRRRR"},  // 80
    {"setfocus", CommandPlain, "RR"},  // 81
    {"resetfocus", CommandPlain, ""},  // 82
    {"setbody", CommandPlain, "F"},  // 83
    {"carryobject", CommandPlain, "L"},  // 84
    {"throwcarry", CommandPlain, ""},  // 85
    {"showlocal", CommandPlain, ""},  // 86
    {"hidelocal", CommandPlain, ""},  // 87
    {"dontblock", CommandPlain, ""},  // 88
    {"blockagain", CommandPlain, ""},  // 89
    {"setbacktile", CommandPlain, "R"},  // 90
    {"takeplayerhorse", CommandPlain, ""},  // 91
    {"removebomb", CommandPlain, "R"},  // 92
    {"removearrow", CommandPlain, "R"},  // 93
    {"removeitem", CommandPlain, "R"},  // 94
    {"removeexplo", CommandPlain, "R"},  // 95
    {"removehorse", CommandPlain, "R"},  // 96
    {"explodebomb", CommandPlain, "R"},  // 97
    {"reflectarrow", CommandPlain, "R"},  // 98
    {"lay2", CommandPlain, "IRR"},  // 99
    {"take2", CommandPlain, "R"},  // 100
    {"takehorse", CommandPlain, "R"},  // 101
    {"playlooped", CommandPlain, "F"},  // 102
    {"stopsound", CommandPlain, "F"},  // 103
    {"changeimgpart", CommandPlain, "RRRRR"},  // 104
    {"setlevel2", CommandPlain, "MRR"},  // 105
    {"hitnpc", CommandPlain, "RRRR"},  // 106
    {"canwarp2", CommandPlain, ""},  // 107
    {"setani", CommandPlain, "SS"},  // 108
    {"setcharani", CommandPlain, "SS"},  // 109
    {"callnpc", CommandPlain, "RS"},  // 110
    {"say2", CommandPlain, "S"},  // 111
    {"break", CommandBreak, ""},  // 112
    {"continue", CommandBreak, ""},  // 113
    {"callweapon", CommandPlain, "RS"},  // 114
    {"spyfire", CommandPlain, "RR"},  // 115
    {"function", CommandFunction, ""},  // 116
    {"return", CommandPlain, ""},  // 117
    {"changeimgvis", CommandPlain, "RR"},  // 118
    {"setimg ", CommandPlain, "F"},  // 119
    {"setimgpart", CommandPlain, "FRRRR"},  // 120
    {"drawovertrees", CommandPlain, ""},  // 121
    {"putexplosion2", CommandPlain, "RRRR"},  // 122
    {"showstats", CommandPlain, "R"},  // 123
    {"canwarp", CommandPlain, ""},  // 124
    {"setshape", CommandPlain, "RRR"},  // 125
    {"seteffect", CommandPlain, "RRRR"},  // 126
    {"setcoloreffect", CommandPlain, "RRRR"},  // 127
    {"setzoomeffect", CommandPlain, "R"},  // 128
    {"drawaslight", CommandPlain, ""},  // 129
    {"changeimgcolors", CommandPlain, "RRRRR"},  // 130
    {"changeimgzoom", CommandPlain, "RR"},  // 131
    {"show", CommandPlain, ""},  // 132
    {"hide", CommandPlain, ""},  // 133
}};

// An id is not a row number, and several rows may share one. Ids 740 to 758 serve both the bare
// names and the npcs[...] forms, so "x" and "npcs[2].x" compile to kind 740 and differ in having
// an index or not. Ids 800 to 818 are shared in the same way by the player... names and
// players[...]. The bare "save" uses "[2]" to put its slot in the second child, where
// "npcs[R].save[R]" has it too, because the NPC index takes the first. A name with two argument
// forms, such as "playersays", needs a row for each form.
const std::array<FunctionDescription, ScriptFunctionCount> ScriptFunctions{{
    {"board", 100, "[R]", ""},  // 0
    {"strtofloat", 101, "(S)", ""},  // 1
    {"timevar", 102, "", ""},  // 2
    {"compuscount", 200, "", ""},  // 3
    {"playerscount", 201, "", ""},  // 4
    {"bombscount", 202, "", ""},  // 5
    {"arrowscount", 203, "", ""},  // 6
    {"itemscount", 204, "", ""},  // 7
    {"exploscount", 205, "", ""},  // 8
    {"horsescount", 206, "", ""},  // 9
    {"npcscount", 207, "", ""},  // 10
    {"signscount", 208, "", ""},  // 11
    {"screenwidth", 211, "", ""},  // 12
    {"screenheight", 212, "", ""},  // 13
    {"random", 400, "(R,R)", ""},  // 14
    {"sin", 401, "(R)", ""},  // 15
    {"cos", 402, "(R)", ""},  // 16
    {"arctan", 403, "(R)", ""},  // 17
    {"int", 404, "(R)", ""},  // 18
    {"abs", 405, "(R)", ""},  // 19
    {"arraylen", 406, "(R)", ""},  // 20
    {"testcompu", 420, "(R,R)", ""},  // 21
    {"testplayer", 421, "(R,R)", ""},  // 22
    {"testbomb", 422, "(R,R)", ""},  // 23
    {"testitem", 423, "(R,R)", ""},  // 24
    {"testexplo", 424, "(R,R)", ""},  // 25
    {"testhorse", 425, "(R,R)", ""},  // 26
    {"testnpc", 426, "(R,R)", ""},  // 27
    {"testsign", 427, "(R,R)", ""},  // 28
    {"tiletype", 428, "(R,R)", ""},  // 29
    {"onwall", 440, "(R,R)", ""},  // 30
    {"playersays", 441, "(S)", ""},  // 31
    {"playersays", 441, "(R,S)", ""},  // 32
    {"playersays2", 442, "(S)", ""},  // 33
    {"playersays2", 442, "(R,S)", ""},  // 34
    {"strequals", 443, "(S,S)", ""},  // 35
    {"strcontains", 444, "(S,S)", ""},  // 36
    {"hasweapon", 445, "(S)", ""},  // 37
    {"onwater", 446, "(R,R)", ""},  // 38
    {"keydown", 447, "(R)", ""},  // 39
    {"compus", 600, "[R]N", ".x"},  // 40
    {"compus", 601, "[R]N", ".y"},  // 41
    {"compus", 602, "[R]N", ".type"},  // 42
    {"compus", 603, "[R]N", ".dir"},  // 43
    {"compus", 604, "[R]N", ".headdir"},  // 44
    {"compus", 605, "[R]N", ".power"},  // 45
    {"compus", 606, "[R]N", ".mode"},  // 46
    {"bombs", 640, "[R]N", ".x"},  // 47
    {"bombs", 641, "[R]N", ".y"},  // 48
    {"bombs", 642, "[R]N", ".power"},  // 49
    {"bombs", 643, "[R]N", ".time"},  // 50
    {"arrows", 660, "[R]N", ".x"},  // 51
    {"arrows", 661, "[R]N", ".y"},  // 52
    {"arrows", 662, "[R]N", ".dir"},  // 53
    {"arrows", 663, "[R]N", ".dx"},  // 54
    {"arrows", 664, "[R]N", ".dy"},  // 55
    {"arrows", 665, "[R]N", ".type"},  // 56
    {"arrows", 666, "[R]N", ".from"},  // 57
    {"items", 680, "[R]N", ".x"},  // 58
    {"items", 681, "[R]N", ".y"},  // 59
    {"items", 682, "[R]N", ".type"},  // 60
    {"items", 683, "[R]N", ".time"},  // 61
    {"explos", 700, "[R]N", ".x"},  // 62
    {"explos", 701, "[R]N", ".y"},  // 63
    {"explos", 702, "[R]N", ".power"},  // 64
    {"explos", 703, "[R]N", ".time"},  // 65
    {"explos", 704, "[R]N", ".dir"},  // 66
    {"horses", 720, "[R]N", ".x"},  // 67
    {"horses", 721, "[R]N", ".y"},  // 68
    {"horses", 722, "[R]N", ".dir"},  // 69
    {"horses", 723, "[R]N", ".bushes"},  // 70
    {"horses", 724, "[R]N", ".bombs"},  // 71
    {"horses", 725, "[R]N", ".bombpower"},  // 72
    {"horses", 726, "[R]N", ".type"},  // 73
    {"x", 740, "", ""},  // 74
    {"y", 741, "", ""},  // 75
    {"width", 742, "", ""},  // 76
    {"height", 743, "", ""},  // 77
    {"rupees", 744, "", ""},  // 78
    {"darts", 745, "", ""},  // 79
    {"bombs", 746, "", ""},  // 80
    {"hearts", 747, "", ""},  // 81
    {"timeout", 748, "", ""},  // 82
    {"glovepower", 749, "", ""},  // 83
    {"swordpower", 750, "", ""},  // 84
    {"shieldpower", 751, "", ""},  // 85
    {"hurtdx", 752, "", ""},  // 86
    {"hurtdy", 753, "", ""},  // 87
    {"id", 754, "", ""},  // 88
    {"save", 755, "[2]", ""},  // 89
    {"dir", 756, "", ""},  // 90
    {"sprite", 757, "", ""},  // 91
    {"ap", 758, "", ""},  // 92
    {"npcs", 740, "[R]N", ".x"},  // 93
    {"npcs", 741, "[R]N", ".y"},  // 94
    {"npcs", 742, "[R]N", ".width"},  // 95
    {"npcs", 743, "[R]N", ".height"},  // 96
    {"npcs", 744, "[R]N", ".rupees"},  // 97
    {"npcs", 745, "[R]N", ".darts"},  // 98
    {"npcs", 746, "[R]N", ".bombs"},  // 99
    {"npcs", 747, "[R]N", ".hearts"},  // 100
    {"npcs", 748, "[R]N", ".timeout"},  // 101
    {"npcs", 749, "[R]N", ".glovepower"},  // 102
    {"npcs", 750, "[R]N", ".swordpower"},  // 103
    {"npcs", 751, "[R]N", ".shieldpower"},  // 104
    {"npcs", 752, "[R]N", ".hurtdx"},  // 105
    {"npcs", 753, "[R]N", ".hurtdy"},  // 106
    {"npcs", 754, "[R]N", ".id"},  // 107
    {"npcs", 755, "[R]N[R]", ".save"},  // 108
    {"npcs", 756, "[R]N", ".dir"},  // 109
    {"npcs", 757, "[R]N", ".sprite"},  // 110
    {"npcs", 758, "[R]N", ".ap"},  // 111
    {"signs", 780, "[R]N", ".x"},  // 112
    {"signs", 781, "[R]N", ".y"},  // 113
    {"playerx", 800, "", ""},  // 114
    {"playery", 801, "", ""},  // 115
    {"playerrupees", 802, "", ""},  // 116
    {"playerdarts", 803, "", ""},  // 117
    {"playerbombs", 804, "", ""},  // 118
    {"playerhearts", 805, "", ""},  // 119
    {"playerfullhearts", 806, "", ""},  // 120
    {"playerdir", 807, "", ""},  // 121
    {"playerglovepower", 808, "", ""},  // 122
    {"playerbombpower", 809, "", ""},  // 123
    {"playershootpower", 810, "", ""},  // 124
    {"playerswordpower", 811, "", ""},  // 125
    {"playershieldpower", 812, "", ""},  // 126
    {"playerheadset", 813, "", ""},  // 127
    {"playersprite", 814, "", ""},  // 128
    {"playerid", 815, "", ""},  // 129
    {"playersaysnumber", 816, "", ""},  // 130
    {"playermp", 817, "", ""},  // 131
    {"playerap", 818, "", ""},  // 132
    {"playerhurtdx", 819, "", ""},  // 133
    {"playerhurtdy", 820, "", ""},  // 134
    {"players", 800, "[R]N", ".x"},  // 135
    {"players", 801, "[R]N", ".y"},  // 136
    {"players", 802, "[R]N", ".rupees"},  // 137
    {"players", 803, "[R]N", ".darts"},  // 138
    {"players", 804, "[R]N", ".bombs"},  // 139
    {"players", 805, "[R]N", ".hearts"},  // 140
    {"players", 806, "[R]N", ".fullhearts"},  // 141
    {"players", 807, "[R]N", ".dir"},  // 142
    {"players", 808, "[R]N", ".glovepower"},  // 143
    {"players", 809, "[R]N", ".bombpower"},  // 144
    {"players", 810, "[R]N", ".shootpower"},  // 145
    {"players", 811, "[R]N", ".swordpower"},  // 146
    {"players", 812, "[R]N", ".shieldpower"},  // 147
    {"players", 813, "[R]N", ".headset"},  // 148
    {"players", 814, "[R]N", ".sprite"},  // 149
    {"players", 815, "[R]N", ".id"},  // 150
    {"players", 816, "[R]N", ".saysnumber"},  // 151
    {"players", 817, "[R]N", ".mp"},  // 152
    {"players", 818, "[R]N", ".ap"},  // 153
}};

// The kind is 2 plus the index, so "%" at index 2 gives 4, which is OpModulo. Plus and minus have
// the kinds 0 and 1 and are not listed here.
const std::array<const char*, 4> ArithmeticOperators{"*", "/", "%", "^"};
// Two spellings of one comparison get different kinds: "<=" at index 2 gives 112 and "=<" at index
// 3 gives 113. The ten entries fill 110 to 119 exactly, so a further operator would pass
// OpLastComparison, and an insertion would shift the kinds after it.
const std::array<const char*, 10> ComparisonOperators{"==", "!=", "<=", "=<", ">=", "=>", "<>", "<", ">", "="};
// The plain "=" has to come last because it is also part of "+=", "-=", "*=" and ":=". Searched
// earlier, it would be found inside "x+=2" and leave the plus sign on the name.
const std::array<const char*, 7> AssignmentOperators{"+=", "-=", "*=", "++", "--", ":=", "="};

// Command rows and control codes share one number range without overlap: rows end at 133 and
// control codes begin at 200. The first thirteen entries are rows, for example 8 for "setgif " and
// 119 for "setimg ", and the last six are control codes, which the listed "if", "else" and loop
// rows need to run through their blocks. If a row moved, this list would silently allow a
// different command.
const std::array<int, 19> RestrictedRunCodes{5, 8, 34, 60, 68, 73, 75, 78, 80, 90, 109, 119, 120,
                                             200, 201, 202, 203, 205, 206};

// The index is a TScriptError value, so "Wrong value" must stay at 9 for ErrWrongValue. A new text
// needs a new enumerator and a larger size in both arrays.
const std::array<const char*, 20> ScriptErrorMessages{
    "Missing bracket end",
    "This command doesn't need arguments!",
    "Expected format",
    "File does not exist",
    "Unknown item",
    "Unknown color",
    "Unknown baddy",
    "Unknown object",
    "No if-clause specified",
    "Wrong value",
    "Flags cannot contain spaces!",
    "Unknown player property",
    "Unknown attribute",
    "Flags and variables cannot contain spaces!",
    "Empty flagstring",
    "Variables cannot contain spaces!",
    "Unknown command",
    "Please specify a command to execute!",
    "Function names cannot contain spaces!",
    "Unknown function",
};

// Filled during static initialisation. The source array holds only constant pointers and is ready
// before that, but a static initialiser in another source file could still find these strings
// empty. Each string is a copy, so replacing one with a translation leaves the built-in text
// intact.
std::array<std::string, 20> ScriptErrorTexts = [] {
    std::array<std::string, 20> texts;
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = ScriptErrorMessages[i];
    return texts;
}();

// Indexed by item kind, in the same order as ItemNames: kind 3 gives 67 and kind 7 gives 351.
// Adding an item means extending both tables at the same position.
const std::array<int, 25> ItemSpriteCodes{136, 137, 138, 67,  143, 139, 145, 351, 65,  350, 314, 315, 321,
                                          323, 322, 324, 325, 328, 329, 330, 331, 332, 333, 334, 349};

// IndexOfName turns a name into its position, so "frog" gives 5. Reordering the names would change
// the number that the same script text yields.
const std::array<const char*, 10> BaddyNames{"graysoldier", "bluesoldier", "redsoldier", "shootingsoldier",
                                             "swampsoldier", "frog", "octopus", "goldenwarrior", "lizardon", "dragon"};

// Runs parallel to CarrySprites: "bomb" is at index 5 here, and its sprite 65 is at index 5 there.
// Both tables must be changed together.
const std::array<const char*, 11> CarryNames{"bush", "sign", "vase", "stone", "blackstone", "bomb",
                                             "hotbomb", "superbomb", "joltbomb", "hotjoltbomb", "none"};
// The -1 belongs to "none" and is not a sprite code, so it has to be tested before the value is
// used as one.
const std::array<int, 11> CarrySprites{261, 267, 265, 263, 239, 65, 66, 321, 347, 348, -1};

// The order runs counterclockwise from up, which makes (d + 2) % 4 the opposite direction: left is
// 1, and (1 + 2) % 4 = 3 is right.
const std::array<const char*, 4> DirectionNames{"up", "left", "down", "right"};

// Translates one letter at a time, so the signature "ORR" reads as objectname, real, real.
// Different letters may give the same word, as F and Q do, so the word cannot be turned back into
// its letter. An unknown letter gives an empty text and not null, which lets the result be
// appended without a test.
const char* SignatureLetterName(char letter) {
    switch (letter) {
    case 'B': return "baddyname";
    case 'C': return "colorname";
    case 'D': return "direction";
    case 'F':
    case 'Q': return "filename";
    case 'I': return "itemname";
    case 'L': return "carry objectname";
    case 'M':
    case 'S': return "string";
    case 'O': return "objectname";
    case 'R': return "real";
    default: return "";
    }
}

// The statement is taken as it stands: no blanks are skipped and case matters. One that begins
// with a blank finds an empty list and gives -1.
int FindCommandRow(std::string_view statement) {
    // Rows by the byte their name begins with, each list in table order.
    static const std::array<std::vector<int>, 256> byFirst = [] {
        // One list for each possible byte value, so any first character is a valid index. The
        // static is initialised once, on the first call, and only read afterwards.
        std::array<std::vector<int>, 256> rows;
        // Rows are added in ascending order, which keeps table order within each list; the prefix
        // rule of ScriptCommands depends on it.
        for (int i = 0; i < ScriptCommandCount; ++i)
            rows[static_cast<unsigned char>(ScriptCommands[size_t(i)].Name[0])].push_back(i);
        return rows;
    }();
    // Reading statement[0] of an empty view would be undefined, so this test has to come first.
    if (statement.empty()) return -1;
    // The cast matters where char is signed: a byte such as 0xA7 would otherwise become a negative
    // index.
    for (int row : byFirst[static_cast<unsigned char>(statement[0])]) {
        const std::string_view name = ScriptCommands[size_t(row)].Name;
        // substr stops at the end of the statement, so a statement shorter than the name compares
        // unequal without reading past its end. For "setlevel2 a" the row "setlevel " fails at the
        // ninth character, where '2' meets the blank, and the search goes on to row 105.
        if (statement.substr(0, name.size()) == name) return row;
    }
    return -1;
}

// The reference points into static storage and stays valid while the program runs, so callers need
// not copy the list. "bombs" gives rows 47 to 50, the indexed forms, and then 80, the bare count;
// the caller has to tell them apart by Pattern and Attribute.
const std::vector<int>& FunctionRowsNamed(std::string_view name) {
    // The keys are views of the string literals in ScriptFunctions, which live as long as the
    // program. Keys made from temporary strings would dangle.
    static const std::unordered_map<std::string_view, std::vector<int>> byName = [] {
        std::unordered_map<std::string_view, std::vector<int>> rows;
        // operator[] creates the list at the first row of a name, and later rows with that name
        // join it, even when they are not neighbours in the table.
        for (int i = 0; i < ScriptFunctionCount; ++i) rows[ScriptFunctions[size_t(i)].Name].push_back(i);
        return rows;
    }();
    // One shared empty list stands for every unknown name, because a reference to a local vector
    // would dangle after the return.
    static const std::vector<int> none;
    const auto it = byName.find(name);
    return it == byName.end() ? none : it->second;
}
