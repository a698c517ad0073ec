// The NPC property stream: how a scripted NPC's state travels between the client and the game server.
// The server describes its NPCs with it; the client sends back what its scripts changed on server NPCs.
// Every value is clamped to what its bytes carry and every text is cut and cleaned before it is sent,
// so that no value wraps into another and no byte below 32 reaches the line; received values are
// clamped the same way.
#include <algorithm>
#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPC.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UScriptWorld.h"
#include "UShownImages.h"
#include "UText.h"

namespace {

constexpr double MaxNPCCoord = 63;
constexpr int MaxSaveValue = 220;
constexpr size_t MaxChatLength = 200;
constexpr int StatChangeFrames = 20;
// Stat change kinds shown over an NPC: the item index of what changed.
constexpr int ShownRupees = 0, ShownBombs = 3, ShownDarts = 4, ShownHearts = 5;
// Visibility bits (id 13) and blocking bits (id 14).
constexpr int BitVisible = 1, BitLayer2 = 2, BitLayer0 = 4, BitShowTimer = 8, BitCreated = 16;
constexpr int BitDontBlock = 1, BitCarry = 2, BitPull = 4, BitPush = 8;
const std::string CharacterImage = "#c#";

int Byte(std::string_view v, size_t at = 0) { return static_cast<unsigned char>(v[at]) - 32; }

// A coordinate of the NPC: not a number and below 0 give 0, above 63 gives 63.
double ClampCoord(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, MaxNPCCoord); }

// The floor of a value inside [low, high] (not a number gives low).
int ClampedFloor(double v, int low, int high) {
    if (std::isnan(v)) return low;
    return FloorCoord(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
}

// A push component: -1..1, not a number 0.
double ClampPush(double v) { return std::isnan(v) ? 0 : std::clamp(v, -1.0, 1.0); }

// An image name as the stream carries it: bare, lower case, cut before ".gif".
std::string ImageText(const std::string& name) { return FormatTextProp(BareNameWithoutGif(name)); }

std::string NameOf(const std::unique_ptr<TPlayerImage>& image) { return image ? image->ImageName() : std::string(); }

// Sets one of the character images by name, making the image holder when there is none yet.
void SetNamedImage(std::unique_ptr<TPlayerImage>& image, const std::string& name) {
    if (!image) image = NewPlayerImage();
    image->MayLoad = true;
    image->SetImage(name);
}

// The length of the value of `id` at the start of `v`, or 0 when the bytes left do not hold it
// (every value has at least one byte).
size_t ValueLength(int id, std::string_view v) {
    if (v.empty()) return 0;
    size_t n = 1;
    switch (id) {
        case NPCPropImage: case NPCPropAnimation: case NPCPropChat: case NPCPropNickname: case NPCPropHorse:
        case NPCPropBody:
            n = 1 + static_cast<size_t>(std::max(0, Byte(v)));
            break;
        case NPCPropScript:
            if (v.size() < 2) return 0;
            n = 2 + static_cast<size_t>(std::max(0, Byte(v) * 128 + Byte(v, 1)));
            break;
        case NPCPropSword: case NPCPropShield:
            // From 10 on (the byte 42), a short text with the image name follows.
            if (Byte(v) >= 10) {
                if (v.size() < 2) return 0;
                n = 2 + static_cast<size_t>(std::max(0, Byte(v, 1)));
            }
            break;
        case NPCPropHurtDir: n = 2; break;
        case NPCPropRupees: case NPCPropId: n = 3; break;
        case NPCPropColors: n = 5; break;
        case NPCPropImagePart: n = 6; break;
        case NPCPropHead:
            if (static_cast<unsigned char>(v[0]) > 131) n = 1 + static_cast<size_t>(static_cast<unsigned char>(v[0]) - 132);
            break;
        default: break;
    }
    return n <= v.size() ? n : 0;
}

}  // namespace

