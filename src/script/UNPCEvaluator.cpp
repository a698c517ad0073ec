// The expression evaluator, the numbering of players and NPCs that scripts use, and the variable store.
// Every value is a double; missing objects, indexes out of range and divisions by zero give 0.
#include <algorithm>
#include <cmath>

#include "UArrays.h"
#include "UConstArrays.h"
#include "UFlags.h"
#include "UGameFiles.h"
#include "UHelpers.h"
#include "UNPC.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UScriptWorld.h"
#include "UText.h"

namespace {

// A list literal shares the OpFlag kind with named flags; the empty Text1 tells them apart, and
// the elements sit in Items.
bool IsList(const TAdventureOperation* op) { return op && op->Kind == OpFlag && op->Text1.empty(); }

// True only for a variable that stands for its whole array. With an index in Child1 the node means
// one element, a plain number, and an unbound node has no array to read.
bool IsArrayVariable(const TAdventureOperation* op) {
    return op && (op->Kind == OpLevelVariable || op->Kind == OpThisVariable) && !op->Child1 && op->Variable &&
           op->Variable->IsArray;
}

// x is in the flags of the run or among the player's flags.
bool FlagIsSet(const std::string& name) {
    for (const std::string& f : CurrentFlags)
        if (SameFolded(f, name)) return true;
    return HasFlag(name);
}

// One row of the family table in EvaluateObject: First is the operation kind of the family's
// attribute 0, so kind minus First gives the attribute.
struct TObjectKind {
    TObjectFamily Family;
    int First;
};

// Times of world objects and NPC timeouts are held in ticks; scripts see them divided by this.
// Being a double it keeps fractions: 30 ticks read as 1.5.
constexpr double TicksPerSecond = 20;
// Indexed by an explosion's KindNumber, 0 to 8; kinds 4, 5 and 6 all give 2, for example. The
// caller checks the range before indexing.
constexpr int ExplosionDirs[9] = {0, 0, 1, 1, 2, 2, 2, 3, 3};

// A value of the tile-type sets at a tile of the script player's level, tried in this order.
int TileTypeAt(double x, double y) {
    const TAdventureLevel* level = ScriptLevel();
    const int tx = FloorCoord(x), ty = FloorCoord(y);
    // Coordinates are checked one by one, because tx + ty * BoardSize would turn an x past the
    // right edge into a tile of the next row. The result is the same -1 as for a tile in none of
    // the sets.
    if (!level || tx < 0 || tx >= BoardSize || ty < 0 || ty >= BoardSize) return -1;
    const int tile = level->Board.GetTile(tx + ty * BoardSize);
    const std::pair<const TArray*, int> sets[] = {
        {LavaTiles, 3}, {WaterTiles, 1}, {ChairTiles, 4}, {BedTiles, 5}, {WalkableTiles, 0}};
    for (const auto& [set, type] : sets)
        if (SortedArrayContains(set, tile)) return type;
    return -1;
}

}  // namespace

// Kind is the offset from OpInClosedClosed, so the four interval operations must keep consecutive
// codes in this order. A closed end is widened by the epsilon and an open end narrowed by it: a
// value that differs from a bound by rounding only is inside at a closed end and outside at an
// open one.
bool InInterval(int kind, double x, double low, double high) {
    const double e = ScriptEpsilon;
    switch (kind) {
    case 0: return low - e < x && x < high + e;
    case 1: return low - e < x && x < high - e;
    case 2: return low + e < x && x < high + e;
    case 3: return low + e < x && x < high - e;
    default: return false;
    }
}

double ScriptPower(double base, double exponent) {
    if (base > 0) return std::exp2(exponent * std::log2(base));
    // Zero to any power is 0, including exponent 0, unlike std::pow, which gives 1 there.
    if (base == 0) return 0;
    if (base < 0) {
        if (exponent == 0) return 1;
        if (exponent > 0 && exponent == std::floor(exponent)) {
            // The power is taken of the magnitude and the sign added for odd exponents: -2 to the
            // 3 gives 8, fmod(3, 2) is 1, so the result is -8. Fractional exponents of a negative
            // base do not get here and end at 0.
            const double r = std::pow(-base, exponent);
            return std::fmod(exponent, 2.0) == 1.0 ? -r : r;
        }
        if (exponent < 0) {
            // Inverts the positive power: -2 to the -3 recurses to -8 and gives -0.125. For an
            // exponent of -0.5 the recursion gives 0, and the test keeps that at 0 instead of
            // dividing by it.
            const double r = ScriptPower(base, -exponent);
            return r != 0 ? 1 / r : 0;
        }
    }
    return 0;
}

// Characters are compared exactly, so callers that want to ignore case must fold both texts first,
// as EvaluateFunction does. An empty pattern matches nothing.
bool ContainsWholeWord(std::string_view s, std::string_view p) {
    if (p.empty()) return false;
    auto separator = [](char c) { return WordSeparators.find(c) != std::string_view::npos; };
    while (true) {
        const size_t k = s.find(p);
        if (k == std::string_view::npos) return false;
        const bool before = k == 0 || separator(s[k - 1]);
        const bool after = k + p.size() == s.size() || separator(s[k + p.size()]);
        if (before && after) return true;
        int unused = 0;
        s = TrimViewAt(s.substr(k + p.size()), unused);
    }
}

