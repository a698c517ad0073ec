// Character animations: the ".mova" text format, the animation model and the global cache of
// loaded animations. Playback state lives with each player (UServerPlayer).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TOrlumAniSprite {
public:
    int Index = 0;
    std::string ImageWord;    // "BODY", "HEAD", ..., "PARAMn" or an image file name
    int X = 0, Y = 0, Width = 0, Height = 0;  // pixels in the image
    double R = 1.0, G = 1.0, B = 1.0, A = 1.0, Zoom = 1.0;
    bool Effect = false;      // drawn through the effect path; set by playback
    std::string Description;  // kept for the animation editor only
};

class TOrlumAniPart {
public:
    TOrlumAniSprite* Sprite = nullptr;  // a sprite of the same animation, or none
    int ParamNumber = -1;               // n of "PARAMn"; -1 when the part names a sprite directly
    int X = 0, Y = 0;                   // pixels from the character's top-left corner
};

class TOrlumAniSound {
public:
    std::string FilePath;  // full path of the sound file
    double X = 1.5, Y = 2.0;  // offsets in tiles
    int PlayTick = 1;
};

class TOrlumAniStep {
public:
    std::vector<std::vector<TOrlumAniPart>> Directions;  // 4 lists, or 1 for a single-direction animation
    std::vector<TOrlumAniSound> Sounds;
    int Duration = 1;  // ticks; the player treats anything below 1 as 1
};

class TOrlumAni {
public:
    std::string Name;      // lower case
    std::string FilePath;
    int64_t FileTime = 0;  // Unix seconds of the file when it was read
    // Counts every read of the file into this object (from disk or from the server), never reused, so
    // a player whose image lists were built from an earlier read knows to build them again.
    uint64_t Generation = 0;
    std::vector<std::unique_ptr<TOrlumAniSprite>> Sprites;
    std::vector<std::unique_ptr<TOrlumAniStep>> Frames;
    bool Loop = false, Continuous = false, SingleDirection = false;
    std::string SetBackTo;
    std::map<int, std::string> DefaultParams;  // "DEFAULTPARAM n value"; the editor's defaults

    void Clear();
    // Adds a sprite; FindSprite gives the first one of each index without a walk.
    void AddSprite(std::unique_ptr<TOrlumAniSprite> sprite);
    TOrlumAniSprite* FindSprite(int index) const;
    int FrameCount() const { return static_cast<int>(Frames.size()); }

private:
    std::unordered_map<int, TOrlumAniSprite*> FSpriteByIndex;
};

// n of the word "PARAM" + n when n is a whole number of at least 1, else -1.
int ParamNumberOf(std::string_view word);

// How the parser treats sound files of "PLAYSOUND": the game keeps only sounds it can find among the
// game files (stored with their full path); the animation editor keeps every name as written.
enum class TAniSoundLookup { GameFiles, KeepName };

// Parses the text of an animation file into `ani` (which is cleared first). A number that does not
// convert in a SPRITE line, a part's x or y, a WAIT, or PLAYSOUND's x or y ends the parse; what was
// read stays.
void ParseAniText(TOrlumAni& ani, std::string_view text, TAniSoundLookup sounds = TAniSoundLookup::GameFiles);

// The cache keeps at most MaxCachedAnis animations: beyond, the one longest unasked for that no player
// plays (ShareCachedAni) is let go, and is read again when asked for. Lookups take constant time.
inline constexpr size_t MaxCachedAnis = 512;
// Loads (or returns the cached) animation of that name. With `data` the animation is parsed from those
// bytes (a file received from the server); online, a name the game folder lacks is taken from the files
// received, else asked of the server. nullptr offline when no file of that name exists.
TOrlumAni* LoadAni(std::string_view name, const std::string* data = nullptr);
// The cached animation with exactly that lower-case name, or nullptr.
TOrlumAni* FindCachedAni(std::string_view name);
// The cache's hold on one of its animations (empty for one it does not hold): a player keeps its
// animation through FreeAniCache with it.
std::shared_ptr<TOrlumAni> ShareCachedAni(const TOrlumAni* ani);
// Lets go of every animation of the cache (a new online game, program end, tests): the next LoadAni
// of a name reads it again. An animation a player holds (ShareCachedAni) lives on with that player.
void FreeAniCache();
// Animations in the cache.
size_t CachedAniCount();
