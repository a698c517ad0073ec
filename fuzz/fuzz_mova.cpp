// Animation files come from the server and from players' folders: parsing and playing any bytes must
// neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "UGameFiles.h"
#include "UOrlumAni.h"
#include "UServerPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pictures and sounds named by the input are looked for in an empty game folder, never on the disk
    // around the fuzzer; nobody listens to sounds.
    static bool once = [] {
        char folder[] = "/tmp/orlum_fuzz_mova_XXXXXX";
        const char* made = mkdtemp(folder);
        SetProgramFolder(made ? std::string(made) + "/" : std::string("/nonexistent/"));
        SetLevelFolder(ProgramFolder());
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
