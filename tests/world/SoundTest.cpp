/*
 * Sends sound and music requests through a recording mixer and checks what reaches the device:
 * which file, how loud, how far to each side and how often. The fixture builds a small game folder
 * on disk, indexes it and installs the fake mixer before InitSound and InitMusic run. Playback
 * depends on global state such as SoundListener, SoundFxOn and the per-frame flags, so tests
 * change it between calls and SetUp puts it back. ClearSoundFlags stands for the start of a new
 * frame. The last test uses the SDL mixer instead of the fake.
 */
#include "UGameFiles.h"
#include "UGlobals.h"
#include "RecordingFakes.h"
#include "RecordingMixer.h"
#include "USounds.h"
#include "USurfaceOwner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SoundTest : public ::testing::Test {
protected:
    fs::path Folder;
    std::string SavedFolder;
    // Not owned: SetAudioMixer receives the unique_ptr, and this pointer stays behind to read the
    // recording while that mixer is installed.
    TFakeMixer* Fake = nullptr;
    // The local player who hears, at (30, 30).
    TDrawableSurface Listener;
    // A reference into the shared recorder, so a request made during a test shows up here at once.
    std::vector<std::string>& Requested = Fakes().ServerFiles.Missing;

    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folders.
        Folder = fs::temp_directory_path() / ("orlum_sound_" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder / "Sounds");
        for (const char* f : {"steps.wav", "blip.wav", "water.wav", "broken.wav", "theme.mid", "song.mp3"})
            std::ofstream(Folder / "Sounds" / f) << "x";
        SavedFolder = ProgramFolder();
        SetProgramFolder(Folder.string() + "/");
        ClearFileIndex();
        // The index is filled from the disk, so the program folder must be set and the files
        // written by now.
        IndexGameFolder();
        auto fake = std::make_unique<TFakeMixer>();
        Fake = fake.get();
        SetAudioMixer(std::move(fake));
        // Set before InitSound, which turns SoundFxOn off when the device does not open; a test
        // that provokes this leaves it off for the next one.
        SoundFxOn = MusicOn = true;
        UseWinamp = ReverseStereo = false;
        Listener.X = Listener.Y = 30;
        SoundListener = &Listener;
        InitSound();
        InitMusic();
        ClearSoundFlags();
        PlayerLoopedSounds.clear();
    }
    void TearDown() override {
        FreeSound();
        // Listener is a member of the fixture and goes with it, so the global pointer has to be
        // dropped first.
        SoundListener = nullptr;
        SetOnline(false);
        ClearFileIndex();
        SetProgramFolder(SavedFolder);
        fs::remove_all(Folder);
    }
    std::string Sound(const std::string& name) { return (Folder / "Sounds" / name).string(); }
};

}  // namespace

// The input is in hundredths of a decibel and becomes the factor 10^(v / 2000), rounded after
// scaling: -100 gives 128 * 0.891 = 114.08, so 114. Panning lowers one side from 255 and leaves
// the other alone: 1725 gives 255 * 0.137 = 34.99, so 35 on the left. Negative values lower the
// right side.
TEST(SoundScales, DecibelsToMixer) {
    EXPECT_EQ(MixerVolume(0), 128);
    EXPECT_EQ(MixerVolume(-600), 64);    // -6 dB: half
    EXPECT_EQ(MixerVolume(-10000), 0);
    EXPECT_EQ(MixerVolume(-100), 114);
    int l = 0, r = 0;
    MixerPanning(0, l, r);
    EXPECT_EQ(l, 255);
    EXPECT_EQ(r, 255);
    MixerPanning(1725, l, r);  // right of the player: left side lowered by 17.25 dB
    EXPECT_EQ(l, 35);
    EXPECT_EQ(r, 255);
    MixerPanning(-10000, l, r);
    EXPECT_EQ(l, 255);
    EXPECT_EQ(r, 0);
}

