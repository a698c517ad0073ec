// The whole life of the online game's connection, in one place. One owner holds it from the moment it
// is made until the next one replaces it or the game goes offline:
//
//   OpenGameConnection()      a new connection to ServerHost:ServerPort logs in and becomes the current
//                             one (CurrentClient); the one before it, closed or still open, is freed.
//                             The reconnect window and the start of an online session call it.
//   TOrlumClient::RequestClose()
//                             a send whose queue overflowed, a read that found the server gone: the
//                             close is only asked for. From then on the connection sends, reads and
//                             hands on nothing, and the script or handler that asked finishes with the
//                             levels, NPCs and players as they were.
//   FinishGameConnectionClose()
//                             the frame loop, after its step (and before the next one, for a request
//                             made between frames): the asked-for close is carried out once: the online
//                             state is reset, the sockets closed, the reconnect window shown. The closed
//                             connection is no longer current but stays owned.
//   FreeGameConnection()      "Play offline", a connect from the server list, the end of the client:
//                             the owned connection is freed, and it is current no more.
#pragma once

class TAdventureClient;

TAdventureClient& OpenGameConnection();
// True when a requested close was carried out.
bool FinishGameConnectionClose();
void FreeGameConnection();
// The connection held, current or closed; nullptr when none is.
TAdventureClient* OwnedGameConnection();