// ---- numbering ----

TServerPlayer* TEditorNPC::PlayerByIndex(int index) {
    // Numbering: -1 is this NPC, 0 the script player, then the players from LevelPlayers from 1
    // on, then the other NPCs of the level that are shown as characters. PlayerIndexOf and
    // PlayersCount must follow the same order and skip the same NPCs, or indexes handed to scripts
    // would name somebody else.
    if (index == -1) return ShownAsCharacter() ? this : nullptr;
    if (index == 0) return ScriptPlayer;
    if (index < -1) return nullptr;
    const std::vector<TServerPlayer*> others = ScriptWorld().LevelPlayers();
    if (size_t(index) <= others.size()) return others[size_t(index) - 1];
    const TAdventureLevel* level = ScriptLevel();
    if (!level) return nullptr;
    // Position among the character NPCs: with two other players, index 3 gives 3 - 2 - 1 = 0, the
    // first of them. The check above returned for smaller indexes, so the unsigned subtraction
    // cannot wrap.
    size_t k = size_t(index) - others.size() - 1;
    for (const auto& entry : level->NPCs) {
        auto* npc = dynamic_cast<TEditorNPC*>(entry.get());
        if (!npc || npc == this || !npc->ShownAsCharacter()) continue;
        if (k-- == 0) return npc;
    }
    return nullptr;
}

// The inverse of PlayerByIndex. Not found is -2, because -1 already means this NPC.
int TEditorNPC::PlayerIndexOf(const TServerPlayer* player) {
    if (!player) return -2;
    if (player == this) return ShownAsCharacter() ? -1 : -2;
    if (player == ScriptPlayer) return 0;
    const std::vector<TServerPlayer*> others = ScriptWorld().LevelPlayers();
    for (size_t i = 0; i < others.size(); ++i)
        if (others[i] == player) return static_cast<int>(i) + 1;
    const TAdventureLevel* level = ScriptLevel();
    if (!level) return -2;
    // The first number after the other players; it advances only for NPCs that PlayerByIndex would
    // count too.
    int index = static_cast<int>(others.size()) + 1;
    for (const auto& entry : level->NPCs) {
        auto* npc = dynamic_cast<TEditorNPC*>(entry.get());
        if (!npc || npc == this || !npc->ShownAsCharacter()) continue;
        if (npc == player) return index;
        ++index;
    }
    return -2;
}

int TEditorNPC::PlayersCount() {
    // The leading 1 is the script player's index 0. This NPC is left out since it is reached by
    // -1, so loops over 0 to count - 1 cover the whole numbering. Without a level only the players
    // are counted.
    int count = 1 + static_cast<int>(ScriptWorld().LevelPlayers().size());
    if (const TAdventureLevel* level = ScriptLevel())
        for (const auto& entry : level->NPCs) {
            auto* npc = dynamic_cast<TEditorNPC*>(entry.get());
            if (npc && npc != this && npc->ShownAsCharacter()) ++count;
        }
    return count;
}

// A numbering of its own, apart from that of players: -1 is this NPC and works without a level. If
// this NPC is in the level's list it is also 0, and the others follow in list order. In a list A,
// B, this, C the indexes 0 to 3 give this, A, B, C.
TEditorNPC* TEditorNPC::NPCByIndex(int index) {
    if (index == -1) return this;
    const TAdventureLevel* level = ScriptLevel();
    if (!level || index < 0) return nullptr;
    bool inList = false;
    for (const auto& entry : level->NPCs)
        if (entry.get() == static_cast<TLevelNPC*>(this)) inList = true;
    // Only an NPC found in the list takes up index 0; the decrement then makes the index count the
    // others from 0. For an NPC outside the list, index 0 is simply the first entry.
    if (inList) {
        if (index == 0) return this;
        --index;
    }
    for (const auto& entry : level->NPCs) {
        if (entry.get() == static_cast<TLevelNPC*>(this)) continue;
        // Entries of another class still use up a number and give null, whereas PlayerByIndex
        // passes over them.
        if (index-- == 0) return dynamic_cast<TEditorNPC*>(entry.get());
    }
    return nullptr;
}

// ---- comparisons of lists ----

bool TEditorNPC::OperationsEqual(const TAdventureOperation* a, const TAdventureOperation* b) {
    const bool seqA = IsList(a) || IsArrayVariable(a), seqB = IsList(b) || IsArrayVariable(b);
    // Elements are compared only when both sides are sequences. Otherwise both become numbers,
    // where a list node counts as 0 and a whole array as its plain Value.
    if (!seqA || !seqB) return std::fabs(EvaluateOperation(a) - EvaluateOperation(b)) < ScriptEpsilon;
    // The lambda returns by value, so both sides are full copies and evaluating the second cannot
    // disturb the first.
    auto values = [this](const TAdventureOperation* op) {
        if (IsArrayVariable(op)) return op->Variable->Items();
        std::vector<double> v;
        for (const auto& item : op->Items) v.push_back(EvaluateOperation(item.get()));
        return v;
    };
    const std::vector<double> x = values(a), y = values(b);
    if (x.size() != y.size()) return false;
    // The test is a negated "less than", so an element that is not a number makes the sequences
    // differ instead of passing as equal.
    for (size_t i = 0; i < x.size(); ++i)
        if (!(std::fabs(x[i] - y[i]) < ScriptEpsilon)) return false;
    return true;
}

