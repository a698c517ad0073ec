// The statement compiler and the expression compiler, and the checker that walks expressions the same
// way for the script editor's test. Compile mode builds commands into the NPC's list; check mode (no
// list) only records the first error with its place in the preprocessed text.
#include <cstdint>
#include <unordered_map>

#include "UConstArrays.h"
#include "UHelpers.h"
#include "UGameFiles.h"
#include "UNPC.h"
#include "UPlayerProps.h"
#include "UScriptWorld.h"
#include "UText.h"

namespace {

constexpr auto npos = std::string_view::npos;

std::string ErrorText(TScriptError error) { return ScriptErrorTexts[error]; }
std::string ErrorText(TScriptError error, std::string_view detail) {
    return ScriptErrorTexts[error] + ": " + std::string(detail);
}

// ScriptErrorPos and ScriptErrorLen serve both as the current mark and as the place of a recorded
// error, so the mark stops moving once an error is recorded. Otherwise later checking would shift
// the place of that error.
void Mark(int pos, size_t len) {
    if (ScriptErrorRecorded()) return;
    ScriptErrorPos = pos;
    ScriptErrorLen = static_cast<int>(len);
}

// Records the error at the place marked last.
void RecordAtMark(std::string text) { RecordScriptError(std::move(text), ScriptErrorPos, ScriptErrorLen); }

// The text is what the editor form of a command shows and the value is what gets calculated, so
// the two may differ: the word "true" keeps its spelling with the value 1.
std::unique_ptr<TAdventureOperation> Constant(double value, std::string text) {
    return std::make_unique<TAdventureOperation>(OpConstant, std::move(text), value);
}
// Used for folded results, whose source spelling is gone: the shown text is made from the value.
std::unique_ptr<TAdventureOperation> Constant(double value) { return Constant(value, RealToText(value)); }

// Accepts an empty pointer, so callers can ask about a child that an operation does not have.
bool IsConstant(const std::unique_ptr<TAdventureOperation>& op) { return op && op->Kind == OpConstant; }

// Drops one trailing ";" (and the blanks before it).
std::string_view DropSemicolon(std::string_view t) {
    // Just one ";" goes: "a;;" still ends with ";" afterwards.
    if (!t.empty() && t.back() == ';') {
        t.remove_suffix(1);
        while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
    }
    return t;
}

using TPiece = TTextPiece;

// The pieces of a text split at every "," outside brackets; an empty text has none.
std::vector<TPiece> SplitAtCommas(std::string_view text, int pos) {
    // The pieces are views into the text and are not trimmed. "a,f(b,c)" at place 5 gives "a" at 5
    // and "f(b,c)" at 7. A comma at the end adds an empty last piece, which the compiler reads as
    // 0.
    std::vector<TPiece> pieces;
    int unused = 0;
    if (TrimViewAt(text, unused).empty()) return pieces;
    size_t q = 0;
    while (true) {
        const size_t c = FindOutsideBrackets(text.substr(q), ",");
        if (c == npos) {
            pieces.push_back({text.substr(q), pos + static_cast<int>(q)});
            return pieces;
        }
        pieces.push_back({text.substr(q, c), pos + static_cast<int>(q)});
        q += c + 1;
    }
}

// Strips outer parentheses as long as the first "(" matches the last ")", trimming in between. The
// matches of the leading brackets are found in one pass, so deep nesting stays linear.
std::string_view StripParentheses(std::string_view t, int& pos, bool& stripped) {
    // "((a+b))" has matches 0-6 and 1-5, so both pairs go, "a+b" is left and pos grows by 2. In
    // "(a)+(b)" the first bracket is closed at 2 and not at 6, so nothing is removed.
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') return t;
    const std::vector<size_t> match = ParenthesisMatches(t);
    // The matches are indexes into the whole of t, so the shrinking text is kept as two offsets
    // rather than as a new view.
    size_t a = 0, b = t.size();  // the current text is t[a, b)
    while (b - a >= 2 && t[a] == '(' && t[b - 1] == ')' && match[a] == b - 1) {
        stripped = true;
        ++a;
        --b;
        while (a < b && static_cast<unsigned char>(t[a]) <= ' ') ++a;
        while (b > a && static_cast<unsigned char>(t[b - 1]) <= ' ') --b;
    }
    pos += static_cast<int>(a);
    return t.substr(a, b - a);
}

bool IsIntervalText(std::string_view r) {
    // "|" marks a bound that belongs to the interval and "<" or ">" one that does not. The length
    // test leaves at least one character between the two marks.
    return r.size() > 2 && (r.front() == '|' || r.front() == '<') && (r.back() == '|' || r.back() == '>');
}

// A list in braces: the "{" that opens the text is closed by its last "}" (so "{1,2} == {1,2}" is a
// comparison of two lists, not one list).
bool IsBracesList(std::string_view r) {
    return r.size() >= 2 && r.front() == '{' && r.back() == '}' && MatchIndex(r, 0) == r.size() - 1;
}

// Where the sum operator of a text lies: the later of the last "+" and the last "-" outside brackets,
// unless the text before it ends with a product operator (then the sign belongs to an operand).
size_t FindSumOperator(std::string_view t) {
    // Splitting at the last sign groups "a-b-c" as (a-b)-c. A sign at the very start is returned
    // as 0, so "-a" becomes an empty left side, read as 0, minus a. In "a*-b" the sign follows
    // "*", so there is no sum to split.
    const size_t k = FindLastOfOutsideBrackets(t, "+-");
    if (k == npos) return npos;
    size_t e = k;
    while (e > 0 && static_cast<unsigned char>(t[e - 1]) <= ' ') --e;
    if (e > 0 && std::string_view("*/%^").find(t[e - 1]) != npos) return npos;
    return k;
}

// "0x" and one or more hex digits whose value fits 32 bits, read as a signed 32-bit integer.
bool ParseHex(std::string_view name, double& value) {
    // The prefix must be lower case. The length limit bounds the loop for long runs of leading
    // zeros, which are allowed: "0x00000000FF" is 255.
    if (name.size() < 3 || name.substr(0, 2) != "0x" || name.size() > 2 + 64) return false;
    uint64_t v = 0;
    for (char c : name.substr(2)) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * 16 + uint64_t(d);
        // Testing after every digit keeps v within 32 bits before the next multiplication, so the
        // 64-bit sum cannot overflow.
        if (v > 0xFFFFFFFFull) return false;
    }
    // The upper half of the range turns negative: 0xFFFFFFFF gives -1 and 0x80000000 gives
    // -2147483648. On failure the caller's value stays untouched.
    value = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    return true;
}

