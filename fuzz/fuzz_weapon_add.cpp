// A weapon the server adds comes as a length byte, the name and the NPC's property stream: any bytes add
// at most one weapon, whose name fits the data, and the menu lays out and navigates whatever names came.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RecordingFakes.h"
#include "UGameFiles.h"
#include "UPlayer.h"
#include "UWeapons.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Captions 8 pixels a character, 16 high, as the tests measure them.
class TFixedMeasure : public TCaptionMeasure {
public:
    int Width(std::string_view caption) const override { return static_cast<int>(caption.size()) * 8; }
    int Height() const override { return 16; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetProgramFolder("/nonexistent-orlum-game/");
    SetLevelFolder("/nonexistent-orlum-game/");
    // The scripted NPC would read its picture from the stream; here every server weapon names one.
    Fakes().Scripts.ServerWeaponImage = "weapon.png";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TPlayer player;
    const size_t before = player.Weapons.size();
    player.AddServerWeapon(input);
    const size_t after = player.Weapons.size();
    Check(after == before || after == before + 1);
    if (after > before) {
        const std::string& name = player.Weapons.back()->Name;
        Check(!input.empty() && name.size() == static_cast<size_t>(static_cast<unsigned char>(input[0]) - 32));
        Check(input.substr(1, name.size()) == name);
        Check(player.SelectedWeapon == static_cast<int>(after) - 1);
    }
    // The same data again adds nothing.
    player.AddServerWeapon(input);
    Check(player.Weapons.size() == after);

    // The menu over these names: the entries lie in the field, and every key leads somewhere valid.
    const TFixedMeasure measure;
    for (int key = 0; key < 6; ++key) {
        const auto items = BuildWeaponMenu(player.Weapons, player.WeaponPath, 640, measure);
        for (const TWeaponMenuItem& item : items) Check(item.Rect.Left >= 48 && item.Rect.Top >= 112);
        WeaponMenuScroll(items, player.WeaponPath, 480);
        NavigateWeaponMenu(player, key, 640, measure);
        Check(player.SelectedWeapon < static_cast<int>(player.Weapons.size()));
    }
    ClickWeaponMenu(player, 60, 120, 640, 480, measure);
    return 0;
}
