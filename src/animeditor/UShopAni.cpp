/*
 * Reads animation text into a TOrlumAni, writes it back, and switches an animation between one and
 * several directions per frame. Loading finds the file, checks its size and passes the text
 * through TReader, which takes header lines until ANI and frame lines until ANIEND. A stop on a
 * bad line keeps the frames finished before it. Saving refuses what could not be read back, writes
 * the bytes and then runs them through the game's own parser to warn of frames it would not reach.
 * FilePath must be set before any parsing, because sounds are looked up from its folder.
 */
#include "UShopAni.h"

#include "UFileWrite.h"
#include "UGameFiles.h"
#include "UOrlumAni.h"
#include "UShopFiles.h"
#include "UText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace shop {

namespace {

// Words are joined by single spaces, whatever separated them in the line. With `first` at or past
// the end the result is empty, as for a SPRITE line of just seven words.
std::string JoinFrom(const std::vector<std::string>& w, size_t first) {
    std::string out;
    for (size_t i = first; i < w.size(); ++i) {
        if (i > first) out += ' ';
        out += w[i];
    }
    return out;
}

// "DEFAULTPARAM" directly followed by 1 to 8 gives 1..8, anything else 0.
int DefaultParamOf(std::string_view word) {
    // The keyword has 12 letters, so length 13 leaves room for just one digit: "DEFAULTPARAM3"
    // gives 3, while "DEFAULTPARAM10" has 14 characters and gives 0.
    if (word.size() != 13 || !StartsWith(word, "DEFAULTPARAM")) return 0;
    const char d = word[12];
    return d >= '1' && d <= '8' ? d - '0' : 0;
}

// The sum is made in 64 bits and then held to one billion either way, so 1 plus 2,000,000,000
// gives 1,000,000,000. Ticks may be negative and then shorten the duration.
int32_t AddTicks(int32_t duration, long long ticks) {
    // A hostile file must not overflow the duration.
    return static_cast<int32_t>(std::clamp<long long>(duration + ticks, -1000000000LL, 1000000000LL));
}

// Text longer than `width` is kept whole, so a wide number shifts the columns but loses no digit.
std::string PadLeft(std::string_view text, size_t width) {
    std::string out;
    if (text.size() < width) out.assign(width - text.size(), ' ');
    out += text;
    return out;
}

// Reads one text in a single pass and fills the given animation as it goes. InFrames tells which
// kind of line is expected, and Current carries the unfinished frame from line to line.
class TReader {
public:
    TReader(TOrlumAni& ani) : Ani(ani) {}

    // After a stop, the sprites and finished frames stay in Ani. A frame is finished only by the
    // next part line or by ANIEND, so even one with all its directions is dropped when the text
    // ends or stops before that.
    TAniReadResult Read(std::string_view text) {
        size_t pos = 0;
        int64_t lineNo = 0;
        // Lines count from 1, which leaves 0 free to mean that nothing stopped the reading.
        while (pos < text.size() && !Result.StoppedAtLine) {
            size_t lf = text.find('\n', pos);
            if (lf == std::string_view::npos) lf = text.size();
            std::string_view line = text.substr(pos, lf - pos);
            pos = lf + 1;
            // Counted before blank lines are skipped, so a reported number matches the line in the
            // file.
            ++lineNo;
            // Accepts both line endings, including the carriage return that AppendLine writes.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty()) continue;
            if (InFrames) FrameLine(line, lineNo);
            else HeaderLine(line, lineNo);
        }
        // A frame still being built at the end is dropped.
        Current.reset();
        // Must wait for the end, since SINGLEDIRECTION may also come in a header part after an
        // ANIEND.
        if (Ani.SingleDirection) KeepWhatTheGameDraws();
        Ani.SortSprites();
        return Result;
    }

private:
    TOrlumAni& Ani;
    TAniReadResult Result;
    bool InFrames = false;
    // Null between frames. It is started by the first usable part line and handed to Ani.Frames by
    // Finish.
    std::unique_ptr<TOrlumAniStep> Current;