// Stops at the first match, so the elements after it are not evaluated. Anything but a list or a
// whole array contains nothing.
bool TEditorNPC::ValueInList(const TAdventureOperation* list, double x) {
    if (IsList(list)) {
        for (const auto& item : list->Items)
            if (std::fabs(EvaluateOperation(item.get()) - x) < ScriptEpsilon) return true;
        return false;
    }
    if (IsArrayVariable(list)) {
        for (double v : list->Variable->Items())
            if (std::fabs(v - x) < ScriptEpsilon) return true;
    }
    return false;
}

// ---- the evaluator ----

double TEditorNPC::EvaluateOperation(const TAdventureOperation* op) {
    // Absent operands come through here as null, so a missing index or argument acts as 0 unless
    // the caller tests for it.
    if (!op) return 0;
    const int kind = op->Kind;
    auto child = [this](const std::unique_ptr<TAdventureOperation>& c) { return EvaluateOperation(c.get()); };
    switch (kind) {
    case OpAdd: return child(op->Child1) + child(op->Child2);
    case OpSubtract: return child(op->Child1) - child(op->Child2);
    case OpMultiply: return child(op->Child1) * child(op->Child2);
    case OpDivide: {
        // Each operand is evaluated once into a local. The divisor is both tested and used, and an
        // operand such as a random number could differ between two evaluations.
        const double a = child(op->Child1), b = child(op->Child2);
        return b == 0 ? 0 : a / b;
    }
    case OpModulo: {
        // In doubles: huge quotients must not pass through an int.
        const double a = child(op->Child1), b = child(op->Child2);
        // Rounding down gives the result the sign of the divisor: -1 modulo 3 is -1 + 3 = 2. The
        // 0.0001 catches quotients just below a whole number: 0.3 / 0.1 comes out slightly under 3
        // and would otherwise leave about 0.1 instead of about 0.
        return b == 0 ? 0 : a - std::floor(a / b + 0.0001) * b;
    }
    case OpPower: return ScriptPower(child(op->Child1), child(op->Child2));
    case OpConstant: return op->Value;
    case OpLevelVariable:
    case OpThisVariable: {
        const TAdventureVariable* v = op->Variable;
        if (!v) return 0;
        // An index counts only on arrays; on a plain variable it is not even evaluated, and the
        // variable's Value is returned.
        if (v->IsArray && op->Child1) return v->GetItem(FloorCoord(child(op->Child1)));
        return v->Value;
    }
    // The IsList test comes first because a list node has the same kind but no name to look up; as
    // a number it is 0.
    case OpFlag: return !IsList(op) && FlagIsSet(op->Text1) ? 1 : 0;
    case OpNot: return child(op->Child1) == 0 ? 1 : 0;
    // The right side is evaluated only if the left one is 0; OpAnd likewise skips it after a 0.
    // Truth is an exact comparison with 0, without the epsilon used by the comparisons.
    case OpOr: return child(op->Child1) != 0 || child(op->Child2) != 0 ? 1 : 0;
    case OpAnd: return child(op->Child1) != 0 && child(op->Child2) != 0 ? 1 : 0;
    case OpIn: {
        const TAdventureOperation* set = op->Child2.get();
        if (!IsList(set) && !IsArrayVariable(set)) return 0;
        if (IsList(op->Child1.get())) {
            // With a list on the left, each element must be in the set, so an empty list gives 1.
            // A whole array on the left is not expanded; only its Value is looked for.
            for (const auto& item : op->Child1->Items)
                if (!ValueInList(set, EvaluateOperation(item.get()))) return 0;
            return 1;
        }
        return ValueInList(set, child(op->Child1)) ? 1 : 0;
    }
    // Only the chosen branch is evaluated.
    case OpConditional: return child(op->Child1) != 0 ? child(op->Child2) : child(op->Child3);
    case OpInClosedClosed:
    case OpInClosedOpen:
    case OpInOpenClosed:
    case OpInOpenOpen: {
        // The bounds are evaluated once and serve all elements of a list, so they stay the same
        // from one element to the next.
        const double low = child(op->Child2), high = child(op->Child3);
        if (IsList(op->Child1.get())) {
            for (const auto& item : op->Child1->Items)
                if (!InInterval(kind - OpInClosedClosed, EvaluateOperation(item.get()), low, high)) return 0;
            return 1;
        }
        return InInterval(kind - OpInClosedClosed, child(op->Child1), low, high) ? 1 : 0;
    }
    default: break;
    }
    if (kind >= OpFirstComparison && kind <= OpLastComparison) {
        // Only the equality kinds compare sequences element by element; 111 and 116 are the
        // negation of 110 and 119. The ordering kinds below work on single numbers.
        if (kind == 110 || kind == 119) return OperationsEqual(op->Child1.get(), op->Child2.get()) ? 1 : 0;
        if (kind == 111 || kind == 116) return OperationsEqual(op->Child1.get(), op->Child2.get()) ? 0 : 1;
        // Differences within the epsilon count as equal, in step with OperationsEqual: for a
        // difference of half the epsilon, 112 to 115 give 1 while 117 and the default case give 0.
        const double d = child(op->Child1) - child(op->Child2);
        switch (kind) {
        case 112:
        case 113: return d < ScriptEpsilon ? 1 : 0;
        case 114:
        case 115: return d > -ScriptEpsilon ? 1 : 0;
        case 117: return d < -ScriptEpsilon ? 1 : 0;
        default: return d > ScriptEpsilon ? 1 : 0;
        }
    }
    // Kinds 600 to 1020 are attributes of objects, NPCs, signs and players; everything not handled
    // by now is a function, where unknown kinds end as 0.
    if (kind >= 600 && kind < 1021) return EvaluateObject(kind, *op);
    return EvaluateFunction(kind, *op);
}

