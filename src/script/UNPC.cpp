// The code model, script text and its preprocessor, the text functions of the compilers, and the
// scripted NPC's own fields. Compiling, evaluating and text codes live in UNPCCompiler.cpp,
// UNPCEvaluator.cpp and UNPCTextCodes.cpp.
#include "UNPC.h"

#include <algorithm>
#include <cstring>

#include "UConstArrays.h"
#include "UHelpers.h"
#include "UPlayer.h"
#include "USurfaceOwner.h"
#include "UText.h"

// Empty means no error. A caller clears it before compiling or evaluating and tests it afterwards,
// so text left over from an earlier run would read as a new failure.
std::string ScriptErrorText;
int ScriptErrorPos = 0, ScriptErrorLen = 0;
bool SyntaxCheckMode = false;
int CompileDepth = 0;
bool LastWasIf = false;
TStringPosList FunctionStarts, FunctionCalls;
bool ScriptStopped = false;
bool RestrictedRun = false;
std::vector<std::string> CurrentFlags;

namespace {
// Shared by all guards, whichever script they belong to, so nested runs of different NPCs add up
// to one depth.
int ScriptNesting = 0;
int ScriptNestingPeak = 0;
}  // namespace

// Follows the player the script runs for, not the NPC's own Level, and is null while there is no
// such player.
TAdventureLevel* ScriptLevel() { return ScriptPlayer ? ScriptPlayer->Level : nullptr; }

// Counts up even when the limit is passed, because the destructor counts down in either case. The
// holder has to look at FTooDeep and turn back itself.
TNestingGuard::TNestingGuard() : FTooDeep(++ScriptNesting > MaxScriptNesting) {
    ScriptNestingPeak = std::max(ScriptNestingPeak, ScriptNesting);
}
TNestingGuard::~TNestingGuard() { --ScriptNesting; }
int TNestingGuard::Depth() { return ScriptNesting; }
int TNestingGuard::Peak() { return ScriptNestingPeak; }
void TNestingGuard::SetPeak(int peak) { ScriptNestingPeak = peak; }

void RecordScriptError(std::string text, int pos, int len) {
    // The first error wins. Later ones are mostly consequences of it, and the position and length
    // must keep belonging to the text that is shown.
    if (!ScriptErrorText.empty()) return;
    ScriptErrorText = std::move(text);
    ScriptErrorPos = pos;
    ScriptErrorLen = len;
}

// ---- TStringPosList ----

void TStringPosList::Clear() {
    Names.clear();
    Positions.clear();
}

void TStringPosList::Add(std::string name, int position) {
    Names.push_back(std::move(name));
    Positions.push_back(position);
}

// Names and Positions are parallel lists, so an entry leaves both at the same index. An index out
// of range changes nothing.
void TStringPosList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    Names.erase(Names.begin() + index);
    Positions.erase(Positions.begin() + index);
}

// 0 for an index out of range, which cannot be mistaken for a one-based position.
int TStringPosList::GetPos(int index) const { return index >= 0 && index < Count() ? Positions[size_t(index)] : 0; }

std::string TStringPosList::GetName(int index) const {
    return index >= 0 && index < Count() ? Names[size_t(index)] : std::string();
}

int TStringPosList::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<int>(i);
    return -1;
}

// ---- TAdventureVariable ----

void TAdventureVariable::SetLength(int n) {
    // A length out of range is ignored rather than clamped. Otherwise the items that still fit
    // keep their values and new ones start at 0.
    if (n < 0 || n > MaxArrayLength || n == Length()) return;
    FItems.resize(size_t(n), 0.0);
    // Resizing to nothing keeps the capacity, so the memory is given back explicitly.
    if (n == 0) FItems.shrink_to_fit();
    // Length 0 turns the variable back into a plain number.
    IsArray = n > 0;
}

double TAdventureVariable::GetItem(int index) const {
    return index >= 0 && index < Length() ? FItems[size_t(index)] : 0.0;
}

void TAdventureVariable::SetItem(int index, double value) {
    if (index >= 0 && index < Length()) FItems[size_t(index)] = value;
}

// ---- script text ----

std::string StoredToLFText(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), ScriptLineBreak, '\n');
    return s;
}

std::string StoredToCRLFText(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 16);
    for (char c : text) {
        if (c == ScriptLineBreak) s += "\r\n";
        else s += c;
    }
    return s;
}

