// A fixture game folder and recording message boxes for tests of the client's start-up and frames.
#pragma once
#include "RecordingFakes.h"
#include "UAdventure.h"
#include "UArrays.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "ULevelModel.h"
#include "UStartup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <fstream>
#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>
#include <vector>

// An 8-bit palette PNG (rows of filter type None); pixel (x, y) has index pixel(x, y).
template <typename F>
std::string MakePalettePng(int w, int h, const std::vector<uint32_t>& palette, F pixel) {
    auto be = [](std::string& s, uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (i * 8)));
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& body) {
        be(out, static_cast<uint32_t>(body.size()));
        std::string t = std::string(type, 4) + body;
        out += t;
        be(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(t.data()), static_cast<uInt>(t.size()))));
    };
    std::string png("\x89PNG\r\n\x1a\n", 8), ihdr, plte, raw;
    be(ihdr, static_cast<uint32_t>(w));
    be(ihdr, static_cast<uint32_t>(h));
    ihdr += std::string("\x08\x03\x00\x00\x00", 5);
    for (uint32_t c : palette) {
        plte.push_back(static_cast<char>(c >> 16));
        plte.push_back(static_cast<char>(c >> 8));
        plte.push_back(static_cast<char>(c));
    }
    for (int y = 0; y < h; ++y) {
        raw.push_back('\0');
        for (int x = 0; x < w; ++x) raw.push_back(static_cast<char>(pixel(x, y)));
    }
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::string z(len, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    z.resize(len);
    chunk(png, "IHDR", ihdr);
    chunk(png, "PLTE", plte);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

// A head image: black background (becomes transparent), a red square in the front view at (0, 64).
inline std::string MakeHeadPng() {
    return MakePalettePng(32, 96, {0x000000, 0xFF0000}, [](int x, int y) { return y >= 64 && x >= 8 && x < 24 ? 1 : 0; });
}

// A TCP socket listening on a free port of 127.0.0.1 that never answers; -1 on failure.
inline int ListeningSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 4) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

class ClientTest : public ::testing::Test {
protected:
    std::filesystem::path root;
    // The message boxes shown (the recording shell answers each with its first button).
    std::vector<TRecordingShell::TBox>& boxes = Fakes().Shell.Boxes;

    void SetUp() override {
        ResetGlobals();
        ResetClientSettings();
        InFrame = false;
        BlinkCounter = 0;
        root = std::filesystem::temp_directory_path() /
               ("orlum_client_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetProgramFolder(root.string());
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::removePostedEvents(qApp);
        ClearFileIndex();
        ResetGlobals();
        std::filesystem::remove_all(root);
    }
    // The end of the program ends a running message loop, as the real shell's does.
    static void EndingQuitsTheLoop() {
        Fakes().Shell.OnEnd = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    }
    void Put(const std::string& rel, const std::string& bytes) {
        const auto p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The shared pictures a game loads at its start, each a small palette picture.
    void PutPictures() {
        for (const char* name : {"sprites.png", "pics1.png", "state.png", "opps.png", "bomb1.png", "bomb2.png"})
            Put(name, MakePalettePng(16, 16, {0x000000, 0x00FF00}, [](int x, int y) { return (x + y) % 2; }));
    }
    // A level file: an empty board of tile 0.
    static std::string TrainingLevel() {
        TEditorLevel level(0);
        std::string bytes;
        level.SaveBinary(bytes);
        return bytes;
    }
    // A minimal game folder: one valid head, the shared pictures and, unless asked otherwise, a valid
    // "arrays.dat".
    void PutGameFolder(bool withArrays = true) {
        Put("headsconfig.txt", "Hero = head1.png, male, red\n");
        Put("heads/head1.png", MakeHeadPng());
        PutPictures();
        Put("objects.dat", std::string("Rock\n\x01\x01\x05\0\0\0", 11));
        if (withArrays) {
            std::string data;
            for (int i = 0; i < ArraySetCount; ++i) data += std::string("\0\0\0\0", 4);
            Put("arrays.dat", data);
        }
    }
};