double TEditorNPC::EvaluateFunction(int kind, const TAdventureOperation& op) {
    // The arguments are lambdas, so a case evaluates only what it needs, and one that returns
    // early evaluates nothing. Each call evaluates anew, which is why cases that use a value twice
    // store it first.
    auto arg1 = [&] { return EvaluateOperation(op.Child1.get()); };
    auto arg2 = [&] { return EvaluateOperation(op.Child2.get()); };
    TScriptWorld& world = ScriptWorld();
    TAdventureLevel* level = ScriptLevel();
    switch (kind) {
    case IdBoard: {
        const int index = FloorCoord(arg1());
        return level && index >= 0 && index < BoardTiles ? level->Board.GetTile(index) : 0;
    }
    case IdStrToFloat: {
        double v = 0;
        // The text is converted as a number, not compiled as an expression; a text that does not
        // convert gives 0.
        return TextToReal(ReplaceMessageCodes(op.Text1, false), v) ? v : 0;
    }
    case IdTimeVar: return world.TimeVar();
    case 200: return level ? world.ObjectCount(TObjectFamily::Baddies) : 0;
    case 201: return PlayersCount();
    case 202: return level ? world.ObjectCount(TObjectFamily::Bombs) : 0;
    case 203: return level ? world.ObjectCount(TObjectFamily::Flying) : 0;
    case 204: return level ? world.ObjectCount(TObjectFamily::Items) : 0;
    case 205: return level ? world.ObjectCount(TObjectFamily::Explosions) : 0;
    case 206: return level ? world.ObjectCount(TObjectFamily::Horses) : 0;
    case 207: return level ? static_cast<double>(level->NPCs.size()) : 0;
    case 208: return level ? static_cast<double>(level->Signs.size()) : 0;
    case 211: return ScriptPlayer && ScriptPlayer->Renderer ? ScriptPlayer->Renderer->Field.ViewWidth : 0;
    case 212: return ScriptPlayer && ScriptPlayer->Renderer ? ScriptPlayer->Renderer->Field.ViewHeight : 0;
    case IdRandom: {
        const double a = arg1(), b = arg2();
        // Scales linearly from a towards b, so b may be below a: a random value of 0.25 gives 12.5
        // for 10 and 20, and 17.5 for 20 and 10.
        return a + world.Random() * (b - a);
    }
    case 401: return std::sin(arg1());
    case 402: return std::cos(arg1());
    case 403: return std::atan(arg1());
    case 404: return FloorCoord(arg1());
    case 405: return std::fabs(arg1());
    // A list literal or a single element has no length here and gives 0.
    case IdArrayLen: return IsArrayVariable(op.Child1.get()) ? op.Child1->Variable->Length() : 0;
    case 420: return level ? world.TestCompu(arg1(), arg2()) : -1;
    case 421: {
        if (!level) return -2;
        const double x = arg1(), y = arg2();
        // The search order decides who is reported where several overlap: script player, other
        // players, then an NPC. Nobody found is -2, matching PlayerIndexOf.
        if (ScriptPlayer && ScriptPlayer->IsSelfAt(x, y)) return 0;
        // The area tested is 2 by 2 tiles, offset from the player's position: a player at 10, 10
        // is hit from 10.5 to 12.5 across and from 11 to 13 down, edges included.
        for (TServerPlayer* p : world.LevelPlayers())
            if (p && p->X + 0.5 <= x && x <= p->X + 2.5 && p->Y + 1 <= y && y <= p->Y + 3) return PlayerIndexOf(p);
        // Only the one NPC that FindNPCAt reports is considered; if it is not shown as a character
        // the result is -2, with no search for another one.
        const int n = level->FindNPCAt(false, x, y);
        if (n >= 0)
            if (auto* npc = dynamic_cast<TEditorNPC*>(level->NPCs[size_t(n)].get()); npc && npc->ShownAsCharacter())
                return PlayerIndexOf(npc);
        return -2;
    }
    case 422: return level ? world.FindObjectAt(TObjectFamily::Bombs, arg1(), arg2()) : -1;
    case 423: return level ? world.FindObjectAt(TObjectFamily::Items, arg1(), arg2()) : -1;
    case 424: return level ? world.FindObjectAt(TObjectFamily::Explosions, arg1(), arg2()) : -1;
    case 425: return level ? world.FindObjectAt(TObjectFamily::Horses, arg1(), arg2()) : -1;
    case 426: {
        if (!level) return -1;
        const double x = arg1(), y = arg2();
        return level->FindNPCAt(false, x, y);
    }
    case 427: {
        if (!level) return -1;
        const double x = arg1(), y = arg2();
        return level->FindSignAt(x, y);
    }
    case IdTileType: {
        const double x = arg1(), y = arg2();
        return TileTypeAt(x, y);
    }
    case 440: {
        const double x = arg1(), y = arg2();
        if (!ScriptPlayer) return 0;
        // The flag is raised just for this one call and put back to its former value rather than
        // cleared, so a setting made earlier by the script survives.
        const bool saved = FDontBlock;
        FDontBlock = true;
        const bool blocked = ScriptPlayer->IsBlocked(x, y);
        FDontBlock = saved;
        if (blocked) return 1;
        // If this NPC is shown as a character, the script player's own place counts as blocked
        // too.
        return ShownAsCharacter() && ScriptPlayer->IsSelfAt(x, y) ? 1 : 0;
    }
    case IdPlayerSays:
    case IdPlayerSays2: {
        // Without an index the script player's chat is meant.
        const TServerPlayer* p = PlayerByIndex(op.Child1 ? FloorCoord(arg1()) : 0);
        if (!p) return 0;
        const std::string chat = FoldCase(Trim(p->ChatText)), pattern = FoldCase(op.Text1);
        return (kind == IdPlayerSays ? chat == pattern : ContainsWholeWord(chat, pattern)) ? 1 : 0;
    }
    case IdStrEquals:
    case IdStrContains: {
        // Codes are replaced at each evaluation, so the comparison sees current values, and before
        // trimming and folding, so that the inserted text is trimmed and folded as well.
        const std::string a = FoldCase(Trim(ReplaceMessageCodes(op.Text1, false)));
        const std::string b = FoldCase(Trim(ReplaceMessageCodes(op.Text2, false)));
        return (kind == IdStrEquals ? a == b : ContainsWholeWord(a, b)) ? 1 : 0;
    }
    case IdHasWeapon: return world.HasWeapon(op.Text1) ? 1 : 0;
    case 446: {
        const double x = arg1(), y = arg2();
        return ScriptPlayer && ScriptPlayer->IsWaterAt(x, y) ? 1 : 0;
    }
    case IdKeyDown: {
        // While the chat is active, and in overlay mode 2, all keys read as up, so typing does not
        // trigger scripts.
        if (!ScriptPlayer || world.ChatActive()) return 0;
        if (ScriptPlayer->GetMode() == ModeOverlay && ScriptPlayer->OverlayMode == 2) return 0;
        const int k = FloorCoord(arg1());
        return k >= 0 && k < int(ScriptPlayer->KeyStates.size()) && ScriptPlayer->KeyStates[size_t(k)] ? 1 : 0;
    }
    default: return 0;
    }
}

