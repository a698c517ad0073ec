// Server lines and raw blocks in any order on a small online game: whatever a server sends, nothing
// crashes, reads out of bounds, or leaves a board cell, player list or level list inconsistent.
// Input: lines separated by line feeds; a line whose first byte is 0xFF is a raw block (the rest).
#include "OnlineFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TOnlineFixture::InitializeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    TOnlineFixture f;
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (!line.empty() && static_cast<unsigned char>(line[0]) == 0xFF)
            f.Client->HandleRawBlock(line.substr(1));
        else
            f.Client->HandleLine(line);
        // Whatever the line did, the lists agree with each other.
        for (TServerPlayer* p : LevelPlayers) Check(p && FindOtherPlayer(p->PlayerId) == p && !p->Gone);
        for (const auto& p : OtherPlayers) Check(p && p->PlayerId >= 1 && p->ToAllTexts.size() <= MaxToAllTexts &&
                                                 p->UnreadMessages.size() <= MaxUnreadBytes);
        for (const auto& level : OnlineLevels) {
            Check(level != nullptr);
            for (uint16_t tile : level->Board.Tiles) Check(tile <= 4095 || tile == 632);
            for (const auto& s : level->Signs) Check(s->X >= 0 && s->X < 64 && s->Y >= 0 && s->Y < 64);
            for (const auto& c : level->Chests) Check(c->X >= 0 && c->X < 64 && c->Y >= 0 && c->Y < 64);
        }
        if (LocalPlayer) Check(LocalPlayer->LevelName.find('/') == std::string::npos);
    }
    for (const auto& [id, text] : f.Client->Lines) Check(text.find('\n') == std::string::npos);
    return 0;
}
