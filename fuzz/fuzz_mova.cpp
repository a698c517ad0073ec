// Animation files come from the server and from players' folders: parsing and playing any bytes must
// neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "UOrlumAni.h"
#include "UServerPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        SetPlayerImageFactory([] { return NewNameOnlyImage(); });
        SetPlayerSoundSink([](const std::string&, int, int, double, double) {});
        return true;
    }();
    (void)once;
    static TOrlumAni ani;
    ParseAniText(ani, std::string_view(reinterpret_cast<const char*>(data), size), TAniSoundLookup::KeepName);
    TServerPlayer player(2, true);
    player.Ani = &ani;
    player.AniEmpty = ani.Frames.empty();
    player.SetDir(static_cast<int>(size % 4));
    for (int i = 0; i < 40; ++i) {
        player.StepAni();
        player.FrameParts(i);
        player.IsTransparentAt(i - 8, i * 2 - 8);
        player.GetClassicSprite();
    }
    player.Ani = nullptr;
    return 0;
}
