// NPC property streams from the server: the bytes make a server NPC through the dispatcher and are
// applied once more to it. Whatever they hold, its values stay in their ranges, its picture names stay
// bare (or whole image addresses), and what it would send back has no byte that could end the line.
#include "OnlineFixture.h"
#include "RecordingFakes.h"
#include "UGameScripts.h"
#include "UNPC.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

// The scheme of an address is matched in any case, as the client matches it.
bool BareOrAddress(const std::string& name) {
    std::string scheme = name.substr(0, 7);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http://" || name.find_first_of("/\\") == std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TOnlineFixture::InitializeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    Fakes().ServerFiles.Clear();
    TOnlineFixture f;
    f.Client->HandleLine(static_cast<char>(SvNPCProps + 32) + EncodeInt3(1000) + std::string(stream));
    auto* npc = dynamic_cast<TEditorNPC*>(FindServerNPC(1000));
    Check(npc != nullptr);
    npc->SetNPCProps(stream);
    Check(npc->X >= 0 && npc->X <= 63 && npc->Y >= 0 && npc->Y <= 63);
    Check(npc->PartX >= 0 && npc->PartX <= 16000 && npc->PartY >= 0 && npc->PartY <= 16000);
    Check(npc->PartWidth >= 0 && npc->PartWidth <= 220 && npc->PartHeight >= 0 && npc->PartHeight <= 220);
    // A received hurt direction is (byte - 64) / 32, unclamped: -2 up to just under 6.
    Check(npc->HurtDX >= -2 && npc->HurtDX < 6 && npc->HurtDY >= -2 && npc->HurtDY < 6);
    Check(npc->Rupees >= 0 && npc->Rupees <= 2097151 && npc->GetAP() >= 0 && npc->GetAP() <= 100);
    Check(BareOrAddress(npc->GetImageName()));
    for (const auto* image : {npc->SwordImage.get(), npc->ShieldImage.get(), npc->HeadImage.get(), npc->BodyImage.get()})
        Check(!image || BareOrAddress(image->ImageName()));
    const std::vector<std::string> entries = npc->GetAllNPCProps();
    Check(entries.size() == static_cast<size_t>(NPCPropCount));
    for (size_t id = 0; id < entries.size(); ++id) {
        Check(!entries[id].empty() && entries[id][0] == static_cast<char>(id + 32));
        for (char c : entries[id]) Check(static_cast<unsigned char>(c) >= 32);
    }
    npc->X += 1;
    TGameScripts().SendChangedNPCProps();
    for (const auto& [id, text] : f.Client->Lines) Check(text.find('\n') == std::string::npos);
    return 0;
}
