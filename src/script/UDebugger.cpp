/*
 * Turns script lines, NPCs, variables and flags into text rows for a debugger display.
 * DebuggableNPCs builds the list of candidates, KeepChosen or NPCNamed picks one from it, and the
 * row functions describe the pick or its level. The NPC pointers are borrowed from the level and
 * the weapon list and must not outlive them. Rows are copies taken at the moment of the call, so
 * they have to be built again to show later changes.
 */
#include "UDebugger.h"

#include "UAdventureLevel.h"
#include "ULevelObjects.h"
#include "UHelpers.h"
#include "UNPC.h"
#include "UText.h"

namespace {
std::string BoolText(bool b) { return b ? "true" : "false"; }
std::string WholeText(int v) { return IntToText(v); }
}  // namespace

// The stopped line takes its colours before a breakpoint does, but Mark is set either way, so a
// breakpoint on the current line stays visible. StopOnce colours the line without setting Mark.
TDebugRow FormatDebugRow(const TAdventureCommand& command, bool stopped) {
    TDebugRow row;
    TDebugColor key = TDebugColor::Green, text = TDebugColor::Black;
    if (stopped) {
        row.Background = TDebugColor::Blue;
        key = text = TDebugColor::White;
    } else if (command.Breakpoint || command.StopOnce) {
        row.Background = TDebugColor::Red;
        key = text = TDebugColor::White;
    }
    row.Mark = command.Breakpoint;
    const std::string body = Trim(command.Text);
    // Two blanks for each level, so depth 3 gives six. A negative depth is raised to 0 first,
    // since as size_t it would become a huge length.
    const std::string indent(size_t(std::max(command.Depth, 0)) * 2, ' ');
    // An assignment has no command word to set apart, so the whole line is one piece.
    if (command.Code == AssignmentCode) {
        row.Pieces.push_back({indent + body, false, text});
        return row;
    }
    // The command word ends at the first blank, else at the first semicolon, else at the end of
    // the text. "if (x) {" splits into "if", " (x) " and "{", while "destroy;" splits into
    // "destroy" and ";".
    size_t cut = body.find(' ');
    if (cut == std::string::npos) cut = body.find(';');
    if (cut == std::string::npos) cut = body.size();
    std::string rest = body.substr(cut);
    row.Pieces.push_back({indent + body.substr(0, cut), true, key});
    const bool brace = !rest.empty() && rest.back() == '{';
    if (brace) rest.pop_back();
    if (!rest.empty()) row.Pieces.push_back({rest, false, text});
    if (brace) row.Pieces.push_back({"{", true, key});
    return row;
}

// Null weapon entries and level NPCs of other types are left out, so the functions that take this
// list can use each entry untested. The level may be null.
std::vector<TEditorNPC*> DebuggableNPCs(const TAdventureLevel* level, const std::vector<TEditorNPC*>& weaponNPCs) {
    std::vector<TEditorNPC*> out;
    if (level)
        for (const auto& npc : level->NPCs)
            if (auto* e = dynamic_cast<TEditorNPC*>(npc.get())) out.push_back(e);
    for (TEditorNPC* w : weaponNPCs)
        if (w) out.push_back(w);
    return out;
}

// The current pointer is only compared and never followed, so an NPC that has left the list is
// simply replaced by the first one listed, or by null when the list is empty.
TEditorNPC* KeepChosen(const std::vector<TEditorNPC*>& listed, TEditorNPC* current) {
    for (TEditorNPC* n : listed)
        if (n == current) return current;
    return listed.empty() ? nullptr : listed.front();
}

// When several NPCs share a name, the first in list order is returned.
TEditorNPC* NPCNamed(const std::vector<TEditorNPC*>& listed, const std::string& name) {
    for (TEditorNPC* n : listed)
        if (n->DebuggerName() == name) return n;
    return nullptr;
}

// An array shows its single value first and then its items, in the form v/{a,b}; an empty array
// ends in "/{}".
std::string VariableValueText(const TAdventureVariable& v) {
    std::string s = RealToText(v.Value);
    if (v.IsArray) {
        s += "/{";
        for (size_t i = 0; i < v.Items().size(); ++i) {
            if (i) s += ",";
            s += RealToText(v.Items()[i]);
        }
        s += "}";
    }
    return s;
}

