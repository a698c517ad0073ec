#include "UPlayer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "ULevelFiles.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayerRender.h"
#include "USounds.h"
#include "UText.h"

unsigned char PlayersBlock = 0;
const char* const TutorialLevel = "tutorial_b-4.orlum";
TPlayer* LocalPlayer = nullptr;

namespace {

struct TVec {
    double X, Y;
};

const TVec WalkVectors[4] = {{0, -0.5}, {-0.5, 0}, {0, 0.5}, {0.5, 0}};
const TVec ProbePoints[4][6] = {
    {{0.6, 1.0}, {1.4, 1.0}, {1.6, 1.0}, {2.4, 1.0}, {2.525, 1.0}, {0.475, 1.0}},
    {{0.5, 1.1}, {0.5, 1.9}, {0.5, 2.1}, {0.5, 2.9}, {0.5, 3.025}, {0.5, 0.975}},
    {{0.6, 3.0}, {1.4, 3.0}, {1.6, 3.0}, {2.4, 3.0}, {2.525, 3.0}, {0.475, 3.0}},
    {{2.5, 1.1}, {2.5, 1.9}, {2.5, 2.1}, {2.5, 2.9}, {2.5, 3.025}, {2.5, 0.975}},
};
const TVec CornerSlide[4][2] = {
    {{0.125, 0}, {-0.125, 0}}, {{0, 0.125}, {0, -0.125}}, {{0.125, 0}, {-0.125, 0}}, {{0, 0.125}, {0, -0.125}}};
const TVec GrabOffsets[4] = {{1.5, 0.9}, {0.0, 2.0}, {1.5, 3.1}, {3.0, 2.0}};
const TVec LayOffsets[4] = {{1.5, 0.0}, {-0.5, 2.0}, {1.5, 4.0}, {3.5, 2.0}};
const TVec LedgeProbe[4] = {{1.5, 0.5}, {0.0, 2.0}, {1.5, 3.5}, {3.0, 2.0}};
const TVec LedgeLanding[4] = {{0, -5.0}, {-6.5, 3.0}, {0, 7.0}, {6.5, 3.0}};
const TVec LinkProbe[4] = {{1.5, 1.0}, {0.5, 2.0}, {1.5, 3.0}, {2.5, 2.0}};

const double JumpUpY[8] = {1.5, 2.7, 3.8, 4.5, 5.0, 5.2, 5.2, 5.0};
const double JumpDownY[8] = {-0.2, 0.2, 0.5, 1.5, 2.8, 4.0, 5.4, 7.0};
const double JumpSideX[8] = {1.0, 2.0, 3.0, 3.8, 4.5, 5.2, 5.8, 6.5};
const double JumpSideY[8] = {-0.2, -0.5, 0.0, 0.5, 1.1, 1.7, 2.3, 3.0};

// Neighbour indexes: (dx + 1) * 3 + (dy + 1).
constexpr int CentreCell = 4, LeftCell = 1, RightCell = 7, UpCell = 3, DownCell = 5;

int CountLines(const std::string& text) {
    if (text.empty()) return 0;
    int n = 1;
    for (char c : text)
        if (c == '\n') ++n;
    return n;
}

}  // namespace

// ---- images of the local player and its neighbours ----

void LevelCellOfLocal(const TAdventureLevel* level, int& column, int& row) {
    column = row = 1;
    if (LocalPlayer) LocalPlayer->LevelCell(level, column, row);
}

bool TServerPlayer::IsNearLocalPlayer() const {
    if (this == LocalPlayer) return true;
    if (!Level || !LocalPlayer) return false;
    for (TAdventureLevel* l : LocalPlayer->NeighbourLevels)
        if (l == Level) return true;
    return false;
}

void TServerPlayer::LoadImagesIfNear() {
    if (IsNearLocalPlayer()) LoadImages();
}

void TServerPlayer::ReleaseImagesIfFar() {
    if (!IsNearLocalPlayer()) ReleaseImages();
}

void TServerPlayer::PlayStepSound() {
    bool water = Level && Level->IsWaterAt(X + 1.5, Y + 2);
    std::string name;
    if (Riding()) {
        name = WalkCounter % 2 == 0 && water ? "water" : "horse2";
    } else if (water) {
        if (WalkCounter % 2 == 0) name = "water";
    } else {
        int c = GetClassicSprite();
        if (c != 37 && c != 38) name = "steps";
    }
    if (!name.empty()) PlaySoundHere(GameSoundPath(name), X + 1.5, Y + 2);
}

// ---- creation, values, respawn ----

void SetLocalPlayer(TPlayer* player) {
    LocalPlayer = player;
    // Sounds are placed relative to the local player.
    SoundListener = player;
}

TPlayer::TPlayer() : TServerPlayer(1), Renderer(std::make_unique<TPlayerRenderer>(*this)) {
    SelectedWeapon = 1;
    RespawnLevel.clear();
}

TPlayer::~TPlayer() {
    if (Level) Level->FreeMovingObjects();
    if (LocalPlayer == this) SetLocalPlayer(nullptr);
}

void TPlayer::SetStatus(int v) {
    if (v != StatusLifting && IsCarrying()) {
        int c = GetClassicSprite();
        if (c < 23 || c > 32) {
            Throw();
        }
    }
    FStatus = v;
}

void TPlayer::RememberRespawnPoint() {
    RespawnLevel = LevelName;
    RespawnX = X;
    RespawnY = Y;
    RespawnDir = GetDir();
}

