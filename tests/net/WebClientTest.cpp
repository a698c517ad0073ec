/*
 * Checks the path of a web fetch from address to delivered file. The address parser and the
 * response reader are tested on plain strings; the fixture tests start a local server process and
 * fetch real pictures from it. A fetch moves only while the test calls Poll, and its time limits
 * run on the fixture's own `now`, so a test decides when time passes. Finished pictures land in
 * the global ReceivedFiles, which is why the fixture resets globals before a test and empties that
 * list after it. The last test needs no server, since it only counts what Start admits, queues and
 * drops.
 */
#include "ImageFixtures.h"
#include "PeerProcess.h"
#include "RecordingFakes.h"
#include "UAdventureClient.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UWebClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The scheme matches in either case, the port defaults to 80 and the query stays part of the path:
// the second row splits into pics.example, 8080 and "/dir/a.gif?x=1". Ports 0 and 65536 are the
// values just outside the accepted range. A space or line break is refused because the path is
// later written into a request line, where either would end it early.
TEST(DownloadAddress, WhatIsFetched) {
    struct {
        const char* Url;
        const char* Host;  // nullptr: not fetched
        int Port;
        const char* Path;
    } cases[] = {
        {"http://pics.example/a.png", "pics.example", 80, "/a.png"},
        {"HTTP://pics.example:8080/dir/a.gif?x=1", "pics.example", 8080, "/dir/a.gif?x=1"},
        {"http://pics.example", nullptr, 0, nullptr},         // no "/" after the host
        {"https://pics.example/a.png", nullptr, 0, nullptr},  // another scheme
        {"ftp://pics.example/a.png", nullptr, 0, nullptr},
        {"http://user@pics.example/a.png", nullptr, 0, nullptr},
        {"http://pics.example:0/a.png", nullptr, 0, nullptr},
        {"http://pics.example:65536/a.png", nullptr, 0, nullptr},
        {"http://pics.example:8o/a.png", nullptr, 0, nullptr},
        {"http://:80/a.png", nullptr, 0, nullptr},
        {"http://pics.example/a b.png", nullptr, 0, nullptr},
        {"http://pics.example/a\r\nX: y", nullptr, 0, nullptr},
    };
    for (const auto& c : cases) {
        const auto got = ParseDownloadAddress(c.Url);
        if (!c.Host) {
            EXPECT_FALSE(got.has_value()) << c.Url;
            continue;
        }
        // A fatal check, because the lines below dereference the optional; it ends the whole test,
        // not just this row.
        ASSERT_TRUE(got.has_value()) << c.Url;
        EXPECT_EQ(got->Host, c.Host);
        EXPECT_EQ(got->Port, c.Port);
        EXPECT_EQ(got->Path, c.Path);
    }
    // 2109 characters in all, every one of them allowed, so length alone is the reason for the
    // refusal.
    EXPECT_FALSE(ParseDownloadAddress("http://a/" + std::string(2100, 'x')).has_value());
}

