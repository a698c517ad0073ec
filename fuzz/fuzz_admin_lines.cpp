// Varnok's side of the administration protocol on arbitrary server bytes: packets through the admin
// packet policy into the line handlers, and every record that comes out through what its window does
// with it (the stored player's editor, the chests, the message page, the history block). Nothing may
// crash, hang, leave the online list inconsistent, or let a script element into a message page.
// The first byte of the input chooses how the rest is cut into reads.
#include "FuzzPackets.h"
#include "UAdminAccounts.h"
#include "UAdminClient.h"
#include "UAdminHistory.h"
#include "UAdminHtml.h"
#include "UAdminSession.h"
#include "UCommaList.h"
#include "UGlobals.h"
#include "UPlayerProps.h"
#include "UText.h"
#include "UWiring.h"

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace admin;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class TCheckingView : public TAdminView {
public:
    TAdminSession* Session = nullptr;
    int Counted = 0;

    void PlayerAdded(TServerPlayer& p) override { Check(Session->FindPlayer(p.PlayerId) == &p); }
    void PlayerChanged(TServerPlayer& p, unsigned) override { Check(Session->FindPlayer(p.PlayerId) == &p); }
    void PlayerMessagesChanged(TServerPlayer& p) override {
        Check(p.UnreadMessages.size() <= MaxUnread);
        for (const std::string& line : SplitCommaText(p.UnreadMessages))
            Check(LowerCase(FilterMessageHtml(line, true)).find("<script") == std::string::npos);
        std::string page = LowerCase(MessagePage(SplitCommaText(p.UnreadMessages), false));
        Check(page.find("<script") == std::string::npos && page.find("<object") == std::string::npos);
        ParseHistory(HistoryBlock("Opposite", p.UnreadMessages, 0));
    }
    void PlayerLeaving(TServerPlayer& p) override { Check(Session->FindPlayer(p.PlayerId) == &p); }
    void CountsChanged(int n) override { Counted = n; }
    void PacketHandled() override {
        Check(Counted == static_cast<int>(Session->Players().size()));
        std::set<int> ids;
        for (const auto& p : Session->Players()) Check(ids.insert(p->PlayerId).second);
    }
    bool ChatVisible() const override { return true; }
    void ChatLine(std::string_view, std::string_view, TServerPlayer*) override {}
    void LogLine(std::string_view) override {}
    void ServerFlags(const std::vector<std::string>&) override {}
    void AccountNames(const std::vector<std::string>& names) override {
        Check(std::is_sorted(names.begin(), names.end(),
                             [](const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); }));
    }
    void ShowAccount(const TServerAccount& a) override {
        TAccountBoxes boxes;
        boxes.BanReasonLines = SplitCommaText(a.BanReason);
        Check(ApplyAccountBoxes(a, boxes).BanReason.size() <= MaxBanReason);
    }
    void ShowAccountPlayer(const TServerAccountPlayer& record) override {
        for (const std::string& chest : record.OpenedChests) ChestText(chest);
        TServerPlayer player(0);
        player.SetProps(record.Properties);
        // What the editor sends back always reads whole, with exactly its ids.
        const std::string stream = AccountPlayerProps(PlayerOfBoxes(player, BoxesOfPlayer(player)));
        TPlayerPropReader reader(stream);
        TPlayerPropEntry e;
        size_t n = 0;
        while (reader.Next(e)) Check(n < AccountPlayerPropIds.size() && e.Id == AccountPlayerPropIds[n++]);
        Check(n == AccountPlayerPropIds.size() && reader.Rest().empty());
    }
};

}  // namespace

// Boxes (the decompression warning) are answered without showing anything: printing them for every
// corrupt input would slow the fuzzer to a crawl.
class TSilentShell : public TShell {
public:
    TMsgResult ShowMessageBox(std::string_view, std::string_view, TMsgButtons, TMsgIcon) override { return TMsgResult::Ok; }
    std::string LanguageText(std::string_view, std::string_view fallback) override { return std::string(fallback); }
    void EndApplication() override {}
} SilentShell;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallInterface<TShell>(&SilentShell);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pattern = data[0];
    ++data;
    --size;
    // The session and its connection live across runs (the inflate buffer is large); each run
    // starts them afresh.
    static TAdminSettings settings;
    static TCheckingView view;
    static const TAdminHistory history("");  // no files
    static TAdminSession session(settings, view, history, [] { return int64_t(0); });
    static TAdminClient client(session);
    view.Session = &session;
    view.Counted = 0;
    client.ReceiveBuffer.clear();
    FeedPackets(client, data, size, pattern);
    session.Disconnect();
    Check(session.Players().empty());
    return 0;
}