// Token 0 is the name and each pattern character stands for one token after it. A pattern "(R,R)"
// therefore needs six tokens: the name, "(", an argument, ",", an argument and ")".
bool RowMatches(const FunctionDescription& row, const TStringPosList& tokens) {
    const std::string_view pattern = row.Pattern;
    if (size_t(tokens.Count()) != pattern.size() + 1) return false;
    for (size_t k = 0; k < pattern.size(); ++k) {
        const std::string& token = tokens.Names[k + 1];
        const char ch = pattern[k];
        if (ch == 'N') {
            // "N" demands exactly the row's own attribute, which is how rows with the same name
            // and shape are told apart.
            if (token != row.Attribute) return false;
        } else if (ch != 'R' && ch != '2' && ch != 'S') {
            // Argument letters accept whatever token is there; other characters must appear
            // literally as a token of one character.
            if (token.size() != 1 || token[0] != ch) return false;
        }
    }
    return true;
}

// The pattern as the checker's message shows it: "N" as ".attribute", the arguments as "val".
std::string ShownPattern(const FunctionDescription& row) {
    std::string s = row.Name;
    for (char ch : std::string_view(row.Pattern)) {
        if (ch == 'N') s += ".attribute";
        else if (ch == 'R' || ch == 'S' || ch == '2') s += "val";
        else s += ch;
    }
    return s;
}

// Returns -1 when no row has the name, which CheckOperand takes as "not a function".
int FirstRowNamed(std::string_view name) {
    const std::vector<int>& rows = FunctionRowsNamed(name);
    return rows.empty() ? -1 : rows.front();
}

// Checks a text with no operators left in it. A name found in the function table must fit one of
// its rows; any other name may stand alone or carry one index. CompileOperand is more lenient:
// when no row fits, it goes on to flags and variables.
void CheckOperand(std::string_view t, int pos) {
    const TStringPosList tokens = SplitNameExpression(t, pos);
    if (tokens.Count() == 0) return;
    const std::string& name = tokens.Names[0];
    // Accepted before the table is looked at, so that no row can refuse the bare name.
    if (tokens.Count() == 1 && name == "bombs") return;
    const int first = FirstRowNamed(name);
    if (first >= 0) {
        int last = first;
        // The rows of one name are expected to lie next to each other in ScriptFunctions, because
        // the walk ends at the first row with a different name.
        for (int i = first; i < ScriptFunctionCount && name == ScriptFunctions[size_t(i)].Name; ++i) {
            last = i;
            const FunctionDescription& row = ScriptFunctions[size_t(i)];
            // The first fitting row decides, and the rest are not tried even if an argument then
            // turns out wrong.
            if (!RowMatches(row, tokens)) continue;
            const std::string_view pattern = row.Pattern;
            // Only expression arguments are checked further; an "S" argument is plain text. Token
            // positions count from 1 within the operand, hence the "- 1".
            for (size_t k = 0; k < pattern.size(); ++k)
                if (pattern[k] == 'R' || pattern[k] == '2')
                    CheckExpression(tokens.Names[k + 1], pos + tokens.Positions[k + 1] - 1);
            return;
        }
        // The mark is set again over the whole operand, and the message shows the pattern of the
        // last row tried.
        Mark(pos, t.size());
        RecordAtMark(ErrorText(ErrExpectedFormat) + " " + ShownPattern(ScriptFunctions[size_t(last)]));
        return;
    }
    if (tokens.Count() == 1) return;
    // The form name[index]: four tokens, of which only the index is an expression to check.
    if (tokens.Count() == 4 && tokens.Names[1] == "[" && tokens.Names[3] == "]") {
        CheckExpression(tokens.Names[2], pos + tokens.Positions[2] - 1);
        return;
    }
    Mark(pos, t.size());
    RecordAtMark(ErrorText(ErrExpectedFormat) + " var, var[i], obj[i].attr, function(a), function(a,b)");
}

void CheckList(std::string_view inside, int pos) {
    for (const TPiece& piece : SplitAtCommas(inside, pos)) CheckExpression(piece.Text, piece.Pos);
}

// The right side of " in ": an interval, a list or anything else; `wrap` for a comma list without braces.
void CheckInRight(std::string_view r, int pos) {
    // An interval needs two marks and something in between, so a shorter text can only be a value.
    if (r.size() < 3) {
        CheckExpression(r, pos);
    } else if (IsIntervalText(r)) {
        // The inside must split into two bounds at a comma. The compiler does not report a text
        // that fails here; it compiles it as a plain value instead.
        const auto bounds = SplitBySignature(r.substr(1, r.size() - 2), "S,S");
        if (!bounds) {
            Mark(pos, r.size());
            RecordAtMark(ErrorText(ErrExpectedFormat) + " a in " + r.front() + "b, c" + r.back());
            return;
        }
        // The split began one character after r and its positions count from 1. The two offsets
        // cancel out, so nothing is added or taken off.
        CheckExpression(bounds->Names[0], pos + bounds->Positions[0]);
        CheckExpression(bounds->Names[1], pos + bounds->Positions[1]);
    } else if (!IsBracesList(r) && FindOutsideBrackets(r, ",") != npos) {
        CheckList(r, pos);
    } else {
        CheckExpression(r, pos);
    }
}

}  // namespace

// ---- checking ----

void CheckExpression(std::string_view text, int pos) {
    // Once an error stands, all remaining recursive calls fall through here.
    if (ScriptErrorRecorded()) return;
    TNestingGuard guard;
    std::string_view t = TrimViewAt(text, pos);
    // Marks the whole trimmed expression, so an error recorded before the next recursion covers
    // exactly this text.
    Mark(pos, t.size());
    if (guard.TooDeep()) {
        RecordAtMark(ErrorText(ErrWrongValue));
        return;
    }
    t = DropSemicolon(t);
    // Empty text is accepted because a leading sign leaves an empty left side, which the compiler
    // reads as 0.
    if (t.empty()) return;
    if (IsBracesList(t)) {
        CheckList(t.substr(1, t.size() - 2), pos + 1);
        return;
    }
    bool stripped = false;
    t = StripParentheses(t, pos, stripped);
    if (stripped) {
        // The mark shrinks to the text inside the parentheses, since that is what later messages
        // speak of.
        Mark(pos, t.size());
        if (t.empty()) return;
    }
    auto sides = [&](size_t k, size_t len) {
        CheckExpression(t.substr(0, k), pos);
        CheckExpression(t.substr(k + len), pos + static_cast<int>(k + len));
    };
    if (const size_t q = FindOutsideBrackets(t, "?"); q != npos) {
        const std::string_view after = t.substr(q + 1);
        // The first ":" after the first "?" ends the middle part, so in "a ? b : c ? d : e" the
        // else part is "c ? d : e", a conditional of its own.
        const size_t c = FindOutsideBrackets(after, ":");
        if (c == npos) {
            RecordAtMark(ErrorText(ErrExpectedFormat) + " a ? b : c");
            return;
        }
        CheckExpression(t.substr(0, q), pos);
        CheckExpression(after.substr(0, c), pos + static_cast<int>(q + 1));
        // The else part lies after "?", the middle part and ":". For "a?b:c" at place 1, q is 1
        // and c is 1, so it starts at 1 + 1 + 2 + 1 = 5.
        CheckExpression(after.substr(c + 1), pos + static_cast<int>(q + 2 + c));
        return;
    }
    for (const char* op : {"||", "&&"})
        if (const size_t k = FindOutsideBrackets(t, op); k != npos) return sides(k, 2);
    // The blanks are part of the operator, so a name such as "begin" is not cut in two.
    if (const size_t k = FindOutsideBrackets(t, " in "); k != npos) {
        const std::string_view left = t.substr(0, k);
        if (FindOutsideBrackets(left, ",") != npos) CheckList(left, pos);
        else CheckExpression(left, pos);
        int rpos = pos + static_cast<int>(k + 4);
        const std::string_view r = TrimViewAt(t.substr(k + 4), rpos);
        CheckInRight(r, rpos);
        return;
    }
    // Standing before the comparisons, "!" negates all that follows: "!a == b" is read as !(a ==
    // b). Only the first character is tested, so the "!" of "a != b" is left to the comparison
    // table.
    if (t.front() == '!') {
        CheckExpression(t.substr(1), pos + 1);
        return;
    }
    for (const char* op : ComparisonOperators)
        if (const size_t k = FindOutsideBrackets(t, op); k != npos) return sides(k, std::string_view(op).size());
    if (const size_t k = FindSumOperator(t); k != npos) return sides(k, 1);
    for (const char* op : ArithmeticOperators)
        if (const size_t k = FindOutsideBrackets(t, op); k != npos) return sides(k, 1);
    CheckOperand(t, pos);
}

