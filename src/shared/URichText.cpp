/*
 * Turns the bytes of an RTF message into a flat list of formatted runs, and writes such a list
 * into a Qt document. The reader works in one pass: braces save and restore the state, a backslash
 * goes through Control to Symbol or Word, and whatever is to be shown ends in Char, which drops it
 * or appends it to a run. ReadRichText builds a fresh reader for each call, so no state passes
 * from one message to the next.
 */
#include "URichText.h"

#include <QFont>
#include <QTextCursor>
#include <QTextDocument>

#include "UText.h"

#include <string>

namespace {

// Everything a group can change for itself. Open copies it whole and Close puts the copy back, so
// bold, a skipped destination or the colour table ends with its group.
struct TState {
    bool Bold = false, Italic = false, Underline = false;
    int HalfPoints = 0;
    int ColorIndex = -1;
    int SkipAfterUnicode = 1;  // \ucN
    bool Skip = false;         // inside a destination whose text is not shown
    bool ColorTable = false;
};

// A colour table entry. Set stays false for an entry without components, such as the empty first
// one in "{\colortbl;\red255;}"; text using that index gets no colour of its own.
struct TColor {
    bool Set = false;
    int R = 0, G = 0, B = 0;
};

class TReader {
public:
    explicit TReader(std::string_view in) : FIn(in.substr(0, MaxRichTextSize)) {}

    std::vector<TRichRun> Run() {
        FStack.reserve(16);
        while (FPos < FIn.size()) {
            const char c = FIn[FPos++];
            switch (c) {
                case '{': Open(); break;
                case '}': Close(); break;
                case '\\': Control(); break;
                case '\r':
                case '\n': break;
                default:
                    // A semicolon ends an entry even when it is empty, which keeps the indexes
                    // right: in "{\colortbl;\red255;}" entry 0 is unset and "\cf1" gives 0xFF0000.
                    if (FState.ColorTable && c == ';') {
                        FColors.push_back(FPending);
                        FPending = TColor();
                    } else {
                        Char(GameCharToUnicode(static_cast<unsigned char>(c)));
                    }
                    break;
            }
        }
        return std::move(FRuns);
    }

private:
    bool Dropped() const { return FState.Skip || FDepth > MaxRichTextDepth; }

    void Open() {
        ++FDepth;
        // Past the limit only the depth is counted; the state of the deepest kept group stays.
        if (FDepth <= MaxRichTextDepth) FStack.push_back(FState);
        FGroupStart = true;
    }

    void Close() {
        // A closing brace without an open group is ignored, so the depth cannot go below 0.
        if (FDepth == 0) return;
        // Mirrors Open: a group past the limit pushed nothing, so its end must pop nothing, or the
        // outer groups would get the wrong state back.
        if (FDepth <= MaxRichTextDepth && !FStack.empty()) {
            FState = FStack.back();
            FStack.pop_back();
        }
        --FDepth;
        FGroupStart = false;
    }

    void Char(char16_t ch) {
        FGroupStart = false;
        // Counted before the test for dropped text, so fallback characters are used up inside
        // skipped groups too.
        if (FUnicodeSkip > 0) {
            --FUnicodeSkip;
            return;
        }
        if (Dropped() || FState.ColorTable) return;
        TRichRun format;
        format.Bold = FState.Bold;
        format.Italic = FState.Italic;
        format.Underline = FState.Underline;
        format.HalfPoints = FState.HalfPoints;
        // The index is looked up for each character and may lie outside the table, as it comes
        // straight from the message; then the run has no colour.
        if (FState.ColorIndex >= 0 && FState.ColorIndex < static_cast<int>(FColors.size()) &&
            FColors[static_cast<size_t>(FState.ColorIndex)].Set) {
            const TColor& col = FColors[static_cast<size_t>(FState.ColorIndex)];
            format.HasColor = true;
            format.Color = static_cast<uint32_t>(col.R) << 16 | static_cast<uint32_t>(col.G) << 8 | static_cast<uint32_t>(col.B);
        }
        // Past the bound on runs the text is kept in the last run's format.
        if (FRuns.empty() || (!FRuns.back().SameFormat(format) && FRuns.size() < MaxRichTextRuns)) FRuns.push_back(format);
        FRuns.back().Text += QChar(ch);
    }

    // Digits (with a sign) after a control word; false when there are none.
    bool Number(long long& value) {
        const bool negative = FPos < FIn.size() && FIn[FPos] == '-';
        size_t p = FPos + (negative ? 1 : 0);
        int digits = 0;
        long long v = 0;
        while (p < FIn.size() && FIn[p] >= '0' && FIn[p] <= '9') {
            // Digits past the limit are stepped over but not added, so v holds ten digits at most
            // and cannot overflow.
            if (digits < MaxControlWordDigits) v = v * 10 + (FIn[p] - '0');
            ++digits;
            ++p;
        }
        if (digits == 0) return false;
        FPos = p;
        value = negative ? -v : v;
        // A parameter longer than the limit counts as none.
        return digits <= MaxControlWordDigits;
    }

