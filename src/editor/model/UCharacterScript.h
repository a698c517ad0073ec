// The character wizard's script: the wizard's choices turned into a complete NPC script from fixed
// templates, and the rules that tie its fields together. Also the header every generated NPC script
// starts with.
#pragma once
#include <array>
#include <string>

// The first lines of a generated character script, in stored form: the signed comment line, then the
// start of the "created" block that shows the NPC as a character. The author is a fixed text, so a
// player's nickname can never end the comment early.
std::string CharacterScriptHeader();

enum : int { WalkNone = 0, WalkRandom = 1, WalkLeftRight = 2, WalkUpDown = 3, WalkRectangle = 4 };
enum : int { AttackNone = 0, AttackSword = 1 };

// The wizard's fields as typed (numbers are inserted as text, unchecked: the compiler reports them).
struct TCharacterChoices {
    std::string HeadImage = "head0.png";
    std::array<int, 5> HeadColors{};  // colour numbers
    std::string Nickname;
    std::string Shield = "shield1.gif";
    std::string Horse;
    int Direction = 2;  // up, left, down, right
    int WalkMode = WalkNone;
    std::string Speed = "0.3";
    std::string X1 = "0", X2 = "63", Y1 = "0", Y2 = "63";
    int AttackMode = AttackNone;
    std::string HuntSpeed = "0.4", SwordPower = "1", AttackVerse = "Stop!", Power = "3";
    bool Respawn = false;
    std::string RespawnTime = "5";
    bool CanBeCarried = false, SwordHurts = true, BombHurts = true, AttackNPCsToo = false;

    bool Riding() const { return !Horse.empty() && AttackMode == AttackNone; }
    bool Hurtable() const { return SwordHurts || BombHurts; }
    bool Walking() const { return WalkMode != WalkNone; }
    bool Sword() const { return AttackMode == AttackSword; }
};

// The NPC script (stored form, lines joined by "§") for the choices.
std::string GenerateCharacterScript(const TCharacterChoices& choices);

// Field rules: a sword or a carried NPC rides no horse; a browsed horse is ridden, so the NPC does not
// attack and walks at least at riding speed.
void ChooseAttackMode(TCharacterChoices& choices, int mode);
void SetCanBeCarried(TCharacterChoices& choices, bool on);
void HorseChosen(TCharacterChoices& choices, const std::string& bareName);