    void Stop(int64_t lineNo, std::string reason) {
        Result.StoppedAtLine = lineNo;
        Result.Reason = std::move(reason);
    }

    void StopAtNumber(int64_t lineNo) { Stop(lineNo, "a number does not convert"); }

    // Also handles lines after an ANIEND, so one text may hold several ANI blocks. A known key
    // with too few words matches no branch and is kept among the other header lines.
    void HeaderLine(std::string_view line, int64_t lineNo) {
        const std::vector<std::string> w = WordsOf(line);
        if (w.empty()) return;
        const std::string_view key = w[0];
        // "SPRITE 5 body.png 0 32 32 48 left arm" gives index 5, X 0, Y 32, width 32, height 48
        // and the description "left arm".
        if (key == "SPRITE" && w.size() >= 7) {
            auto s = std::make_unique<TOrlumAniSprite>();
            int index = 0, x = 0, y = 0, width = 0, height = 0;
            // All five numbers are converted before anything is stored, so a bad line adds no
            // half-filled sprite.
            if (!TextToInt(w[1], index) || !TextToInt(w[3], x) || !TextToInt(w[4], y) || !TextToInt(w[5], width) ||
                !TextToInt(w[6], height))
                return StopAtNumber(lineNo);
            if (Ani.Sprites.size() >= MaxAniSprites) return Stop(lineNo, "more than 65,536 sprites");
            s->Index = index;
            s->Image = std::string(w[2]);
            s->X = x, s->Y = y, s->Width = width, s->Height = height;
            s->Description = JoinFrom(w, 7);
            Ani.Sprites.push_back(std::move(s));
        } else if (key == "ANI") {
            InFrames = true;
        } else if (key == "LOOP") {
            Ani.Loop = true;
        } else if (key == "CONTINUOUS") {
            Ani.Continuous = true;
        } else if (key == "SINGLEDIRECTION") {
            Ani.SingleDirection = true;
        } else if (key == "SETBACKTO" && w.size() >= 2) {
            Ani.SetBackTo = std::string(w[1]);
        } else if (int n = DefaultParamOf(key); n && w.size() >= 2) {
            // The number is 1-based and the slot 0-based: DEFAULTPARAM1 fills slot 0. A repeated
            // key replaces the earlier value.
            Ani.DefaultParams[size_t(n - 1)] = JoinFrom(w, 1);
        } else {
            // The game reads colour and zoom effects the editor does not show; keep them as they are.
            Ani.OtherHeaderLines.emplace_back(line);
        }
    }

    // The direction count is asked anew each time, because a later SINGLEDIRECTION changes it for
    // the frames that follow.
    bool Complete() const { return Current && Current->Directions.size() >= Ani.DirectionCount(); }

    // Adds the frame being built when it has all its directions; false when no frame may be added.
    bool Finish(int64_t lineNo) {
        // Moving the frame out leaves Current null on each path. An incomplete frame is thus
        // discarded here, and true lets the reading go on.
        std::unique_ptr<TOrlumAniStep> frame = std::move(Current);
        if (!frame || frame->Directions.size() < Ani.DirectionCount()) return true;
        if (Ani.Frames.size() >= MaxAniFrames) {
            Stop(lineNo, "more than 65,536 frames");
            return false;
        }
        // Done only now because command lines may still follow the last direction line.
        Ani.ParseFrameCommands(*frame);
        Ani.Frames.push_back(std::move(frame));
        return true;
    }