std::vector<TDebugRowText> AttributeRows(const TEditorNPC& n) {
    std::vector<TDebugRowText> r;
    char timeout[32];
    // Twenty ticks make one unit, so 50 ticks read as 2.50.
    std::snprintf(timeout, sizeof timeout, "%.2f", n.TimeoutTicks / 20.0);
    r = {{"filename", n.GetImageName()},
         {"x", RealToText(n.X)},
         {"y", RealToText(n.Y)},
         {"timeout", timeout},
         {"hearts", RealToText(n.GetHearts())},
         {"rupees", WholeText(n.Rupees)},
         {"darts", WholeText(n.Darts)},
         {"bombs", WholeText(n.Bombs)},
         {"glovepower", WholeText(n.GlovePower)},
         {"swordpower", WholeText(n.SwordPower)},
         {"shieldpower", WholeText(n.ShieldPower)},
         {"visible", BoolText(n.Visible)},
         {"drawoverplayer", BoolText(n.Layer == 2)},
         {"drawunderplayer", BoolText(n.Layer == 0)},
         {"showtimer", BoolText(n.ShowTimer)},
         {"dontblock", BoolText(n.DontBlock())},
         {"canbecarried", BoolText(n.CanBeCarriedFlag)},
         {"canbepulled", BoolText(n.CanBePulledFlag)},
         {"canbepushed", BoolText(n.CanBePushedFlag)},
         {"hurtdx", RealToText(n.HurtDX)},
         {"hurtdy", RealToText(n.HurtDY)}};
    for (int i = 0; i < 10; ++i) r.push_back({"save[" + IntToText(i) + "]", RealToText(n.SaveValues.GetItem(i))});
    // The part rows appear only when a part with a positive width is set.
    if (n.PartWidth > 0) {
        r.push_back({"partx", WholeText(n.PartX)});
        r.push_back({"party", WholeText(n.PartY)});
        r.push_back({"partw", WholeText(n.PartWidth)});
        r.push_back({"parth", WholeText(n.PartHeight)});
    }
    if (n.ShownAsCharacter()) {
        // An image pointer may be null, which gives an empty text and keeps the row.
        auto image = [](const std::unique_ptr<TPlayerImage>& i) { return i ? i->ImageName() : std::string(); };
        r.push_back({"ap", WholeText(n.GetAP())});
        r.push_back({"dir", WholeText(n.GetDir())});
        r.push_back({"sprite", WholeText(n.GetClassicSprite())});
        r.push_back({"swordhidden", BoolText(n.SwordHidden)});
        r.push_back({"sword image", image(n.SwordImage)});
        r.push_back({"shield image", image(n.ShieldImage)});
        r.push_back({"head image", image(n.HeadImage)});
        r.push_back({"horse", n.Horse ? n.Horse->ImageName : std::string()});
    }
    return r;
}

std::vector<TDebugRowText> ThisVariableRows(const TEditorNPC& npc) {
    std::vector<TDebugRowText> r;
    for (const auto& v : npc.ThisVariables) r.push_back({v->Name, VariableValueText(*v)});
    return r;
}

// The number of players comes from the caller; the other counts are read from the level's own
// lists.
std::vector<TDebugRowText> LevelVariableRows(const TAdventureLevel& level, int playersCount) {
    auto count = [](const auto& list) { return IntToText(static_cast<long long>(list.size())); };
    size_t items = level.Extras.size();
    std::vector<TDebugRowText> r = {{"playerscount", IntToText(playersCount)}, {"npcscount", count(level.NPCs)},
                                    {"compuscount", count(level.Baddies)},     {"bombscount", count(level.Bombs)},
                                    {"arrowscount", count(level.Flying)},      {"itemscount", IntToText((long long)items)},
                                    {"exploscount", count(level.Explosions)},  {"horsescount", count(level.Horses)}};
    for (const auto& v : level.Variables)
        if (const auto* a = dynamic_cast<const TAdventureVariable*>(v.get())) r.push_back({a->Name, VariableValueText(*a)});
    return r;
}

// The current flags follow the player's flags only while paused, and a flag present in both lists
// appears twice.
std::vector<std::string> FlagRows(const std::vector<std::string>& playerFlags, bool paused,
                                  const std::vector<std::string>& currentFlags) {
    std::vector<std::string> rows = playerFlags;
    if (paused) rows.insert(rows.end(), currentFlags.begin(), currentFlags.end());
    return rows;
}
