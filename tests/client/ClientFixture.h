// A fixture game folder and recording message boxes for tests of the client's start-up and frames.
#pragma once
#include "UAdventure.h"
#include "UArrays.h"
#include "UGameFiles.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

struct TRecordedBox {
    std::string Caption, Text;
    TMsgIcon Icon;
};

class ClientTest : public ::testing::Test {
protected:
    std::filesystem::path root;
    std::vector<TRecordedBox> boxes;

    void SetUp() override {
        ResetGlobals();
        ClientHooks = TClientHooks{};
        InFrame = false;
        BlinkCounter = 0;
        root = std::filesystem::temp_directory_path() /
               ("orlum_client_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetProgramFolder(root.string());
        SetMessageBoxHandler([this](std::string_view c, std::string_view t, TMsgButtons, TMsgIcon i) {
            boxes.push_back({std::string(c), std::string(t), i});
            return TMsgResult::Ok;
        });
        SetEndRequestHandler(nullptr);
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::removePostedEvents(qApp);
        SetMessageBoxHandler(nullptr);
        SetEndRequestHandler(nullptr);
        ClientHooks = TClientHooks{};
        ClearFileIndex();
        ResetGlobals();
        std::filesystem::remove_all(root);
    }
    void Put(const std::string& rel, const std::string& bytes) {
        const auto p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A minimal game folder: one valid head and, unless asked otherwise, a valid "arrays.dat".
    void PutGameFolder(bool withArrays = true) {
        Put("headsconfig.txt", "Hero = head1.png, male, red\n");
        Put("heads/head1.png", "png");
        if (withArrays) {
            std::string data;
            for (int i = 0; i < ArraySetCount; ++i) data += std::string("\0\0\0\0", 4);
            Put("arrays.dat", data);
        }
    }
};
