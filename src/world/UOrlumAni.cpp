/*
 * Turns animation text into sprites and frames and keeps the results in a cache by name. LoadAni
 * trims and lower-cases the name, looks in the cache, then picks its bytes from the caller, the
 * disk or the files received, and hands them to ParseAniText, which feeds a line parser. The cache
 * keeps a map and an age list in step: a lookup through Find moves a name to the back, and adding
 * beyond the bound drops unheld names from the front. Animations are refilled in place, so
 * pointers to them outlive a reload, while pointers to their sprites do not.
 */
#include "UOrlumAni.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <list>
#include <unordered_map>
#include <sstream>

#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UServerFiles.h"
#include "UText.h"

// Name, FilePath, FileTime and Generation stay, since they identify the cached object while its
// content is read again. Frames and Sprites must go together because parts hold raw pointers into
// Sprites.
void TOrlumAni::Clear() {
    Frames.clear();
    Sprites.clear();
    Loop = Continuous = SingleDirection = false;
    SetBackTo.clear();
    DefaultParams.clear();
    FSpriteByIndex.clear();
}

void TOrlumAni::AddSprite(std::unique_ptr<TOrlumAniSprite> sprite) {
    // emplace leaves an existing entry alone, so the first sprite of a duplicated index wins. The
    // raw pointer stays valid when Sprites grows, as the vector moves the unique_ptrs and not the
    // sprites; it has to be taken before the move below.
    FSpriteByIndex.emplace(sprite->Index, sprite.get());
    Sprites.push_back(std::move(sprite));
}

TOrlumAniSprite* TOrlumAni::FindSprite(int index) const {
    auto found = FSpriteByIndex.find(index);
    return found == FSpriteByIndex.end() ? nullptr : found->second;
}

int ParamNumberOf(std::string_view word) {
    if (!StartsWith(word, "PARAM")) return -1;
    int n = 0;
    if (!TextToInt(word.substr(5), n) || n < 1) return -1;
    return n;
}

namespace {

struct TAniParser {
    TOrlumAni& Ani;
    TAniSoundLookup SoundLookup;
    bool InBlock = false;
    std::unique_ptr<TOrlumAniStep> Current;  // the frame being built
    bool Stop = false;

    // Judged by SingleDirection as it stands at this moment, so SINGLEDIRECTION must come before
    // the ANI block for one list to be enough.
    bool Complete() const {
        return Current && static_cast<int>(Current->Directions.size()) >= (Ani.SingleDirection ? 1 : 4);
    }
    // A frame with too few direction lists is discarded; either way Current ends up empty.
    void AddCurrent() {
        if (Complete()) Ani.Frames.push_back(std::move(Current));
        Current.reset();
    }

    void Header(const std::vector<std::string>& w) {
        const std::string& key = w[0];
        if (key == "SPRITE") {
            if (w.size() < 7) return;
            auto s = std::make_unique<TOrlumAniSprite>();
            // A SPRITE line with too few words is merely skipped, but a bad number in a long
            // enough one ends the whole parse.
            if (!TextToInt(w[1], s->Index) || !TextToInt(w[3], s->X) || !TextToInt(w[4], s->Y) ||
                !TextToInt(w[5], s->Width) || !TextToInt(w[6], s->Height)) {
                Stop = true;
                return;
            }
            s->ImageWord = w[2];
            for (size_t i = 7; i < w.size(); ++i) {
                if (i > 7) s->Description += ' ';
                s->Description += w[i];
            }
            Ani.AddSprite(std::move(s));
        } else if (key == "COLOREFFECT") {
            if (w.size() < 6) return;
            int index = 0;
            double r, g, b, a;
            if (!TextToInt(w[1], index) || !TextToReal(w[2], r) || !TextToReal(w[3], g) || !TextToReal(w[4], b) ||
                !TextToReal(w[5], a))
                return;
            // The effect reaches only a sprite already read, so its SPRITE line must come first;
            // an unknown index is ignored.
            if (TOrlumAniSprite* s = Ani.FindSprite(index)) {
                s->R = r, s->G = g, s->B = b, s->A = a;
            }
        } else if (key == "ZOOMEFFECT") {
            if (w.size() < 3) return;
            int index = 0;
            double zoom;
            if (!TextToInt(w[1], index) || !TextToReal(w[2], zoom)) return;
            if (TOrlumAniSprite* s = Ani.FindSprite(index)) s->Zoom = zoom;
        } else if (key == "LOOP") {
            Ani.Loop = true;
        } else if (key == "CONTINUOUS") {
            Ani.Continuous = true;
        } else if (key == "SINGLEDIRECTION") {
            Ani.SingleDirection = true;
        } else if (key == "SETBACKTO") {
            if (w.size() >= 2) Ani.SetBackTo = LowerCase(w[1]);
        } else if (key == "DEFAULTPARAM") {
            int n = 0;
            if (w.size() >= 2 && TextToInt(w[1], n) && n >= 1 && n <= 8) {
                std::string value;
                for (size_t i = 2; i < w.size(); ++i) {
                    if (i > 2) value += ' ';
                    value += w[i];
                }
                Ani.DefaultParams[n] = value;
            }
        } else if (key == "ANI") {
            // From here until ANIEND lines go to BlockLine, so header keywords are not recognised
            // inside the block.
            InBlock = true;
            Current.reset();
        }
    }

