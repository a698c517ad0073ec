// A file arrived from the server or a download finished: it is kept on disk when "saveimages" is on,
// and everything that shows it takes the new version at once (pictures, the heads in the player list,
// animations being played).
#pragma once
#include <string>
#include <vector>

class TCachedStream;
class TServerPlayer;

// Nothing happens for nullptr, nor for a file the game has of its own (ServerMaySupply).
void RefreshReceivedFile(TCachedStream* file);

// An animation file arrived: an animation that is already loaded is parsed again from the received
// bytes, and the local player, the NPCs of its level and the given other players that play it set it
// again with their parameters. An animation nobody loaded is not loaded here.
void AniFileReceived(const std::string& bareFileName, const std::string& data,
                     const std::vector<TServerPlayer*>& otherPlayers);