// ---- the expression compiler ----

std::unique_ptr<TAdventureOperation> TEditorNPC::CompileExpression(std::string_view text, bool booleanContext) {
    return CompileExpressionAt(text, booleanContext, 1);
}

// Builds the operation tree for one expression, and returns a node in every case, with a constant
// 0 for empty or too deeply nested text. `boolean` says whether the value is used as a condition:
// there an operand that is no function becomes a flag, elsewhere a number or a variable. Each
// node's Text is put together from its children's texts, so spacing is normalised.
std::unique_ptr<TAdventureOperation> TEditorNPC::CompileExpressionAt(std::string_view text, bool boolean, int pos) {
    TNestingGuard guard;
    std::string_view t = TrimViewAt(text, pos);
    if (guard.TooDeep()) {
        RecordScriptError(ErrorText(ErrWrongValue), pos, static_cast<int>(t.size()));
        return Constant(0, "0");
    }
    t = DropSemicolon(t);
    if (t.empty()) return Constant(0, "0");

    if (IsBracesList(t)) {
        // A list is an OpFlag node with its elements in Items. As it is not a constant, a
        // comparison with a list is not folded. "{1, 2}" gets the text "{1,2}".
        auto list = std::make_unique<TAdventureOperation>(OpFlag, "{");
        bool first = true;
        for (const TPiece& piece : SplitAtCommas(t.substr(1, t.size() - 2), pos + 1)) {
            list->Items.push_back(CompileExpressionAt(piece.Text, false, piece.Pos));
            if (!first) list->Text += ',';
            list->Text += list->Items.back()->Text;
            first = false;
        }
        list->Text += '}';
        return list;
    }

    bool parenthesized = false;
    t = StripParentheses(t, pos, parenthesized);
    std::unique_ptr<TAdventureOperation> node;
    // Splits t at k, leaves out `len` characters of operator and compiles both sides. The node's
    // text can only be made once both children exist.
    auto binary = [&](int kind, size_t k, size_t len, bool leftBoolean, bool rightBoolean, const char* shown) {
        node = std::make_unique<TAdventureOperation>(kind, "");
        node->Child1 = CompileExpressionAt(t.substr(0, k), leftBoolean, pos);
        node->Child2 = CompileExpressionAt(t.substr(k + len), rightBoolean, pos + static_cast<int>(k + len));
        node->Text = node->Child1->Text + shown + node->Child2->Text;
    };

    if (t.empty()) {
        node = Constant(0, "0");
    } else if (t == "true") {
        node = Constant(1, "true");
    } else if (t == "false") {
        node = Constant(0, "false");
    } else if (const size_t q = FindOutsideBrackets(t, "?"); q != npos) {
        node = std::make_unique<TAdventureOperation>(OpConditional, "");
        const std::string_view after = t.substr(q + 1);
        const size_t c = FindOutsideBrackets(after, ":");
        // The condition is compiled as a condition, while the branches inherit the context in
        // which the whole conditional stands.
        node->Child1 = CompileExpressionAt(t.substr(0, q), true, pos);
        if (c == npos) {
            // No else part: the condition is still tested and the value is 0 when it fails.
            RecordScriptError(ErrorText(ErrExpectedFormat) + " a ? b : c", pos, static_cast<int>(t.size()));
            node->Child2 = CompileExpressionAt(after, boolean, pos + static_cast<int>(q + 1));
            node->Text = node->Child1->Text + " ? " + node->Child2->Text;
        } else {
            node->Child2 = CompileExpressionAt(after.substr(0, c), boolean, pos + static_cast<int>(q + 1));
            node->Child3 = CompileExpressionAt(after.substr(c + 1), boolean, pos + static_cast<int>(q + 2 + c));
            node->Text = node->Child1->Text + " ? " + node->Child2->Text + " : " + node->Child3->Text;
        }
    } else if (const size_t k = FindOutsideBrackets(t, "||"); k != npos) {
        binary(OpOr, k, 2, true, true, " || ");
        const auto &a = node->Child1, &b = node->Child2;
        // One constant side that is not 0 settles the result, so "x || 1" becomes the constant 1
        // and x is dropped. "x || 0" stays an operation. The references a and b point into the
        // node and must not be read once it has been replaced.
        if ((IsConstant(a) && a->Value != 0) || (IsConstant(b) && b->Value != 0)) node = Constant(1);
        else if (IsConstant(a) && IsConstant(b)) node = Constant(0);
    } else if (const size_t k = FindOutsideBrackets(t, "&&"); k != npos) {
        binary(OpAnd, k, 2, true, true, " && ");
        const auto &a = node->Child1, &b = node->Child2;
        // The mirror case: a constant 0 on either side makes the whole 0, whatever the other side
        // is.
        if ((IsConstant(a) && a->Value == 0) || (IsConstant(b) && b->Value == 0)) node = Constant(0);
        else if (IsConstant(a) && IsConstant(b)) node = Constant(1);
    } else if (const size_t k = FindOutsideBrackets(t, " in "); k != npos) {
        // A comma list without braces on either side is a list; it is shown as written.
        auto listOrValue = [&](std::string_view part, int at, std::string& shown) {
            std::unique_ptr<TAdventureOperation> op;
            if (!IsBracesList(part) && FindOutsideBrackets(part, ",") != npos) {
                // Braces are put around a copy so that the list code can be reused. Starting one
                // place earlier makes up for the added "{": for "1,2" at 6 the copy starts at 5,
                // and its first element is at 6 again.
                op = CompileExpressionAt("{" + std::string(part) + "}", false, at - 1);
                shown = op->Text.substr(1, op->Text.size() - 2);
            } else {
                op = CompileExpressionAt(part, false, at);
                shown = op->Text;
            }
            return op;
        };
        node = std::make_unique<TAdventureOperation>(OpIn, "");
        std::string leftShown, rightShown;
        int lpos = pos;
        node->Child1 = listOrValue(TrimViewAt(t.substr(0, k), lpos), lpos, leftShown);
        int rpos = pos + static_cast<int>(k + 4);
        const std::string_view r = TrimViewAt(t.substr(k + 4), rpos);
        std::optional<TStringPosList> bounds;
        if (IsIntervalText(r)) bounds = SplitBySignature(r.substr(1, r.size() - 2), "S,S");
        if (bounds) {
            // Relies on the four interval kinds following each other in the order closed-closed,
            // closed-open, open-closed, open-open. "<0,10|" adds 2 and "|0,10>" adds 1.
            node->Kind = OpInClosedClosed + (r.front() == '<' ? 2 : 0) + (r.back() == '>' ? 1 : 0);
            node->Child2 = CompileExpressionAt(bounds->Names[0], false, rpos + bounds->Positions[0]);
            node->Child3 = CompileExpressionAt(bounds->Names[1], false, rpos + bounds->Positions[1]);
            node->Text = leftShown + " in " + r.front() + node->Child2->Text + ", " + node->Child3->Text + r.back();
        } else {
            // Also reached by a text that looks like an interval but has no two bounds.
            node->Child2 = listOrValue(r, rpos, rightShown);
            node->Text = leftShown + " in " + rightShown;
        }
    } else if (t.front() == '!') {
        node = std::make_unique<TAdventureOperation>(OpNot, "");
        node->Child1 = CompileExpressionAt(t.substr(1), true, pos + 1);
        node->Text = "!" + node->Child1->Text;
        // The new constant is worked out from the child before the assignment releases the old
        // node.
        if (IsConstant(node->Child1)) node = Constant(node->Child1->Value == 0 ? 1 : 0);
    } else {
        for (size_t i = 0; i < ComparisonOperators.size() && !node; ++i) {
            const std::string_view op = ComparisonOperators[i];
            const size_t k = FindOutsideBrackets(t, op);
            if (k == npos) continue;
            // The kind is the place in the table added to OpFirstComparison, so the table and the
            // operation kinds must keep the same order. The products below rely on the same rule
            // with OpMultiply.
            binary(OpFirstComparison + static_cast<int>(i), k, op.size(), false, false, ComparisonOperators[i]);
            // Evaluated now rather than on each run, as the result cannot change. The shown text
            // becomes the number.
            if (IsConstant(node->Child1) && IsConstant(node->Child2)) node = Constant(EvaluateOperation(node.get()));
        }
        if (!node) {
            if (const size_t k = FindSumOperator(t); k != npos) binary(t[k] == '+' ? OpAdd : OpSubtract, k, 1, false, false, t[k] == '+' ? "+" : "-");
        }
        for (size_t i = 0; i < ArithmeticOperators.size() && !node; ++i) {
            const size_t k = FindOutsideBrackets(t, ArithmeticOperators[i]);
            // An operator at the very start or end has no operand on one side, so the text is not
            // split there and goes on to the next operator or to CompileOperand.
            if (k == npos || k == 0 || k + 1 >= t.size()) continue;
            binary(OpMultiply + static_cast<int>(i), k, 1, false, false, ArithmeticOperators[i]);
        }
        if (!node) node = CompileOperand(t, boolean, pos);
    }

    // The parentheses return to the shown text so that its grouping stays true. This comes before
    // the folding below, so "(1+2)" ends as the bare constant 3, and "(1+2)*3" then folds to 9.
    if (parenthesized) node->Text = "(" + node->Text + ")";
    if (node->Kind >= OpAdd && node->Kind <= OpPower && IsConstant(node->Child1) && IsConstant(node->Child2))
        node = Constant(EvaluateOperation(node.get()));
    return node;
}