void TPlayer::Respawn(bool keepPlace) {
    StatusCounter = 0;
    FStatus = 0;
    HUDFlags = 2047;
    WalkCounter = 0;
    TickCount = 0;
    EffectTimer = -1;
    // A respawned player plays again even when the level cannot be loaded anew.
    FMode = ModePlay;
    int ap = GetAP();
    if (ap < 20) SetHearts(3);
    else if (ap < 40) SetHearts(std::min(5, GetFullHearts()));
    else SetHearts(GetFullHearts());
    FreezeTimer = HideSwordTimer = -1;
    Carrying = 0;
    RideRamp = -1;
    Horse.reset();
    FHidePlayerTimer = -1;
    LavaCounter = 0;
    FWeaponsEnabled = true;
    EmoticonTimer = 0;
    if (keepPlace) return;
    SetAni("idle", "");
    if (Level && !FollowingNPCs.empty()) {
        for (TServerPlayer* npc : FollowingNPCs) {
            auto& list = Level->NPCs;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [npc](const std::unique_ptr<TLevelNPC>& n) {
                                          return dynamic_cast<TServerPlayer*>(n.get()) == npc;
                                      }),
                       list.end());
        }
    }
    FollowingNPCs.clear();
    std::string tried;
    if (RespawnLevel.empty()) {
        SetDir(2);
        if (IsOnline()) {
            X = 30.5;
            Y = 30;
        } else if (GameFileExists(TutorialLevel)) {
            tried = TutorialLevel;
            WarpToLevel(TutorialLevel, 32, 60);
        } else {
            tried = LevelFile;
            WarpToLevel(LevelFile, X, Y);
        }
    } else {
        if (IsOnline()) {
            EnterLevelOnline(RespawnLevel, RespawnX, RespawnY);
        } else {
            tried = RespawnLevel;
            WarpToLevel(RespawnLevel, RespawnX, RespawnY);
        }
        SetDir(RespawnDir);
    }
    for (int a = 0; a < 10; ++a) KeyStates[a] = 0;
    NameTimer = 60;
    RememberRespawnPoint();
    if (Level || IsOnline()) {
        Renderer->UpdateCamera();
    } else {
        ShowMessageBox(LanguageText("MainWindow-Error0", "Warning"),
                       LanguageText("MainWindow-Error8", "Could not find the level") + " " +
                           BareFileName(tried) + ".",
                       TMsgButtons::Ok, TMsgIcon::Warning);
        Terminating = true;
        RequestApplicationEnd();
    }
}

void TPlayer::ForgetSentProps() {}

// ---- flags ----

bool TPlayer::HasFlag(std::string_view flag) const {
    return std::find(PlayerFlags.begin(), PlayerFlags.end(), flag) != PlayerFlags.end();
}

void TPlayer::SetFlag(std::string_view flag) {
    if (!HasFlag(flag)) PlayerFlags.emplace_back(flag);
}

void TPlayer::DeleteFlag(std::string_view flag) {
    PlayerFlags.erase(std::remove(PlayerFlags.begin(), PlayerFlags.end(), flag), PlayerFlags.end());
}

// ---- levels ----

bool TPlayer::LevelCell(const TAdventureLevel* level, int& column, int& row) const {
    if (!level) return false;
    for (int i = 0; i < 9; ++i)
        if (NeighbourLevels[i] == level) {
            column = i / 3;
            row = i % 3;
            return true;
        }
    return false;
}

void TPlayer::WarpToLevel(std::string_view levelFile, double x, double y) {
    LevelFile = std::string(levelFile);
    EntryX = x;
    EntryY = y;
    std::string bare = BareFileName(levelFile);
    std::string path = FindGameFile(bare);
    if (path.empty()) return;
    LevelFile = path;
    if (TAdventureLevel* loaded = FindLoadedLevel(bare)) {
        LoadLevel(nullptr, loaded);
        return;
    }
    std::string data;
    if (!ReadWholeFile(path, data)) return;
    LoadLevel(&data, nullptr);
}

void TPlayer::LoadLevel(const std::string* data, TAdventureLevel* loaded) {
    if (!data && !loaded) return;
    if (data && (data->size() < 8 || !IsLevelMagic(std::string_view(*data).substr(0, 8)))) {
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
            if (sp && std::find(FollowingNPCs.begin(), FollowingNPCs.end(), sp) != FollowingNPCs.end()) {
                followers.push_back(std::move(*it));
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::string previous = LevelName;
    LevelName = BareFileName(LevelFile);
    SleepCounter = 0;
    NPCScripts().DropCompiledScripts();
    if (Level) Level->FreeMovingObjects();
    if (loaded) {
        Level = loaded;
    } else {
        auto level = std::make_shared<TAdventureLevel>(LevelName);
        OnlineLevels.push_back(level);
        Level = level.get();
        Level->LoadFromStream(*data, nullptr);
    }
    CurrentLevelName = LevelName;
    FNoPlayerKilling = false;
    for (auto& f : followers) {
        if (auto* sp = dynamic_cast<TServerPlayer*>(f.get())) sp->Level = Level;
        Level->NPCs.push_back(std::move(f));
    }
    EnterLevel(previous);
    ReopenChests();
}

std::shared_ptr<TAdventureLevel> TPlayer::LoadLevelFileOffline(const std::string& bareName) {
    std::string path = FindGameFile(bareName);
    std::string data;
    if (path.empty() || !ReadWholeFile(path, data)) return nullptr;
    if (data.size() < 8 || !IsLevelMagic(std::string_view(data).substr(0, 8))) return nullptr;
    auto level = std::make_shared<TAdventureLevel>(bareName);
    level->LoadFromStream(data, nullptr);
    OnlineLevels.push_back(level);
    return level;
}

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
                    if (c < 0 || c >= BigMapColumns || r < 0 || r >= BigMapRows) continue;
                    size_t at = static_cast<size_t>(r) * BigMapColumns + c;
                    if (at >= BigMapLevels.size()) continue;
                    int cell = (dx + 1) * 3 + (dy + 1);
                    NeighbourNames[cell] = BareFileName(BigMapLevels[at]);
                    if (!NeighbourNames[cell].empty()) NeighbourLevels[cell] = FindLoadedLevel(NeighbourNames[cell]);
                }
        }
    }
    NeighbourNames[CentreCell] = Level ? BareFileName(Level->FileName) : std::string();
    NeighbourLevels[CentreCell] = Level;
}

