// A sound device that records what the sound code asks of it (tests never need a sound card).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "UAudio.h"

// Answers come from plain fields that a test sets beforehand, while loads, plays and stops pile up
// in lists in call order.
struct TPlayed {
    std::string Path;
    bool Looped;
    int Volume, Left, Right;
};

// Records what the sound code asks of the device.
class TFakeMixer : public TAudioMixer {
public:
    bool OpenResult = true;
    bool Opened = false;
    std::vector<std::string> Loaded;
    std::vector<TPlayed> Played;
    std::vector<int> Stopped;
    std::vector<std::pair<std::string, int>> Music;
    // Set by the test alone: PlayWave and StopWave leave it unchanged.
    int Playing = 0;
    bool MusicOn = false, Finished = false;

    bool Open(int) override { return Opened = OpenResult; }
    void Close() override { Opened = false; }
    bool IsOpen() const override { return Opened; }
    // The handle is the path's index in Loaded, so the first load gives 0 and loading the same
    // path again gives a new handle. A path containing "broken" fails with -1 and is not recorded.
    int LoadWave(const std::string& path) override {
        if (path.find("broken") != std::string::npos) return -1;
        Loaded.push_back(path);
        return int(Loaded.size()) - 1;
    }
    int PlayingCount() const override { return Playing; }
    bool PlayWave(int handle, bool looped, int volume, int left, int right) override {
        // Needs a handle from a successful LoadWave, as the index is not checked.
        Played.push_back({Loaded[size_t(handle)], looped, volume, left, right});
        return true;
    }
    void StopWave(int handle) override { Stopped.push_back(handle); }
    void StopAllWaves() override {}
    bool PlayMusic(const std::string& path, int loops) override {
        Music.emplace_back(path, loops);
        MusicOn = true;
        return true;
    }
    void StopMusic() override { MusicOn = false; }
    bool MusicPlaying() const override { return MusicOn; }
    // Reading clears the flag, so one finish is reported once.
    bool TakeMusicFinished() override { return std::exchange(Finished, false); }
};
