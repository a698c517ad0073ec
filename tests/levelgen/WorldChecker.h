// Runs tests/levelgen/check_world.py, the independent checker of generated worlds, on a folder.
#pragma once
#include <QProcess>
#include <QStringList>

#include <string>

// The checker's exit status (-1 when it did not finish) and what it printed.
inline std::pair<int, std::string> CheckWorld(const std::string& folder, const QStringList& tiles = {}) {
    QProcess checker;
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start("python3", QStringList{LEVELGEN_CHECK_WORLD, QString::fromStdString(folder)} + tiles);
    if (!checker.waitForFinished(60000)) return {-1, "the checker did not finish"};
    return {checker.exitStatus() == QProcess::NormalExit ? checker.exitCode() : -1, checker.readAll().toStdString()};
}
