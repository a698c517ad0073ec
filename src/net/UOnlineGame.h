// What the connection hands up to the online game: server messages and raw blocks, the start of a
// login, the end of the online state, and files that arrived. The server-message dispatcher answers,
// calling into the players, the scripts and the windows.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

class TAdventureClient;
class TCachedStream;
class TPeer;

class TOnlineGame {
public:
    static constexpr const char* InterfaceName = "TOnlineGame";
    virtual ~TOnlineGame() = default;

    // A server message other than the raw-length announcement.
    virtual void ServerLine(TAdventureClient& client, std::string_view line) = 0;
    // A raw block (raw mode is already off).
    virtual void ServerRawBlock(TAdventureClient& client, std::string_view block) = 0;
    // A new login begins: the local player's flags and last sent properties are forgotten, so that
    // all of its properties go out again.
    virtual void LoginStarting() = 0;
    // The online state is forgotten (the connection closed or failed): the player list, the other
    // players, the server NPCs, the player's weapons, its levels and the levels loaded online.
    virtual void ResetOnlineGame() = 0;
    // A file the server sent, or a finished download, or nothing: kept on disk when "saveimages" is on,
    // and what shows it is refreshed.
    virtual void FileReceived(TCachedStream* file) = 0;

    // The UDP channel. The other players in the local player's level, and the players a line to the
    // nearby players reaches (on the current level, or on a neighbour level the player stands near).
    virtual std::vector<TPeer*> LevelPeers() = 0;
    virtual std::vector<TPeer*> NearbyPeers() = 0;
    // The known player whose address (first octet in the top byte) and UDP port these are, or nullptr.
    virtual TPeer* PeerAt(uint32_t address, int port) = 0;
    // A decoded peer line from a known player.
    virtual void PeerLine(TPeer& sender, std::string_view line) = 0;
};

TOnlineGame& OnlineGame();
