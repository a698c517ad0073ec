// The local player among levels: loading, entering, neighbours, links, chests and board changes.
#include "UPlayer.h"

#include <algorithm>
#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "ULevelFiles.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayerRender.h"
#include "USounds.h"
#include "UText.h"

namespace {

struct TVec {
    double X, Y;
};

// The point tested for links, as an offset from the player's position, by direction: up, left,
// down, right. A player at (10, 10) facing right is tested at (12.5, 12).
const TVec LinkProbe[4] = {{1.5, 1.0}, {0.5, 2.0}, {1.5, 3.0}, {2.5, 2.0}};

// Neighbour indexes: (dx + 1) * 3 + (dy + 1).
constexpr int CentreCell = 4, LeftCell = 1, RightCell = 7, UpCell = 3, DownCell = 5;

}  // namespace

// ---- levels ----

bool TPlayer::LevelCell(const TAdventureLevel* level, int& column, int& row) const {
    if (!level) return false;
    // The cell index is column times 3 plus row, so cell 7, the right neighbour, gives column 2
    // and row 1.
    for (int i = 0; i < 9; ++i)
        if (NeighbourLevels[i] == level) {
            column = i / 3;
            row = i % 3;
            return true;
        }
    return false;
}

void TPlayer::WarpToLevel(std::string_view levelFile, double x, double y) {
    // Set first to the plain name and replaced by the full path once the file is found. LoadLevel
    // takes the level's name from here, and EnterLevel the position from EntryX and EntryY.
    LevelFile = std::string(levelFile);
    EntryX = x;
    EntryY = y;
    std::string bare = BareFileName(levelFile);
    std::string path = FindGameFile(bare);
    if (path.empty()) return;
    LevelFile = path;
    // A level already in memory is used as it stands, with its present board and objects, instead
    // of being read again.
    if (TAdventureLevel* loaded = FindLoadedLevel(bare)) {
        LoadLevel(nullptr, loaded);
        return;
    }
    std::string data;
    if (!ReadWholeFile(path, data)) return;
    LoadLevel(&data, nullptr);
}