// Two things can end a body: a Content-Length that has been reached, or, without one, the closing
// of the connection. So "abcd" without a length is still Reading until Close and Complete after
// it, while 3 bytes of a promised 5 turn into Failed on Close.
TEST(HttpResponse, AnswersReadAsTheyShould) {
    const std::string ok = "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc";
    struct {
        std::string Bytes;
        bool Closed;
        THttpResponse::TStatus Status;
        const char* Body;
    } cases[] = {
        {ok, false, THttpResponse::TStatus::Complete, "abc"},
        {ok + "trailing", false, THttpResponse::TStatus::Complete, "abc"},
        {"HTTP/1.0 200 OK\n\nabcd", true, THttpResponse::TStatus::Complete, "abcd"},
        {"HTTP/1.0 200 OK\n\nabcd", false, THttpResponse::TStatus::Reading, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabc", true, THttpResponse::TStatus::Failed, ""},
        {"HTTP/1.0 200 OK\r\nContent-Type: image/png\r\n", true, THttpResponse::TStatus::Failed, ""},
        {"HTTP/1.0 404 Not Found\r\n\r\n", false, THttpResponse::TStatus::Failed, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc", true, THttpResponse::TStatus::Failed, ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 9999999\r\n\r\n", false, THttpResponse::TStatus::Failed, ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", false, THttpResponse::TStatus::Failed, ""},
        {"HTTP/1.0 302 Found\r\nLocation: /x.png\r\n\r\n", false, THttpResponse::TStatus::Redirect, ""},
        {"HTTP/1.0 302 Found\r\n\r\n", false, THttpResponse::TStatus::Failed, ""},
        {"SSH-2.0-OpenSSH\r\n\r\n", false, THttpResponse::TStatus::Failed, ""},
        {"HTTP/1.0 200 OK\r\nX: " + std::string(20000, 'a'), false, THttpResponse::TStatus::Failed, ""},
    };
    for (const auto& c : cases) {
        // Fed whole and fed byte by byte, the answer reads the same.
        for (bool bytewise : {false, true}) {
            // A new reader for each pass, as it gathers state from every Feed.
            THttpResponse r;
            if (bytewise)
                for (char ch : c.Bytes) r.Feed(std::string_view(&ch, 1));
            else
                r.Feed(c.Bytes);
            if (c.Closed) r.Close();
            EXPECT_EQ(r.Status(), c.Status) << c.Bytes.substr(0, 60) << (bytewise ? " (bytewise)" : "");
            EXPECT_EQ(r.Body(), c.Status == THttpResponse::TStatus::Complete ? c.Body : r.Body());
        }
    }
    // With no length and no Close this answer could go on for ever, so only the reader's own size
    // limit can end it. The loop offers at most 70 x 65536 = 4587520 bytes and stops as soon as
    // the status leaves Reading.
    THttpResponse big;
    big.Feed("HTTP/1.0 200 OK\r\n\r\n");
    for (int i = 0; i < 70 && big.Status() == THttpResponse::TStatus::Reading; ++i) big.Feed(std::string(65536, 'x'));
    EXPECT_EQ(big.Status(), THttpResponse::TStatus::Failed);
}

namespace {
class WebDownload : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("orlum_web_" + std::to_string(::getpid()));
    std::string png;
    std::unique_ptr<TPeerProcess> server;
    // The clock `downloads` reads through its lambda. It stands still unless a test adds to it, so
    // a slow machine cannot trip a time limit.
    int64_t now = 0;
    TWebDownloads downloads{[this] { return now; }};

    void SetUp() override {
        ResetGlobals();
        fs::remove_all(root);
        fs::create_directories(root / "game");
        SetProgramFolder((root / "game").string());
        fixtures::TPng p;
        p.Width = p.Height = 8;
        p.Pixels.assign(64, 3);
        png = fixtures::MakePng(p);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the server below is given its path.
        std::ofstream(root / "pic.png", std::ios::binary) << png;
        server = std::make_unique<TPeerProcess>("web_server.py", std::vector<std::string>{"--png", (root / "pic.png").string()});
        // If this fails, the test body is skipped but TearDown still runs and removes the folder.
        ASSERT_TRUE(server->Started());
    }
    void TearDown() override {
        // The server goes first, as it was started with a file inside the folder removed below.
        server.reset();
        ReceivedFiles.clear();
        fs::remove_all(root);
    }
    // What arrived: each delivered image is a received file named by its address.
    std::vector<std::pair<std::string, std::string>> Delivered() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& f : ReceivedFiles) out.emplace_back(f->FileName, f->Stream);
        return out;
    }
    std::string Http(const std::string& path) { return "http://127.0.0.1:" + std::to_string(server->Port) + path; }
    // The same server process on its second port; RawRequests lists what arrived there, byte for
    // byte.
    std::string Raw(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(server->Hello.value("raw").toInt()) + path;
    }
    // Polls (real time at most `seconds`) until nothing is live or waiting any more.
    bool Settle(int seconds = 10) {
        return PollUntil(-1, 0, [&] { return downloads.LiveCount() == 0 && downloads.WaitingCount() == 0; },
                         [&] { downloads.Poll(); }, seconds);
    }
    // Each call asks the server again, and asking does not empty the list: NineAtOnceTheNinthWaits
    // reads 8 requests and later 9.
    std::vector<std::string> RawRequests() {
        std::vector<std::string> out;
        for (const auto& v : server->Command({{"cmd", "requests"}}).value("raw").toArray())
            out.push_back(TPeerProcess::Bytes(v));
        return out;
    }
};
}  // namespace