// Tries the meanings of an operand in a fixed order: function, then flag if a condition is wanted,
// then own variable, number and level variable.
std::unique_ptr<TAdventureOperation> TEditorNPC::CompileOperand(std::string_view t, bool boolean, int pos) {
    const TStringPosList tokens = SplitNameExpression(t, pos);
    if (tokens.Count() == 0) return Constant(0, "0");
    const std::string& name = tokens.Names[0];
    // As a condition, "timeout" is a flag and not the function of that name, so the table is
    // skipped.
    if (!(boolean && name == "timeout")) {
        for (int index : FunctionRowsNamed(name)) {
            const FunctionDescription& row = ScriptFunctions[size_t(index)];
            if (!RowMatches(row, tokens)) continue;
            // The row's Id becomes the operation kind, which is how the evaluation knows which
            // function is meant.
            auto node = std::make_unique<TAdventureOperation>(row.Id, name);
            int expressions = 0, texts = 0;
            const std::string_view pattern = row.Pattern;
            for (size_t k = 0; k < pattern.size(); ++k) {
                const std::string& token = tokens.Names[k + 1];
                const int at = pos + tokens.Positions[k + 1] - 1;
                switch (pattern[k]) {
                case 'R':
                case '2': {
                    auto child = CompileExpressionAt(token, false, at);
                    node->Text += child->Text;
                    // The first "R" goes to Child1 and a later one to Child2. A "2" goes to Child2
                    // even when it is the only argument, and Child1 is then empty. There is room
                    // for two expressions per row.
                    if (pattern[k] == 'R' && expressions++ == 0) node->Child1 = std::move(child);
                    else node->Child2 = std::move(child);
                    break;
                }
                // Text arguments are kept as written, not compiled: the first in Text1, a later
                // one in Text2.
                case 'S':
                    (texts++ == 0 ? node->Text1 : node->Text2) = Trim(token);
                    break;
                case 'N': node->Text += row.Attribute; break;
                default: node->Text += pattern[k];
                }
            }
            return node;
        }
    }
    if (boolean) {
        auto flag = std::make_unique<TAdventureOperation>(OpFlag, name);
        // Text1 keeps the whole operand as written, while the shown text is only its first token.
        flag->Text1 = std::string(t);
        return flag;
    }

    std::unique_ptr<TAdventureOperation> index;
    std::string shown = name;
    if (tokens.Count() == 4 && tokens.Names[1] == "[" && tokens.Names[3] == "]") {
        // The index is always compiled as a value, and becomes the variable's Child1.
        index = CompileExpressionAt(tokens.Names[2], false, pos + tokens.Positions[2] - 1);
        shown = name + "[" + index->Text + "]";
    }
    double value = 0;
    TAdventureVariable* variable = nullptr;
    int kind;
    if (name.compare(0, 5, "this.") == 0) {
        // The bare prefix names no variable, so it counts as 0.
        if (name.size() == 5) return Constant(0, "0");
        kind = OpThisVariable;
        variable = ThisVariable(std::string_view(name).substr(5), FCreateVariables);
    } else if (ParseHex(name, value) || TextToReal(name, value)) {
        // Numbers are tried before level variables, so a name that reads as a number cannot be a
        // variable. Hex comes first.
        return Constant(value);
    } else if (ScriptLevel()) {
        kind = OpLevelVariable;
        variable = LevelVariable(name, FCreateVariables);
    } else {
        // Without a level there is nothing to bind the name to. The 0 is a true constant, so it
        // takes part in folding and stays in the tree until the script is compiled again.
        return Constant(0, "0");
    }
    auto node = std::make_unique<TAdventureOperation>(kind, shown);
    node->Variable = variable;
    node->Child1 = std::move(index);
    if (FBindings) {
        // A binding holds the name without its prefix plus a mark for the kind: "this.hp" is
        // stored as true and "hp".
        const std::string_view lookup = kind == OpThisVariable ? std::string_view(name).substr(5) : std::string_view(name);
        FBindings->push_back({node.get(), kind == OpThisVariable, std::string(lookup)});
    }
    return node;
}