void TPlayer::EnterLevel(const std::string& previousLevelName) {
    std::array<TAdventureLevel*, 9> old = NeighbourLevels;
    FindNeighbourLevels();
    // Offline the neighbours are read from their files too, so that the ground across an edge is
    // known (walking, drawing) before the player crosses it.
    if (!IsOnline()) {
        for (int i = 0; i < 9; ++i) {
            if (i == CentreCell || NeighbourLevels[i] || NeighbourNames[i].empty()) continue;
            if (auto level = LoadLevelFileOffline(NeighbourNames[i])) NeighbourLevels[i] = level.get();
        }
    }
    auto contains = [](const std::array<TAdventureLevel*, 9>& set, TAdventureLevel* l) {
        return std::find(set.begin(), set.end(), l) != set.end();
    };
    for (TAdventureLevel* l : old) {
        if (!l || contains(NeighbourLevels, l)) continue;
        for (auto& npc : l->NPCs)
            if (auto* sp = dynamic_cast<TServerPlayer*>(npc.get())) sp->ReleaseImagesIfFar();
    }
    for (TAdventureLevel* l : NeighbourLevels) {
        if (!l || contains(old, l)) continue;
        for (auto& npc : l->NPCs)
            if (npc->IsVisible())
                if (auto* sp = dynamic_cast<TServerPlayer*>(npc.get())) sp->LoadImagesIfNear();
    }
    StopPlayerSounds();
    ScriptCameraX = ScriptCameraY = -1;
    X = EntryX;
    Y = EntryY;
    Renderer->UpdateCamera();
    LoadImages();
    CheckSitSleep();
    Trail.clear();
    Trail.push_back({X, Y});
    Renderer->RebuildViewBuffer();
    NPCScripts().SendEventToNPCs("playerenters");
    NPCScripts().RunLevelScripts(false, false);
    std::string name = Level ? BareFileName(Level->FileName) : LevelName;
    OffBigMap = IndexOfLevelName(name, &BigMapLevels) < 0;
    OffMiniMap = IndexOfLevelName(name, &MiniMapLevels) < 0;
    bool previousOnBigMap = IndexOfLevelName(previousLevelName, &BigMapLevels) >= 0;
    bool keep = !previousLevelName.empty() && previousOnBigMap == !OffBigMap &&
                SameLevelGroup(previousLevelName, name);
    if (!keep) RememberRespawnPoint();
}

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

void TPlayer::FollowLinks() {
    if (!Level || WaitingForLevel) return;
    int dir = GetDir();
    double px = X + LinkProbe[dir].X, py = Y + LinkProbe[dir].Y;
    for (const auto& link : Level->Links) {
        const TEditorLink& l = *link;
        const std::string& target = l.LevelName;
        auto neighbour = [&](int cell) { return !NeighbourNames[cell].empty() && NeighbourNames[cell] == target; };
        if (l.X == 0 && l.Width == 1 && neighbour(LeftCell)) {
            if (px <= 0.5 && dir == 1) return ApplyLink(target, X + 64, Y);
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
        bool edgeOk = (py > 1 || dir == 0) && (px > 1 || dir == 1) && (py < 63 || dir == 2) && (px < 63 || dir == 3);
        if (!edgeOk) continue;
        if (l.X <= px && px <= l.X + l.Width && l.Y <= py && py <= l.Y + l.Height) {
            double ax = LinkCoordinate(l.NewX, X), ay = LinkCoordinate(l.NewY, Y);
            return ApplyLink(target, ax, ay);
        }
    }
}

void TPlayer::ReopenChests() {
    if (!Level || !ChestTiles || !OpenChestTiles) return;
    std::string levelName = BareFileName(Level->FileName);
    std::vector<std::string> flags = PlayerFlags;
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
        bool closedShown = (x >= 0 && x < 64 && y + 1 >= 0 && y + 1 < 64 &&
                            Level->Board.GetTile(x + (y + 1) * 64) == ChestTiles->GetValue(2)) ||
                           (x + 1 >= 0 && x + 1 < 64 && y + 1 >= 0 && y + 1 < 64 &&
                            Level->Board.GetTile(x + 1 + (y + 1) * 64) == ChestTiles->GetValue(3));
        if (closedShown) {
            ModifyBoard(x, y, false, OpenChestTiles);
            continue;
        }
        int chest = Level->FindChestAt(x + 0.5, y + 0.5);
        if (chest >= 0) {
            Level->Chests[chest]->Opened = true;
        } else {
            DeleteFlag(flag);
        }
    }
}

bool TPlayer::ModifyBoard(int x, int y, bool send, const std::vector<std::vector<int>>& columns) {
    TAdventureLevel* target = (send || !ReceivingLevel || ReceivingLevel == Level) ? Level : ReceivingLevel;
    if (!target || columns.empty()) return false;
    int width = static_cast<int>(columns.size());
    int height = static_cast<int>(columns[0].size());
    TBoardModify change;
    change.X = x, change.Y = y, change.Width = width, change.Height = height;
    change.Tiles.assign(static_cast<size_t>(width) * height, 0);
    bool changed = false;
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j) {
            int tile = j < static_cast<int>(columns[i].size()) ? columns[i][j] : 0;
            change.Tiles[i + static_cast<size_t>(width) * j] = tile;
            long long tx = static_cast<long long>(x) + i, ty = static_cast<long long>(y) + j;
            // The one place tiles are written: never outside the board.
            if (tx < 0 || tx >= 64 || ty < 0 || ty >= 64) continue;
            int index = static_cast<int>(tx + ty * 64);
            if (target->Board.GetTile(index) != tile) {
                target->Board.SetTile(index, tile);
                changed = true;
            }
        }
    if (changed && target == Level) {
        Renderer->RedrawRect(x, y, width, height);
        if (send)
            if (TAdventureClient* client = CurrentClient()) client->SendBoardModify(change);
    }
    return changed;
}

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

void TPlayer::SendBoardRect(int x, int y, int width, int height) {
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, 64));
    int bottom = static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, 64));
    if (!Level || right <= left || bottom <= top) return;
    Renderer->RedrawRect(left, top, right - left, bottom - top);
    TAdventureClient* client = CurrentClient();
    if (!client) return;
    TBoardModify change;
    change.X = left, change.Y = top, change.Width = right - left, change.Height = bottom - top;
    for (int j = top; j < bottom; ++j)
        for (int i = left; i < right; ++i) change.Tiles.push_back(Level->Board.GetTile(i + j * 64));
    client->SendBoardModify(change);
}

// ---- tiles and places ----

TNeighbourBoards TPlayer::NeighbourBoards() const {
    TNeighbourBoards boards{};
    for (size_t i = 0; i < boards.size(); ++i) boards[i] = NeighbourLevels[i] ? &NeighbourLevels[i]->Board : nullptr;
    return boards;
}

