// Decodes arbitrary bytes as a MNG picture and plays a few of its frames: no crash, hang or overflow.
#include "UMNGAnimation.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TMNGAnimation a;
        a.LoadFromData("fuzz.mng", std::string(reinterpret_cast<const char*>(data), size));
        for (int i = 0; i < 6 && a.Animated; ++i) a.NextFrame();
        volatile bool t = a.IsTransparentAt(a.Width - 1, a.Height - 1);
        volatile uint32_t c = a.PixelColor(0, 0);
        (void)t;
        (void)c;
    } catch (const EImageLoadError&) {
    }
    return 0;
}