double TEditorNPC::EvaluateObject(int kind, const TAdventureOperation& op) {
    // NPCs must be sorted out before the family table below, whose last row has no upper end and
    // would take these kinds for horses. The ranges are 740 to 779 for NPCs, 780 to 799 for signs
    // and from 800 on for players.
    if (kind >= 740 && kind < 780) {
        // Without an index the NPC running the script is meant, and without a level this still
        // works.
        TEditorNPC* npc = NPCByIndex(op.Child1 ? FloorCoord(EvaluateOperation(op.Child1.get())) : -1);
        return npc ? NPCValue(kind, *npc, op) : 0;
    }
    if (kind >= 800) {
        TServerPlayer* p = PlayerByIndex(op.Child1 ? FloorCoord(EvaluateOperation(op.Child1.get())) : 0);
        if (!p) return 0;
        // Other players use the same attributes shifted by 200, so 805 becomes 1005. Their switch
        // knows fewer of them; 802, for instance, becomes 1002 and gives 0.
        return p == ScriptPlayer ? PlayerValue(kind, *p, true) : PlayerValue(kind + 200, *p, false);
    }
    // Signs and world objects have no default of their own: a missing index evaluates to 0 and
    // names the first one.
    const int index = FloorCoord(EvaluateOperation(op.Child1.get()));
    if (kind >= 780) {
        const TAdventureLevel* level = ScriptLevel();
        if (!level || index < 0 || size_t(index) >= level->Signs.size()) return 0;
        const TEditorSign& sign = *level->Signs[size_t(index)];
        return kind == 780 ? sign.X : kind == 781 ? sign.Y : 0;
    }
    static const TObjectKind families[] = {{TObjectFamily::Baddies, 600}, {TObjectFamily::Bombs, 640},
                                           {TObjectFamily::Flying, 660},  {TObjectFamily::Items, 680},
                                           {TObjectFamily::Explosions, 700}, {TObjectFamily::Horses, 720}};
    TObjectFamily family = TObjectFamily::Baddies;
    int attribute = 0;
    // The last row whose First is not above the kind wins, so the rows must stay in ascending
    // order. Kind 683 passes 600, 640, 660 and 680 and ends as attribute 3 of Items.
    for (const TObjectKind& f : families)
        if (kind >= f.First) {
            family = f.Family;
            attribute = kind - f.First;
        }
    TScriptWorld& world = ScriptWorld();
    double v = 0;
    // Clears v before each request, since the cases share it and a failed request must not leave
    // the value of the one before.
    auto get = [&](TObjectField field) {
        v = 0;
        return world.ObjectValue(family, index, field, v);
    };
    using F = TObjectField;
    switch (family) {
    case TObjectFamily::Baddies: {
        // The position in this table is the attribute number scripts compile to, so entries must
        // not be reordered; the same holds for the tables of the other families.
        static const F fields[] = {F::X, F::Y, F::Type, F::Dir, F::HeadDir, F::Power, F::Mode};
        return attribute < 7 && get(fields[attribute]) ? v : 0;
    }
    case TObjectFamily::Bombs: {
        static const F fields[] = {F::X, F::Y, F::Power, F::Time};
        if (attribute >= 4 || !get(fields[attribute])) return 0;
        return attribute == 3 ? v / TicksPerSecond : v;
    }
    case TObjectFamily::Flying: {
        if (attribute == 2) {
            if (!get(F::DX)) return 0;
            const double dx = v;
            get(F::DY);
            const double dy = v;
            // The direction follows the larger movement, with ties going to the horizontal axis:
            // dx -3 and dy 2 give 1, dx 1 and dy -2 give 0, and an object at rest gives 3.
            if (std::fabs(dx) >= std::fabs(dy)) return dx >= 0 ? 3 : 1;
            return dy >= 0 ? 2 : 0;
        }
        static const F fields[] = {F::X, F::Y, F::Dir, F::DX, F::DY, F::Type, F::From};
        return attribute < 7 && get(fields[attribute]) ? v : 0;
    }
    case TObjectFamily::Items: {
        if (attribute == 2) {
            if (!get(F::SpriteCode)) return 0;
            // The type is the position of the sprite code in ItemSpriteCodes, the last one if a
            // code occurs twice. An unknown code gives -1, while an item that does not exist gave
            // 0 above.
            int type = -1;
            for (size_t i = 0; i < ItemSpriteCodes.size(); ++i)
                if (ItemSpriteCodes[i] == v) type = static_cast<int>(i);
            return type;
        }
        static const F fields[] = {F::X, F::Y, F::Type, F::Time};
        if (attribute >= 4 || !get(fields[attribute])) return 0;
        return attribute == 3 ? v / TicksPerSecond : v;
    }
    case TObjectFamily::Explosions: {
        if (attribute == 4) {
            if (!get(F::KindNumber)) return 0;
            const int k = FloorCoord(v);
            return k >= 0 && k < 9 ? ExplosionDirs[k] : 0;
        }
        static const F fields[] = {F::X, F::Y, F::Power, F::Time};
        if (attribute >= 4 || !get(fields[attribute])) return 0;
        return attribute == 3 ? v / TicksPerSecond : v;
    }
    case TObjectFamily::Horses: {
        static const F fields[] = {F::X, F::Y, F::Dir, F::Bushes, F::Bombs, F::BombPower, F::TypeFlag};
        if (attribute >= 7 || !get(fields[attribute])) return 0;
        return attribute == 6 ? (v != 0 ? 1 : 0) : v;
    }
    }
    return 0;
}