// ---- the statement compiler ----

void TEditorNPC::CompileBlock(std::string_view text, int position) {
    TNestingGuard guard;
    if (guard.TooDeep()) {
        int pos = position;
        const std::string_view t = TrimViewAt(text, pos);
        RecordScriptError(ErrorText(ErrWrongValue), pos, static_cast<int>(t.size()));
        return;
    }
    // Starting a block wipes the recorded error. Callers that compile several parts in a row must
    // therefore test ScriptErrorRecorded() before each further block, or an earlier error is lost.
    ScriptErrorText.clear();
    LastWasIf = false;
    std::string_view rest = text;
    int pos = position;
    while (!ScriptStopped) {
        size_t semi = FindOutsideBrackets(rest, ";");
        if (semi == npos) {
            CompileStatement(rest, pos);
            return;
        }
        // Only a "{" before the first ";" opens a block statement, so the search stops there.
        const size_t brace = FindOutsideBrackets(rest.substr(0, semi), "{");
        if (brace != npos) {
            // In "if (a) {b;c;};d;" the brace at 7 is closed at 12, and the next ";" follows at
            // once, so semi becomes 12 + 1 + 0 = 13 and "d;" is left for the next round.
            const size_t close = MatchIndex(rest, brace);
            if (close == npos) {
                RecordScriptError(ErrorText(ErrMissingBracket, "}"), pos + static_cast<int>(brace), 1);
                return;
            }
            const size_t after = FindOutsideBrackets(rest.substr(close + 1), ";");
            if (after == npos) {
                CompileStatement(rest, pos);
                return;
            }
            semi = close + 1 + after;
        }
        CompileStatement(rest.substr(0, semi), pos);
        if (ScriptErrorRecorded()) return;
        // The rest and its position advance by the same amount, which keeps reported places right
        // for every later statement.
        rest = rest.substr(semi + 1);
        pos += static_cast<int>(semi + 1);
    }
}

// Tries the forms of a statement in order: a block in braces, a call "name()", a command from the
// table, an assignment. What fits none of them is an unknown command.
void TEditorNPC::CompileStatement(std::string_view text, int position) {
    int pos = position;
    const std::string_view t = TrimViewAt(text, pos);
    if (t.empty()) return;
    if (t.front() == '{') {
        if (t.size() >= 2 && t.back() == '}') CompileBlock(t.substr(1, t.size() - 2), pos + 1);
        else RecordScriptError(ErrorText(ErrMissingBracket, "}"), pos, 1);
        return;
    }
    // A call has no blanks and ends with "()". It is recognised before the command table is
    // searched, and its target stays open because the function may be defined further down;
    // ResolveCalls fills it in.
    if (t.find(' ') == npos && t.size() >= 2 && t.substr(t.size() - 2) == "()") {
        const std::string name(t.substr(0, t.size() - 2));
        if (Commands) {
            auto call = std::make_unique<TAdventureCommand>();
            call->Code = CodeCall;
            call->Arg1 = name;
            call->Text = std::string(t) + ";";
            call->Depth = CompileDepth;
            Commands->push_back(std::move(call));
        } else {
            // Check mode has no command to hold the name, so it is noted with its place for
            // ResolveCalls.
            FunctionCalls.Add(name, pos);
        }
        LastWasIf = false;
        return;
    }
    const int row = FindCommandRow(t);
    if (row < 0) {
        LastWasIf = false;
        if (!CompileAssignment(t, pos))
            RecordScriptError(ErrorText(ErrUnknownCommand, t), pos, static_cast<int>(t.size()));
        return;
    }
    const size_t nameLength = std::string_view(ScriptCommands[size_t(row)].Name).size();
    int argsPos = pos + static_cast<int>(nameLength);
    const std::string_view args = TrimViewAt(t.substr(nameLength), argsPos);
    // CompileCommand reports wrong arguments through RecordAtMark, which counts on this mark
    // covering them.
    Mark(argsPos, args.size());
    CompileCommand(row, t, pos, args, argsPos);
    const int kind = ScriptCommands[size_t(row)].Kind;
    // An else leaves the value set by its own body. In "if (a) x; else if (b) y; else z;" the body
    // of the first else ends with an if, so LastWasIf is true and the second else is accepted.
    if (kind != CommandElse) LastWasIf = kind == CommandIf;
}

