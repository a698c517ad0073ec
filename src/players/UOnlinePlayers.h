// The players and NPCs of the online game, and how the game forgets them when the connection ends.
#pragma once
#include <memory>
#include <vector>

class TServerPlayer;

// Every other online player known since the login; owned here and freed by ForgetOnlineGame.
extern std::vector<std::unique_ptr<TServerPlayer>> OtherPlayers;
// The other players standing in the local player's current level (a view of OtherPlayers, not owned).
extern std::vector<TServerPlayer*> LevelPlayers;
// The global server NPCs (ids of 1000 and more); owned here.
extern std::vector<std::unique_ptr<TServerPlayer>> ServerNPCs;

// The other player of that id, or nullptr.
TServerPlayer* FindOtherPlayer(int playerId);
// A player left: it is taken out of the level's view and freed (which takes it out of its level).
void RemoveOtherPlayer(int playerId);

// The game's side of the end of the online state: the views go first, then the players and NPCs they
// pointed to; the local player lets go of its levels, flags and last sent properties before the levels
// loaded online are freed.
void ForgetOnlineGame();
