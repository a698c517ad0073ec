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

// Whether the flag list may grow by `more` bytes; a refusal is logged.
bool FlagsHaveRoom(size_t more) {
    if (PlayerFlags.Bytes() + more <= MaxFlagBytes) return true;
    NoteScriptTextCut("a flag or string variable");
    return false;
}

}  // namespace

void SetFlag(std::string_view text, bool send) {
    if (PlayerFlags.Has(text) || !FlagsHaveRoom(text.size())) return;
    PlayerFlags.Add(std::string(text));
    if (send && ScriptWorld().Online()) ScriptWorld().SendFlagSet(std::string(text));
}

void UnsetFlag(std::string_view text, bool send) {
    const int index = PlayerFlags.IndexOf(text);
    if (index < 0) return;
    PlayerFlags.Delete(index);
    if (!send) return;
    if (ScriptWorld().Online()) ScriptWorld().SendFlagDel(std::string(text));
    if (ScriptPlayer) ScriptWorld().RemoveCollectedItems(std::string(text));
}

bool HasFlag(std::string_view text) { return PlayerFlags.Has(text); }

void SetStringVar(std::string_view rawName, std::string_view rawValue) {
    std::string name = WithoutControlBytes(rawName), value = WithoutControlBytes(rawValue);
    CapScriptText(name);
    CapScriptText(value);
    const std::string line = name + "=" + value;
    const int index = PlayerFlags.IndexOfName(name);
    const size_t old = index >= 0 ? PlayerFlags.Lines()[size_t(index)].size() : 0;
    if (!value.empty() && line.size() > old && !FlagsHaveRoom(line.size() - old)) return;
    if (!ScriptWorld().Online()) {
        if (index >= 0) PlayerFlags.Delete(index);
        if (!value.empty()) PlayerFlags.Add(line);
        return;
    }
    if (index >= 0) {
        if (value.empty()) {
            PlayerFlags.Delete(index);
        } else if (PlayerFlags.Lines()[size_t(index)] != line) {
            const std::string previous = PlayerFlags.Lines()[size_t(index)];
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
    const std::string& line = PlayerFlags.Lines()[size_t(index)];
    return line.substr(line.find('=') + 1);
}