// Handles one row of the command table according to its kind. In check mode cmd is empty and
// Commands is null, so each kind must finish its checks and return before it touches either.
void TEditorNPC::CompileCommand(int row, std::string_view statement, int pos, std::string_view args, int argsPos) {
    const CommandDescription& desc = ScriptCommands[size_t(row)];
    const bool compiling = Commands != nullptr;
    std::unique_ptr<TAdventureCommand> cmd;
    if (compiling) {
        cmd = std::make_unique<TAdventureCommand>();
        cmd->Code = row;
        cmd->Text = Trim(desc.Name);
        cmd->Depth = CompileDepth;
    }
    // The returned pointer stays good while the list grows, because the list owns its commands by
    // pointer. That lets a loop or an if set its Target after its body is compiled. After this
    // call cmd itself is empty.
    auto append = [&]() -> TAdventureCommand* {
        Commands->push_back(std::move(cmd));
        return Commands->back().get();
    };
    auto appendControl = [&](int code, int depth, int target) {
        auto c = std::make_unique<TAdventureCommand>();
        c->Code = code;
        c->Text = "}";
        c->Depth = depth;
        c->Target = target;
        Commands->push_back(std::move(c));
    };
    // Also the index that the next appended command will get, which is how the jump targets below
    // are found.
    auto count = [&] { return static_cast<int>(Commands->size()); };
    // A body is compiled as itself followed by ";". Mostly that ";" already follows it in the script text,
    // and the block is read in place; only otherwise is a copy made.
    std::string copy;
    // There is one buffer for copies, so a returned view must be used up before the next call. The
    // ";" comes at the end and shifts no positions.
    auto withSemicolon = [&](std::string_view piece) -> std::string_view {
        const char* end = piece.data() + piece.size();
        const char* first = FCompileText.data();
        if (piece.data() >= first && end < first + FCompileText.size() && *end == ';')
            return std::string_view(piece.data(), piece.size() + 1);
        copy = std::string(piece) + ";";
        return copy;
    };
    std::vector<TTextPiece> split;
    auto splitArgs = [&](const char* pattern) { return SplitBySignatureViews(args, pattern, split); };
    // Split positions count from 1 within the arguments; this turns them into places in the
    // preprocessed text.
    auto piece = [&](int i) { return TPiece{split[size_t(i)].Text, argsPos + split[size_t(i)].Pos - 1}; };
    // The condition of an if or a while: checked with its body in check mode (false: nothing more to
    // do), compiled into the first argument in compile mode (false when it failed).
    auto condition = [&](const TPiece& test, const TPiece& body) {
        if (!compiling) {
            CheckExpression(test.Text, test.Pos);
            if (!ScriptErrorRecorded()) CompileBlock(withSemicolon(body.Text), body.Pos);
            return false;
        }
        cmd->Args[0] = CompileExpressionAt(test.Text, true, test.Pos);
        return !ScriptErrorRecorded();
    };

    switch (desc.Kind) {
    case CommandPlain: {
        const std::string_view signature = desc.Signature;
        if (signature.empty()) {
            if (!args.empty()) {
                RecordAtMark(ErrorText(ErrNoArguments));
                return;
            }
            if (compiling) {
                cmd->Text += ';';
                append();
            }
            return;
        }
        std::string_view rest = args;
        int restPos = argsPos;
        int argIndex = 0, strings = 0;
        std::string shown;
        for (size_t li = 0; li < signature.size(); ++li) {
            const char letter = signature[li];
            std::string_view arg;
            int at = restPos;
            bool fits = true;
            // Every letter but the last takes the text up to the next comma outside brackets. The
            // last takes all that is left, and only "S" may then contain commas: "1,a,b" fits "RS"
            // as "1" and "a,b" but does not fit "RR".
            if (signature.size() - li > 1) {
                const size_t c = FindOutsideBrackets(rest, ",");
                if (c == npos) {
                    fits = false;
                } else {
                    arg = TrimViewAt(rest.substr(0, c), at);
                    restPos += static_cast<int>(c + 1);
                    rest = TrimViewAt(rest.substr(c + 1), restPos);
                }
            } else if (letter == 'S' || FindOutsideBrackets(rest, ",") == npos) {
                arg = rest;
            } else {
                fits = false;
            }
            if (!fits) {
                std::string names;
                for (char l : signature) names += std::string(names.empty() ? "" : ",") + SignatureLetterName(l);
                // The message lists one name per signature letter and points at all the arguments,
                // since no single one can be blamed.
                ScriptErrorText = ErrorText(ErrExpectedFormat) + " " + names;
                ScriptErrorPos = argsPos;
                ScriptErrorLen = static_cast<int>(args.size());
                return;
            }
            std::string piece;
            auto lookup = [&](int index, TScriptError error) {
                if (index < 0) {
                    RecordScriptError(ErrorText(error, arg), at, static_cast<int>(arg.size()));
                    return;
                }
                // A command has one Number, so a signature has room for one argument that is
                // looked up by name.
                if (cmd) cmd->Number = index;
                piece = arg;
            };
            switch (letter) {
            case 'B': lookup(IndexOfName(BaddyNames, arg), ErrUnknownBaddy); break;
            case 'C': lookup(ColorIndex(arg), ErrUnknownColor); break;
            case 'I': lookup(ItemIndexOf(arg), ErrUnknownItem); break;
            case 'L': lookup(IndexOfName(CarryNames, arg), ErrUnknownObject); break;
            case 'O': lookup(ScriptWorld().EditorObjectIndex(arg), ErrUnknownObject); break;
            case 'D':
            case 'R': {
                // A direction may be given by name or as an expression. A known name becomes the
                // constant of its index and is shown as that number.
                const int direction = letter == 'D' ? IndexOfName(DirectionNames, arg) : -1;
                if (!compiling) {
                    if (direction < 0) CheckExpression(arg, at);
                    break;
                }
                auto op = direction >= 0 ? Constant(direction) : CompileExpressionAt(arg, false, at);
                piece = op->Text;
                // An expression beyond the room in Args is still compiled and shown, but not
                // stored.
                if (argIndex < int(cmd->Args.size())) cmd->Args[size_t(argIndex++)] = std::move(op);
                break;
            }
            case 'F':
            case 'Q':
                // A file missing offline is reported to the script's author. The names of an NPC that
                // putnpc makes (Q) are only names, though: a run still puts it without its picture
                // or script file.
                if ((letter == 'F' || !compiling) && !ScriptWorld().Online() && arg.find('#') == npos &&
                    !StartsWith(arg, "http://") && !arg.empty() && !ScriptWorld().GameFileExists(arg)) {
                    RecordScriptError(ErrorText(ErrFileMissing, arg), at, static_cast<int>(arg.size()));
                    break;
                }
                if (cmd) (strings++ == 0 ? cmd->Arg1 : cmd->Arg2) = std::string(arg);
                // The command keeps the full name, while the shown text has only the bare file
                // name.
                piece = BareFileName(arg);
                break;
            default:  // M, S
                if (cmd) (strings++ == 0 ? cmd->Arg1 : cmd->Arg2) = std::string(arg);
                piece = arg;
            }
            // The returns in `lookup` and the breaks in the switch leave only those, so the error
            // is picked up here, before the command is appended. A failed plain command therefore
            // adds nothing to the list.
            if (ScriptErrorRecorded()) return;
            shown += (li == 0 ? " " : ",") + piece;
        }
        if (compiling) {
            cmd->Text += shown + ";";
            append();
        }
        return;
    }
    case CommandIf: {
        // Builds the head, the body one level deeper and a CodeIfEnd. Head at 5 and two body
        // commands at 6 and 7 put the end at 8 and the head's Target at 9, just past it. An else
        // relies on this, as its body starts at exactly that index.
        if (!splitArgs("(S)S")) {
            ScriptErrorText = ErrorText(ErrExpectedFormat, "if (flag) command;");
            ScriptErrorPos = pos;
            ScriptErrorLen = static_cast<int>(statement.size());
            return;
        }
        const TPiece body = piece(1);
        if (!condition(piece(0), body)) return;
        cmd->Text += " (" + cmd->Args[0]->Text + ")";
        TAdventureCommand* head = append();
        ++CompileDepth;
        CompileBlock(withSemicolon(body.Text), body.Pos);
        --CompileDepth;
        head->Text += " {";
        appendControl(CodeIfEnd, CompileDepth, -1);
        head->Target = count();
        return;
    }
    case CommandElse: {
        // In compile mode the last command must also be the CodeIfEnd, because the code below
        // turns that very command into a jump.
        if (!LastWasIf || (compiling && (Commands->empty() || Commands->back()->Code != CodeIfEnd))) {
            ScriptErrorText = ErrorText(ErrNoIf);
            ScriptErrorPos = pos;
            ScriptErrorLen = static_cast<int>(statement.size());
            return;
        }
        if (args.empty()) {
            RecordAtMark(ErrorText(ErrNoCommand));
            return;
        }
        if (!compiling) {
            CompileBlock(withSemicolon(args), argsPos);
            // A body in braces closes off any if inside it, so an else that follows cannot belong
            // to that inner if.
            if (args.front() == '{') LastWasIf = false;
            return;
        }
        const int ifEnd = count() - 1;
        const int before = count();
        ++CompileDepth;
        CompileBlock(withSemicolon(args), argsPos);
        --CompileDepth;
        const int added = count() - before;
        TAdventureCommand& end = *(*Commands)[size_t(ifEnd)];
        // With an if at 0 to 2 and the second if at 3 to 5, command 2 becomes a jump to 5. If an
        // else follows, command 5 becomes a jump in its turn, so the first branch reaches the end
        // through both.
        if (added >= 2 && (*Commands)[size_t(before)]->Code == CodeIf && Commands->back()->Code == CodeIfEnd) {
            // else if: one chain whose every part jumps to the end of the last if.
            (*Commands)[size_t(before)]->Text = "else " + (*Commands)[size_t(before)]->Text;
            // The body was compiled one level deeper; as part of a chain it belongs on the level
            // of the first if.
            for (int i = before; i < count(); ++i) --(*Commands)[size_t(i)]->Depth;
            end.Code = CodeJump;
            end.Target = count() - 1;
        } else {
            // With the if at 0 to 2 and one else command at 3, the CodeElseEnd is at 4 and command
            // 2 jumps there, so the first branch skips the else part.
            end.Text = "} else {";
            appendControl(CodeElseEnd, CompileDepth, -1);
            end.Code = CodeJump;
            end.Target = count() - 1;
        }
        return;
    }
    case CommandFor: {
        // A for is laid out as a while. "for (i=0;i<3;i++) x;" gives the start at 0, the head at
        // 1, x at 2, the step at 3 and a jump back to 1 at 4. The head's Target is 5 and its
        // ContinueIndex 3, so continuing still runs the step.
        if (!splitArgs("(S;S;S)S")) {
            RecordAtMark(ErrorText(ErrExpectedFormat, "for (command;flag;command) command;"));
            return;
        }
        const TPiece init = piece(0), test = piece(1), step = piece(2), body = piece(3);
        if (!compiling) {
            CompileBlock(withSemicolon(init.Text), init.Pos);
            if (!ScriptErrorRecorded()) CheckExpression(test.Text, test.Pos);
            if (!ScriptErrorRecorded()) CompileBlock(withSemicolon(step.Text), step.Pos);
            if (!ScriptErrorRecorded()) CompileBlock(withSemicolon(body.Text), body.Pos);
            return;
        }
        CompileBlock(withSemicolon(init.Text), init.Pos);
        if (ScriptErrorRecorded()) return;
        cmd->Args[0] = CompileExpressionAt(test.Text, true, test.Pos);
        if (ScriptErrorRecorded()) return;
        cmd->Args[1] = Constant(0, "0");
        cmd->Text = "while (" + cmd->Args[0]->Text + ") {";
        const int loop = count();
        TAdventureCommand* head = append();
        ++CompileDepth;
        CompileBlock(withSemicolon(body.Text), body.Pos);
        head->ContinueIndex = count();
        // The step is compiled only without an error, since CompileBlock would clear one from the
        // body.
        if (!ScriptErrorRecorded()) CompileBlock(withSemicolon(step.Text), step.Pos);
        --CompileDepth;
        appendControl(CodeJump, CompileDepth, loop);
        head->Target = count();
        return;
    }
    case CommandWhile: {
        if (!splitArgs("(S)S")) {
            RecordAtMark(ErrorText(ErrExpectedFormat, "while (flag) command;"));
            return;
        }
        const TPiece body = piece(1);
        if (!condition(piece(0), body)) return;
        cmd->Args[1] = Constant(0, "0");
        cmd->Text = "while (" + cmd->Args[0]->Text + ") {";
        const int loop = count();
        // A while has no step, so continuing goes straight to the head, which tests the condition
        // again.
        cmd->ContinueIndex = loop;
        TAdventureCommand* head = append();
        ++CompileDepth;
        CompileBlock(withSemicolon(body.Text), body.Pos);
        --CompileDepth;
        appendControl(CodeJump, CompileDepth, loop);
        head->Target = count();
        return;
    }
    case CommandBreak: {
        if (!args.empty()) {
            RecordAtMark(ErrorText(ErrNoArguments));
            return;
        }
        if (!compiling) return;
        cmd->Text += ';';
        // Read before the append, which leaves cmd empty.
        const int depth = cmd->Depth;
        TAdventureCommand* self = append();
        int s = depth;
        // Walks back through the enclosing heads: only a command at a lower depth than any seen so
        // far can contain the break. With a while at depth 0, an if at 1 and the break at 2, the
        // if lowers s to 1 and the while is then found. A closed loop beside the break is passed
        // over. Target is the index of the loop's head, not of its end.
        for (int i = count() - 2; i >= 0; --i) {
            const TAdventureCommand& c = *(*Commands)[size_t(i)];
            if (c.Depth >= s) continue;
            s = c.Depth;
            if (c.Code == CodeFor || c.Code == CodeWhile) {
                self->Target = i;
                break;
            }
        }
        return;
    }
    case CommandFunction: {
        if (!splitArgs("S()S")) {
            RecordAtMark(ErrorText(ErrExpectedFormat, "function funcname() { commands }"));
            return;
        }
        TPiece namePiece = piece(0);
        const TPiece body = piece(1);
        const std::string_view name = TrimViewAt(namePiece.Text, namePiece.Pos);
        if (name.find(' ') != npos) {
            RecordScriptError(ErrorText(ErrFunctionSpaces), namePiece.Pos, static_cast<int>(name.size()));
            return;
        }
        if (!compiling) {
            // In check mode only the name matters to ResolveCalls; the number beside it is a text
            // position, not a command index.
            FunctionStarts.Add(std::string(name), namePiece.Pos);
            CompileBlock(withSemicolon(body.Text), body.Pos);
            return;
        }
        // The head is a jump past the function's end, so running down the script skips the body.
        // With the head at 3 and two commands in the body, the function starts at 4, ends at 6 and
        // the head's Target is 7.
        cmd->Code = CodeJump;
        cmd->Depth = 0;
        cmd->Text = "function " + std::string(name) + "() {";
        TAdventureCommand* head = append();
        FunctionStarts.Add(std::string(name), count());
        const int saved = CompileDepth;
        // The body starts at level 1 below a head at level 0, wherever the function stands. A
        // break inside it therefore cannot find a loop outside the function.
        CompileDepth = 1;
        CompileBlock(withSemicolon(body.Text), body.Pos);
        CompileDepth = saved;
        appendControl(CodeFunctionEnd, 0, -1);
        head->Target = count();
        return;
    }
    }
}