    // Reads one direction's parts, separated by commas, each of three words. "3 0 16, PARAM1 8 0"
    // gives sprite 3 at (0, 16) and parameter 1 at (8, 0). Pieces with another word count are
    // skipped.
    void DirectionLine(std::string_view line) {
        std::vector<TOrlumAniPart> parts;
        size_t start = 0;
        while (start <= line.size() && !Stop) {
            size_t comma = line.find(',', start);
            std::string_view piece = line.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                       : comma - start);
            std::vector<std::string> w = WordsOf(piece);
            if (w.size() == 3) {
                TOrlumAniPart part;
                int index = 0;
                bool ok = true;
                if (StartsWith(w[0], "PARAM")) {
                    part.ParamNumber = ParamNumberOf(w[0]);
                    ok = part.ParamNumber >= 1;
                } else if (TextToInt(w[0], index)) {
                    part.Sprite = Ani.FindSprite(index);
                    ok = part.Sprite != nullptr;
                } else {
                    ok = false;
                }
                // The position is checked even for a part that will be dropped for its unknown
                // sprite, and a failure also discards the parts already gathered from this line.
                if (!TextToInt(w[1], part.X) || !TextToInt(w[2], part.Y)) {
                    Stop = true;
                    return;
                }
                if (ok) parts.push_back(part);
            }
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        // A line without a usable part adds no list, so it does not count towards the frame's
        // directions.
        if (parts.empty()) return;
        // A full frame is closed only when the next direction line arrives, not at its last list.
        // With four directions the fifth line starts the next frame, and WAIT or PLAYSOUND lines
        // in between still belong to the full one.
        if (Complete()) AddCurrent();
        if (!Current) Current = std::make_unique<TOrlumAniStep>();
        Current->Directions.push_back(std::move(parts));
    }

    void BlockLine(std::string_view line) {
        if (line == "ANIEND") {
            AddCurrent();
            InBlock = false;
            return;
        }
        // WAIT adds to a Duration that starts at 1, so "WAIT 5" gives 6 ticks and a second "WAIT
        // 5" gives 11. Before the frame's first direction line there is nothing to add to, yet the
        // number must still convert.
        if (StartsWith(line, "WAIT")) {
            std::vector<std::string> w = WordsOf(line);
            int n = 0;
            if (w.size() < 2 || !TextToInt(w[1], n)) {
                Stop = true;
                return;
            }
            // Ticks add up in 64 bits' worth of caution: a hostile file must not overflow the duration.
            if (Current) Current->Duration = static_cast<int>(
                std::clamp<long long>(static_cast<long long>(Current->Duration) + n, -1000000000LL, 1000000000LL));
            return;
        }
        if (StartsWith(line, "PLAYSOUND")) {
            std::vector<std::string> w = WordsOf(line);
            TOrlumAniSound sound;
            // With fewer than four words the sound keeps its default offsets.
            if (w.size() >= 4) {
                if (!TextToReal(w[2], sound.X) || !TextToReal(w[3], sound.Y)) {
                    Stop = true;
                    return;
                }
            }
            if (!Current || w.size() < 2) return;
            if (SoundLookup == TAniSoundLookup::GameFiles) {
                sound.FilePath = FindGameFile(w[1]);
                if (sound.FilePath.empty()) return;
            } else {
                sound.FilePath = w[1];
            }
            // The tick is the duration gathered so far, so the order of lines matters: before any
            // WAIT the sound gets tick 1, after "WAIT 5" it gets tick 6.
            sound.PlayTick = Current->Duration;
            Current->Sounds.push_back(std::move(sound));
            return;
        }
        DirectionLine(line);
    }

    void Line(std::string_view raw) {
        std::string line = Trim(raw);
        // Header reads the first word unchecked, so blank lines must stop here.
        if (line.empty()) return;
        if (InBlock) {
            BlockLine(line);
        } else {
            Header(WordsOf(line));
        }
    }
};

// The animations by name, and their names from the longest unasked for to the last asked for.
struct TAniCache {
    struct TEntry {
        std::shared_ptr<TOrlumAni> Ani;
        // Position of this name in Ages. List iterators survive a splice, so a name moves to the
        // back in constant time without updating this field.
        std::list<std::string>::iterator Age;
    };
    std::unordered_map<std::string, TEntry> ByName;
    std::list<std::string> Ages;

