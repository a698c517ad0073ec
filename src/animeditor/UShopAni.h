// The animation editor's own model of a ".mova" file, its reader and its writer. The classes carry the
// game's names but keep what editing needs: the file path, a modified mark, sprite descriptions,
// default parameters, each frame's command lines as typed, and the header lines the editor does not
// use, so that saving loses nothing the game reads.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shop {

// Limits of what the reader takes in; a file beyond them reads as one whose reading stopped early.
inline constexpr size_t MaxAniFileBytes = size_t(16) << 20;
inline constexpr size_t MaxAniSprites = 65536;
inline constexpr size_t MaxAniFrames = 65536;

class TOrlumAniSprite {
public:
    int32_t Index = 0;
    // A file name, or one of "BODY", "HEAD", "SHIELD", "SWORD", "HORSE", "SPRITES", "PICS", "PARAM" + n.
    std::string Image;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;  // the rectangle in the image
    std::string Description;
    // Where the sprite strip last drew it (its top); unset while it has not been drawn.
    std::optional<int64_t> StripY;

    bool SameContent(const TOrlumAniSprite& o) const {
        return Index == o.Index && Image == o.Image && X == o.X && Y == o.Y && Width == o.Width &&
               Height == o.Height && Description == o.Description;
    }
};

class TOrlumAniPart {
public:
    // The sprite by its index (the first sprite of that index), or none.
    std::optional<int32_t> Sprite;
    int32_t Param = -1;  // n of "PARAM" + n, -1 when the part names a sprite
    int32_t X = 0, Y = 0;  // pixels from the frame's origin

    bool operator==(const TOrlumAniPart&) const = default;
};

class TOrlumAniSound {
public:
    std::string File;  // the full path found for it
    double X = 1.5, Y = 2;
    int32_t Tick = 1;  // the tick of the frame at which it plays

    bool operator==(const TOrlumAniSound&) const = default;
};

using TPartList = std::vector<TOrlumAniPart>;

class TOrlumAniStep {
public:
    std::vector<TPartList> Directions;  // up, left, down, right; one list in single-direction mode
    std::vector<TOrlumAniSound> Sounds;
    int32_t Duration = 1;
    // The frame's command lines (WAIT, PLAYSOUND) exactly as read or typed, each followed by "\n".
    std::string Commands;

    bool SameContent(const TOrlumAniStep& o) const {
        return Directions == o.Directions && Sounds == o.Sounds && Duration == o.Duration && Commands == o.Commands;
    }
    // The frame clipboard's copy: duration, commands and parts; the sounds follow from the commands.
    std::unique_ptr<TOrlumAniStep> Copy() const;
};

class TOrlumAni {
public:
    std::string Name;      // the name it was opened by, lower case
    bool Modified = false;
    std::string FilePath;
    std::vector<std::unique_ptr<TOrlumAniSprite>> Sprites;  // sorted by index
    std::vector<std::unique_ptr<TOrlumAniStep>> Frames;
    bool Loop = false, Continuous = false, SingleDirection = false;
    std::string SetBackTo;
    std::array<std::string, 8> DefaultParams;  // DEFAULTPARAM1..8, "" = not set
    // Header lines the editor does not use (COLOREFFECT, ZOOMEFFECT, other keywords), verbatim and in order.
    std::vector<std::string> OtherHeaderLines;
    // Reading stopped early at this line (1-based) of this file; 0 when the whole file was read.
    int64_t StoppedAtLine = 0;
    std::string StoppedPath;
    // PLAYSOUND files looked up so far, by folder and bare name: the path found, "" for none. Playback
    // parses a frame at every frame change, and a missing file would otherwise send each of those
    // through a search of the whole folder tree.
    mutable std::map<std::string, std::string> FoundSounds;

    TOrlumAniSprite* FindSprite(int32_t index) const;
    // Keeps the sprites sorted by index; sprites of equal index keep their order.
    void SortSprites();
    // Directions a frame needs: 1 in single-direction mode, else 4.
    size_t DirectionCount() const { return SingleDirection ? 1 : 4; }
    // Recomputes a frame's duration and sounds from its command text.
    void ParseFrameCommands(TOrlumAniStep& frame) const;
    // Everything that is written to the file is equal (name, path, mark and strip places aside).
    bool SameContent(const TOrlumAni& o) const;
};

// How reading went: stopped at a line (1-based; 0 = read whole) and why.
struct TAniReadResult {
    int64_t StoppedAtLine = 0;
    std::string Reason;
};

// Reads the text of an animation file into `ani` (its sprites, frames, flags and header lines are
// replaced; name and path stay). Lines end at a line feed and lose one final carriage return.
TAniReadResult ReadAniText(std::string_view text, TOrlumAni& ani);

// The file's bytes in the writer's layout: padded columns, CR LF after every line.
std::string WriteAniText(const TOrlumAni& ani);

// The first direction that holds no part that can be written, as "frame (1-based), direction"; none
// when every direction can be stored.
struct TEmptyDirection {
    size_t Frame = 0;
    size_t Direction = 0;
};
std::optional<TEmptyDirection> FindEmptyDirection(const TOrlumAni& ani);

// The name of a direction: "up", "left", "down", "right".
const char* DirectionName(size_t direction);

// Opening by name or path. With `file` set, that very file is read; otherwise the name is trimmed,
// lowered, and looked up as name + ".mova" when it has no ".", else used as a path. Null when the file
// cannot be found or read, is too large, or holds no frame (`failure` says which).
struct TAniLoadResult {
    std::unique_ptr<TOrlumAni> Ani;
    TAniReadResult Read;
    std::string Failure;
};
TAniLoadResult LoadAniFile(std::string_view name, const std::string& file, const std::string& currentFolder);

// Saving: refuses an animation without frames or with a direction that holds no part (the reader would
// not open either again), writes the bytes so that the old
// file stays whole on failure, clears the modified mark, and reads the written bytes back with the
// game's own reader. `Error` is set when nothing was written; `Warning` when the game would read less.
struct TAniSaveResult {
    bool Saved = false;
    std::string Error;
    std::string Warning;
};
TAniSaveResult SaveAniFile(TOrlumAni& ani);

// The first line (1-based) at which the game's reader stops reading `text`, or 0 when it reads on to the end.
int64_t GameReaderStopLine(std::string_view text);

// Converts every frame between four directions and one. `frame` and `direction` are the window's
// current frame and direction, moved to where the same picture lies afterwards. Turning it off joins
// four frames into one: with fewer than four frames nothing is changed and false is returned (no
// frame would be left, and such an animation could not be opened again).
bool SetSingleDirection(TOrlumAni& ani, bool on, int& frame, int& direction);

}  // namespace shop