// Returns false when the text holds no assignment operator or an error already stands. True means
// the statement was dealt with, even if that recorded an error, so the caller does not add
// "unknown command" to it.
bool TEditorNPC::CompileAssignment(std::string_view text, int position) {
    if (ScriptErrorRecorded()) return false;
    int pos = position;
    const std::string_view t = TrimViewAt(text, pos);
    Mark(pos, t.size());
    size_t k = npos;
    std::string_view op;
    for (const char* candidate : AssignmentOperators) {
        // The first operator in table order that occurs anywhere wins, not the leftmost one. An
        // operator that contains another must therefore stand before it in the table.
        k = t.find(candidate);
        if (k != npos) {
            op = candidate;
            break;
        }
    }
    if (k == npos) return false;
    const std::string_view target = t.substr(0, k), value = t.substr(k + op.size());
    const int valuePos = pos + static_cast<int>(k + op.size());
    const bool step = op == "++" || op == "--";
    if (!Commands) {
        int targetPos = pos;
        const std::string_view trimmed = TrimViewAt(target, targetPos);
        if (trimmed.find(' ') != npos) {
            RecordScriptError(ErrorText(ErrVariableSpaces), targetPos, static_cast<int>(trimmed.size()));
        } else if (step) {
            int restPos = valuePos;
            const std::string_view rest = TrimViewAt(value, restPos);
            if (!rest.empty()) RecordScriptError(ErrorText(ErrNoArguments), restPos, static_cast<int>(rest.size()));
            else CheckExpression(target, pos);
        } else {
            CheckExpression(target, pos);
            CheckExpression(value, valuePos);
        }
        return true;
    }
    auto cmd = std::make_unique<TAdventureCommand>();
    cmd->Code = CodeAssignment;
    cmd->Depth = CompileDepth;
    cmd->Args[0] = CompileExpressionAt(target, false, pos);
    if (ScriptErrorRecorded()) return true;
    std::string valueText;
    int valueBase = valuePos;
    // "a+=2" at place 1 becomes "a+(2)". The value was at 4 and now has the offset 3, so the base
    // is 4 - 3 = 1. The parentheses keep "a*=b+1" from turning into a*b+1.
    if (op == "+=" || op == "-=" || op == "*=") {
        // target op (value): placed so that the value keeps its own positions in the script.
        valueText = std::string(target) + op[0] + "(" + std::string(value) + ")";
        valueBase = valuePos - static_cast<int>(target.size() + 2);
    } else if (step) {
        // "i++" is compiled as the assignment of "i+1" to i, so the run needs no separate step
        // command.
        valueText = std::string(target) + (op == "++" ? "+1" : "-1");
        valueBase = pos;
    } else {
        valueText = std::string(value);
    }
    cmd->Args[1] = CompileExpressionAt(valueText, false, valueBase);
    if (ScriptErrorRecorded()) return true;
    cmd->Text = cmd->Args[0]->Text + " = " + cmd->Args[1]->Text + ";";
    Commands->push_back(std::move(cmd));
    return true;
}

