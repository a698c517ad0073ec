// A reader for the subset of rich text (RTF) that servers send as messages: groups, paragraphs,
// line breaks and tabs, bold, italic, underline, font size, colours from the colour table, and the
// character escapes. Font tables, style sheets, document info, pictures, objects and every "\*"
// destination are skipped; unknown control words are ignored. The result is plain runs of text with
// their format, so nothing in a message can ever become markup. Outside input: it never throws.
#pragma once
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct TRichRun {
    // Paragraphs end in "\n"; a line break inside one is U+2028.
    QString Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int HalfPoints = 0;       // font size in half points; 0: the reader's default
    bool HasColor = false;
    uint32_t Color = 0;       // 0xRRGGBB when HasColor

    bool SameFormat(const TRichRun& o) const {
        return Bold == o.Bold && Italic == o.Italic && Underline == o.Underline && HalfPoints == o.HalfPoints &&
               HasColor == o.HasColor && (!HasColor || Color == o.Color);
    }
};

// Limits of the reader: bytes read, group nesting (text deeper down is dropped), runs of one format
// (a view lays out every run), and the letters and digits of one control word.
inline constexpr size_t MaxRichTextSize = 1 << 20;
inline constexpr size_t MaxRichTextRuns = 4096;
inline constexpr int MaxRichTextDepth = 100;
inline constexpr int MaxControlWordLetters = 32;
inline constexpr int MaxControlWordDigits = 10;

std::vector<TRichRun> ReadRichText(std::string_view rtf);
class QFont;
class QTextDocument;
// Writes the runs into the document (emptied first) as formatted text, never as markup; runs without a
// size take the base font's.
void FillRichDocument(QTextDocument& document, const std::vector<TRichRun>& runs, const QFont& base);
// The runs' text one after the other.
QString RichTextPlain(const std::vector<TRichRun>& runs);
