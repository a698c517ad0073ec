/*
 * Edits the player's flag list and keeps the server informed of the changes. All operations work
 * on the shared PlayerFlags, where a string variable is simply a line name=value, so flags and
 * variables draw on the same bound. The list is checked before anything is sent, and a line it
 * refuses is logged and stays off the wire. The server hears of whole lines set or deleted, so a
 * changed value travels as both.
 */
#include "UFlags.h"

#include "UNPC.h"
#include "UPlayer.h"
#include "UPlayerFlags.h"
#include "UScriptWorld.h"

namespace {

// A control byte would make a flag line the transport refuses, and the client's list would then
// differ from the server's.
std::string WithoutControlBytes(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32) s += c;
    return s;
}

// A line the flag list's bound refuses is logged.
void Refused() { NoteScriptTextCut("a flag or string variable"); }

}  // namespace

void SetFlag(std::string_view text, bool send) {
    if (PlayerFlags.Has(text)) return;
    if (!PlayerFlags.Add(std::string(text))) {
        Refused();
        return;
    }
    if (send && ScriptWorld().Online()) ScriptWorld().SendFlagSet(std::string(text));
}

void UnsetFlag(std::string_view text, bool send) {
    const int index = PlayerFlags.IndexOf(text);
    if (index < 0) return;
    PlayerFlags.Delete(index);
    if (!send) return;
    if (ScriptWorld().Online()) ScriptWorld().SendFlagDel(std::string(text));
    // Not tied to being online: `send` and a current player are enough to free the items.
    if (ScriptPlayer) ScriptWorld().RemoveCollectedItems(std::string(text));
}

bool HasFlag(std::string_view text) { return PlayerFlags.Has(text); }

void SetStringVar(std::string_view rawName, std::string_view rawValue) {
    std::string name = WithoutControlBytes(rawName), value = WithoutControlBytes(rawValue);
    CapScriptText(name);
    CapScriptText(value);
    const std::string line = name + "=" + value;
    const int index = PlayerFlags.IndexOfName(name);
    // An empty value only deletes and needs no room. Otherwise the size of the line being replaced
    // is handed over with the new size.
    if (!value.empty() && !PlayerFlags.HasRoom(line.size(), PlayerFlags.Line(index).size(), index >= 0)) {
        Refused();
        return;
    }
    if (!ScriptWorld().Online()) {
        if (index >= 0) PlayerFlags.Delete(index);
        if (!value.empty()) PlayerFlags.Add(line);
        return;
    }
    if (index >= 0) {
        if (value.empty()) {
            PlayerFlags.Delete(index);
        } else if (PlayerFlags.Line(index) != line) {
            const std::string previous = PlayerFlags.Line(index);
            ScriptWorld().SendFlagDel(previous);
            PlayerFlags.Replace(index, line);
            ScriptWorld().SendFlagSet(line);
        }
    } else if (!value.empty()) {
        PlayerFlags.Add(line);
        ScriptWorld().SendFlagSet(line);
    }
}

std::string GetStringVar(std::string_view name) {
    const int index = PlayerFlags.IndexOfName(name);
    if (index < 0) return "";
    const std::string& line = PlayerFlags.Line(index);
    // Cuts at the first '=', so the value may hold more of them: a=b=c gives b=c.
    return line.substr(line.find('=') + 1);
}