// Connects calls with functions after the whole script has been read, so a function may be called
// above its definition. Compile mode sets command indexes; check mode only looks for names without
// a function.
void TEditorNPC::ResolveCalls() {
    std::unordered_map<std::string_view, int> starts;
    // Going backwards lets the first definition overwrite later ones with the same name. The keys
    // are views into FunctionStarts.Names, which must not change while the map is in use.
    for (int i = FunctionStarts.Count() - 1; i >= 0; --i)
        starts[FunctionStarts.Names[size_t(i)]] = FunctionStarts.Positions[size_t(i)];
    if (Commands) {
        for (auto& cmd : *Commands) {
            if (cmd->Code != CodeCall) continue;
            const auto it = starts.find(cmd->Arg1);
            // A call to an unknown function gets the target -1 and is not reported in compile
            // mode.
            cmd->Target = it == starts.end() ? -1 : it->second;
        }
        return;
    }
    for (int i = 0; i < FunctionCalls.Count(); ++i) {
        const std::string& name = FunctionCalls.Names[size_t(i)];
        if (starts.count(name)) continue;
        ScriptErrorText = ErrorText(ErrUnknownFunction, name);
        ScriptErrorPos = FunctionCalls.Positions[size_t(i)];
        // The two extra characters are the "()" after the name.
        ScriptErrorLen = static_cast<int>(name.size() + 2);
    }
}

// Both compiles read the text only while ScriptStopped is clear. A run that ended stopped (sleep, stop,
// destroy, ...) leaves it set, and a compile outside a run (the script editor's test) would otherwise see
// an empty script and report no error.
void TEditorNPC::CompileScript() {
    ScriptStopped = false;
    const std::string text = PreprocessScript(Script);
    // FCompileText is compared with the pieces in withSemicolon and points into the local text, so
    // it must be set before the first block and emptied before this method returns.
    FCompileText = text;
    IndexVariables(true);
    // A new list both drops the old commands and switches the statement compiler to compile mode.
    Commands = std::make_unique<TCommandList>();
    SyntaxCheckMode = true;
    // While this is set, variable lookups in CompileOperand are asked to create what is missing.
    // It holds for this compile only.
    FCreateVariables = true;
    CompileDepth = 0;
    FunctionStarts.Clear();
    ScriptErrorText.clear();
    CompileBlock(text, 1);
    // Runs even after an error, so that the calls compiled before it still get their targets.
    ResolveCalls();
    FCreateVariables = false;
    SyntaxCheckMode = false;
    FCompileText = {};
    IndexVariables(false);
}

void TEditorNPC::CheckScript() {
    ScriptStopped = false;
    const std::string text = PreprocessScript(Script);
    FCompileText = text;
    // Without a list the compiler only checks. The commands compiled before are gone too, so the
    // script needs CompileScript before it can be run again.
    Commands.reset();
    FunctionStarts.Clear();
    FunctionCalls.Clear();
    CompileDepth = 0;
    ScriptErrorText.clear();
    CompileBlock(text, 1);
    // ResolveCalls writes its error directly and would replace the one already recorded.
    if (!ScriptErrorRecorded()) ResolveCalls();
    FCompileText = {};
}
