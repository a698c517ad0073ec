// The audio device behind a narrow interface: the game's sound code talks to TAudioMixer, the
// program uses the SDL2_mixer implementation and the tests a recording fake.
#pragma once
#include <memory>
#include <string>

class TAudioMixer {
public:
    virtual ~TAudioMixer() = default;
    // Opens the device with `channels` mixing channels; false when there is no usable device.
    virtual bool Open(int channels) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Loads a wave file; a handle >= 0, or -1 when it cannot be read.
    virtual int LoadWave(const std::string& path) = 0;
    // Channels playing right now.
    virtual int PlayingCount() const = 0;
    // Plays a loaded wave from its start on a free channel: volume 0..128, left and right 0..255.
    // False when no channel is free or the handle is unknown.
    virtual bool PlayWave(int handle, bool looped, int volume, int left, int right) = 0;
    // Stops every channel playing that wave.
    virtual void StopWave(int handle) = 0;
    virtual void StopAllWaves() = 0;
    // Music: one piece at a time; loops -1 = for ever, 0 = once.
    virtual bool PlayMusic(const std::string& path, int loops) = 0;
    virtual void StopMusic() = 0;
    virtual bool MusicPlaying() const = 0;
    // True once after a piece has ended on its own (set from the audio thread).
    virtual bool TakeMusicFinished() = 0;
};

// SDL2_mixer on SDL's audio subsystem. Missing devices make Open fail; nothing else is affected.
std::unique_ptr<TAudioMixer> CreateSdlMixer();