int TPlayer::TileAt(int tx, int ty) const { return NeighbourhoodTile(NeighbourBoards(), tx, ty); }

bool TPlayer::TileInSet(const TArray* set, bool acrossLevels, double x, double y) const {
    if (!set) return false;
    int tx = FloorCoord(x), ty = FloorCoord(y);
    if (!acrossLevels) {
        if (!Level || tx < 0 || tx >= 64 || ty < 0 || ty >= 64) return false;
        return SortedArrayContains(set, Level->Board.GetTile(tx + ty * 64));
    }
    return SortedArrayContains(set, TileAt(tx, ty));
}

bool TPlayer::IsWaterAt(double x, double y) const { return TileInSet(WaterTiles, true, x, y); }
bool TPlayer::IsLavaAt(double x, double y) const { return TileInSet(LavaTiles, true, x, y); }
bool TPlayer::IsChairAt(double x, double y) const { return TileInSet(ChairTiles, false, x, y); }
bool TPlayer::IsBedAt(double x, double y) const { return TileInSet(BedTiles, false, x, y); }
bool TPlayer::BlocksObjectsAt(double x, double y) const { return TileInSet(BlockObjectTiles, false, x, y); }

int TPlayer::OtherPlayerAt(double x, double y) const {
    if (!PlayersBlock || !IsOnline() || FNoPlayerKilling) return -1;
    const std::vector<TServerPlayer*>& players = LevelPlayers;
    for (size_t i = 0; i < players.size(); ++i) {
        const TServerPlayer* p = players[i];
        if (!p || p == this || p->Paused || p->Dead) continue;
        if (p->X + 0.5 <= x && x <= p->X + 2.5 && p->Y + 1 <= y && y <= p->Y + 3) return static_cast<int>(i);
    }
    return -1;
}

bool TPlayer::IsSelfAt(double x, double y) const {
    return X + 0.5 <= x && x <= X + 2.5 && Y + 1 <= y && y <= Y + 3 && FMode != ModeOverlay && AniName() != "sleep";
}

bool TPlayer::IsBlocked(double x, double y) const {
    if (Level) {
        if (Level->FindNPCAt(true, x, y) >= 0 || OtherPlayerAt(x, y) >= 0 || Level->FindBombAt(x, y) >= 0 ||
            Level->FindChestAt(x, y) >= 0)
            return true;
    }
    int tx = FloorCoord(x), ty = FloorCoord(y);
    // Beyond the edge of the world there is no ground at all.
    if (tx < 0 || tx >= 64 || ty < 0 || ty >= 64) {
        int column = tx < 0 ? 0 : tx < 64 ? 1 : 2;
        int row = ty < 0 ? 0 : ty < 64 ? 1 : 2;
        if (tx < -64 || tx >= 128 || ty < -64 || ty >= 128 || !NeighbourLevels[column * 3 + row]) return true;
    } else if (!Level) {
        return true;
    }
    int tile = TileAt(tx, ty);
    return !SortedArrayContains(WalkableTiles, tile) && !SortedArrayContains(WaterTiles, tile);
}

bool TPlayer::IsFreeWaterAt(double x, double y) const {
    if (!Level) return false;
    return Level->FindNPCAt(true, x, y) < 0 && OtherPlayerAt(x, y) < 0 && IsWaterAt(x, y);
}

bool TPlayer::IsBlockedForObjects(double x, double y) const {
    return IsBlocked(x, y) || IsWaterAt(x, y) || IsChairAt(x, y) || BlocksObjectsAt(x, y);
}

bool TPlayer::IsBlockedForFlying(double x, double y) const {
    if (TileInSet(FlyOverTiles, false, x, y)) return false;
    bool nothingThere = !Level || (Level->FindBombAt(x, y) < 0 && Level->FindChestAt(x, y) < 0);
    if (nothingThere && (TileInSet(WalkableTiles, false, x, y) || TileInSet(WaterTiles, false, x, y))) return false;
    return true;
}

bool TPlayer::CanGrabInFront() const {
    int d = GetDir();
    double px = X + GrabOffsets[d].X, py = Y + GrabOffsets[d].Y;
    if (Level) {
        if (OtherPlayerAt(px, py) >= 0) return false;
        int npc = Level->FindNPCAt(false, px, py);
        if (npc >= 0) {
            auto* sp = dynamic_cast<const TServerPlayer*>(Level->NPCs[npc].get());
            return !(sp && sp->Ani);
        }
    }
    int tile = TileAt(FloorCoord(px), FloorCoord(py));
    return !SortedArrayContains(WalkableTiles, tile) && !SortedArrayContains(WaterTiles, tile);
}

bool TPlayer::IsFreeInFront() const {
    int d = GetDir();
    double px = X + LayOffsets[d].X, py = Y + LayOffsets[d].Y;
    return !IsBlocked(px, py) && !IsWaterAt(px, py);
}

bool TPlayer::LedgeInFront() const {
    if (!Level || !LedgeTiles) return false;
    int d = GetDir();
    int tx = FloorCoord(X + LedgeProbe[d].X), ty = FloorCoord(Y + LedgeProbe[d].Y);
    if (tx < 0 || tx >= 64 || ty < 0 || ty >= 64) return false;
    const TArray* pair = LedgeTiles->GetItem(d);
    if (!pair) return false;
    int tile = Level->Board.GetTile(tx + ty * 64);
    if (tile != pair->GetValue(0) && tile != pair->GetValue(1)) return false;
    double lx = X + 1.5 + LedgeLanding[d].X, ly = Y + 2 + LedgeLanding[d].Y;
    unsigned char saved = PlayersBlock;
    PlayersBlock = 1;
    bool blocked = Riding() ? IsBlockedForObjects(lx, ly) : IsBlocked(lx, ly);
    PlayersBlock = saved;
    return !blocked;
}