double TEditorNPC::NPCValue(int kind, TEditorNPC& npc, const TAdventureOperation& op) {
    switch (kind) {
    case 740: return npc.X;
    case 741: return npc.Y;
    // From pixels to tiles, in floating point: a width of 40 gives 2.5.
    case 742: return npc.GetWidth() / 16.0;
    case 743: return npc.GetHeight() / 16.0;
    case 744: return npc.Rupees;
    case 745: return npc.Darts;
    case 746: return npc.Bombs;
    case 747: return npc.GetHearts();
    case IdNPCTimeout: return npc.TimeoutTicks / TicksPerSecond;
    case 749: return npc.GlovePower;
    case 750: return npc.SwordPower;
    case 751: return npc.ShieldPower;
    case 752: return npc.HurtDX;
    case 753: return npc.HurtDY;
    case 754: return npc.PlayerId;
    case IdNPCSave: {
        const int j = FloorCoord(EvaluateOperation(op.Child2.get()));
        // Only the save slots 0 to 9 can be read; other indexes give 0 without asking the array.
        return j >= 0 && j <= 9 ? npc.SaveValues.GetItem(j) : 0;
    }
    case 756: return npc.GetDir();
    case 757: return npc.GetClassicSprite();
    case 758: return npc.GetAP();
    default: return 0;
    }
}