std::string TEditorNPC::GetNPCProp(int id) {
    switch (id) {
        case NPCPropImage: return FShownAsCharacter ? FormatTextProp(CharacterImage) : ImageText(GetImageName());
        case NPCPropScript: return "  ";  // the client never sends a script
        case NPCPropX:
        case NPCPropY: {
            double& coordinate = id == NPCPropX ? X : Y;
            coordinate = ClampCoord(coordinate);
            return FormatByteProp(RoundCoord(coordinate * 2));
        }
        case NPCPropHearts: return FormatByteProp(ClampedFloor(GetHearts() * 2, 0, PropByteMax));
        case NPCPropRupees: return FormatInt3Prop(Rupees);
        case NPCPropDarts: return FormatByteProp(Darts);
        case NPCPropBombs: return FormatByteProp(Bombs);
        case NPCPropGlovePower: return FormatByteProp(GlovePower);
        case NPCPropBombPower: return FormatByteProp(BombPower);
        case NPCPropSword:
        case NPCPropShield: {
            const bool sword = id == NPCPropSword;
            const int base = sword ? 30 : 10;
            int s = std::clamp((sword ? SwordPower : ShieldPower) + base, 10, sword ? 50 : 13);
            if (s == base) s = 0;
            std::string out = FormatByteProp(s);
            if (s >= 10) out += ImageText(NameOf(sword ? SwordImage : ShieldImage));
            return out;
        }
        case NPCPropAnimation: return FormatTextProp(AniText());
        case NPCPropVisibility:
            return FormatByteProp((SharedVisible ? BitVisible : 0) | (Layer == 2 ? BitLayer2 : 0) |
                                  (Layer == 0 ? BitLayer0 : 0) | (ShowTimer ? BitShowTimer : 0) |
                                  (CreatedDone ? BitCreated : 0));
        case NPCPropBlocking:
            return FormatByteProp((SharedDontBlock ? BitDontBlock : 0) | (CanBeCarriedFlag ? BitCarry : 0) |
                                  (CanBePulledFlag ? BitPull : 0) | (CanBePushedFlag ? BitPush : 0));
        case NPCPropChat:
            if (ChatText.size() > MaxChatLength) ChatText.resize(MaxChatLength);
            return FormatTextProp(ChatText, MaxChatLength);
        case NPCPropHurtDir:
            // Raw bytes 32..96: the push is kept within -1..1.
            return {static_cast<char>(FloorCoord(ClampPush(HurtDX) * 32 + 64)),
                    static_cast<char>(FloorCoord(ClampPush(HurtDY) * 32 + 64))};
        case NPCPropId: return EncodeNPCId();
        case NPCPropSprite: {
            const int frame = AniName() == "def" ? AniFrame : 0;
            return FormatByteProp(GetDir() + 4 * frame);
        }
        case NPCPropColors: return FormatColorsProp({Colors[0], Colors[1], Colors[2], Colors[3], Colors[4]});
        case NPCPropNickname: return FormatTextProp(Nickname);
        case NPCPropHorse: return FormatTextProp(Horse ? BareNameWithoutGif(Horse->ImageName) : "");
        case NPCPropHead: {
            // No head at all is the byte of 0; a head without a name is a name of length 0.
            if (!HeadImage) return FormatByteProp(0);
            const std::string name = HeadImage->ImageName();
            if (name.empty()) return std::string(1, static_cast<char>(132));
            return FormatHeadProp(name);
        }
        case NPCPropAP: return FormatByteProp(GetAP());
        case NPCPropImagePart: return EncodePartRect(PartX, PartY, PartWidth, PartHeight);
        case NPCPropBody: return ImageText(NameOf(BodyImage));
        default:
            if (id >= NPCPropSave0 && id <= NPCPropSave9)
                return FormatByteProp(ClampedFloor(SaveValues.GetItem(id - NPCPropSave0), 0, MaxSaveValue));
            return {};
    }
}

std::vector<std::string> TEditorNPC::GetAllNPCProps() {
    std::vector<std::string> entries;
    entries.reserve(NPCPropCount);
    for (int id = 0; id < NPCPropCount; ++id) entries.push_back(PlayerPropEntry(id, GetNPCProp(id)));
    return entries;
}