bool TPlayer::CanReach(int dir, int who, double tx, double ty, double fx, double fy) const {
    if (who == 0) return false;
    if (who > 0) {
        if (!IsOnline()) return false;
        const TServerPlayer* found = nullptr;
        for (TServerPlayer* p : LevelPlayers)
            if (p && p->PlayerId == who) found = p;
        if (!found || ((found->StatusBits & 2) && !found->WalkedThisTick)) return false;
    } else if (FStatus == StatusHidden && !WalkedThisTick) {
        return false;
    }
    double ax = std::abs(tx - fx), ay = std::abs(ty - fy);
    switch (dir) {
        case 0: if (!(ty < fy && ax <= ay)) return false; break;
        case 1: if (!(tx < fx && ay <= ax)) return false; break;
        case 2: if (!(ty > fy && ax <= ay)) return false; break;
        case 3: if (!(tx > fx && ay <= ax)) return false; break;
        default: return false;
    }
    double r = std::max(ax, ay);
    if (r == 0) return true;
    if (r > 20) return false;
    unsigned char saved = PlayersBlock;
    PlayersBlock = 0;
    bool free = true;
    for (int k = 0; k < r && free; ++k)
        if (IsBlockedForObjects(tx + (fx - tx) * k / r, ty + (fy - ty) * k / r)) free = false;
    PlayersBlock = saved;
    return free;
}

// ---- movement ----

void TPlayer::PlayAtFeet(std::string_view soundName) { PlaySoundHere(GameSoundPath(soundName), X + 1.5, Y + 2); }

double TPlayer::WalkSpeed() const {
    if (Riding()) {
        int bushes = HorseBushes();
        double f = std::min(1.0, bushes / 5.0);
        double speed = 0.8;
        if (RideRamp >= 45) speed += 1.15 * f;
        else if (RideRamp >= 30) speed += 0.6 * f;
        else if (RideRamp >= 15) speed += 0.2 * f;
        return speed;
    }
    if (FStatus == StatusHidden) return 0.2;
    if (AniName() == "sleep") return 0.4;
    if (GetShieldPower() > 2) return 1.2;
    return 1.0;
}

void TPlayer::WalkStep(int d) {
    if (GetHearts() <= 0) return;
    double speed = WalkSpeed();
    for (int i = 0; i < 4; ++i) {
        if (!(i == d || (d < 0 && RideRamp > 0 && i == GetDir()))) continue;
        WalkedThisTick = true;
        WalkedThisFrame = true;
        if (FStatus == StatusGrabbing) {
            if (StatusCounter == 1 && GetDir() == (i + 2) % 4) {
                StatusCounter = 2;
                SetAni("pull", "");
            }
            if (StatusCounter == 19 && PullInFront())
                PlayAtFeet(VoiceFlag ? "lift" : "lift2");
            break;
        }
        bool horseSwims = Riding() && HorseSwims();
        bool inWater = IsWaterAt(X + 1.5, Y + 2);
        if (RideRamp == 0 || (!Riding() && !KeysWereDown)) PlayAtFeet(inWater ? "water" : "steps");
        SetDir(i);
        double nx = X + WalkVectors[i].X * speed, ny = Y + WalkVectors[i].Y * speed;
        bool b[6] = {};
        PlayersBlock = 1;
        for (int k = 0; k < 6; ++k) {
            double px = nx + ProbePoints[i][k].X, py = ny + ProbePoints[i][k].Y;
            if (horseSwims) b[k] = !IsFreeWaterAt(px, py);
            else if (Riding()) b[k] = IsBlockedForObjects(px, py);
            else b[k] = IsBlocked(px, py);
        }
        PlayersBlock = 0;
        bool slid = false;
        if (b[0] && !b[2] && !b[3] && !b[4]) {
            nx += CornerSlide[i][0].X * speed;
            ny += CornerSlide[i][0].Y * speed;
            slid = true;
        } else if (!b[0] && !b[1] && !b[5] && b[3]) {
            nx += CornerSlide[i][1].X * speed;
            ny += CornerSlide[i][1].Y * speed;
            slid = true;
        }
        bool pushed = false;
        if (b[0] || b[1] || b[2] || b[3]) {
            if (FStatus != StatusHidden && FStatus != StatusHurt) {
                if (FStatus != StatusPushing) StatusCounter = 0;
                SetStatus(StatusPushing);
                if (!slid && StatusCounter == 28 && PushInFront()) {
                    PlayAtFeet("stonemove");
                    pushed = true;
                }
            }
            nx -= WalkVectors[i].X * speed;
            ny -= WalkVectors[i].Y * speed;
            switch (i) {
                case 0: if (FracCoord(ny) != 0) ny = FloorCoord(ny); break;
                case 1: if (FracCoord(nx + 0.5) != 0) nx = FloorCoord(nx + 0.5) - 0.5; break;
                case 2: if (FracCoord(ny) != 0) ny = FloorCoord(ny + 1); break;
                case 3: if (FracCoord(nx + 0.5) != 0) nx = FloorCoord(nx + 1.5) - 0.5; break;
            }
            double fy = FracCoord(ny);
            if (fy < 0.0625 || fy > 0.9375) ny = FloorCoord(ny + 0.0625);
            double fx = FracCoord(nx + 0.5);
            if (fx < 0.0625 || fx > 0.9375) nx = FloorCoord(nx + 0.5 + 0.0625) - 0.5;
            if (FStatus != StatusHurt) StatusCounter = slid ? 0 : StatusCounter + 1;
        } else if (FStatus != StatusSwimming && FStatus != StatusSword && FStatus != StatusHidden &&
                   FStatus != StatusKicking && FStatus != StatusHurt) {
            SetStatus(StatusIdle);
        }
        if (!pushed && (!Riding() || IsWaterAt(nx + 1.5, ny + 2) == inWater)) {
            X = nx;
            Y = ny;
        }
        if (FStatus == StatusPushing) {
            if (StatusCounter > 37) StatusCounter = 18;
            if (StatusCounter == 18 && LedgeInFront()) {
                SetStatus(StatusJumping);
                StatusCounter = 8;
                JumpStartX = X;
                JumpStartY = Y;
                PlayAtFeet("jump");
            }
        }
        if (Riding()) {
            SetAni("ride", "");
        } else if (FStatus != StatusSwimming && FStatus != StatusKicking) {
            if (Carrying) SetAni("carry", "");
            else if (FStatus == StatusPushing && StatusCounter > 17) SetAni("push", "");
            else if (FStatus != StatusJumping) SetAni("walk", "");
        }
        WalkCounter = (WalkCounter + 1) % 2;
        if (d < 0 && RideRamp > 0) RideRamp = std::max(0, RideRamp - (horseSwims ? 2 : 9));
        else if (d >= 0 && RideRamp >= 0 && RideRamp <= 44) RideRamp += 1;
        inWater = IsWaterAt(X + 1.5, Y + 2);
        if (RideRamp < 45 || speed < 1.2) {
            if (Riding()) {
                if (TickCount % 8 == 0) PlayAtFeet(inWater ? "water" : "horse2");
            } else if (TickCount % 5 == 0 && (FStatus == StatusIdle || FStatus == StatusSwimming)) {
                if (!inWater) PlayAtFeet("steps2");
                else if (TickCount % 15 == 0) PlayAtFeet("water");
            }
        } else {
            int every = static_cast<int>(std::floor(32 / speed));
            if (every > 0 && TickCount % every == 0) PlayAtFeet(inWater ? "water" : "horse");
        }
        if (i == 0) {
            ReadSignInFront();
            OpenChestInFront();
        }
        NPCScripts().CheckTouch();
        if (!Riding()) {
            MountHorseInFront();
            KickBall();
        }
        FollowLinks();
        break;
    }
}