TEST_F(WebDownload, PictureArrivesByteForByteAndIsKept) {
    auto elsewhere = std::make_unique<TCachedStream>();
    elsewhere->FileName = "http://elsewhere/img.png";  // another address, another picture
    elsewhere->Stream = "elsewhere";
    ReceivedFiles.push_back(std::move(elsewhere));
    downloads.Start(Http("/img.png"));
    downloads.Start(Http("/img.png"));  // the same address is fetched once
    EXPECT_EQ(downloads.LiveCount(), 1u);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(ReceivedFiles.size(), 2u);
    EXPECT_EQ(ReceivedFiles[0]->Stream, "elsewhere");
    EXPECT_EQ(ReceivedFiles[1]->Stream, png);
    // It goes the way of a file the server sent; kept on disk, it lands among the web pictures under
    // a name of its whole address.
    ASSERT_EQ(Fakes().OnlineGame.Files.size(), 1u);
    // Compared by pointer: the game is handed the very object that ReceivedFiles owns.
    EXPECT_EQ(Fakes().OnlineGame.Files[0], ReceivedFiles[1].get());
    EXPECT_EQ(ReceivedFiles[1]->FileName, Http("/img.png"));
    ASSERT_TRUE(ReceivedFiles[1]->SaveToCache());
    std::ifstream kept(root / "game" / "levels" / "webgifs" / WebPictureName(Http("/img.png")), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), png);
    // Both addresses end in /img.png, so a lookup that used only the last part of the name could
    // return the wrong picture.
    EXPECT_EQ(FindReceivedFileEntry(WebPictureName(Http("/img.png"))), ReceivedFiles[1].get());
    EXPECT_EQ(FindReceivedFileEntry(WebPictureName("http://elsewhere/img.png")), ReceivedFiles[0].get());
}

TEST_F(WebDownload, RequestBytesAndRawAnswers) {
    downloads.Start(Raw("/crlf.png"));
    downloads.Start(Raw("/lf.png"));
    downloads.Start(Raw("/closeearly.png"));
    ASSERT_TRUE(Settle());
    // Three fetches but two deliveries: one of the answers gives no picture, and nothing partial
    // is handed on in its place.
    ASSERT_EQ(Delivered().size(), 2u);
    for (const auto& d : Delivered()) EXPECT_EQ(d.second, png) << d.first;
    const std::string port = std::to_string(server->Hello.value("raw").toInt());
    bool seen = false;
    // The three fetches run together, so the request is looked for anywhere in the list instead of
    // at a fixed place.
    for (const std::string& r : RawRequests())
        seen |= r == "GET /crlf.png HTTP/1.0\r\nHost: 127.0.0.1:" + port +
                         "\r\nUser-Agent: Orlum\r\nAccept: image/gif, image/png, */*\r\nConnection: close\r\n\r\n";
    EXPECT_TRUE(seen);
}

TEST_F(WebDownload, OnlyWholeImagesAreDelivered) {
    for (const char* path : {"/missing.png", "/big.png", "/text.png", "/tohttps.png", "/r/4/img.png"})
        downloads.Start(Http(path));
    // The number counts the redirects still to come: this goes from /r/2 over /r/1 to /r/0. The
    // picture is delivered under the address first asked for, not the one it was finally found at.
    downloads.Start(Http("/r/2/img.png"));
    ASSERT_TRUE(Settle(20));
    const auto delivered = Delivered();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].first, Http("/r/2/img.png"));
    EXPECT_EQ(delivered[0].second, png);
    // Four redirects: the fourth is never fetched.
    int fetched = 0;
    for (const auto& v : server->Command({{"cmd", "requests"}}).value("paths").toArray())
        fetched += v.toString().startsWith("/r/0");
    // The one fetch of /r/0 belongs to the chain from /r/2. The chain from /r/4 follows three
    // redirects, to /r/1, and gives up there.
    EXPECT_EQ(fetched, 1);
}