std::string TextToStored(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        // Blanks at the end of a line are dropped, including the space that the '\r' of a "\r\n"
        // has just become. The last line keeps its blanks when no '\n' follows it.
        if (c == '\n') {
            while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
            s += ScriptLineBreak;
        } else {
            s += c == '\r' ? ' ' : c;
        }
    }
    return s;
}

// Three sweeps in a fixed order: block comments, line comments, then line breaks. The breaks have
// to survive until the second sweep is done, since they are what ends a "//" comment.
std::string PreprocessScript(std::string_view text) {
    // Each pass is one sweep that gives what searching again from the start after every removal gives:
    // the text already written holds no "/*" (or "//"), so the next one starts either at the seam with
    // the unread rest or inside it.
    std::string blocks;
    blocks.reserve(text.size());
    size_t close = 0;  // the next "*/" at or after the search start, or npos
    bool closeKnown = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '*' && !blocks.empty() && blocks.back() == '/') {
            blocks.pop_back();
            if (!closeKnown || (close != std::string_view::npos && close < i + 1)) {
                close = text.find("*/", i + 1);
                closeKnown = true;
            }
            // Without a closing "*/" only the "/*" goes.
            if (close != std::string_view::npos) i = close + 1;
            continue;
        }
        blocks += c;
    }

    std::string lines;
    lines.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const char c = blocks[i];
        if (c == '/' && !lines.empty() && lines.back() == '/') {
            lines.pop_back();
            const size_t end = blocks.find(ScriptLineBreak, i + 1);
            // A comment on the last line has no break to end it, so everything that remains
            // belongs to it.
            if (end == std::string::npos) break;
            // One short of the break, so that the loop's step lands on it and it is kept for the
            // next sweep.
            i = end - 1;
            continue;
        }
        lines += c;
    }

    std::string out;
    out.reserve(lines.size() + lines.size() / 8);
    for (char c : lines) {
        // Breaks vanish without leaving a space: a word split over two lines is joined.
        if (c == ScriptLineBreak) continue;
        out += c;
        // Gives each closing brace a separator, so "{a;}b" becomes "{a;};b" and the block's end is
        // marked off from what follows.
        if (c == '}') out += ';';
    }
    return out;
}

// ---- text functions ----

int CharPosFrom(int start, char ch, std::string_view text) {
    // Positions are one-based and 0 means not found. Looking for ',' from 3 in "a,b,c" searches
    // from index 2, finds index 3 and returns 4.
    if (start < 1) start = 1;
    if (size_t(start) > text.size()) return 0;
    const size_t p = text.find(ch, size_t(start - 1));
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

namespace {
char ClosingOf(char c) { return c == '[' ? ']' : c == '(' ? ')' : '}'; }
}  // namespace

// Index of the bracket that closes the one at `open`, or npos; only that pair is counted.
size_t MatchIndex(std::string_view text, size_t open) {
    // `open` must be a valid index holding a bracket, as nothing is checked here. Other kinds are
    // plain text: in "(a[)]" the bracket at 0 is closed at 3.
    const char* data = text.data();
    const char c = data[open], d = ClosingOf(c);
    int n = 1;
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (data[i] == d) {
            if (--n == 0) return i;
        } else if (data[i] == c) {
            ++n;
        }
    }
    return std::string_view::npos;
}

// Finds all pairs in one pass with a stack of open positions. For "(a(b))" entry 0 holds 5 and
// entry 2 holds 4; other characters and unclosed brackets hold npos, and a stray ")" is passed
// over.
std::vector<size_t> ParenthesisMatches(std::string_view text) {
    std::vector<size_t> match(text.size(), std::string_view::npos);
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            open.push_back(i);
        } else if (text[i] == ')' && !open.empty()) {
            match[open.back()] = i;
            open.pop_back();
        }
    }
    return match;
}

// Expects the bracket as the first character and returns the one-based position of its partner: 3
// for "(a)b", 0 when there is none.
int MatchBracket(std::string_view text) {
    if (text.empty()) return 0;
    const size_t m = MatchIndex(text, 0);
    return m == std::string_view::npos ? 0 : static_cast<int>(m) + 1;
}