// Positions count within the level at the given column and row, and a level is 64 tiles wide. The
// listener is in level (1, 1), so x = 60 in column 0 is 60 - 64 = -4, which is 34 tiles to the
// left of 30; at 150 per tile the pan is -5100.
TEST_F(SoundTest, PanAndVolumeFollowThePosition) {
    struct Case {
        int column, row;
        double x, y;
        bool reverse;
        int volume, left, right;
    } cases[] = {
        {1, 1, 30 + 11.5, 32, false, 114, 35, 255},  // pan 1725, volume -100
        {1, 1, 30 + 11.5, 32, true, 114, 255, 35},   // reversed stereo
        {1, 1, 31.5, 32, false, 128, 197, 255},      // loudest here; pan 225
        {1, 1, 130, 32, false, 0, 0, 255},           // 100 tiles away: -10000
        {1, 1, 30, 132, false, 0, 255, 255},
        {0, 1, 60, 32, false, 30, 255, 1},           // level to the left: x = -4, pan -5100, volume -1260
        {2, 2, 0, 0, false, 12, 1, 255},             // (64, 64): pan 5100, volume -2080
    };
    for (const Case& c : cases) {
        Fake->Played.clear();
        ReverseStereo = c.reverse;
        ClearSoundFlags();
        PlaySoundAt(Sound("blip.wav"), c.column, c.row, c.x, c.y);
        ASSERT_EQ(Fake->Played.size(), 1u);
        EXPECT_EQ(Fake->Played[0].Volume, c.volume) << c.x << "," << c.y;
        EXPECT_EQ(Fake->Played[0].Left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(Fake->Played[0].Right, c.right) << c.x << "," << c.y;
    }
    EXPECT_EQ(SoundPan(11.5), 1725);
    // -100 * 150 would be -15000; the pan stops at -10000.
    EXPECT_EQ(SoundPan(-100), -10000);
    EXPECT_EQ(SoundVolume(-10, 0), -100);
    EXPECT_EQ(Fake->Loaded.size(), 1u);  // loaded once, reused
}

TEST_F(SoundTest, LimitsPerFrameAndChannels) {
    PlaySoundAt(Sound("steps.wav"), 1, 1, 30, 30);
    PlaySoundAt(Sound("steps.wav"), 1, 1, 30, 30);  // a common sound once per frame
    PlaySoundAt(Sound("blip.wav"), 1, 1, 30, 30);
    PlaySoundAt(Sound("blip.wav"), 1, 1, 30, 30);   // others as often as asked
    EXPECT_EQ(Fake->Played.size(), 3u);
    ClearSoundFlags();
    PlaySoundAt(Sound("steps.wav"), 1, 1, 30, 30);
    EXPECT_EQ(Fake->Played.size(), 4u);
    Fake->Playing = 8;  // eight channels busy: the ninth is dropped
    PlaySoundAt(Sound("blip.wav"), 1, 1, 30, 30);
    EXPECT_EQ(Fake->Played.size(), 4u);
    Fake->Playing = 0;
    // The channels are free again, so the lack of a listener alone must silence this call. Below,
    // the listener is back and SoundFxOn alone must do it.
    SoundListener = nullptr;
    PlaySoundAt(Sound("blip.wav"), 1, 1, 30, 30);
    SoundFxOn = false;
    SoundListener = &Listener;
    PlaySoundAt(Sound("blip.wav"), 1, 1, 30, 30);
    EXPECT_EQ(Fake->Played.size(), 4u);
    SoundFxOn = true;
    PlaySoundAt(Sound("broken.wav"), 1, 1, 30, 30);  // unreadable: silent
    EXPECT_EQ(Fake->Played.size(), 4u);
}

// A common sound that played this frame is not looked for again until the next frame: only then is
// its vanished file noticed (silent, and asked for online), once.
TEST_F(SoundTest, AVanishedCommonSoundIsNoticedWhenItMayPlayAgain) {
    SetOnline(true);
    PlaySoundAt(Sound("steps.wav"), 1, 1, 30, 30);
    fs::remove(Folder / "Sounds" / "steps.wav");
    PlaySoundAt(Sound("steps.wav"), 1, 1, 30, 30);
    EXPECT_EQ(Fake->Played.size(), 1u);
    EXPECT_TRUE(Requested.empty());
    ClearSoundFlags();
    PlaySoundAt(Sound("steps.wav"), 1, 1, 30, 30);
    // The wave was loaded by the first call and still is not played: the file has to be found
    // before a loaded copy is used.
    EXPECT_EQ(Fake->Played.size(), 1u);
    EXPECT_EQ(Requested, std::vector<std::string>{"steps.wav"});
    EXPECT_EQ(FindIndexedFile("steps.wav"), "");
}

TEST_F(SoundTest, LoopedSoundsStopWithThePlayer) {
    // The "+" before the bare name asks for looping and is not part of the file name; the file on
    // disk is water.wav.
    const std::string water = (Folder / "Sounds" / "+water.wav").string();
    PlaySoundAt(water, 1, 1, 30, 30);
    ClearSoundFlags();
    PlaySoundAt(water, 1, 1, 30, 30);
    ASSERT_EQ(Fake->Played.size(), 2u);
    EXPECT_TRUE(Fake->Played[0].Looped);
    // Two plays leave one entry, so StopPlayerSounds stops the sound once.
    EXPECT_EQ(PlayerLoopedSounds.size(), 1u);
    StopPlayerSounds();
    EXPECT_EQ(Fake->Stopped, std::vector<int>{0});
    EXPECT_TRUE(PlayerLoopedSounds.empty());
    // Stopping by name ignores folder and letter case, and reaches the mixer although the player's
    // list is already empty.
    StopSound("SOUNDS/Water.wav");
    EXPECT_EQ(Fake->Stopped.size(), 2u);
}

TEST_F(SoundTest, MissingFilesAreAskedForOnlineOnly) {
    PlaySoundAt(Sound("gone.wav"), 1, 1, 30, 30);
    EXPECT_TRUE(Requested.empty());
    // The attempt made offline must not use up the request: the same name is asked for once the
    // game is online.
    SetOnline(true);
    PlaySoundAt(Sound("gone.wav"), 1, 1, 30, 30);
    EXPECT_EQ(Requested, std::vector<std::string>{"gone.wav"});
    EXPECT_TRUE(Fake->Played.empty());
    // A path in the wrong letter case is still found through the file index.
    PlaySoundAt((Folder / "SOUNDS" / "Blip.WAV").string(), 1, 1, 30, 30);
    EXPECT_EQ(Fake->Played.size(), 1u);
}

// Sound names come from outside: a folder in the name never leads to a file outside the game.
TEST_F(SoundTest, OnlyGameSoundsFoundByBareNameArePlayed) {
    const fs::path outside = Folder.string() + "_outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.wav") << "x";
    // Shares its bare name with a game sound, so a name taken as a path would play this file. The
    // check of Path below tells the two apart.
    std::ofstream(outside / "blip.wav") << "x";
    PlaySoundAt((outside / "secret.wav").string(), 1, 1, 30, 30);
    PlaySoundAt("+" + (outside / "secret.wav").string(), 1, 1, 30, 30);
    EXPECT_TRUE(Fake->Loaded.empty());
    for (const std::string& name : {(outside / "blip.wav").string(), std::string("../../blip.wav"),
                                    std::string("blip.wav"), std::string("C:\\Sounds\\BLIP.wav")})
        PlaySoundAt(name, 1, 1, 30, 30);
    ASSERT_EQ(Fake->Played.size(), 4u);
    for (const TPlayed& p : Fake->Played) EXPECT_EQ(p.Path, Sound("blip.wav"));
    fs::remove_all(outside);
}