TEST_F(WebDownload, APageTakesAnyBodyWithinItsLimitAndMayBeKeptOnItsHost) {
    // The values say whether the body must be a picture, whether redirects must stay on the host,
    // and how many bytes are allowed; where the last is left out, TWebFetch's default holds.
    const TWebFetch page{false, true, 64 * 1024}, picture{true, false}, pictureHere{true, true};
    const struct {
        const char* Path;
        TWebFetch Fetch;
        TWebClient::TState Expected;
    } cases[] = {
        {"/site/banner.html", page, TWebClient::TState::Done},
        {"/site/banner.html", picture, TWebClient::TState::Failed},  // a page is no picture
        {"/site/banner.html", {false, true, 100}, TWebClient::TState::Failed},  // longer than its limit
        {"/missing.png", page, TWebClient::TState::Failed},
        {"/away.png", picture, TWebClient::TState::Done},  // a redirect to another port
        {"/away.png", pictureHere, TWebClient::TState::Failed},
        {"/r/1/img.png", pictureHere, TWebClient::TState::Done},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        TWebClient client(Http(c.Path), [this] { return now; }, c.Fetch);
        TWebClient::TState state = TWebClient::TState::Running;
        ASSERT_TRUE(PollUntil(-1, 0, [&] { return state != TWebClient::TState::Running; }, [&] {
            // Set anew for every poll, so nothing an earlier poll did to it carries over.
            size_t budget = 1 << 20;
            state = client.Poll(budget);
        }));
        EXPECT_EQ(state, c.Expected);
        if (state == TWebClient::TState::Done && !c.Fetch.Picture)
            EXPECT_NE(client.TakeBody().find("Orlum Square"), std::string::npos);
    }
    // The redirect kept on its host never reached the other port: only the one that was let go did.
    EXPECT_EQ(RawRequests().size(), 1u);
}

TEST_F(WebDownload, LimitsOnTheGamesClock) {
    downloads.Start(Raw("/silent.png"));
    // Waits until the request has reached the server, so that what follows tests the silence after
    // a request and not a slow connection.
    ASSERT_TRUE(PollUntil(-1, 0, [&] { return RawRequests().size() == 1; }, [&] { downloads.Poll(); }, 10));
    downloads.Poll();
    EXPECT_EQ(downloads.LiveCount(), 1u);
    // `now` was 0 until here, so exactly the limit has passed: reaching it is enough to end the
    // fetch.
    now += TWebClient::SilenceLimitMs;
    downloads.Poll();
    EXPECT_EQ(downloads.LiveCount(), 0u);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(WebDownload, NineAtOnceTheNinthWaits) {
    for (int i = 1; i <= 9; ++i) downloads.Start(Raw("/hold/" + std::to_string(i) + ".png"));
    EXPECT_EQ(downloads.LiveCount(), 8u);
    EXPECT_EQ(downloads.WaitingCount(), 1u);
    ASSERT_TRUE(PollUntil(-1, 0, [&] { return RawRequests().size() == 8; }, [&] { downloads.Poll(); }, 10));
    // No answer has come, so no place is free; further polling must not send the ninth request.
    for (int i = 0; i < 20; ++i) downloads.Poll();
    EXPECT_EQ(RawRequests().size(), 8u);
    server->Command({{"cmd", "release"}});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Delivered().size(), 9u);
    EXPECT_EQ(RawRequests().size(), 9u);
}

TEST(WebDownloads, WaitingAddressesAreBoundedOldestDroppedFirst) {
    int64_t now = 0;
    TWebDownloads downloads([&] { return now; });
    auto url = [](size_t i) { return "http://127.0.0.1:9/p" + std::to_string(i) + ".png"; };
    // With i counting from 0, the first MaxLive addresses go live and MaxWaiting + 20 queue up
    // behind them. The 20 oldest of those, MaxLive to MaxLive + 19, are pushed out, so MaxLive +
    // 20 is the first one kept. Poll is not called, so Start alone makes these counts.
    const size_t total = TWebDownloads::MaxLive + TWebDownloads::MaxWaiting + 20;
    for (size_t i = 0; i < total; ++i) downloads.Start(url(i));
    // The full queue would hide a second entry from WaitingCount, but that entry would push out
    // address MaxLive + 20, which is checked below.
    downloads.Start(url(total - 1));  // already waiting: no second entry
    EXPECT_EQ(downloads.LiveCount(), TWebDownloads::MaxLive);
    EXPECT_EQ(downloads.WaitingCount(), TWebDownloads::MaxWaiting);
    EXPECT_TRUE(downloads.Busy(url(0))) << "live";
    EXPECT_FALSE(downloads.Busy(url(TWebDownloads::MaxLive + 19))) << "the oldest waiting went";
    EXPECT_TRUE(downloads.Busy(url(TWebDownloads::MaxLive + 20)));
    downloads.Clear();
    EXPECT_EQ(downloads.WaitingCount(), 0u);
    EXPECT_FALSE(downloads.Busy(url(total - 1)));
}
