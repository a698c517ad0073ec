// Text codes: the "#" codes of shown texts, replaced by players' properties, key names, string
// variables and values of expressions; and colour names.
#include "UConstArrays.h"
#include "UFlags.h"
#include "UGameFiles.h"
#include "UHelpers.h"
#include "UNPC.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UScriptWorld.h"
#include "USignCodec.h"
#include "UText.h"

namespace {

constexpr auto npos = std::string_view::npos;

// Takes a null image as an empty name, so the image codes show nothing while a player has no such
// image.
std::string ImageFileName(const TPlayerImage* image) { return image ? BareFileName(image->ImageName()) : ""; }

// Must match the cases of CodeForPlayer: a letter listed here without a case there would vanish
// from the text. '4' is absent on purpose, since "#4" is kept as a button code.
bool IsPlayerCode(char c) { return std::string_view("1235678acgmnC").find(c) != npos; }

}  // namespace

// Dereferences `p` unchecked, so callers pass a real player. `colorSlot` matters to 'C' alone; the
// other codes ignore it.
std::string TEditorNPC::CodeForPlayer(char code, TServerPlayer* p, int colorSlot) {
    switch (code) {
    case '1': return ImageFileName(p->SwordImage.get());
    case '2': return ImageFileName(p->ShieldImage.get());
    case '3': return ImageFileName(p->HeadImage.get());
    case '5': return p->Riding() ? ImageFileName(p->HorseImage()) : "";
    case '6': {
        // The cast gives null both when nothing is carried and when the carried NPC is a plain
        // record without a script; either way the code shows nothing.
        const auto* carried = dynamic_cast<const TEditorNPC*>(p->CarriedNPC());
        return carried ? BareFileName(carried->GetImageName()) : "";
    }
    case '7': return ImageFileName(p->BowImage.get());
    case '8': return ImageFileName(p->BodyImage.get());
    case 'C': {
        // Both the slot and the colour number stored in it are range-checked; -1 stands for no
        // colour and ends as empty text.
        const int color = colorSlot >= 0 && colorSlot < int(p->Colors.size()) ? p->Colors[size_t(colorSlot)] : -1;
        return color >= 0 && color < int(PlayerColorNames.size()) ? PlayerColorNames[size_t(color)] : "";
    }
    case 'a': return p->Account;
    case 'c': return p->ChatText;
    case 'g': return TextInBrackets(p->Nickname);
    case 'm': return p->AniName();
    case 'n': return p->Nickname;
    default: return "";
    }
}

std::string TEditorNPC::ReplaceMessageCodes(std::string_view text, bool allowLineBreaks) {
    // The inside of a matched pair is balanced, so a code's bracket text reads its own matches from
    // its parent's table: the whole text is matched once.
    const std::vector<size_t> match = text.find('(') == npos ? std::vector<size_t>() : ParenthesisMatches(text);
    // Offset 0 because this is the whole text that the positions in `match` refer to.
    return ReplaceCodesIn(text, 0, match, allowLineBreaks);
}