// Local may be true only for the script player, since it lets the reference be cast down to
// TPlayer; EvaluateObject makes sure by comparing the pointers.
double TEditorNPC::PlayerValue(int kind, TServerPlayer& p, bool local) {
    if (local) {
        auto& player = static_cast<TPlayer&>(p);
        switch (kind) {
        case 800: return player.X;
        case 801: return player.Y;
        case 802: return player.GetRupees();
        case 803: return player.GetDarts();
        case 804: return player.GetBombs();
        case 805: return player.GetHearts();
        case 806: return player.GetFullHearts();
        case 807: return player.GetDir();
        case 808: return player.GetGlovePower();
        case 809: return ScriptWorld().BombPower();
        case 810: return ScriptWorld().ShootPower();
        case 811: return player.GetSwordPower();
        case 812: return player.GetShieldPower();
        case 813: return ImageNameNumber(player.HeadImage ? player.HeadImage->ImageName() : "", "head");
        case 814: {
            // State overrides the sprite, and the order matters: a player who is hurt and has no
            // hearts left gives 40, not 39.
            int sprite = player.GetClassicSprite();
            if (player.GetStatus() == StatusHurt) sprite = 39;
            if (player.GetHearts() <= 0) sprite = 40;
            return sprite;
        }
        case 815: return player.PlayerId;
        case 816: return SaysNumber(player.ChatText);
        case 817: return player.GetMP();
        case 818: return player.GetAP();
        case 819: return player.HurtDX;
        case 820: return player.HurtDY;
        default: return 0;
        }
    }
    switch (kind) {
    case 1000: return p.X;
    case 1001: return p.Y;
    case 1005: return p.GetHearts();
    case 1007: return p.GetDir();
    case 1011: return p.GetSwordPower();
    case 1012: return p.GetShieldPower();
    case 1013: return ImageNameNumber(p.HeadImage ? p.HeadImage->ImageName() : "", "head");
    case 1014: return p.GetClassicSprite();
    case 1015: return p.PlayerId;
    case 1016: return SaysNumber(p.ChatText);
    case 1018: return p.GetAP();
    default: return 0;
    }
}

// ---- texts and variables ----

namespace {

// Gathers the node and everything below it, list elements included. CompileTextExpression uses the
// result both to count the tree and to see which nodes are still in it.
void CollectNodes(const TAdventureOperation* op, std::vector<const TAdventureOperation*>& out) {
    if (!op) return;
    out.push_back(op);
    CollectNodes(op->Child1.get(), out);
    CollectNodes(op->Child2.get(), out);
    CollectNodes(op->Child3.get(), out);
    for (const auto& item : op->Items) CollectNodes(item.get(), out);
}

// Nodes in the kept text expressions of all NPCs.
size_t KeptExpressionNodes = 0;

}  // namespace

// Nodes is set together with the addition to the total, and only for trees that may be kept, so
// each tree gives back exactly what it took.
TEditorNPC::TTextExpression::~TTextExpression() { KeptExpressionNodes -= Nodes; }

// Compiles the text as EvaluateText always did; `keep` tells whether the tree may be reused (see
// TTextExpression).
std::shared_ptr<TEditorNPC::TTextExpression> TEditorNPC::CompileTextExpression(std::string_view text, bool& keep) {
    auto entry = std::make_shared<TTextExpression>();
    entry->Text = std::string(text);
    // Remembered because the presence of a level can change what the compile gives; EvaluateText
    // reuses the tree only under the same condition.
    entry->HadLevel = ScriptLevel() != nullptr;
    // The compile starts from an empty error record so that it shows whether this text records one;
    // an earlier error is the first and stays.
    std::string earlierError = std::move(ScriptErrorText);
    const int earlierPos = ScriptErrorPos, earlierLen = ScriptErrorLen;
    ScriptErrorText.clear();
    const int start = TNestingGuard::Depth(), earlierPeak = TNestingGuard::Peak();
    // The peak is lowered to the current depth to measure this compile alone: starting at 3 and
    // peaking at 8 gives a Depth of 5. Afterwards the larger of both peaks is restored, so code
    // further out still sees its own maximum.
    TNestingGuard::SetPeak(start);
    // While this is set, the compile notes its variable nodes in the entry. It must be reset
    // afterwards, as it points into an object that may be gone by the next compile.
    FBindings = &entry->Bindings;
    const bool savedCreate = FCreateVariables;
    FCreateVariables = false;
    entry->Tree = CompileExpression(text, false);
    FCreateVariables = savedCreate;
    FBindings = nullptr;
    const int peak = TNestingGuard::Peak();
    TNestingGuard::SetPeak(std::max(earlierPeak, peak));
    const bool recorded = !ScriptErrorText.empty();
    if (!earlierError.empty()) {
        ScriptErrorText = std::move(earlierError);
        ScriptErrorPos = earlierPos;
        ScriptErrorLen = earlierLen;
    }
    // A text that records an error is compiled anew each time, so that the error is recorded each
    // time too.
    keep = !recorded && peak <= MaxScriptNesting;
    entry->Depth = peak - start;
    // Folding constants ("1 || x") drops variable nodes the compile had made.
    std::vector<const TAdventureOperation*> nodes;
    CollectNodes(entry->Tree.get(), nodes);
    // The node budget is shared by all NPCs. A tree that would exceed it is still returned and
    // evaluated, just not kept.
    if (KeptExpressionNodes + nodes.size() > MaxKeptExpressionNodes) keep = false;
    if (keep) {
        entry->Nodes = nodes.size();
        KeptExpressionNodes += entry->Nodes;
    }
    // Sorted by address for the binary search below. Bindings to nodes no longer in the tree have
    // to go, because EvaluateText writes through these pointers on each reuse.
    std::sort(nodes.begin(), nodes.end());
    std::erase_if(entry->Bindings, [&](const TTextExpression::TBinding& b) {
        return !std::binary_search(nodes.begin(), nodes.end(), static_cast<const TAdventureOperation*>(b.Node));
    });
    return entry;
}