void TEditorNPC::SetNPCProps(std::string_view stream) {
    auto showChange = [this](int kind, double value) {
        StatChangeKind = kind;
        StatChangeValue = value;
        StatChangeTimer = StatChangeFrames;
    };
    while (stream.size() >= 2) {
        const int id = Byte(stream);
        if (id < 0 || id >= NPCPropCount) break;
        const size_t length = ValueLength(id, stream.substr(1));
        if (length == 0) break;
        const std::string_view v = stream.substr(1, length);
        switch (id) {
            case NPCPropImage: {
                const std::string_view text = PropText(v);
                if (text == CharacterImage) {
                    if (!FShownAsCharacter) {
                        ReleaseAllImages();
                        FShownAsCharacter = true;
                        SetDefaultLook();
                        LoadImagesIfNear();
                    }
                } else if (Visible) {
                    // An image address stays whole for the image downloads; any other name is bare.
                    SetImage(ReceivedImageName(text));
                }
                break;
            }
            case NPCPropScript:
                if (Trim(Script).empty()) {
                    SetServerScript(v.substr(2));
                    if (Commands) {
                        // The empty script compiled already: the new one compiles at the next run.
                        std::vector<std::string> events = std::move(PendingEvents);
                        ClearCompiled();
                        PendingEvents = std::move(events);
                    }
                }
                break;
            case NPCPropX:
            case NPCPropY: {
                (id == NPCPropX ? X : Y) = ClampCoord(Byte(v) / 2.0);
                if (Level && (!Ani || AniName() == "def")) {
                    if (Level->IsWaterAt(X + 1.5, Y + 2)) SetCarrySprite(-1);
                    if (LocalPlayer) PlayStepSound();
                }
                break;
            }
            case NPCPropHearts: {
                const double hearts = Byte(v) / 2.0;
                const bool changed = hearts != GetHearts();
                SetHearts(hearts);
                if (FShownAsCharacter && hearts > 0) HeartsTimer = 60;
                else if (!FShownAsCharacter && changed) showChange(ShownHearts, hearts);
                break;
            }
            case NPCPropRupees: {
                const int rupees = std::clamp(PropInt3(v), 0, PropInt3Max);
                if (rupees != Rupees) showChange(ShownRupees, rupees);
                Rupees = rupees;
                break;
            }
            case NPCPropDarts:
            case NPCPropBombs: {
                int& count = id == NPCPropDarts ? Darts : Bombs;
                const int value = std::max(0, Byte(v));
                if (value != count) showChange(id == NPCPropDarts ? ShownDarts : ShownBombs, value);
                count = value;
                break;
            }
            case NPCPropGlovePower: GlovePower = std::max(0, Byte(v)); break;
            case NPCPropBombPower: BombPower = std::max(0, Byte(v)); break;
            case NPCPropSword:
            case NPCPropShield: {
                const bool sword = id == NPCPropSword;
                const TPropWeapon weapon = sword ? ParseSwordProp(v) : ParseShieldProp(v);
                (sword ? SwordPower : ShieldPower) = weapon.Power;
                SetNamedImage(sword ? SwordImage : ShieldImage, ReceivedImageName(weapon.Image));
                break;
            }
            case NPCPropAnimation: SetAniText(PropText(v)); break;
            case NPCPropVisibility: {
                const int bits = Byte(v);
                SharedVisible = bits & BitVisible;
                if (bits & BitLayer2) Layer = 2;
                if (bits & BitLayer0) Layer = 0;
                ShowTimer = bits & BitShowTimer;
                CreatedDone = bits & BitCreated;
                if (!ShowLocal) {
                    const bool wasVisible = Visible;
                    SetVisible(SharedVisible);
                    const std::string& image = GetImageName();
                    // A character hidden until now takes its pictures as it comes into sight.
                    if (!wasVisible && Visible && FShownAsCharacter) LoadImagesIfNear();
                    else if (!wasVisible && Visible && !image.empty() && image != CharacterImage) SetImage(image);
                }
                break;
            }
            case NPCPropBlocking: {
                const int bits = Byte(v);
                SharedDontBlock = bits & BitDontBlock;
                CanBeCarriedFlag = bits & BitCarry;
                CanBePulledFlag = bits & BitPull;
                CanBePushedFlag = bits & BitPush;
                if (!BlockLocal) SetDontBlock(SharedDontBlock);
                break;
            }
            case NPCPropChat: ChatText = std::string(PropText(v)); break;
            case NPCPropHurtDir:
                // Taken as sent (-2 to about 6): a push beyond -1..1 is the server's to give.
                HurtDX = (static_cast<unsigned char>(v[0]) - 64) / 32.0;
                HurtDY = (static_cast<unsigned char>(v[1]) - 64) / 32.0;
                break;
            case NPCPropId: break;  // the id comes with the message
            case NPCPropSprite: {
                const int value = Byte(v);
                if (Ani && Ani->Name == "def" && value >= 0 && value / 4 < static_cast<int>(Ani->Frames.size()))
                    AniFrame = value / 4;
                SetDir(value % 4);
                break;
            }
            case NPCPropColors: {
                const std::array<int, 5> colors = ParseColorsProp(v);
                for (size_t i = 0; i < colors.size(); ++i) Colors[i] = colors[i];
                break;
            }
            case NPCPropNickname: SetNick(std::string(PropText(v))); break;
            case NPCPropHorse: SetHorseImage(PropText(v)); break;
            case NPCPropHead: {
                std::string fallback;
                if (static_cast<unsigned char>(v[0]) < 32) {
                    TGameHead first;
                    first.Image = "head0.gif";
                    ScriptWorld().FirstHead(first);
                    fallback = first.Image;
                }
                const std::string head = ReceivedImageName(ParseHeadProp(v, fallback));
                SetNamedImage(HeadImage, head);
                const int voice = head.empty() ? -1 : HeadVoice(head);
                if (voice >= 0) VoiceFlag = voice == 1;
                break;
            }
            case NPCPropAP: {
                const int b = static_cast<unsigned char>(v[0]);
                SetAP(b < 133 ? std::max(0, b - 32) : 100);
                break;
            }
            case NPCPropImagePart:
                PartX = std::clamp(Byte(v, 0) * 128 + Byte(v, 1), 0, MaxPartPosition);
                PartY = std::clamp(Byte(v, 2) * 128 + Byte(v, 3), 0, MaxPartPosition);
                PartWidth = std::clamp(Byte(v, 4), 0, MaxPartSize);
                PartHeight = std::clamp(Byte(v, 5), 0, MaxPartSize);
                break;
            case NPCPropBody: SetNamedImage(BodyImage, ReceivedImageName(PropText(v))); break;
            default:
                if (id >= NPCPropSave0 && id <= NPCPropSave9) SaveValues.SetItem(id - NPCPropSave0, Byte(v));
                break;
        }
        // What the server told is what the server has: it is not sent back.
        if (LastSentProps && static_cast<size_t>(id) < LastSentProps->size())
            (*LastSentProps)[static_cast<size_t>(id)] = PlayerPropEntry(id, GetNPCProp(id));
        stream.remove_prefix(1 + length);
    }
    // A server update ends the flight of a thrown NPC: it lands in the level where the server put it.
    if (LocalPlayer && LocalPlayer->Level) {
        TAdventureLevel* level = LocalPlayer->Level;
        for (auto it = level->Carried.begin(); it != level->Carried.end();) {
            if (*it && (*it)->NPC.get() == this) {
                std::unique_ptr<TLevelNPC> self = std::move((*it)->NPC);
                it = level->Carried.erase(it);
                Level = level;
                level->NPCs.push_back(std::move(self));
            } else {
                ++it;
            }
        }
    }
}

void TEditorNPC::ResendAnimation() {
    if (LastSentProps && static_cast<size_t>(NPCPropAnimation) < LastSentProps->size())
        (*LastSentProps)[static_cast<size_t>(NPCPropAnimation)] = PlayerPropEntry(NPCPropAnimation, FormatTextProp(""));
}

void TEditorNPC::SendChangedNPCProps() {
    if (PlayerId <= 0 || ScriptWorld().RelayMode()) return;
    std::vector<std::string> now = GetAllNPCProps();
    if (!LastSentProps) {
        LastSentProps = std::make_unique<std::vector<std::string>>(std::move(now));
        return;
    }
    std::string changed;
    for (size_t i = 0; i < now.size(); ++i)
        if (i >= LastSentProps->size() || now[i] != (*LastSentProps)[i]) changed += now[i];
    if (!changed.empty())
        if (TAdventureClient* client = CurrentClient()) client->SendNPCProps(PlayerId, changed);
    *LastSentProps = std::move(now);
}