// `text` starts at `offset` of the text whose bracket matches `match` holds.
std::string TEditorNPC::ReplaceCodesIn(std::string_view text, size_t offset, const std::vector<size_t>& match,
                                       bool allowLineBreaks) {
    // "#s" and "#v" call this method again for their bracket text, so the guard bounds the
    // recursion; beyond the limit the inner text counts as empty.
    TNestingGuard guard;
    if (guard.TooDeep()) return "";
    // Walked once from the start: what a code is replaced by is never read again.
    auto closing = [&](size_t open) -> size_t {
        if (match.empty()) return npos;
        // `match` holds positions in the whole text, `open` one in this piece. In "#s(a#s(b))" the
        // inner piece "a#s(b)" has offset 3; its bracket at 3 is looked up at 6, finds 8, and
        // returns 5.
        const size_t m = match[offset + open];
        return m == npos ? npos : m - offset;
    };
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (true) {
        // Codes may repeat a long string variable many times: the text stops growing at the cap.
        if (CapScriptText(out)) return out;
        const size_t h = text.find('#', i);
        // A "#" that ends the text has no code letter and is copied as it stands.
        if (h == npos || h + 1 >= text.size()) {
            out.append(text.substr(i));
            CapScriptText(out);
            return out;
        }
        out.append(text.substr(i, h - i));
        const char c = text[h + 1];
        // Characters the code takes up, "#" and letter at first; a digit or bracket argument
        // lengthens it.
        size_t length = 2;
        if (IsPlayerCode(c)) {
            int slot = -1;
            size_t argument = h + 2;
            bool known = true;
            if (c == 'C') {
                // The character after "#C" is consumed even when it is no slot digit, so "#C7"
                // disappears whole.
                if (h + 2 < text.size()) length = 3;
                if (h + 2 < text.size() && text[h + 2] >= '0' && text[h + 2] <= '5') {
                    slot = text[h + 2] - '0';
                    argument = h + 3;
                } else {
                    known = false;  // "#C" and any other character: nothing
                }
            }
            if (known) {
                TServerPlayer* player = ScriptPlayer;
                if (argument + 1 < text.size() && text[argument] == '(') {
                    const size_t m = closing(argument);
                    // A bracket replaces the script's player even if it leads to nobody: without a
                    // closing match or a player of that index the code shows nothing. An unmatched
                    // "(" stays in the text, as `length` is still 2.
                    player = nullptr;
                    if (m != npos) {
                        player = PlayerByIndex(FloorCoord(EvaluateText(text.substr(argument + 1, m - argument - 1))));
                        length = m + 1 - h;
                    }
                }
                if (player) out += CodeForPlayer(c, player, slot);
            }
        } else if (c == 'K' || c == 'k' || c == 's' || c == 'v') {
            const size_t open = h + 2;
            // Without a matched bracket these codes add nothing and just their two characters go:
            // "#v5" leaves "5".
            if (open + 1 < text.size() && text[open] == '(' && closing(open) != npos) {
                const size_t m = closing(open);
                const std::string_view inner = text.substr(open + 1, m - open - 1);
                length = m + 1 - h;
                switch (c) {
                case 'K': out += CharCodeCharacter(inner); break;
                case 'k': {
                    const int action = FloorCoord(EvaluateText(inner));
                    if (action >= 0 && action <= 10) out += ScriptWorld().ActionKeyName(action);
                    break;
                }
                // The inner codes are expanded first, so a variable's name can itself be built
                // from codes. Line breaks are off there, which keeps "#b" out of the name.
                case 's': out += GetStringVar(Trim(ReplaceCodesIn(inner, offset + open + 1, match, false))); break;
                default: out += RealToText(EvaluateText(ReplaceCodesIn(inner, offset + open + 1, match, false)));
                }
            }
        } else {
            switch (c) {
            case '#': out += '#'; break;
            case 'L':
                if (const TAdventureLevel* level = ScriptLevel()) out += BareFileName(level->FileName);
                break;
            case 'b':
                if (allowLineBreaks) out += '\n';
                break;
            case 'f': out += BareFileName(GetImageName()); break;
            case 'w': out += ScriptWorld().SelectedWeaponName(); break;
            default:
                // The button codes of sign texts stay; any other character loses its "#".
                if (std::string_view(".4ABXYdhlruxyz").find(c) != npos) out += '#';
                out += c;
            }
        }
        // Skips the code with its argument: for "#s(ab)x" the bracket closes at 5, `length` is 6
        // and the walk goes on at "x".
        i = h + length;
    }
}

std::string ReplaceCodesForPlayer(std::string_view text, bool allowLineBreaks, TPlayer* player) {
    if (!player) return "";
    // Set before expanding, because player codes without a bracket read their player from here.
    ScriptPlayer = player;
    // The expansion is a method of an NPC, so a temporary one serves; "#f" reads the image name of
    // this one, not of an NPC in the level.
    TEditorNPC expander(-1);
    return expander.ReplaceMessageCodes(text, allowLineBreaks);
}