void TPlayer::CheckWater() {
    if (FStatus == StatusSword || FreezeTimer >= 0 || FStatus == StatusJumping) return;
    if (IsWaterAt(X + 1.5, Y + 2)) {
        if (FStatus != StatusSwimming) {
            bool samePlace = FStatus == StatusPushing && X == LastSplashX && Y == LastSplashY;
            if (!samePlace) {
                MakeLeap(5, X + 0.5, Y + 1);
                if (FStatus != StatusPushing) {
                    MakeLeap(5, X + 0.3, Y + 1.2);
                    MakeLeap(5, X + 0.7, Y + 1.2);
                }
            }
            LastSplashX = X;
            LastSplashY = Y;
        }
        SetStatus(StatusSwimming);
        SetAni(IsLavaAt(X + 1.5, Y + 2) ? "lava" : "swim", "");
    } else if (FStatus == StatusSwimming) {
        MakeLeap(5, X + 0.5, Y + 1);
        SetStatus(StatusIdle);
    }
}

void TPlayer::JumpTick() {
    int i = std::clamp(8 - StatusCounter, 0, 7);
    double sx = JumpStartX, sy = JumpStartY;
    switch (GetDir()) {
        case 0: X = sx, Y = sy - JumpUpY[i]; break;
        case 1: X = sx - JumpSideX[i], Y = sy + JumpSideY[i]; break;
        case 2: X = sx, Y = sy + JumpDownY[i]; break;
        case 3: X = sx + JumpSideX[i], Y = sy + JumpSideY[i]; break;
    }
    StatusCounter -= 1;
    if (StatusCounter <= 0) {
        StatusCounter = 0;
        SetStatus(StatusIdle);
        CheckWater();
    }
}

void TPlayer::CheckSitSleep() {
    bool free = (FStatus == StatusIdle || FStatus == StatusPushing) && !IsCarrying() && !Carrying && !Riding();
    if (IsChairAt(X + 1.5, Y + 2)) {
        if (free) SetAni("sit", "");
        return;
    }
    bool left = IsBedAt(X + 1, Y) || IsBedAt(X + 1, Y + 0.5);
    bool right = IsBedAt(X + 1.8, Y) || IsBedAt(X + 1.8, Y + 0.5);
    if (left && right && free) {
        SetAni("sleep", "");
        if (!IsBedAt(X + 1, Y) && !IsBedAt(X + 1.8, Y)) Y += 0.5;
        Y = FloorCoord(Y);
    }
}

void TPlayer::SetIdleAni() {
    const std::string n = AniName();
    if (n == "walk" || n == "walkslow" || n == "push") {
        SetAni("idle", "");
        // Letting go of the key in mid-air must not end the jump.
        if (FStatus != StatusJumping) SetStatus(StatusIdle);
    } else if (n == "carry") {
        SetAni("carrystill", "");
    } else if (n == "hidden") {
        SetAni("hiddenstill", "");
    } else if (n == "ride") {
        SetAni("ridestill", "");
    } else if (n == "pull") {
        SetAni("grab", "");
        if (StatusCounter >= 2) StatusCounter = 1;
    }
}

void TPlayer::LavaTick() {
    if (IsLavaAt(X + 1.5, Y + 2)) {
        if (++LavaCounter > 100) {
            ChangeHearts(-0.5, true);
            LavaCounter = 0;
        }
    } else {
        LavaCounter = 0;
    }
}

void TPlayer::StatusTick() {
    switch (FStatus) {
        case StatusJumping: JumpTick(); break;
        case StatusLifting:
            if (--StatusCounter < 1) {
                Carrying = 1;
                SetStatus(StatusIdle);
            }
            break;
        case StatusGrabbing:
            if (StatusCounter > 1) StatusCounter = (StatusCounter - 1) % 18 + 2;
            break;
        case StatusKicking:
            if (StatusCounter >= 0) StatusCounter -= 1;
            if (StatusCounter < 0) SetStatus(StatusIdle);
            break;
        default:
            FightStatusTick();
            break;
    }
    if (EffectTimer >= 0) EffectTimer -= 1;
}

// ---- frame and keys ----

bool TPlayer::Paused() const { return FMode != ModePlay && !(Level && Level->SparringZone); }

