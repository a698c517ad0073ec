// The five operations on the player's flags (PlayerFlags). Online, the changes the client makes go to
// the server when asked to (`send`); the server's own changes and the offline chest memory pass false.
#pragma once
#include <string>
#include <string_view>

// Adds the line unless an equal one is there (letter case ignored).
void SetFlag(std::string_view text, bool send);
// Removes the first equal line; with `send` the server is told and collected items under it are freed.
void UnsetFlag(std::string_view text, bool send);
bool HasFlag(std::string_view text);
// Sets, replaces or (empty value) deletes the line name=value. Bytes below 32 are dropped from both.
void SetStringVar(std::string_view name, std::string_view value);
// The value of the first line name=value of that name (letter case ignored); "" when none.
std::string GetStringVar(std::string_view name);