    TEntry* Find(const std::string& name) {
        auto found = ByName.find(name);
        if (found == ByName.end()) return nullptr;
        Ages.splice(Ages.end(), Ages, found->second.Age);
        return &found->second;
    }
    // The name must not be cached yet: a second Add would leave two Ages nodes for one map entry.
    // LoadAni calls this only after its lookup failed.
    TOrlumAni* Add(std::shared_ptr<TOrlumAni> ani) {
        Ages.push_back(ani->Name);
        TOrlumAni* added = ani.get();
        TEntry& entry = ByName[added->Name];
        entry.Ani = std::move(ani);
        entry.Age = std::prev(Ages.end());
        // Beyond the bound the oldest ones nobody plays go; one that is played takes its turn again
        // at the back, so each is passed over at most once per round.
        for (size_t turns = Ages.size(); ByName.size() > MaxCachedAnis && turns > 0; --turns) {
            auto oldest = ByName.find(Ages.front());
            // A use count above 1 means someone besides the cache holds the animation. The new one
            // is tested by address because nobody has had the chance to share it. If all 513
            // entries are held or new, 513 turns pass, nothing is erased and the cache stays above
            // its bound.
            if (oldest->second.Ani.use_count() > 1 || oldest->second.Ani.get() == added) {
                Ages.splice(Ages.end(), Ages, Ages.begin());
                continue;
            }
            ByName.erase(oldest);
            Ages.pop_front();
        }
        return added;
    }
    void Clear() {
        ByName.clear();
        Ages.clear();
    }
};

TAniCache& Cache() {
    static TAniCache cache;
    return cache;
}

}  // namespace

// Stop ends the loop early, but frames already added remain; only the one still being built is
// lost with the parser.
void ParseAniText(TOrlumAni& ani, std::string_view text, TAniSoundLookup sounds) {
    ani.Clear();
    TAniParser parser{ani, sounds, false, nullptr, false};
    size_t pos = 0;
    while (pos < text.size() && !parser.Stop) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) lf = text.size();
        parser.Line(text.substr(pos, lf - pos));
        pos = lf + 1;
    }
    // A frame still open at the end of the text (no "ANIEND") is dropped.
}

// Also counts as asking for the animation: Find moves it to the young end of the age list.
TOrlumAni* FindCachedAni(std::string_view name) {
    TAniCache::TEntry* entry = Cache().Find(std::string(name));
    return entry ? entry->Ani.get() : nullptr;
}

// The returned pointer belongs to the cache, and a later load may evict the animation unless it is
// held through ShareCachedAni.
TOrlumAni* LoadAni(std::string_view rawName, const std::string* data) {
    std::string name = LowerCase(Trim(rawName));
    if (name.empty()) return nullptr;
    const std::string fileName = name + ".mova";
    TOrlumAni* ani = FindCachedAni(name);
    if (ani && !data) {
        // Online a cached animation is returned without looking at the disk; new content arrives
        // through a call with data. Offline the file's time is compared on each call, and a newer
        // file is read again into the same object.
        if (IsOnline()) return ani;
        if (ani->FileTime >= GetFileUnixTime(ani->FilePath)) return ani;
    }
    std::string path = data ? std::string() : FindGameFile(fileName);
    std::string received;
    if (!ani) {
        if (!data && path.empty()) {
            if (!IsOnline()) return nullptr;
            auto fresh = std::make_shared<TOrlumAni>();
            fresh->Name = name;
            // The empty animation is cached before anything is asked, so later calls online return
            // it above instead of repeating the request. Its Generation stays 0 until content is
            // parsed into it.
            ani = Cache().Add(std::move(fresh));
            // A file the server sent before (the animation went from the cache since) is read again.
            TReceivedFile file = ServerFiles().FindReceivedFile(fileName);
            if (!file.HasData) {
                // An entry found without data means the server has already answered, so it is not
                // asked again.
                if (!file.Found) ServerFiles().RequestMissingFile(fileName);
                return ani;
            }
            received = std::move(file.Data);
            data = &received;
        } else {
            auto fresh = std::make_shared<TOrlumAni>();
            fresh->Name = name;
            fresh->FilePath = path;
            ani = Cache().Add(std::move(fresh));
            // Asked when the disk copy enters the cache, not on each later call.
            if (!data && IsOnline()) ServerFiles().RequestFileUpdate(fileName);
        }
    } else if (!path.empty()) {
        ani->FilePath = path;
    }
    std::string text;
    if (data) {
        text = *data;
    } else if (!ReadWholeFile(ani->FilePath, text)) {
        // An unreadable file yields an empty animation that is still cached and returned.
        text.clear();
    }
    ani->FileTime = GetFileUnixTime(ani->FilePath);
    ParseAniText(*ani, text);
    static uint64_t reads = 0;
    // The counter is shared by all animations and starts at 1, so no two reads carry the same
    // number, even when an evicted animation is loaded again.
    ani->Generation = ++reads;
    return ani;
}

// Reads the name through the pointer, so the animation must still be alive. Comparing addresses
// refuses one that was evicted and replaced by another of the same name. The map is searched
// directly, so sharing does not renew the age.
std::shared_ptr<TOrlumAni> ShareCachedAni(const TOrlumAni* ani) {
    if (!ani) return nullptr;
    auto found = Cache().ByName.find(ani->Name);
    return found != Cache().ByName.end() && found->second.Ani.get() == ani ? found->second.Ani : nullptr;
}

// Pointers from LoadAni that were not also shared dangle after this.
void FreeAniCache() { Cache().Clear(); }

size_t CachedAniCount() { return Cache().ByName.size(); }
