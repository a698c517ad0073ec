/*
 * Plays waves and music through SDL2_mixer behind the TAudioMixer interface. Open must succeed
 * before anything loads or plays; until then the calls fail or do nothing. Waves stay loaded until
 * Close and are named by their index, while a single music piece is replaced by each PlayMusic.
 * The end of a piece travels from the audio thread to the caller through one atomic flag.
 */
#include "UAudio.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <vector>

namespace {

// Written by SDL's audio thread when a piece ends; read and cleared on the window thread.
std::atomic<bool> MusicFinishedFlag{false};
void OnMusicFinished() { MusicFinishedFlag.store(true, std::memory_order_relaxed); }

class TSdlMixer final : public TAudioMixer {
public:
    ~TSdlMixer() override { Close(); }

    bool Open(int channels) override {
        if (FOpen) return true;
        // Qt owns Ctrl+C and the other signals; SDL must not install handlers of its own.
        SDL_SetMainReady();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            // Undoes the step above, so a failed Open leaves nothing running and can be tried
            // again.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
        Mix_AllocateChannels(channels);
        Mix_HookMusicFinished(OnMusicFinished);
        FOpen = true;
        return true;
    }

    void Close() override {
        if (!FOpen) return;
        // Halting music also calls the finished hook, so the hook is removed first and closing
        // does not count as a natural end.
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (FMusic) Mix_FreeMusic(FMusic);
        FMusic = nullptr;
        for (Mix_Chunk* c : FWaves)
            if (c) Mix_FreeChunk(c);
        FWaves.clear();
        FChannelWave.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        FOpen = false;
    }

    bool IsOpen() const override { return FOpen; }

    int LoadWave(const std::string& path) override {
        if (!FOpen) return -1;
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) return -1;
        FWaves.push_back(c);
        // The vector only grows until Close, so a handle stays valid that long; loading the same
        // path twice gives two handles.
        return int(FWaves.size()) - 1;
    }

    int PlayingCount() const override { return FOpen ? Mix_Playing(-1) : 0; }

    bool PlayWave(int handle, bool looped, int volume, int left, int right) override {
        if (!FOpen || handle < 0 || handle >= int(FWaves.size()) || !FWaves[size_t(handle)]) return false;
        const int ch = Mix_PlayChannel(-1, FWaves[size_t(handle)], looped ? -1 : 0);
        if (ch < 0) return false;
        Mix_Volume(ch, volume);
        Mix_SetPanning(ch, Uint8(left), Uint8(right));
        // Grows on demand: if channel 3 is used while the size is 1, slots 1 and 2 are filled with
        // -1, which matches no handle.
        if (FChannelWave.size() <= size_t(ch)) FChannelWave.resize(size_t(ch) + 1, -1);
        FChannelWave[size_t(ch)] = handle;
        return true;
    }

    void StopWave(int handle) override {
        if (!FOpen) return;
        // Entries stay behind when a wave ends by itself, hence the extra test that the channel is
        // still playing.
        for (size_t ch = 0; ch < FChannelWave.size(); ++ch)
            if (FChannelWave[ch] == handle && Mix_Playing(int(ch))) Mix_HaltChannel(int(ch));
    }

    void StopAllWaves() override {
        if (FOpen) Mix_HaltChannel(-1);
    }

    bool PlayMusic(const std::string& path, int loops) override {
        if (!FOpen) return false;
        Mix_HaltMusic();
        if (FMusic) Mix_FreeMusic(FMusic);
        FMusic = Mix_LoadMUS(path.c_str());
        if (!FMusic) return false;
        // The halt above may have raised the flag for the old piece; it is cleared before the new
        // one starts, so that a very early end is not lost.
        MusicFinishedFlag.store(false);
        // The interface counts repeats but SDL_mixer counts plays: 0 becomes 1, 2 becomes 3, and a
        // negative value means endless.
        return Mix_PlayMusic(FMusic, loops < 0 ? -1 : loops + 1) == 0;
    }

    void StopMusic() override {
        if (!FOpen) return;
        Mix_HookMusicFinished(nullptr);  // a stop asked for is no natural end
        Mix_HaltMusic();
        Mix_HookMusicFinished(OnMusicFinished);
        MusicFinishedFlag.store(false);
    }

    bool MusicPlaying() const override { return FOpen && Mix_PlayingMusic(); }

    // Reading and clearing are one atomic step, so an end signalled in between cannot be wiped
    // unseen.
    bool TakeMusicFinished() override { return MusicFinishedFlag.exchange(false); }

private:
    bool FOpen = false;
    std::vector<Mix_Chunk*> FWaves;
    std::vector<int> FChannelWave;
    Mix_Music* FMusic = nullptr;
};

}  // namespace

std::unique_ptr<TAudioMixer> CreateSdlMixer() { return std::make_unique<TSdlMixer>(); }