namespace {

// The next "(" or "[" at or after a position. Each kind is searched with memchr and remembered until the
// search passes it, so a walk along the text reads it about once however many brackets it holds.
class TBracketScanner {
public:
    explicit TBracketScanner(std::string_view text) : FText(text) {}
    // `from` must not go backwards between calls, since a remembered position hides nearer
    // brackets that were passed. npos is the largest value, so the minimum picks whichever kind
    // was found.
    size_t Next(size_t from) {
        Advance(FParen, '(', from);
        Advance(FSquare, '[', from);
        return std::min(FParen, FSquare);
    }

private:
    void Advance(size_t& cached, char c, size_t from) {
        // Unknown has to be ruled out first: as a number it is greater than any real position and
        // would pass for a bracket still ahead.
        if (cached != Unknown && (cached == std::string_view::npos || cached >= from)) return;
        const void* p = from < FText.size() ? std::memchr(FText.data() + from, c, FText.size() - from) : nullptr;
        cached = p ? static_cast<size_t>(static_cast<const char*>(p) - FText.data()) : std::string_view::npos;
    }
    static constexpr size_t Unknown = std::string_view::npos - 1;
    std::string_view FText;
    size_t FParen = Unknown, FSquare = Unknown;
};

}  // namespace

// Only round and square brackets hide text; braces do not. In "f(a,b),c" the comma at 3 lies
// inside the pair 1 to 5, so the search goes on from 6 and returns 6.
size_t FindOutsideBrackets(std::string_view text, std::string_view token) {
    if (token.empty()) return std::string_view::npos;
    size_t t = text.find(token);
    const char* data = text.data();
    size_t from = 0;
    while (t != std::string_view::npos) {
        // A bracket before the token hides what lies up to its match. Only the stretch before the token
        // is read, so a walk reads each character about once however many pairs it steps over.
        size_t b = from;
        while (b < t && data[b] != '(' && data[b] != '[') ++b;
        // Also taken when the token itself begins with a bracket, which makes an opening bracket
        // findable.
        if (b >= t) return t;
        const size_t m = MatchIndex(text, b);
        // Everything after an unclosed bracket counts as inside it, so no later token can qualify.
        if (m == std::string_view::npos) return std::string_view::npos;
        from = m + 1;
        // A token already found beyond the pair is kept, and only the stretch up to it is scanned
        // for further brackets.
        if (t < from) t = text.find(token, from);
    }
    return std::string_view::npos;
}

size_t FindLastOfOutsideBrackets(std::string_view text, std::string_view chars) {
    // One pass: a bracket pair is stepped over, an unmatched bracket ends the walk.
    bool wanted[256] = {};
    // The cast keeps bytes above 127 from becoming negative indexes.
    for (char c : chars) wanted[static_cast<unsigned char>(c)] = true;
    const char* data = text.data();
    const size_t n = text.size();
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < n;) {
        const char ch = data[i];
        // Tested before the bracket case, so a bracket that is itself wanted counts as a hit and
        // its contents are walked instead of skipped.
        if (wanted[static_cast<unsigned char>(ch)]) {
            last = i++;
        } else if (ch == '(' || ch == '[') {
            const size_t m = MatchIndex(text, i);
            if (m == std::string_view::npos) return last;
            i = m + 1;
        } else {
            ++i;
        }
    }
    return last;
}

// Gives the last hit, but walks forwards, because whether a place is outside brackets depends on
// what was opened before it.
size_t FindLastOutsideBrackets(std::string_view text, std::string_view token) {
    if (token.empty()) return std::string_view::npos;
    if (token.size() == 1) return FindLastOfOutsideBrackets(text, token);
    size_t last = std::string_view::npos;
    size_t from = 0;
    TBracketScanner brackets(text);
    while (true) {
        const size_t t = text.find(token, from);
        if (t == std::string_view::npos) return last;
        const size_t b = brackets.Next(from);
        if (b == std::string_view::npos || b >= t) {
            last = t;
            // Hits do not overlap: the next search begins behind the whole token.
            from = t + token.size();
            continue;
        }
        const size_t m = MatchIndex(text, b);
        if (m == std::string_view::npos) return last;
        // The token at `t` may lie inside this pair, so it is searched for again from behind the
        // pair.
        from = m + 1;
    }
}

