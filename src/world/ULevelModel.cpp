/*
 * Turns links and chests into one-line text entries and back, and supplies the geometry that board
 * and NPC tests share. A line is first cut into words, which the ParseFields methods assign by
 * position; FormatLine writes the same order, so the two must change together. Parsing is lenient:
 * too few words throws before anything is changed, while a word that does not convert leaves its
 * field as it was. The board functions work on flat indexes of column plus 64 times row, so
 * coordinates are checked or wrapped before an index is formed.
 */
#include "ULevelModel.h"

#include "ULevelCanvas.h"

#include "UNPCScripts.h"
#include "UWiring.h"

#include "UGameFiles.h"
#include "UHelpers.h"
#include "UText.h"

#include <algorithm>

std::vector<std::string> SplitWords(std::string_view text) {
    // Views instead of copies of the rest, so that a long line of many words stays linear.
    auto trim = [](std::string_view s) {
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
        return s;
    };
    std::vector<std::string> words;
    std::string_view rest = trim(text);
    while (!rest.empty()) {
        size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) {
            words.emplace_back(rest);
            break;
        }
        words.emplace_back(rest.substr(0, blank));
        // Trimming the rest again makes a run of blanks count as one separator: "a  b" leaves " b"
        // after the first cut, which becomes "b" rather than an empty word.
        rest = trim(rest.substr(blank + 1));
    }
    return words;
}

// Leading blanks and trailing tabs stay, unlike in SplitWords, which drops both.
std::string TrimLineEnd(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
    return std::string(text.substr(0, n));
}

void TEditorLink::SetEdgeLink(int x, int y, int width, int height) {
    X = x;
    Y = y;
    Width = width;
    Height = height;
    NewX = "playerx";
    NewY = "playery";
    // The first matching case wins, so at most one axis is replaced and the other keeps the
    // player's own coordinate. A link at (63, 63) gives "0" and "playery"; one at x 0 with width 1
    // gives "61" and "playery".
    if (x == 63)
        NewX = "0";
    else if (y == 63)
        NewY = "0";
    else if (x == 0 && width == 1)
        NewX = "61";
    else if (y == 0 && height == 1)
        NewY = "61";
}

void TEditorLink::ParseFields(const std::vector<std::string>& words) {
    if (words.size() < 5) throw TConversionError{"Wrong link data!"};
    LevelName = BareFileName(words[0]);
    // The order of these pointers is the order of words 1 to 4 in the line.
    int* fields[4] = {&X, &Y, &Width, &Height};
    for (int i = 0; i < 4; ++i) {
        double v = 0;
        if (TextToReal(words[1 + i], v)) *fields[i] = RoundCoord(v);
    }
    // "-1" in the line and a missing word mean the same: the player keeps that coordinate.
    NewX = words.size() >= 6 ? words[5] : "-1";
    if (NewX == "-1") NewX = "playerx";
    NewY = words.size() >= 7 ? words[6] : "-1";
    if (NewY == "-1") NewY = "playery";
}

std::string TEditorLink::FormatLine() const {
    // Blanks separate the words of a line, so one inside a coordinate would shift every later
    // field: "playerx + 1" is written as "playerx+1".
    auto noBlanks = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    std::string line = LevelName + ' ' + IntToText(X) + ' ' + IntToText(Y) + ' ' + IntToText(Width) + ' ' +
                       IntToText(Height) + ' ' + noBlanks(NewX) + ' ' + noBlanks(NewY);
    // A number typed with a decimal comma is stored with a point.
    std::replace(line.begin(), line.end(), ',', '.');
    return line;
}

// The position in this table is the item number kept in a chest, and chest lines carry the name.
// Reordering changes what stored numbers mean, and renaming an entry makes lines with the old name
// unreadable as items.
const std::array<const char*, ItemCount> ItemNames = {
    "greenrupee", "bluerupee", "redrupee",   "bombs",     "darts",        "heart",        "glove1",
    "bow",        "bomb",      "shield",     "sword",     "fullheart",    "superbomb",    "battleaxe",
    "goldensword", "mirrorshield", "glove2", "lizardshield", "lizardsword", "goldrupee", "fireball",
    "fireblast",  "nukeshot",  "joltbomb",   "spinattack"};

int ItemIndexOf(std::string_view name) {
    for (int i = 0; i < ItemCount; ++i)
        if (name == ItemNames[i]) return i;
    return -1;
}

void TEditorChest::ParseFields(const std::vector<std::string>& words) {
    if (words.size() < 4) throw TConversionError{"Wrong chest data!"};
    int v = 0;
    if (TextToInt(words[0], v)) X = v;
    if (TextToInt(words[1], v)) Y = v;
    // A number is taken as it is, without a range check; only other text is looked up as a name.
    // An unknown name leaves Item unchanged.
    if (TextToInt(words[2], v))
        Item = v;
    else if (int named = ItemIndexOf(words[2]); named >= 0)
        Item = named;
    if (TextToInt(words[3], v)) SignIndex = v;
}

std::string TEditorChest::FormatLine() const {
    // An item without a name is written as its number, which reads back the same.
    std::string item = Item >= 0 && Item < ItemCount ? std::string(ItemNames[Item]) : IntToText(Item);
    // Opened is not part of the line, so a chest's opened state does not survive writing and
    // reading.
    return RealToText(X) + ' ' + RealToText(Y) + ' ' + item + ' ' + IntToText(SignIndex);
}