TEST_F(SoundTest, MidiRestartsOnlyAfterTenSeconds) {
    PlaySoundAt(Sound("theme.mid"), 1, 1, 0, 0);
    PlaySoundAt(Sound("theme.mid"), 1, 1, 0, 0);  // already playing: left alone
    ASSERT_EQ(Fake->Music.size(), 1u);
    EXPECT_EQ(Fake->Music[0].second, 0);
    // One tick is a frame of 50 ms, so 150 ticks are 7.5 s and 200 are 10 s.
    for (int i = 0; i < 150; ++i) CountMusicTick();
    // This is the fake's own state, not the global MusicOn setting switched off further down.
    // While it is set, asking for the same theme changes nothing.
    Fake->MusicOn = false;
    Fake->Finished = true;  // ended after 7.5 s: not restarted
    CountMusicTick();
    EXPECT_EQ(Fake->Music.size(), 1u);

    PlaySoundAt(Sound("theme.mid"), 1, 1, 0, 0);
    EXPECT_EQ(MusicCounter, 0);
    for (int i = 0; i < 199; ++i) CountMusicTick();
    Fake->Finished = true;
    CountMusicTick();  // the 200th frame
    // Three starts: the first request, the one after the early end, and the restart on the 200th
    // tick.
    EXPECT_EQ(Fake->Music.size(), 3u);
    EXPECT_EQ(MusicCounter, 0);

    // Other music: played once without restart; with "usewinamp" it repeats on its own.
    PlaySoundAt(Sound("song.mp3"), 1, 1, 0, 0);
    EXPECT_EQ(Fake->Music.back(), std::make_pair(Sound("song.mp3"), 0));
    UseWinamp = true;
    PlaySoundAt(Sound("song.mp3"), 1, 1, 0, 0);
    EXPECT_EQ(Fake->Music.back(), std::make_pair(Sound("song.mp3"), -1));
    StopMusic();
    EXPECT_FALSE(Fake->MusicOn);
    MusicOn = false;
    PlaySoundAt(Sound("theme.mid"), 1, 1, 0, 0);
    EXPECT_EQ(Fake->Music.size(), 5u);
}

TEST_F(SoundTest, NoDeviceTurnsEffectsOff) {
    // Replaces the mixer from SetUp, so Fake must not be used in this test.
    auto fake = std::make_unique<TFakeMixer>();
    fake->OpenResult = false;
    SetAudioMixer(std::move(fake));
    InitSound();
    EXPECT_FALSE(SoundFxOn);
    PlaySoundAt(Sound("blip.wav"), 1, 1, 30, 30);  // silently nothing
    PlaySoundAt(Sound("song.mp3"), 1, 1, 30, 30);
}

// The real device layer on SDL's dummy driver: opens, loads nothing bad, never throws.
TEST(SdlMixer, OpensOnTheDummyDriverAndSurvivesBadFiles) {
    auto mixer = CreateSdlMixer();
    if (!mixer->Open(8))
        GTEST_SKIP() << "needs SDL's dummy audio driver (SDL_AUDIODRIVER=dummy), which this SDL could not open";
    EXPECT_EQ(mixer->LoadWave("/nonexistent.wav"), -1);
    // No wave has been loaded, so 3 names none and the call has to report failure.
    EXPECT_FALSE(mixer->PlayWave(3, false, 128, 255, 255));
    EXPECT_FALSE(mixer->PlayMusic("/nonexistent.mid", 0));
    EXPECT_EQ(mixer->PlayingCount(), 0);
    EXPECT_FALSE(mixer->TakeMusicFinished());
    mixer->Close();
}
