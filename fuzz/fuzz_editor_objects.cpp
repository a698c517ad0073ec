// "objects.dat" from a damaged or hostile game folder: the reader keeps what it can read, never crashes,
// and what it read is written back to bytes that read the same again.
#include "UEditorObjects.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto objects = ReadEditorObjects(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const TEditorObject& o : objects)
        if (o.Name.empty() || o.Width < 0 || o.Width > 255 || o.Height < 0 || o.Height > 255 ||
            o.Tiles.size() != size_t(o.Width) * size_t(o.Height))
            std::abort();
    if (ReadEditorObjects(WriteEditorObjects(objects)) != objects) std::abort();
    return 0;
}