void TEditorChest::Draw(TLevelCanvas& canvas) {
    // A chest belongs to the live view of a board it lies on, never to a picture of the whole level.
    if (canvas.WholeLevelPicture() || X < 0 || X > 62 || Y < 0 || Y > 62) return;
    // The opened or the closed chest block of the tileset.
    if (Opened) canvas.DrawTilesetPart(464, 304, 32, 32, X, Y);
    else canvas.DrawTilesetPart(896, 240, 32, 32, X, Y);
}

void TEditorBaddy::Setup(int x, int y, int type, std::string verse1, std::string verse2, std::string verse3) {
    X = x;
    Y = y;
    Type = type;
    Verse1 = std::move(verse1);
    Verse2 = std::move(verse2);
    Verse3 = std::move(verse3);
}

std::unique_ptr<TEditorBaddy> CloneBaddy(const TEditorBaddy& baddy) {
    auto copy = std::make_unique<TEditorBaddy>();
    // The copy starts at (0, 0), so the caller has to place it; its Identity is a new one.
    copy->Setup(0, 0, baddy.Type, baddy.Verse1, baddy.Verse2, baddy.Verse3);
    return copy;
}

// Position and Opened are not carried over: the copy has the default place and is closed.
std::unique_ptr<TEditorChest> CloneChest(const TEditorChest& chest) {
    auto copy = std::make_unique<TEditorChest>();
    copy->Item = chest.Item;
    copy->SignIndex = chest.SignIndex;
    return copy;
}

bool CharacterBoxContains(double npcX, double npcY, double x, double y) {
    double left, top, right, bottom;
    CharacterBox(npcX, npcY, left, top, right, bottom);
    return x >= left && x <= right && y >= top && y <= bottom;
}

void CharacterBox(double npcX, double npcY, double& left, double& top, double& right, double& bottom) {
    left = npcX + 0.5;
    right = npcX + 2.5;
    top = npcY + 1;
    bottom = npcY + 3;
}

int NeighbourhoodTile(const TNeighbourBoards& boards, int tx, int ty) {
    if (tx < -BoardSize || tx >= 2 * BoardSize || ty < -BoardSize || ty >= 2 * BoardSize) return OutsideTile;
    // For (-1, 70) the column is 0 and the row 2, so board 2 is asked, at its local tile (63, 6).
    const int column = tx < 0 ? 0 : tx < BoardSize ? 1 : 2;
    const int row = ty < 0 ? 0 : ty < BoardSize ? 1 : 2;
    const TBoard* board = boards[size_t(column * 3 + row)];
    if (!board) return OutsideTile;
    // Floored modulo: tile -1 is the neighbour's column 63, not column -1.
    const int lx = ((tx % BoardSize) + BoardSize) % BoardSize, ly = ((ty % BoardSize) + BoardSize) % BoardSize;
    return board->GetTile(lx + ly * BoardSize);
}

TNPCScripts& NPCScripts() { return Installed<TNPCScripts>(); }

TEditorLevel::TEditorLevel(int currentTile) { Board.Fill(currentTile); }

// The mask is both result and visited list: cells already nonzero are treated as done and are not
// crossed, so a fresh fill needs a cleared mask. A start outside the board leaves the mask
// untouched.
void FloodFillMask(const TEditorLevel& level, TBoard& mask, int x, int y) {
    if (x < 0 || x >= BoardSize || y < 0 || y >= BoardSize) return;
    const uint16_t tile = level.Board.GetTile(x + y * BoardSize);
    // An explicit stack: the region can hold every cell of the board.
    std::vector<int> pending{x + y * BoardSize};
    mask.SetTile(pending.back(), 1);
    while (!pending.empty()) {
        int index = pending.back();
        pending.pop_back();
        int cx = index % BoardSize, cy = index / BoardSize;
        const int dx[4] = {0, -1, 0, 1}, dy[4] = {-1, 0, 1, 0};
        for (int d = 0; d < 4; ++d) {
            int nx = cx + dx[d], ny = cy + dy[d];
            // This must come before the index is formed: the right neighbour of (63, 5) would
            // otherwise become index 384, which is (0, 6) on the next row.
            if (nx < 0 || nx >= BoardSize || ny < 0 || ny >= BoardSize) continue;
            int n = nx + ny * BoardSize;
            if (mask.GetTile(n) != 0 || level.Board.GetTile(n) != tile) continue;
            // Marking a cell when it is pushed, not when it is popped, keeps it from being pushed
            // twice by different neighbours.
            mask.SetTile(n, 1);
            pending.push_back(n);
        }
    }
}

TPictureNPC::TPictureNPC(const std::string& image, std::string script) : Script(std::move(script)) {
    Image.SetImage(image);
}

TNPCRecord TPictureNPC::Record() const { return {Image.X, Image.Y, Image.ImageName, Script}; }

// Without a decoded picture this returns false and leaves width and height as the caller set them.
bool TPictureNPC::ImageSize(int& width, int& height) const {
    const TImageAnimation* decoded = Image.GetAnimation();
    if (!decoded) return false;
    width = decoded->Width;
    height = decoded->Height;
    return true;
}

// Position lives in Image alone, where Record reads it back; the request to stand idle has no
// effect here.
void TPictureNPC::PlaceAt(double x, double y, bool) {
    Image.X = x;
    Image.Y = y;
}
