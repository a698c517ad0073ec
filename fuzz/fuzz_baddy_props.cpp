// The baddy property stream comes from the server (the leader of a level reports its enemies): any
// bytes leave an enemy whose entries stay in their ranges, never hold a line feed, and read back to
// themselves.
#include "UComputer.h"
#include "UGameFiles.h"
#include "UServerFiles.h"
#include "UWiring.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// One byte of value + 32 within low..high.
void CheckByte(const std::string& entry, size_t at, int low, int high) {
    Check(entry.size() > at);
    const int v = static_cast<unsigned char>(entry[at]) - 32;
    Check(v >= low && v <= high);
}

// A length byte and exactly that many bytes from `at` on.
void CheckText(const std::string& entry, size_t at) {
    CheckByte(entry, at, 0, 223);
    Check(entry.size() == at + 1 + static_cast<size_t>(static_cast<unsigned char>(entry[at]) - 32));
}

}  // namespace

// No game folder and no server: image names find nothing, on disk or elsewhere.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static TNoServerFiles files;
    InstallInterface<TServerFiles>(&files);
    SetProgramFolder("/nonexistent-orlum-game/");
    SetLevelFolder("/nonexistent-orlum-game/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TComputer baddy(nullptr, 10, 10, 0, 3, "Halt!", "Ouch", "Ha!");
    baddy.SetBaddyProps(input);
    const auto entries = baddy.GetAllBaddyProps();
    for (const std::string& e : entries) Check(e.find('\n') == std::string::npos);
    CheckByte(entries[0], 0, 0, 223);
    CheckByte(entries[1], 0, 0, 127);
    CheckByte(entries[2], 0, 0, 127);
    CheckByte(entries[3], 0, 0, 9);
    CheckByte(entries[4], 0, 0, 223);
    CheckText(entries[4], 1);
    CheckByte(entries[5], 0, 0, 9);
    CheckByte(entries[6], 0, -1, 223);
    CheckByte(entries[7], 0, 0, 15);
    for (size_t id = 8; id <= 10; ++id) CheckText(entries[id], 0);
    for (size_t id = 0; id <= 7; ++id)
        if (id != 4) Check(entries[id].size() == 1);

    // What was written reads back to the same entries on an enemy that started differently.
    std::string stream;
    for (size_t id = 1; id < entries.size(); ++id) stream += static_cast<char>(id + 32) + entries[id];
    TComputer copy(nullptr, 40, 40, 7, 3, "", "", "");
    copy.SetBaddyProps(stream);
    const auto again = copy.GetAllBaddyProps();
    for (size_t id = 1; id < entries.size(); ++id) Check(again[id] == entries[id]);
    return 0;
}
