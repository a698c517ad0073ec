// The level generator's window: its fields, a failed run that keeps it open, a run that ends it.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "LevelGenTestSupport.h"
#include "UMapOptions.h"

using namespace levelgen_test;
namespace fs = std::filesystem;

namespace {

// The window with its messages and its end recorded instead of shown.
class TRecordingOptions : public TMapOptions {
public:
    std::vector<std::pair<bool, QString>> Messages;  // failure?, text
    int Finished = 0;
    std::vector<std::string> FinishedAfter;  // the messages there were when it ended

protected:
    void ShowMessage(bool failure, const QString& text) override { Messages.push_back({failure, text}); }
    void Finish() override {
        ++Finished;
        for (auto& m : Messages) FinishedAfter.push_back(m.second.toStdString());
    }
};

class MapOptionsTest : public TScratchFolder {};

TEST_F(MapOptionsTest, StartsFromTheCurrentFolder) {
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Folder.string())));
    TRecordingOptions w;
    QDir::setCurrent(old);
    const QString base = QString::fromStdString(fs::canonical(Folder).string()) + "/";
    EXPECT_EQ(w.windowTitle(), "Orlum Level Generator");
    EXPECT_EQ(w.Edit1->text(), base + "levelgen.png");
    EXPECT_EQ(w.Edit2->text(), base + "levels/");
    EXPECT_EQ(w.Edit3->text(), "myworld_");
    EXPECT_EQ(w.Button1->text(), "&Generate World");
}

TEST_F(MapOptionsTest, AFailedRunSaysWhyAndStaysOpen) {
    TRecordingOptions w;
    w.Edit1->setText(QString::fromStdString((Folder / "missing.png").string()));
    w.Edit2->setText(QString::fromStdString((Folder / "out").string()));
    w.Edit3->setText("World_");
    w.Button1->click();
    ASSERT_EQ(w.Messages.size(), 1u);
    EXPECT_TRUE(w.Messages[0].first);
    EXPECT_TRUE(w.Messages[0].second.contains("missing.png")) << w.Messages[0].second.toStdString();
    EXPECT_EQ(w.Finished, 0);
    EXPECT_FALSE(fs::exists(Folder / "out"));
    // The folder got its final "/" and the prefix is shown as it is used.
    EXPECT_EQ(w.Edit2->text().toStdString(), (Folder / "out").string() + "/");
    EXPECT_EQ(w.Edit3->text(), "world_");
}

TEST_F(MapOptionsTest, ASuccessfulRunShowsItsReportAndEnds) {
    WriteBytes(Folder / "map.png", TMap(64, 64).Png());
    // A designer's text level whose NPC stands between tiles: the level file keeps whole tiles.
    WriteBytes(Folder / "out/w_a-1.orlum", "QLEVNW01\nNPC - 10.5 11\nmessage hi;\nNPCEND\n");
    TRecordingOptions w;
    w.Edit1->setText(QString::fromStdString((Folder / "map.png").string()));
    w.Edit2->setText(QString::fromStdString((Folder / "out").string()));
    w.Edit3->setText("W_");
    w.Button1->click();
    ASSERT_EQ(w.Finished, 1);
    ASSERT_EQ(w.FinishedAfter.size(), 1u);
    EXPECT_FALSE(w.Messages[0].first);
    EXPECT_NE(w.FinishedAfter[0].find("w_a-1.orlum: NPC 1: position (10.5, 11) written as (10, 11)"), std::string::npos)
        << w.FinishedAfter[0];
    EXPECT_TRUE(fs::exists(Folder / "out/bigmap.txt"));
    // Without a report the program just ends.
    TRecordingOptions again;
    again.Edit1->setText(w.Edit1->text());
    again.Edit2->setText(w.Edit2->text());
    again.Edit3->setText("other_");
    again.Button1->click();
    EXPECT_EQ(again.Finished, 1);
    EXPECT_TRUE(again.Messages.empty());
}

}  // namespace