    // Each line with a usable part is one direction of the current frame. A full frame stays open
    // for its WAIT and PLAYSOUND lines until the next part line or ANIEND closes it.
    void FrameLine(std::string_view line, int64_t lineNo) {
        const std::string trimmed = Trim(line);
        if (trimmed == "ANIEND") {
            Finish(lineNo);
            InFrames = false;
            return;
        }
        const bool wait = StartsWith(trimmed, "WAIT");
        if (wait || StartsWith(trimmed, "PLAYSOUND")) {
            if (wait) {
                const std::vector<std::string> w = WordsOf(trimmed);
                int ticks = 0;
                // A WAIT without a number is kept as text and later adds nothing; one with an
                // unreadable number stops the reading.
                if (w.size() >= 2 && !TextToInt(w[1], ticks)) return StopAtNumber(lineNo);
            }
            if (Current) {
                // The line is stored untrimmed and ends in a line feed, the separator by which
                // ParseFrameCommands and the writer split Commands. Commands before the first part
                // line of a block have no frame and are dropped.
                Current->Commands += line;
                Current->Commands += '\n';
            }
            return;
        }
        TPartList parts;
        size_t start = 0;
        while (true) {
            const size_t comma = trimmed.find(',', start);
            const std::string_view item =
                std::string_view(trimmed).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const std::vector<std::string> w = WordsOf(item);
            // A part is an id, an x and a y. Items with another number of words are skipped
            // without stopping.
            if (w.size() == 3) {
                TOrlumAniPart part;
                int x = 0, y = 0;
                // The game gives up on the whole file at such a part; so does the editor, to read what it reads.
                if (!TextToInt(w[1], x) || !TextToInt(w[2], y)) return StopAtNumber(lineNo);
                part.X = x, part.Y = y;
                int index = 0;
                if (StartsWith(w[0], "PARAM")) {
                    part.Param = ParamNumberOf(w[0]);
                    if (part.Param > 0) parts.push_back(part);
                } else if (TextToInt(w[0], index) && Ani.FindSprite(index)) {
                    // The sprite must already be known, so SPRITE lines have to come before the
                    // frames that use them. A part with an unknown index is left out.
                    part.Sprite = index;
                    parts.push_back(part);
                }
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // Such a line does not count as a direction; the next part line takes its place. This is
        // why SaveAniFile refuses empty directions: the later ones would move up by one.
        if (parts.empty()) return;
        // A part line after a full frame belongs to the next one, so the full frame is stored
        // first. Finish fails only at the frame limit, and the line is then ignored.
        if (Complete() && !Finish(lineNo)) return;
        if (!Current) Current = std::make_unique<TOrlumAniStep>();
        Current->Directions.push_back(std::move(parts));
    }

    // SINGLEDIRECTION set after a frame block: the game draws those earlier frames by their first
    // direction only, and a written file can hold only one kind of frame.
    void KeepWhatTheGameDraws() {
        for (auto& f : Ani.Frames)
            if (f->Directions.size() > 1) f->Directions.resize(1);
    }
};

void AppendLine(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

// Sprite 12 at -5, 20 gives "  12  -5  20". A part with neither sprite nor parameter gets a blank
// id, leaving two words, which the reader skips.
std::string PartText(const TOrlumAniPart& p) {
    std::string id;
    if (p.Sprite) id = IntToText(*p.Sprite);
    else if (p.Param > 0) id = "PARAM" + IntToText(p.Param);
    return PadLeft(id, 4) + " " + PadLeft(IntToText(p.X), 3) + " " + PadLeft(IntToText(p.Y), 3);
}

// The written text and the line (1-based) each frame begins at.
std::string WriteWithFrameLines(const TOrlumAni& ani, std::vector<int64_t>* frameLines) {
    std::string out;
    int64_t lines = 0;
    // All output goes through here, which keeps `lines` equal to the number of lines written so
    // far.
    auto line = [&](std::string_view text) {
        AppendLine(out, text);
        ++lines;
    };
    // Sprites come first because the reader resolves part ids against the sprites it has already
    // seen.
    for (const auto& s : ani.Sprites)
        line("SPRITE " + PadLeft(IntToText(s->Index), 4) + " " + PadLeft(s->Image, 15) + " " + PadLeft(IntToText(s->X), 4) +
             " " + PadLeft(IntToText(s->Y), 4) + " " + PadLeft(IntToText(s->Width), 4) + " " +
             PadLeft(IntToText(s->Height), 4) + " " + s->Description);
    line("");
    if (ani.Loop) line("LOOP");
    if (ani.Continuous) line("CONTINUOUS");
    if (ani.SingleDirection) line("SINGLEDIRECTION");
    if (!ani.SetBackTo.empty()) line("SETBACKTO " + ani.SetBackTo);
    for (size_t n = 0; n < ani.DefaultParams.size(); ++n)
        if (!ani.DefaultParams[n].empty()) line("DEFAULTPARAM" + IntToText(long(n + 1)) + " " + ani.DefaultParams[n]);
    for (const std::string& kept : ani.OtherHeaderLines) line(kept);
    line("");
    line("ANI");
    for (const auto& f : ani.Frames) {
        if (frameLines) frameLines->push_back(lines + 1);
        for (const TPartList& dir : f->Directions) {
            std::string text;
            for (const TOrlumAniPart& p : dir) {
                if (!text.empty()) text += ", ";
                text += PartText(p);
            }
            line(text);
        }
        // Commands are split again so that each gets its own counted line with the file's line
        // ending. A closing line feed adds no blank line.
        std::string_view commands = f->Commands;
        while (!commands.empty()) {
            const size_t lf = commands.find('\n');
            line(commands.substr(0, lf));
            commands.remove_prefix(lf == std::string_view::npos ? commands.size() : lf + 1);
        }
        line("");
    }
    line("ANIEND");
    return out;
}

// The text of a line (1-based) of `text`, without its line end.
std::string LineOf(std::string_view text, int64_t lineNo) {
    // A number past the end gives an empty text. Trim also takes off the carriage return.
    size_t pos = 0;
    for (int64_t i = 1; i < lineNo && pos <= text.size(); ++i) {
        const size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) return "";
        pos = lf + 1;
    }
    if (pos > text.size()) return "";
    const size_t lf = text.find('\n', pos);
    return Trim(text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos));
}

}  // namespace

// Sounds are not carried over; ParseFrameCommands fills them from Commands.
std::unique_ptr<TOrlumAniStep> TOrlumAniStep::Copy() const {
    auto copy = std::make_unique<TOrlumAniStep>();
    copy->Directions = Directions;
    copy->Duration = Duration;
    copy->Commands = Commands;
    return copy;
}

// With duplicate indexes the first in the list wins. The animation keeps ownership, so the pointer
// must not outlive the sprite.
TOrlumAniSprite* TOrlumAni::FindSprite(int32_t index) const {
    for (const auto& s : Sprites)
        if (s->Index == index) return s.get();
    return nullptr;
}

// The sort is stable so that sprites with equal indexes keep their order and FindSprite still
// returns the same one.
void TOrlumAni::SortSprites() {
    std::stable_sort(Sprites.begin(), Sprites.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
}

// Rebuilds Duration and Sounds from Commands alone, so it must run again after Commands change. A
// frame lasts 1 tick plus its waits, and a sound starts at the duration reached so far: WAIT 2,
// PLAYSOUND, WAIT 3 gives a sound at tick 3 and a duration of 6.
void TOrlumAni::ParseFrameCommands(TOrlumAniStep& frame) const {
    frame.Duration = 1;
    frame.Sounds.clear();
    const std::string folder = FolderOf(FilePath);
    std::string_view commands = frame.Commands;
    while (!commands.empty()) {
        const size_t lf = commands.find('\n');
        const std::string line = Trim(commands.substr(0, lf));
        commands.remove_prefix(lf == std::string_view::npos ? commands.size() : lf + 1);
        const std::vector<std::string> w = WordsOf(line);
        if (w.size() < 2) continue;
        if (StartsWith(line, "WAIT")) {
            int ticks = 0;
            if (TextToInt(w[1], ticks)) frame.Duration = AddTicks(frame.Duration, ticks);
        } else if (StartsWith(line, "PLAYSOUND")) {
            TOrlumAniSound sound;
            // The folder is part of the key because the same name may lead to another file
            // elsewhere. A failed search is stored too, as an empty path, and is not repeated
            // while the entry remains.
            const std::string key = folder + '\n' + LowerCase(BareFileName(w[1]));
            auto found = FoundSounds.find(key);
            if (found == FoundSounds.end()) found = FoundSounds.emplace(key, FindEditorFile(w[1], folder)).first;
            sound.File = found->second;
            if (sound.File.empty()) continue;
            double x = 0, y = 0;
            // Both coordinates must convert, or the sound keeps its default position.
            if (w.size() >= 4 && TextToReal(w[2], x) && TextToReal(w[3], y)) sound.X = x, sound.Y = y;
            sound.Tick = frame.Duration;
            frame.Sounds.push_back(std::move(sound));
        }
    }
}

// Order counts for sprites and frames. Name, FilePath and Modified are not compared, so copies
// under different names can still be equal.
bool TOrlumAni::SameContent(const TOrlumAni& o) const {
    if (Sprites.size() != o.Sprites.size() || Frames.size() != o.Frames.size()) return false;
    for (size_t i = 0; i < Sprites.size(); ++i)
        if (!Sprites[i]->SameContent(*o.Sprites[i])) return false;
    for (size_t i = 0; i < Frames.size(); ++i)
        if (!Frames[i]->SameContent(*o.Frames[i])) return false;
    return Loop == o.Loop && Continuous == o.Continuous && SingleDirection == o.SingleDirection &&
           SetBackTo == o.SetBackTo && DefaultParams == o.DefaultParams && OtherHeaderLines == o.OtherHeaderLines;
}

// Empties the content first, so even an oversized text leaves no old frames behind. Name and
// FilePath are left alone, and FilePath must already be set for the sound search.
TAniReadResult ReadAniText(std::string_view text, TOrlumAni& ani) {
    ani.Sprites.clear();
    ani.Frames.clear();
    ani.Loop = ani.Continuous = ani.SingleDirection = false;
    ani.SetBackTo.clear();
    ani.DefaultParams = {};
    ani.OtherHeaderLines.clear();
    if (text.size() > MaxAniFileBytes) return TAniReadResult{1, "the file is larger than 16 MB"};
    return TReader(ani).Read(text);
}

std::string WriteAniText(const TOrlumAni& ani) { return WriteWithFrameLines(ani, nullptr); }

const char* DirectionName(size_t direction) {
    static const char* const names[4] = {"up", "left", "down", "right"};
    return direction < 4 ? names[direction] : "?";
}

// Frame in the result counts from 1 for messages and Direction from 0: a second frame without
// "left" gives 2 and 1. A missing direction counts as empty, and so does one whose parts have
// neither sprite nor parameter.
std::optional<TEmptyDirection> FindEmptyDirection(const TOrlumAni& ani) {
    for (size_t f = 0; f < ani.Frames.size(); ++f) {
        const auto& dirs = ani.Frames[f]->Directions;
        for (size_t d = 0; d < ani.DirectionCount(); ++d) {
            bool any = false;
            if (d < dirs.size())
                for (const TOrlumAniPart& p : dirs[d]) any = any || p.Sprite || p.Param > 0;
            if (!any) return TEmptyDirection{f + 1, d};
        }
    }
    return std::nullopt;
}

// A given `file` wins over `name`. Otherwise a name without a dot is searched for, "Walk" as
// "walk.mova", and one with a dot is used as a path. On failure Ani stays null; a file read only
// in part still loads if it has a frame.
TAniLoadResult LoadAniFile(std::string_view name, const std::string& file, const std::string& currentFolder) {
    TAniLoadResult result;
    std::string path = file;
    const std::string lower = LowerCase(Trim(name));
    if (path.empty()) {
        if (lower.find('.') == std::string::npos) {
            path = FindEditorFile(lower + ".mova", currentFolder);
            if (path.empty()) {
                result.Failure = "not found";
                return result;
            }
        } else {
            // A path keeps its letter case: the file system tells "Walk.mova" from "walk.mova".
            path = Trim(name);
        }
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::filesystem::path(path), ec);
    // Checked before reading, so an oversized file is not pulled into memory.
    if (!ec && size > MaxAniFileBytes) {
        result.Failure = "larger than 16 MB";
        return result;
    }
    std::string text;
    if (ec || !ReadWholeFile(path, text)) {
        result.Failure = "cannot be read";
        return result;
    }
    auto ani = std::make_unique<TOrlumAni>();
    ani->Name = lower;
    // Has to precede ReadAniText, which resolves sounds relative to this path.
    ani->FilePath = path;
    result.Read = ReadAniText(text, *ani);
    if (ani->Frames.empty()) {
        result.Failure = "holds no frame";
        return result;
    }
    // Keeps the stopping line and its path with the animation, so they remain known after the load
    // result is gone.
    if (result.Read.StoppedAtLine) {
        ani->StoppedAtLine = result.Read.StoppedAtLine;
        ani->StoppedPath = path;
    }
    result.Ani = std::move(ani);
    return result;
}

// Gives the 1-based line at which the game's reader stops, or 0 when it reads to the end. Each
// probe parses a whole prefix, so the line is found by halving rather than line by line.
int64_t GameReaderStopLine(std::string_view text) {
    // The game's reader does not say where it stopped. A prefix of the text followed by a header line it
    // cannot miss shows whether it read through the prefix: the first prefix that loses the marker ends
    // at the stopping line.
    static const std::string marker = "stop-check-marker";
    std::vector<size_t> ends;  // end of each line (after its line feed)
    for (size_t pos = 0; pos < text.size();) {
        const size_t lf = text.find('\n', pos);
        pos = lf == std::string_view::npos ? text.size() : lf + 1;
        ends.push_back(pos);
    }
    auto readsThrough = [&](size_t lines) {
        std::string probe(text.substr(0, lines ? ends[lines - 1] : 0));
        if (!probe.empty() && probe.back() != '\n') probe += '\n';
        // ANIEND closes a frame block the prefix may have left open, so that SETBACKTO is met as a
        // header line.
        probe += "ANIEND\nSETBACKTO " + marker + "\n";
        ::TOrlumAni game;
        ParseAniText(game, probe, TAniSoundLookup::KeepName);
        return game.SetBackTo == marker;
    };
    if (readsThrough(ends.size())) return 0;
    size_t good = 0, bad = ends.size();  // reads through `good` lines, not through `bad`
    while (bad - good > 1) {
        const size_t mid = good + (bad - good) / 2;
        if (readsThrough(mid)) good = mid;
        else bad = mid;
    }
    return int64_t(bad);
}

// Error means that nothing was saved; Warning comes with a successful save whose frames the game
// reads only in part.
TAniSaveResult SaveAniFile(TOrlumAni& ani) {
    TAniSaveResult result;
    const std::string file = BareFileName(ani.FilePath);
    if (ani.Frames.empty()) {
        result.Error = "The animation has no frame, and a file without frames cannot be opened again. " + file +
                       " was not saved.";
        return result;
    }
    if (auto empty = FindEmptyDirection(ani)) {
        std::string where = "Frame " + IntToText(long(empty->Frame));
        if (!ani.SingleDirection) where += ", direction \"" + std::string(DirectionName(empty->Direction)) + "\",";
        result.Error = where + " has no part, and a direction without parts cannot be stored. " + file +
                       " was not saved.";
        return result;
    }
    std::vector<int64_t> frameLines;
    const std::string bytes = WriteWithFrameLines(ani, &frameLines);
    // A temporary file beside the target, renamed over it: a failed save leaves the old file whole.
    if (const std::error_code ec = WriteFileReplacing(ani.FilePath, bytes)) {
        result.Error = "Could not save " + ani.FilePath + ": " + ec.message() + ".";
        return result;
    }
    result.Saved = true;
    // Cleared once the bytes are on disk, whether or not the check below gives a warning.
    ani.Modified = false;
    ::TOrlumAni game;
    ParseAniText(game, bytes, TAniSoundLookup::KeepName);
    if (size_t(game.FrameCount()) < ani.Frames.size()) {
        int64_t stop = GameReaderStopLine(bytes);
        // Used when no stopping line was found: it points at the first frame the game lacks. With
        // 5 frames read, index 5 is the sixth frame's line, and the condition above keeps the
        // index in range.
        if (!stop) stop = frameLines[size_t(game.FrameCount())];
        result.Warning = file + " was saved, but the game reads only " + IntToText(game.FrameCount()) + " of its " +
                         IntToText(long(ani.Frames.size())) + " frames: it stops at line " + IntToText(stop) + " (" +
                         LineOf(bytes, stop) + ").";
    }
    return result;
}

// Moves `frame` and `direction` along so that the same picture stays selected: frame 2, direction
// 1 becomes frame 9, and back again. A negative frame means no selection and is kept. False is
// returned, with nothing changed, when fewer than four frames are there to be joined.
bool SetSingleDirection(TOrlumAni& ani, bool on, int& frame, int& direction) {
    if (ani.SingleDirection == on) return true;
    if (!on && ani.Frames.size() < 4) return false;
    // Frames are moved out of ani.Frames one by one, leaving null entries until the new list
    // replaces it below, so nothing may return in between.
    std::vector<std::unique_ptr<TOrlumAniStep>> frames;
    if (on) {
        for (auto& old : ani.Frames) {
            // Up, left and down become frames of their own; right stays with the old frame's timing.
            for (size_t d = 0; d + 1 < old->Directions.size(); ++d) {
                // The new frame has no commands and so lasts 1 tick; waits and sounds stay with
                // the last direction.
                auto single = std::make_unique<TOrlumAniStep>();
                single->Directions.push_back(std::move(old->Directions[d]));
                frames.push_back(std::move(single));
            }
            if (old->Directions.size() > 1) old->Directions.erase(old->Directions.begin(), old->Directions.end() - 1);
            frames.push_back(std::move(old));
        }
        if (frame >= 0) frame = frame * 4 + direction;
        direction = 0;
    } else {
        // Only whole groups of four are joined. From 10 frames come 2, and the last two are not
        // carried over.
        for (size_t i = 0; i + 4 <= ani.Frames.size(); i += 4) {
            std::unique_ptr<TOrlumAniStep> first = std::move(ani.Frames[i]);
            first->Directions.resize(1);
            for (size_t k = 1; k < 4; ++k) {
                TOrlumAniStep& other = *ani.Frames[i + k];
                first->Directions.push_back(other.Directions.empty() ? TPartList{} : std::move(other.Directions[0]));
                // Each duration includes a base tick, which only the first frame keeps: 1, 1, 1
                // and 4 join to 4.
                first->Duration = AddTicks(first->Duration, int64_t(other.Duration) - 1);
                first->Commands += other.Commands;
            }
            frames.push_back(std::move(first));
        }
        if (frame >= 0) {
            direction = frame % 4;
            frame /= 4;
        }
    }
    ani.Frames = std::move(frames);
    ani.SingleDirection = on;
    ani.Modified = true;
    // Sounds and durations must follow the new Commands: a sound from the third joined frame now
    // starts after the waits of the first two.
    for (auto& f : ani.Frames) ani.ParseFrameCommands(*f);
    return true;
}

}  // namespace shop