double TEditorNPC::EvaluateText(std::string_view text) {
    // Very long texts bypass the cache entirely and are compiled for each evaluation.
    if (text.size() > MaxTextExpressionLength) {
        const bool saved = FCreateVariables;
        FCreateVariables = false;
        auto op = CompileExpression(text, false);
        FCreateVariables = saved;
        return EvaluateOperation(op.get());
    }
    // The local reference keeps the tree alive should the evaluation clear the cache.
    std::shared_ptr<TTextExpression> entry;
    for (auto& e : FTextExpressions)
        if (e->Text == text) {
            entry = e;
            break;
        }
    // Reused only where a fresh compile would give the same tree: the same presence of a level, room
    // under the nesting limit; and not while an evaluation further up uses it.
    const bool free = entry && entry.use_count() == 2;
    if (free && entry->HadLevel == (ScriptLevel() != nullptr) &&
        TNestingGuard::Depth() + entry->Depth <= MaxScriptNesting) {
        // The variables may have changed since the last use, so each pointer is looked up again by
        // name before the tree is evaluated.
        for (const auto& b : entry->Bindings)
            b.Node->Variable = b.This ? ThisVariable(b.Name, false) : LevelVariable(b.Name, false);
        return EvaluateOperation(entry->Tree.get());
    }
    bool keep = false;
    std::shared_ptr<TTextExpression> made = CompileTextExpression(text, keep);
    // If the cached tree for this text is in use further up, the new one serves this call only;
    // storing it as well would put the same text into the cache twice.
    if (keep && (!entry || free)) {
        if (entry) {
            *std::find(FTextExpressions.begin(), FTextExpressions.end(), entry) = made;
        } else if (FTextExpressions.size() < MaxTextExpressions) {
            FTextExpressions.push_back(made);
        } else {
            // When the cache is full its slots are overwritten in turn, wrapping from the last to
            // the first.
            FTextExpressions[FNextTextExpression] = made;
            FNextTextExpression = (FNextTextExpression + 1) % MaxTextExpressions;
        }
    }
    return EvaluateOperation(made->Tree.get());
}

double TEditorNPC::SaysNumber(std::string_view text) {
    // Only the part before the first stop character is evaluated. Without one, stop is npos and
    // substr takes the whole text.
    const size_t stop = text.find_first_of(SaysNumberStops);
    ScriptErrorText.clear();
    return EvaluateText(text.substr(0, stop));
}

// False only says that the target is no variable. An unbound variable gives true with nothing
// stored, though the value has been evaluated by then.
bool TEditorNPC::AssignVariable(const TAdventureOperation& target, const TAdventureOperation& value) {
    if (target.Kind != OpLevelVariable && target.Kind != OpThisVariable) return false;
    const double v = EvaluateOperation(&value);
    TAdventureVariable* variable = target.Variable;
    if (!variable) return true;
    if (IsList(&value)) {
        // The variable takes on exactly the list's length, and the elements are then evaluated and
        // stored one after the other. The v from above is 0 for a list and is not used.
        variable->SetLength(static_cast<int>(value.Items.size()));
        for (size_t i = 0; i < value.Items.size(); ++i)
            variable->SetItem(static_cast<int>(i), EvaluateOperation(value.Items[i].get()));
    } else if (variable->IsArray && target.Child1) {
        // The value is evaluated before the index, which matters if both have to do with the same
        // variables.
        variable->SetItem(FloorCoord(EvaluateOperation(target.Child1.get())), v);
    } else {
        // Without an index this sets only the plain Value, even on an array, whose elements stay
        // as they are. Assigning one array to another therefore copies no elements.
        variable->Value = v;
    }
    return true;
}

double EvaluateForPlayer(std::string_view text, TPlayer* player) {
    if (!player) return 0;
    // Stays set after the return, so later evaluations refer to this player until it is set again.
    ScriptPlayer = player;
    // A temporary NPC supplies the evaluator. Its expression cache ends with it, so the text is
    // compiled on every call.
    TEditorNPC evaluator(-1);
    return evaluator.EvaluateText(text);
}