// Switches the player to a level, either parsed from data or already loaded; with neither it does
// nothing. The steps depend on their order: followers out, old level cleared, new level in place,
// followers in, then EnterLevel.
void TPlayer::LoadLevel(const std::string* data, TAdventureLevel* loaded) {
    if (!data && !loaded) return;
    if (data && (data->size() < 8 || !IsLevelMagic(std::string_view(*data).substr(0, 8)))) {
        // Data without a known 8-byte signature is refused before anything changes, so the player
        // stays in the present level.
        LoadFailed = 1;
        LoadFailedTimer = 40;
        return;
    }
    FMode = ModePlay;
    // The following NPCs leave the old level's list and come along.
    std::vector<std::unique_ptr<TLevelNPC>> followers;
    if (Level) {
        auto& list = Level->NPCs;
        for (auto it = list.begin(); it != list.end();) {
            auto* sp = dynamic_cast<TServerPlayer*>(it->get());
            // Only players listed in FollowingNPCs move along; the other NPCs stay in the old
            // level's list.
            if (sp && std::find(FollowingNPCs.begin(), FollowingNPCs.end(), sp) != FollowingNPCs.end()) {
                followers.push_back(std::move(*it));
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Kept for EnterLevel, which compares it with the new name to decide about the respawn point.
    std::string previous = LevelName;
    LevelName = BareFileName(LevelFile);
    SleepCounter = 0;
    NPCScripts().DropCompiledScripts();
    if (Level) Level->FreeMovingObjects();
    if (loaded) {
        Level = loaded;
    } else {
        auto level = std::make_shared<TAdventureLevel>(LevelName);
        // OnlineLevels owns the level, and Level is a plain pointer into it. The level must be in
        // the list before the local shared pointer goes out of scope.
        OnlineLevels.push_back(level);
        Level = level.get();
        Level->LoadFromStream(*data, this);
    }
    CurrentLevelName = LevelName;
    FNoPlayerKilling = false;
    for (auto& f : followers) {
        // The follower's own Level pointer must change together with the list that holds it.
        if (auto* sp = dynamic_cast<TServerPlayer*>(f.get())) sp->Level = Level;
        Level->NPCs.push_back(std::move(f));
    }
    // Comes after the followers are in the new list and Level is set, because entering sends
    // events and runs scripts.
    EnterLevel(previous);
    ReopenChests();
    if (std::find(BallLevels.begin(), BallLevels.end(), BareFileName(Level->FileName)) != BallLevels.end()) AddBall(31, 31);
}

// Reads a level without entering it. The result is also stored in OnlineLevels, so the plain
// pointer EnterLevel keeps in NeighbourLevels stays valid after the returned one is gone. A
// missing file or a wrong signature gives nullptr.
std::shared_ptr<TAdventureLevel> TPlayer::LoadLevelFileOffline(const std::string& bareName) {
    std::string path = FindGameFile(bareName);
    std::string data;
    if (path.empty() || !ReadWholeFile(path, data)) return nullptr;
    if (data.size() < 8 || !IsLevelMagic(std::string_view(data).substr(0, 8))) return nullptr;
    auto level = std::make_shared<TAdventureLevel>(bareName);
    level->LoadFromStream(data, this);
    OnlineLevels.push_back(level);
    return level;
}

// Fills the 3 x 3 cells around the player from the big map, which lists levels row by row. With 10
// columns, index 23 is column 3, row 2; its right neighbour is index 24 in cell 7.
void TPlayer::FindNeighbourLevels() {
    NeighbourLevels.fill(nullptr);
    for (auto& n : NeighbourNames) n.clear();
    if (!DontConnectLevels && Level && BigMapColumns > 0) {
        int index = IndexOfLevelName(BareFileName(Level->FileName), &BigMapLevels);
        if (index >= 0) {
            int col = index % BigMapColumns, row = index / BigMapColumns;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    int c = col + dx, r = row + dy;
                    // Cells beyond the map's border stay empty, so the last column does not run on
                    // into the next row.
                    if (c < 0 || c >= BigMapColumns || r < 0 || r >= BigMapRows) continue;
                    size_t at = static_cast<size_t>(r) * BigMapColumns + c;
                    if (at >= BigMapLevels.size()) continue;
                    int cell = (dx + 1) * 3 + (dy + 1);
                    NeighbourNames[cell] = BareFileName(BigMapLevels[at]);
                    // A name with a null level means the neighbour exists but is not loaded.
                    // EnterLevel goes through such cells and tries to load them.
                    if (!NeighbourNames[cell].empty()) NeighbourLevels[cell] = FindLoadedLevel(NeighbourNames[cell]);
                }
        }
    }
    // The centre is set even for a level that is not on the big map, which then simply has no
    // neighbours.
    NeighbourNames[CentreCell] = Level ? BareFileName(Level->FileName) : std::string();
    NeighbourLevels[CentreCell] = Level;
}

// Brings the number of kept levels down towards MaxOnlineLevels, starting with those used longest
// ago. The current level, the one being received and the neighbours are spared, so the count may
// stay above the limit.
void TPlayer::LetGoOfFarLevels() {
    if (OnlineLevels.size() <= MaxOnlineLevels) return;
    std::vector<TAdventureLevel*> far;
    for (const auto& level : OnlineLevels) {
        TAdventureLevel* l = level.get();
        if (l && l != Level && l != ReceivingLevel && std::find(NeighbourLevels.begin(), NeighbourLevels.end(), l) == NeighbourLevels.end())
            far.push_back(l);
    }
    std::sort(far.begin(), far.end(), [](const TAdventureLevel* a, const TAdventureLevel* b) { return a->LastUse < b->LastUse; });
    size_t excess = OnlineLevels.size() - MaxOnlineLevels;
    for (TAdventureLevel* l : far) {
        if (excess == 0) break;
        // Done from a separate list, so OnlineLevels can change here without disturbing the loop
        // that collected the candidates.
        LetGoOfOnlineLevel(l);
        --excess;
    }
}

void TPlayer::EnterLevel(const std::string& previousLevelName) {
    // Copied before the cells are refilled, to tell below which levels left the surroundings and
    // which are new.
    std::array<TAdventureLevel*, 9> old = NeighbourLevels;
    FindNeighbourLevels();
    // Offline the neighbours are read from their files too, so that the ground across an edge is
    // known (walking, drawing) before the player crosses it.
    if (!IsOnline()) {
        for (int i = 0; i < 9; ++i) {
            if (i == CentreCell || NeighbourLevels[i] || NeighbourNames[i].empty()) continue;
            if (auto level = LoadLevelFileOffline(NeighbourNames[i])) NeighbourLevels[i] = level.get();
        }
    } else {
        // Online the neighbours come from the cache of server levels, marked so that walking into one
        // asks the server only for what changed since its stamp.
        for (int i = 0; i < 9; ++i) {
            if (i == CentreCell || NeighbourLevels[i] || NeighbourNames[i].empty()) continue;
            auto level = std::make_shared<TAdventureLevel>(NeighbourNames[i]);
            level->LoadWebLevel(CurrentWebServer());
            // A level without a five-byte stamp did not come out of the cache in usable form. It
            // is dropped, and the cell keeps its name with no level.
            if (level->Stamp.size() != 5) continue;
            level->FromCache = true;
            OnlineLevels.push_back(level);
            NeighbourLevels[i] = level.get();
        }
    }
    auto contains = [](const std::array<TAdventureLevel*, 9>& set, TAdventureLevel* l) {
        return std::find(set.begin(), set.end(), l) != set.end();
    };
    // Only the levels around the player hold decoded pictures.
    for (TAdventureLevel* l : old)
        if (l && !contains(NeighbourLevels, l)) l->ReleaseImages();
    for (TAdventureLevel* l : NeighbourLevels)
        if (l && !contains(old, l)) l->LoadImages();
    // Must follow the two loops above, which still use pointers to the old neighbours that may be
    // let go here.
    if (IsOnline()) LetGoOfFarLevels();
    StopPlayerSounds();
    ScriptCameraX = ScriptCameraY = -1;
    // The position is set before the camera and the view buffer are updated, since both are to
    // show the place of arrival.
    X = EntryX;
    Y = EntryY;
    Renderer->UpdateCamera();
    LoadImages();
    CheckSitSleep();
    Trail.clear();
    // The trail restarts with the point of entry, so no points from the old level's coordinates
    // remain.
    Trail.push_back({X, Y});
    Renderer->RebuildViewBuffer();
    NPCScripts().SendEventToNPCs("playerenters");
    NPCScripts().RunLevelScripts(false, false);
    std::string name = Level ? BareFileName(Level->FileName) : LevelName;
    OffBigMap = IndexOfLevelName(name, &BigMapLevels) < 0;
    OffMiniMap = IndexOfLevelName(name, &MiniMapLevels) < 0;
    bool previousOnBigMap = IndexOfLevelName(previousLevelName, &BigMapLevels) >= 0;
    // The respawn point is kept when both levels are of one group and are alike in being on or off
    // the big map. Otherwise, or with no previous level, this entry becomes the new one.
    bool keep = !previousLevelName.empty() && previousOnBigMap == !OffBigMap &&
                SameLevelGroup(previousLevelName, name);
    if (!keep) RememberRespawnPoint();
}

// Resolves a link's target text in three tries: playerx or playery means the player's own
// coordinate, then a plain number, then a script expression. Text that yields no finite number
// falls back to the own coordinate.
double TPlayer::LinkCoordinate(const std::string& text, double own) const {
    std::string t = Trim(text);
    if (SameText(t, "playerx") || SameText(t, "playery")) return own;
    double v = 0;
    if (TextToReal(t, v) && std::isfinite(v)) return v;
    if (NPCScripts().EvaluateCoordinate(t, v) && std::isfinite(v)) return v;
    return own;
}

void TPlayer::ApplyLink(const std::string& target, double ax, double ay) {
    if (IsOnline()) {
        EnterLevelOnline(target, ax, ay);
    } else {
        WarpToLevel(target, ax, ay);
    }
}

// Tests one point in front of the player against the links in order and follows the first that
// fits. Each hit returns at once, because the level whose links are being walked may no longer be
// the current one.
void TPlayer::FollowLinks() {
    if (!Level || WaitingForLevel) return;
    int dir = GetDir();
    double px = X + LinkProbe[dir].X, py = Y + LinkProbe[dir].Y;
    for (const auto& link : Level->Links) {
        const TEditorLink& l = *link;
        const std::string& target = l.LevelName;
        auto neighbour = [&](int cell) { return !NeighbourNames[cell].empty() && NeighbourNames[cell] == target; };
        // A strip one tile wide at the border that leads to the map neighbour is a seamless
        // crossing. Adding 64 keeps the place: X = -0.5 here is X = 63.5 in the left level.
        if (l.X == 0 && l.Width == 1 && neighbour(LeftCell)) {
            if (px <= 0.5 && dir == 1) return ApplyLink(target, X + 64, Y);
            // Such a border link is not tried as an ordinary one, so its own target coordinates
            // are not used.
            continue;
        }
        if (l.X == 63 && l.Width == 1 && neighbour(RightCell)) {
            if (px >= 64 && dir == 3) return ApplyLink(target, X - 64, Y);
            continue;
        }
        if (l.Y == 0 && l.Height == 1 && neighbour(UpCell)) {
            if (py <= 1 && dir == 0) return ApplyLink(target, X, Y + 64);
            continue;
        }
        if (l.Y == 63 && l.Height == 1 && neighbour(DownCell)) {
            if (py >= 64 && dir == 2) return ApplyLink(target, X, Y - 64);
            continue;
        }
        // Near a border a link works only when the player faces outwards: with px at 0.8 the
        // direction must be left. Away from the borders any direction will do.
        bool edgeOk = (py > 1 || dir == 0) && (px > 1 || dir == 1) && (py < 63 || dir == 2) && (px < 63 || dir == 3);
        if (!edgeOk) continue;
        // Both ends are inclusive, so a point exactly on the far edge still counts.
        if (l.X <= px && px <= l.X + l.Width && l.Y <= py && py <= l.Y + l.Height) {
            double ax = LinkCoordinate(l.NewX, X), ay = LinkCoordinate(l.NewY, Y);
            return ApplyLink(target, ax, ay);
        }
    }
}

// Restores opened chests from flags of the form #co#x#y#level, so #co#12#30#cave names the chest
// at (12, 30) in the level cave. Flags that are incomplete or name another level are left alone.
void TPlayer::ReopenChests() {
    if (!Level || !ChestTiles || !OpenChestTiles) return;
    std::string levelName = BareFileName(Level->FileName);
    // A copy of the flags, because DeleteFlag changes the player's list during the loop.
    const std::vector<std::string> flags = PlayerFlags.Lines();
    for (const std::string& flag : flags) {
        if (!StartsWith(flag, "#co#")) continue;
        std::string rest = flag.substr(4);
        size_t a = rest.find('#');
        if (a == std::string::npos) continue;
        size_t b = rest.find('#', a + 1);
        if (b == std::string::npos) continue;
        std::string level = rest.substr(b + 1);
        if (level != levelName && level != Level->FileName) continue;
        int x = 0, y = 0;
        if (!TextToInt(rest.substr(0, a), x) || !TextToInt(rest.substr(a + 1, b - a - 1), y)) continue;
        // A place far off the board can hold no chest (and keeps the arithmetic below in range).
        if (x < -64 || x > 128 || y < -64 || y > 128) {
            DeleteFlag(flag);
            continue;
        }
        // The chest counts as still closed when one of its two lower tiles, at row y + 1, matches
        // the closed picture. Both tests check the board's range before reading.
        bool closedShown = (x >= 0 && x < 64 && y + 1 >= 0 && y + 1 < 64 &&
                            Level->Board.GetTile(x + (y + 1) * 64) == ChestTiles->GetValue(2)) ||
                           (x + 1 >= 0 && x + 1 < 64 && y + 1 >= 0 && y + 1 < 64 &&
                            Level->Board.GetTile(x + 1 + (y + 1) * 64) == ChestTiles->GetValue(3));
        if (closedShown) {
            // Not sent, because it only restores what the player has already opened.
            ModifyBoard(x, y, false, OpenChestTiles);
            continue;
        }
        // With no closed tiles, the chest may be an object of the level; it is looked up half a
        // tile in from its corner.
        int chest = Level->FindChestAt(x + 0.5, y + 0.5);
        if (chest >= 0) {
            Level->Chests[chest]->Opened = true;
        } else {
            // Neither tiles nor an object are there, so the flag is out of date and goes.
            DeleteFlag(flag);
        }
    }
}

// Writes a block given column by column and reports whether a tile changed. A change that is not
// sent goes to the level being received, if there is one; a change to be sent concerns the
// player's level.
bool TPlayer::ModifyBoard(int x, int y, bool send, const std::vector<std::vector<int>>& columns) {
    TAdventureLevel* target = (send || !ReceivingLevel || ReceivingLevel == Level) ? Level : ReceivingLevel;
    if (!target || columns.empty()) return false;
    int width = static_cast<int>(columns.size());
    // The first column sets the height. Shorter columns are filled with tile 0, and longer ones
    // are cut.
    int height = static_cast<int>(columns[0].size());
    TBoardModify change;
    change.X = x, change.Y = y, change.Width = width, change.Height = height;
    change.Tiles.assign(static_cast<size_t>(width) * height, 0);
    bool changed = false;
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j) {
            int tile = j < static_cast<int>(columns[i].size()) ? columns[i][j] : 0;
            // The message stores the block row by row: in a block 2 wide, column 1 of row 3 is
            // entry 1 + 2 * 3 = 7.
            change.Tiles[i + static_cast<size_t>(width) * j] = tile;
            // Added in 64 bits so that a large x or y cannot overflow before the range test.
            long long tx = static_cast<long long>(x) + i, ty = static_cast<long long>(y) + j;
            // The one place tiles are written: never outside the board.
            if (tx < 0 || tx >= 64 || ty < 0 || ty >= 64) continue;
            int index = static_cast<int>(tx + ty * 64);
            if (target->Board.GetTile(index) != tile) {
                target->Board.SetTile(index, tile);
                changed = true;
            }
        }
    // A block that changes nothing is neither redrawn nor sent, and changes to another level need
    // no redraw.
    if (changed && target == Level) {
        Renderer->RedrawRect(x, y, width, height);
        if (send)
            if (TAdventureClient* client = CurrentClient()) client->SendBoardModify(change);
    }
    return changed;
}

// The script form of the block: an array of columns, each an integer array. A flat integer array
// is refused. An element that is no integer array becomes an empty column, which the other
// overload fills with tile 0.
bool TPlayer::ModifyBoard(int x, int y, bool send, const TArray* columns) {
    if (!columns || columns->IsIntegerArray()) return false;
    std::vector<std::vector<int>> block;
    for (int i = 0; i < columns->Count(); ++i) {
        const TArray* col = columns->GetItem(i);
        std::vector<int> tiles;
        if (col && col->IsIntegerArray())
            for (int j = 0; j < col->Count(); ++j) tiles.push_back(col->GetValue(j));
        block.push_back(std::move(tiles));
    }
    if (block.empty() || block[0].empty()) return false;
    return ModifyBoard(x, y, send, block);
}

// Redraws and sends tiles as they now stand on the board, after clipping to the 64 x 64 field.
// With x = -2 and width 5, columns 0 to 2 remain. An area wholly outside does nothing.
void TPlayer::SendBoardRect(int x, int y, int width, int height) {
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, 64));
    int bottom = static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, 64));
    if (!Level || right <= left || bottom <= top) return;
    // Done before the client is looked up, so the picture is updated offline too.
    Renderer->RedrawRect(left, top, right - left, bottom - top);
    TAdventureClient* client = CurrentClient();
    if (!client) return;
    TBoardModify change;
    change.X = left, change.Y = top, change.Width = right - left, change.Height = bottom - top;
    // Rows form the outer loop, so the tiles follow in the same row by row order that ModifyBoard
    // uses for its message.
    for (int j = top; j < bottom; ++j)
        for (int i = left; i < right; ++i) change.Tiles.push_back(Level->Board.GetTile(i + j * 64));
    client->SendBoardModify(change);
}