// Takes the token first and the text second, the reverse of FindOutsideBrackets, and turns its
// index into a one-based position with 0 for none.
int PosOutsideBrackets(std::string_view token, std::string_view text) {
    const size_t p = FindOutsideBrackets(text, token);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int LastPosOutsideBrackets(std::string_view token, std::string_view text) {
    const size_t p = FindLastOutsideBrackets(text, token);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Returns a view into the caller's text, which has to outlive it. `pos` moves by the leading
// blanks alone, so it still points at the first character kept.
std::string_view TrimViewAt(std::string_view text, int& pos) {
    size_t a = 0, b = text.size();
    while (a < b && static_cast<unsigned char>(text[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(text[b - 1]) <= ' ') --b;
    pos += static_cast<int>(a);
    return text.substr(a, b - a);
}

// In the pattern an S captures a piece and any other character is a delimiter to be found outside
// brackets. "S,S" on "a,f(b,c)" gives "a" at 1 and "f(b,c)" at 3. Pieces are not trimmed, and
// after false the list may hold the first few.
bool SplitBySignatureViews(std::string_view text, std::string_view pattern, std::vector<TTextPiece>& pieces) {
    pieces.clear();
    if (pattern.empty()) return false;
    int counter = 1;
    std::string_view rest = TrimViewAt(text, counter);
    bool pending = false;
    for (char ch : pattern) {
        if (ch == 'S') {
            pending = true;
            continue;
        }
        // Searches only what is left, so once a "(" of the pattern is consumed, its contents and
        // its ")" count as outside: "(S)" on "(x)" gives "x" at 2.
        const size_t p = FindOutsideBrackets(rest, std::string_view(&ch, 1));
        if (p == std::string_view::npos) return false;
        const std::string_view before = rest.substr(0, p);
        if (pending) {
            pieces.push_back({before, counter});
            pending = false;
        } else {
            int unused = 0;
            // Without an S before the delimiter, nothing but blanks may stand there.
            if (!TrimViewAt(before, unused).empty()) return false;
        }
        rest = rest.substr(p + 1);
        counter += static_cast<int>(p) + 1;
    }
    if (pending) pieces.push_back({rest, counter});
    return true;
}

// Copies the pieces, so unlike the views they do not depend on the text staying alive.
std::optional<TStringPosList> SplitBySignature(std::string_view text, std::string_view pattern) {
    std::vector<TTextPiece> views;
    if (!SplitBySignatureViews(text, pattern, views)) return std::nullopt;
    TStringPosList pieces;
    for (const TTextPiece& v : views) pieces.Add(std::string(v.Text), v.Pos);
    return pieces;
}

// Breaks a name into its parts, brackets and commas as separate tokens: "a[1,2].b" gives a, [, 1,
// ",", 2, ] and .b at positions 1 to 7. Token positions are relative to `text`, while `base`
// shifts only the reported errors.
TStringPosList SplitNameExpression(std::string_view text, int base) {
    TStringPosList tokens;
    int lead = 0;
    const std::string_view t = TrimViewAt(text, lead);
    // Blanks inside brackets are allowed, since those parts are expressions of their own.
    if (FindOutsideBrackets(t, " ") != std::string_view::npos) {
        RecordScriptError(ScriptErrorTexts[ErrNameSpaces], base + lead, static_cast<int>(t.size()));
        return tokens;
    }
    size_t p = 0;
    TBracketScanner brackets(t);
    auto add = [&](std::string_view token, size_t at) { tokens.Add(std::string(token), lead + static_cast<int>(at) + 1); };
    while (p < t.size()) {
        const size_t b = brackets.Next(p);
        if (b == std::string_view::npos) {
            add(t.substr(p), p);
            break;
        }
        if (b > p) add(t.substr(p, b - p), p);
        add(t.substr(b, 1), b);
        const size_t m = MatchIndex(t, b);
        if (m == std::string_view::npos) {
            RecordScriptError(ScriptErrorTexts[ErrMissingBracket] + ": " + ClosingOf(t[b]), base + lead + static_cast<int>(b), 1);
            // No half-split name is handed out. Blank text gives an empty list as well, so the
            // error text is what tells the two apart.
            tokens.Clear();
            return tokens;
        }
        const std::string_view inside = t.substr(b + 1, m - b - 1);
        size_t q = 0;
        while (true) {
            // Commas of inner brackets do not split: "f(g(1,2),3)" keeps "g(1,2)" as one token.
            // Empty brackets still give one empty token between them.
            const size_t c = FindOutsideBrackets(inside.substr(q), ",");
            if (c == std::string_view::npos) {
                add(inside.substr(q), b + 1 + q);
                break;
            }
            add(inside.substr(q, c), b + 1 + q);
            add(",", b + 1 + q + c);
            q += c + 1;
        }
        add(t.substr(m, 1), m);
        p = m + 1;
    }
    return tokens;
}

// Ends at the first ")" without counting nested pairs, so "f(g(1),2)" gives "g(1".
std::string TextInBrackets(std::string_view text) {
    const size_t a = text.find('(');
    if (a == std::string_view::npos) return "";
    const size_t b = text.find(')', a + 1);
    if (b == std::string_view::npos) return "";
    return std::string(text.substr(a + 1, b - a - 1));
}

// ---- TEditorNPC: fields and accessors ----

TEditorNPC::TEditorNPC(int id) : TServerPlayer(id, true), ImageHolder(std::make_unique<TSurfaceOwner>()) {
    X = 0;
    Y = 0;
    JumpStartY = 0;
    SetHearts(0);
    Nickname.clear();
    SaveValues.SetLength(10);
}

// Sum of the FServerScript sizes of all living NPCs. Setting a script and the destructor must both
// keep it balanced.
size_t TEditorNPC::FServerScriptTotal = 0;

bool TEditorNPC::SetServerScript(std::string_view script) {
    // The old share is returned before the test, so a replacement is not counted twice: with 900
    // in use, swapping 300 for 350 is tested as 950.
    FServerScriptTotal -= FServerScript;
    FServerScript = 0;
    const bool fits = script.size() <= MaxServerScript && FServerScriptTotal + script.size() <= MaxServerScriptBytes;
    // A refused script leaves the NPC with an empty one, not with its previous text.
    Script = fits ? std::string(script) : std::string();
    if (fits) {
        FServerScript = script.size();
        FServerScriptTotal += FServerScript;
    }
    return fits;
}

TEditorNPC::~TEditorNPC() {
    FServerScriptTotal -= FServerScript;
    ClearCompiled();
    // Freed with its level (the editor taking over, the game ending) while its script was held: the
    // hold ends with it, so that no later NPC at the same address resumes a stranger's stop.
    if (DebuggerNPC == this) {
        DebuggerNPC = nullptr;
        DebuggerPaused = false;
    }
}

TNPCRecord TEditorNPC::Record() const {
    TNPCRecord r;
    r.X = X;
    r.Y = Y;
    r.Image = GetImageName();
    r.Script = Script;
    return r;
}

const std::string& TEditorNPC::GetImageName() const { return ImageHolder->ImageName; }

int TEditorNPC::GetWidth() const {
    // Sizes are in pixels, and 48 is fixed for characters and animations, whatever image is set.
    if (FShownAsCharacter || Ani) return 48;
    const TOrlumImage* image = ImageHolder->GetImage();
    if (!image) return 0;
    // The part applies only when both its sides are positive; otherwise the whole image counts.
    // GetHeight has to use the same test.
    if (PartWidth > 0 && PartHeight > 0) return PartWidth;
    return image->Width();
}

int TEditorNPC::GetHeight() const {
    if (FShownAsCharacter || Ani) return 48;
    const TOrlumImage* image = ImageHolder->GetImage();
    if (!image) return 0;
    if (PartWidth > 0 && PartHeight > 0) return PartHeight;
    return image->Height();
}

bool TEditorNPC::CoversPoint(double x, double y) const {
    if (FShownAsCharacter) return CharacterBoxContains(X, Y, x, y);
    if (Ani) return !IsTransparentAt(FloorCoord((x - X) * 16), FloorCoord((y - Y) * 16));
    // Points above or left of the picture need not even look at it: most points asked lie outside.
    if (!(x >= X && y >= Y)) return false;
    TCoverPicture picture;
    CoverPicture(picture);
    return picture.Covers(x, y);
}

// False means that no single picture describes the NPC, and `picture` is left as it was. Place and
// size are in tiles of 16 pixels, but the offsets into the image stay in pixels.
bool TEditorNPC::CoverPicture(TCoverPicture& picture) const {
    if (FShownAsCharacter || Ani) return false;
    picture.X = X;
    picture.Y = Y;
    picture.Width = GetWidth() / 16.0;
    picture.Height = GetHeight() / 16.0;
    picture.Pixels = ImageHolder->GetAnimation();
    const bool part = PartWidth > 0 && PartHeight > 0;
    picture.OffsetX = part ? PartX : 0;
    picture.OffsetY = part ? PartY : 0;
    return true;
}

// False means no box can be given, so the caller must ask CoversPoint. True with left greater than
// right is a definite answer that nothing is covered.
bool TEditorNPC::CoverBox(double& left, double& top, double& right, double& bottom) const {
    if (FShownAsCharacter) {
        CharacterBox(X, Y, left, top, right, bottom);
        return true;
    }
    if (Ani) return false;  // its animation frame's pixels decide anywhere
    const double w = GetWidth() / 16.0, h = GetHeight() / 16.0;
    if (!(w > 0 && h > 0)) {
        left = top = 1;  // no picture: an empty box
        right = bottom = 0;
        return true;
    }
    left = X;
    top = Y;
    right = X + w;
    bottom = Y + h;
    return true;
}

void TEditorNPC::ClearCompiled() {
    Breakpoints.clear();
    if (Commands) {
        // Breakpoints are remembered as command indexes, which has to happen before the list is
        // handed over.
        for (size_t i = 0; i < Commands->size(); ++i)
            if ((*Commands)[i]->Breakpoint) Breakpoints.push_back(static_cast<int>(i));
        // A run in progress may still be walking this list: it is freed after the run.
        RetireCommands(std::move(Commands));
    }
    PendingEvents.clear();
    // Kept text expressions go with the script (they would be right still, but the memory is the script's).
    FTextExpressions.clear();
    FNextTextExpression = 0;
    // A pending sleep or call belongs to the old code: the next timeout starts the new script at its top.
    ResumeIndex = -1;
    CallStack.Clear();
    CurrentFunction.clear();
}

// The indexes hold plain pointers to variables owned elsewhere, so switching on rebuilds them from
// scratch. They must be rebuilt or switched off before variables are removed or the script's level
// changes.
void TEditorNPC::IndexVariables(bool on) {
    FIndexed = on;
    FLevelIndex.clear();
    FThisIndex.clear();
    if (!on) return;
    // emplace keeps the first of several equal names, the same one the linear search finds.
    for (auto& v : ThisVariables) FThisIndex.emplace(v->Name, v.get());
    if (TAdventureLevel* level = ScriptLevel())
        for (auto& v : level->Variables)
            if (auto* a = dynamic_cast<TAdventureVariable*>(v.get())) FLevelIndex.emplace(a->Name, a);
}

TAdventureVariable* TEditorNPC::ThisVariable(std::string_view name, bool create) {
    if (FIndexed) {
        if (auto it = FThisIndex.find(std::string(name)); it != FThisIndex.end()) return it->second;
    } else {
        for (auto& v : ThisVariables)
            if (v->Name == name) return v.get();
    }
    if (!create) return nullptr;
    ThisVariables.push_back(std::make_unique<TAdventureVariable>(std::string(name)));
    // A new variable must enter the index at once, or the next lookup would miss it and create a
    // second one.
    if (FIndexed) FThisIndex.emplace(name, ThisVariables.back().get());
    return ThisVariables.back().get();
}

// Null without a level, even with `create`, so callers have to test the result in both cases.
TAdventureVariable* TEditorNPC::LevelVariable(std::string_view name, bool create) {
    TAdventureLevel* level = ScriptLevel();
    if (!level) return nullptr;
    if (FIndexed) {
        if (auto it = FLevelIndex.find(std::string(name)); it != FLevelIndex.end()) return it->second;
    } else {
        for (auto& v : level->Variables)
            if (auto* a = dynamic_cast<TAdventureVariable*>(v.get()); a && a->Name == name) return a;
    }
    if (!create) return nullptr;
    auto made = std::make_unique<TAdventureVariable>(std::string(name));
    // Taken before the move empties `made`. It stays valid as the list grows, because the list
    // holds owning pointers, not the variables themselves.
    TAdventureVariable* result = made.get();
    level->Variables.push_back(std::move(made));
    if (FIndexed) FLevelIndex.emplace(name, result);
    return result;
}