void TPlayer::UpdateTrail() {
    if (Trail.empty() || Trail.back().X != X || Trail.back().Y != Y) Trail.push_back({X, Y});
    size_t limit = 4 * FollowingNPCs.size() + 5;
    if (Trail.size() > limit) Trail.erase(Trail.begin());
    // Each following NPC walks the trail a few steps behind the one before it.
    for (size_t a = 0; a < FollowingNPCs.size(); ++a) {
        TServerPlayer* npc = FollowingNPCs[a];
        if (!npc) continue;
        long long at = static_cast<long long>(Trail.size()) - 4 * static_cast<long long>(a) - 9;
        const TPos& e = Trail[static_cast<size_t>(std::max(0LL, at))];
        int w = 0, h = 0;
        if (npc->ShownImageSize(w, h)) {
            npc->X = e.X + 1.5 - w / 32.0;
            npc->Y = e.Y + 3 - h / 16.0;
        } else if (npc->ShownAsCharacter()) {
            double dx = e.X - npc->X, dy = e.Y - npc->Y;
            npc->X = e.X;
            npc->Y = e.Y;
            bool water = IsWaterAt(npc->X + 1.5, npc->Y + 2);
            if (dx != 0 || dy != 0) {
                if (std::abs(dx) > std::abs(dy)) npc->SetDir(dx >= 0 ? 3 : 1);
                else npc->SetDir(dy >= 0 ? 2 : 0);
                if (npc->AniName() != (water ? "swim" : "walk")) npc->SetAni(water ? "swim" : "walk", npc->AniParams);
            } else {
                if (npc->X == X && npc->Y == Y) npc->SetDir(GetDir());
                if (npc->AniName() != (water ? "swim" : "idle")) npc->SetAni(water ? "swim" : "idle", npc->AniParams);
            }
        } else {
            npc->X = e.X + 1.5;
            npc->Y = e.Y + 3;
        }
    }
}

void TPlayer::Tick() {
    if (NPCScripts().DebuggerPaused()) return;
    WalkedThisTick = false;
    WalkedThisFrame = false;
    TickCount += 1;
    bool wasDead = FMode == ModeDead;
    if (ChatTimer >= 0 && ChatTimer <= 60) ChatTimer -= 1;
    if (NameTimer >= 0) NameTimer -= 1;
    if (ChatTimer <= 0) {
        if (!ChatText.empty() && IsOnline()) SendEmptyChat();
        ChatText.clear();
    }
    if (EmoticonTimer > 0) EmoticonTimer -= 1;
    if (WaitingForLevel) return;
    bool paused = Paused();
    if (paused) {
        FreezeTimer = -1;
    } else {
        if (FreezeTimer >= 0) {
            FreezeTimer -= 1;
            if (FreezeTimer < 0 && AniName() == "def") AniFrame = 0;
        }
        if (HideSwordTimer >= 0) HideSwordTimer -= 1;
        if (FHidePlayerTimer >= 0) FHidePlayerTimer -= 1;
    }
    for (TAdventureLevel* l : NeighbourLevels) {
        if (!l) continue;
        for (TServerPlayer* p : l->Players)
            if (p && p != this) p->StepAni();
    }
    if (FMode == ModeDead) {
        if (StatusCounter < 30) StatusCounter += 1;
        StepAni();
        if (StatusCounter >= 30) {
            HandleKeys();
            if (WalkedThisTick) CheckSitSleep();
        }
        if (IsOnline()) SendChangedProps();
        return;
    }
    if (!paused) StepAni();
    HandleKeys();
    if (WalkedThisTick) CheckSitSleep();
    if (!Level) return;
    const TAdventureClient* client = CurrentClient();
    bool leader = client && client->IsLeader;
    if (!paused) StatusTick();
    if (LoadFailedTimer > 0) LoadFailedTimer -= 1;
    if (LoadFailedTimer <= 0) LoadFailed = 0;
    if (!paused) {
        StepLevelObjects(*Level, FMode == ModeDead);
        // The characters among the NPCs around the player animate.
        for (TAdventureLevel* l : NeighbourLevels) {
            if (!l) continue;
            for (auto& npc : l->NPCs)
                if (auto* sp = dynamic_cast<TServerPlayer*>(npc.get())) sp->StepAni();
        }
    }
    if ((!paused || leader) && TickCount % 2 == 0) StepEnemies(*Level);
    UpdateTrail();
    if (AniName() == "sleep") {
        if (++SleepCounter > 100) {
            SleepCounter = 0;
            ChangeHearts(0.5, false);
        }
    } else {
        SleepCounter = 0;
    }
    if (!paused) LavaTick();
    bool diedNow = !wasDead && FMode == ModeDead;
    if (!diedNow) NPCScripts().RunLevelScripts(!paused || leader, !paused);
    if (NPCScripts().DebuggerPaused()) return;
    if (FreezeTimer >= 0) FollowLinks();
    if (IsOnline() && TickCount % 2 == 0) SendChangedProps();
    UpdateMapMarker(true);
    UpdateMapMarker(false);
    Renderer->UpdateCamera();
    Renderer->ScrollViewBuffer();
    if (TickCount % 3 == 0 && Level) {
        Level->AdvanceAnimatedTiles();
        for (int index : Level->AnimatedTiles) Renderer->RedrawRect(index % 64, index / 64, 1, 1);
    }
    if (FMode == ModePlay && GameWindows().ServerMessageVisible() &&
        !(Level && Level->SparringZone)) {
        FMode = ModeOverlay;
        OverlayMode = 0;
    }
}

void TPlayer::SetKeyState(int action, bool down) {
    if (action >= 0 && action < ActionCount) KeyStates[action] = down ? 1 : 0;
}

void TPlayer::PollKeys() {
    PollInput();
    for (int a = 0; a < ActionCount; ++a) SetKeyState(a, ActionPressed(a));
}

void TPlayer::HandleKeys() {
    if (ModifierKeyDown) return;
    std::array<unsigned char, 11> prev = KeyStates;
    KeysWereDown = std::any_of(prev.begin(), prev.end(), [](unsigned char c) { return c != 0; }) ? 1 : 0;
    PollKeys();
    bool dead = FMode == ModeDead;
    bool frozen = FreezeTimer >= 0;
    if (!dead && !frozen) {
        for (int d = 0; d < 4; ++d)
            if (prev[d] && !KeyStates[d]) {
                SetIdleAni();
                WalkCounter = 0;
                CheckSitSleep();
            }
        if (prev[ActionAction] && !KeyStates[ActionAction] && FStatus == StatusGrabbing) {
            SetStatus(StatusIdle);
            SetIdleAni();
            if (AniName() == "grab") SetAni("idle", "");
        }
    }
    for (int d = 0; d < 4; ++d) {
        bool menuOpen = FMode == ModeOverlay && OverlayMode == 2;
        if (!KeyStates[d] || (menuOpen && prev[d])) continue;
        if (menuOpen || !frozen) KeyPressed(d);
        if (ChatTimer == 61) ChatTimer = 60;
        EmoticonTimer = 0;
        if (!menuOpen && !frozen) FollowLinks();
    }
    bool anyDirection = KeyStates[0] || KeyStates[1] || KeyStates[2] || KeyStates[3];
    if (!dead && !anyDirection && !(FMode == ModeOverlay && OverlayMode == 3)) {
        if (RideRamp > 0) KeyPressed(-1);
        else if (RideRamp == 0 && FStatus != StatusSword && AniName() != "ridestill") SetAni("ridestill", "");
    }
    for (int k = frozen ? ActionMap : ActionItem; k <= ActionPause; ++k)
        if (KeyStates[k] && !prev[k]) KeyPressed(k);
}