    void Control() {
        if (FPos >= FIn.size()) return;
        const char c = FIn[FPos];
        if (!IsLetter(c)) {
            ++FPos;
            Symbol(c);
            return;
        }
        const size_t start = FPos;
        while (FPos < FIn.size() && IsLetter(FIn[FPos])) ++FPos;
        const std::string_view word = FIn.substr(start, FPos - start);
        long long value = 0;
        bool hasValue = false;
        const size_t beforeNumber = FPos;
        hasValue = Number(value);
        // Number returns false both for no digits and for too many; the moved position tells them
        // apart. "\b" alone is a valid word, while "\b" with eleven digits is ignored as a whole.
        const bool numberSeen = FPos != beforeNumber;
        if (FPos < FIn.size() && FIn[FPos] == ' ') ++FPos;  // the delimiter belongs to the word
        if (word.size() > static_cast<size_t>(MaxControlWordLetters) || (numberSeen && !hasValue)) {
            FGroupStart = false;
            return;
        }
        Word(word, hasValue, value);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void Symbol(char c) {
        switch (c) {
            case '\\': case '{': case '}': Char(static_cast<unsigned char>(c)); break;
            // Two hex digits give one byte in the game's character set: "\'e9" is 14 * 16 + 9 =
            // 233. At a digit that is not hex nothing is shown, and that byte is left for Run to
            // read.
            case '\'': {
                int v = 0;
                for (int k = 0; k < 2; ++k) {
                    if (FPos >= FIn.size()) return;
                    const char h = FIn[FPos];
                    const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                                          : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
                    if (d < 0) return;
                    v = v * 16 + d;
                    ++FPos;
                }
                Char(GameCharToUnicode(static_cast<unsigned char>(v)));
                break;
            }
            case '*':
                // "{\*\dest ...}": a destination this reader does not know.
                if (FGroupStart) FState.Skip = true;
                break;
            case '~': Char(u'\u00A0'); break;
            case '_': Char(u'\u2011'); break;
            case '\r': case '\n': Paragraph(); break;
            default: FGroupStart = false; break;  // "\-" and the other symbols show nothing
        }
    }

    void Paragraph() { Char(u'\n'); }

    void Word(std::string_view w, bool hasValue, long long v) {
        const bool groupStart = FGroupStart;
        FGroupStart = false;
        // A switch word without a number turns the format on, as does any number but 0: "\b" and
        // "\b1" start bold, "\b0" ends it.
        const bool on = !hasValue || v != 0;
        // Ten digits can exceed an int, so the value is clamped before the cast.
        const int value = static_cast<int>(std::max<long long>(-2147483647LL, std::min<long long>(2147483647LL, v)));
        if (w == "par") Paragraph();
        else if (w == "line") Char(u'\u2028');
        else if (w == "tab") Char(u'\t');
        else if (w == "b") FState.Bold = on;
        else if (w == "i") FState.Italic = on;
        else if (w == "ul") FState.Underline = on;
        else if (w == "ulnone") FState.Underline = false;
        else if (w == "plain") {
            FState.Bold = FState.Italic = FState.Underline = false;
            FState.HalfPoints = 0;
            FState.ColorIndex = -1;
        } else if (w == "pard") {
            // Paragraph formats are not kept.
        } else if (w == "fs") FState.HalfPoints = hasValue && value > 0 && value <= 3276 ? value : 0;
        else if (w == "cf") FState.ColorIndex = hasValue ? value : -1;
        else if (w == "uc") FState.SkipAfterUnicode = hasValue && value >= 0 && value <= 16 ? value : 1;
        else if (w == "u") {
            if (!hasValue) return;
            const int code = value < 0 ? value + 65536 : value;
            if (code >= 0 && code <= 0xFFFF) Char(static_cast<char16_t>(code));
            FUnicodeSkip = FState.SkipAfterUnicode;
        } else if (w == "colortbl") {
            if (groupStart) {
                FState.ColorTable = true;
                FColors.clear();
                FPending = TColor();
            }
        } else if (FState.ColorTable && (w == "red" || w == "green" || w == "blue")) {
            const int c = std::max(0, std::min(255, value));
            FPending.Set = true;
            (w == "red" ? FPending.R : w == "green" ? FPending.G : FPending.B) = c;
        } else if (w == "fonttbl" || w == "stylesheet" || w == "info" || w == "pict" || w == "object" ||
                   w == "header" || w == "footer" || w == "footnote") {
            FState.Skip = true;
        } else if (w == "bin") {
            // Raw bytes follow; they are never text.
            if (hasValue && value > 0) FPos += std::min(FIn.size() - FPos, static_cast<size_t>(value));
        }
    }

    std::string_view FIn;
    size_t FPos = 0;
    int FDepth = 0;
    // True from an opening brace until text, a control word or a closing brace; "\*" and
    // "\colortbl" take effect only there.
    bool FGroupStart = false;
    int FUnicodeSkip = 0;
    TState FState;
    std::vector<TState> FStack;
    std::vector<TColor> FColors;
    TColor FPending;
    std::vector<TRichRun> FRuns;
};

}  // namespace

std::vector<TRichRun> ReadRichText(std::string_view rtf) {
    // Any exception, such as running out of memory, gives an empty list rather than the runs read
    // so far.
    try {
        return TReader(rtf).Run();
    } catch (...) {
        return {};
    }
}

QString RichTextPlain(const std::vector<TRichRun>& runs) {
    QString out;
    for (const TRichRun& r : runs) out += r.Text;
    return out;
}

void FillRichDocument(QTextDocument& document, const std::vector<TRichRun>& runs, const QFont& base) {
    document.clear();
    QTextCursor cursor(&document);
    // One edit: the view lays the document out once at the end, not after every run.
    cursor.beginEditBlock();
    for (const TRichRun& run : runs) {
        QTextCharFormat f;
        f.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(run.Italic);
        f.setFontUnderline(run.Underline);
        // Half points may be odd: 25 gives 12.5 points. A base font sized in pixels reports a
        // point size of -1, so 10 is used then.
        f.setFontPointSize(run.HalfPoints > 0 ? run.HalfPoints / 2.0 : base.pointSizeF() > 0 ? base.pointSizeF() : 10);
        if (run.HasColor) f.setForeground(QColor::fromRgb(run.Color));
        // insertText starts a new paragraph at each "\n" and keeps U+2028 as a line break within
        // one.
        cursor.insertText(run.Text, f);
    }
    cursor.endEditBlock();
}
