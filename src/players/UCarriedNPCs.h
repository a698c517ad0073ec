// Who carries which NPC. A carried NPC lies in no level and in no list of NPCs outside the levels: it
// is owned here, beside the player that carries it, from the lift (or the server's word that a player
// took it) until it is thrown, put down or forgotten. Every hand-over goes through these functions, so
// an NPC is never carried by two players, nor carried and lying in a level at once, and it goes with
// the game it belongs to.
#pragma once
#include <memory>

class TLevelNPC;
class TServerPlayer;

// The carrier takes the NPC into its hands; what it carried before is handed back (nullptr when it
// carried nothing). Nothing for a null NPC.
[[nodiscard]] std::unique_ptr<TLevelNPC> CarryNPC(TServerPlayer& carrier, std::unique_ptr<TLevelNPC> npc);
// The player that carries the NPC, nullptr when nobody does.
TServerPlayer* CarrierOf(const TLevelNPC* npc);
// The carrier's NPC leaves its hands and is handed to the caller (nullptr when it carried none). The
// carrier's look stays: a throw or a drop sets it.
[[nodiscard]] std::unique_ptr<TLevelNPC> TakeCarriedNPC(const TServerPlayer& carrier);
// The carrier stops carrying: no NPC, no carry sprite, the animation "idle", and for a local player
// the end of its carrying. What it carried is handed to the caller.
[[nodiscard]] std::unique_ptr<TLevelNPC> StopCarrying(TServerPlayer& carrier);
// Whoever carries the NPC stops carrying it (as StopCarrying), and the NPC is handed to the caller
// (nullptr when nobody carried it).
[[nodiscard]] std::unique_ptr<TLevelNPC> TakeFromCarrier(const TLevelNPC* npc);
// Every carried NPC is freed: the online game or the session ends. The carriers' looks stay.
void ForgetCarriedNPCs();