void TPlayer::KeyPressed(int k) {
    if (!Level) return;
    if (k == ActionSwitchToChat) {
        GameWindows().ToggleChatLine();
        return;
    }
    if (GameWindows().ChatLineActive()) return;
    auto event = [](const char* e) { NPCScripts().SendEventToNPCs(e); };
    if (FMode == ModeOverlay && OverlayMode == 3) {
        if (KeysWereDown) return;
        if (k == ActionMap) {
            FMode = ModePlay;
            event("playerendsreading");
        } else if (k == ActionUp) {
            if (ReadingLine > 2) {
                ReadingLine -= 3;
                PlayAtFeet("nextpage");
            }
        } else if (CountLines(ReadingText) < ReadingLine + 3) {
            FMode = ModePlay;
            event("playerendsreading");
        } else {
            ReadingLine += 3;
            PlayAtFeet("nextpage");
        }
        return;
    }
    bool menuOpen = FMode == ModeOverlay && OverlayMode == 2;
    if (k == ActionItemList) {
        if (menuOpen) {
            FMode = ModePlay;
        } else if (FMode == ModePlay || FMode == ModeOverlay) {
            FMode = ModeOverlay;
            OverlayMode = 2;
        }
        return;
    }
    if (menuOpen) {
        NavigateWeaponMenu(k);
        return;
    }
    if (FMode == ModeDead) {
        if (StatusCounter > 27) Respawn(false);
        return;
    }
    bool sparring = Level->SparringZone;
    if (k == ActionPause) {
        if (FStatus == StatusHorseEating) return;
        if (FMode == ModeOverlay) {
            FMode = ModePlay;
            GameWindows().HideServerMessage();
            CheckWater();
        } else if (FMode == ModePlay && !sparring) {
            FMode = ModeOverlay;
            OverlayMode = 0;
            PauseCursor = 0;
            if (FStatus == StatusChoosingItem) SetStatus(StatusIdle);
        }
        return;
    }
    if (k == ActionMap) {
        if (FMode == ModeOverlay && OverlayMode == 1) {
            FMode = ModePlay;
            GameWindows().ReleaseMapHint();
            CheckWater();
        } else {
            FMode = ModeOverlay;
            OverlayMode = 1;
            const int width = Renderer->Field.ViewWidth, height = Renderer->Field.ViewHeight;
            if (BigMapMarkerX >= 0 && BigMapMarkerY >= 0) {
                MapScrollX = BigMapMarkerX * 56 / 128 - width / 2;
                MapScrollY = BigMapMarkerY * 56 / 128 - height / 2;
            } else {
                MapScrollX = (56 * BigMapColumns - width) / 2;
                MapScrollY = (56 * BigMapRows - height) / 2;
            }
        }
        return;
    }
    if (FMode == ModeOverlay && OverlayMode == 1) {
        static const int sx[4] = {0, -8, 0, 8}, sy[4] = {-8, 0, 8, 0};
        if (k >= 0 && k < 4) {
            MapScrollX += sx[k];
            MapScrollY += sy[k];
        }
        return;
    }
    if (FMode == ModeOverlay && OverlayMode == 0) {
        if (k == ActionDown) PauseCursor = 1;
        else if (k == ActionUp) PauseCursor = 0;
        else if (k > 3 && PauseCursor == 1) {
            // The frame loop ends the program once the local player is gone.
            Gone = true;
        }
        return;
    }
    if (FStatus == StatusChoosingItem) {
        if (k != ActionAction) {
            SetStatus(StatusIdle);
            CheckWater();
        } else if (KeyStates[ActionAttack]) {
            NextItemChoice();
            PlayAtFeet("item2");
        } else {
            LayChosenItem(FItemChoice);
            SetStatus(StatusIdle);
            CheckWater();
        }
        return;
    }
    if (FMode != ModePlay) return;
    bool hurtLong = FStatus == StatusHurt && StatusCounter >= 30;
    if (hurtLong || FStatus == StatusJumping || FStatus == StatusLifting || FStatus == StatusHorseEating ||
        FStatus == StatusHorseFire)
        return;
    if (!((FStatus == StatusSword || FStatus == StatusSpin) && !Riding())) WalkStep(k);
    if (k >= ActionItem && k <= ActionAction) ActionKey(k);
    if (!Riding()) CheckWater();
}

// ---- image names ----

void SetSwordImage(TServerPlayer& player, std::string_view imageName) {
    if (player.SwordImage) player.SwordImage->SetImage(std::string(imageName));
    static const char* names[4] = {"sword1.gif", "sword2.gif", "sword3.gif", "sword4.gif"};
    for (int i = 0; i < 4; ++i)
        if (imageName == names[i]) player.SetSwordPower(i + 1);
}

void SetShieldImage(TServerPlayer& player, std::string_view imageName) {
    if (player.ShieldImage) player.ShieldImage->SetImage(std::string(imageName));
    static const char* names[3] = {"shield1.gif", "shield2.gif", "shield3.gif"};
    for (int i = 0; i < 3; ++i)
        if (imageName == names[i]) player.SetShieldPower(i + 1);
}

void SetHeadImage(TServerPlayer& player, std::string_view imageName) {
    if (!player.HeadImage) return;
    std::string old = player.HeadImage->ImageName();
    player.HeadImage->SetImage(std::string(imageName));
    if (!player.HeadImage->HasImage() && !old.empty()) player.HeadImage->SetImage(old);
}
