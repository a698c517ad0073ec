/*
 * Checks how TSurfaceOwner objects naming the same picture come to use one copy, and who holds it.
 * The first owner of a name and display variant stands in SurfaceOwners; later ones refer to it
 * through SharedFrom, and when it goes a sharer takes over. Pictures still on their way work the
 * same: one owner waits, the others follow, and ReloadImagesNamed fills them in. Requests for
 * absent, unreadable or web pictures are recorded by the fakes. The pictures are generated GIFs
 * whose palette colours tell the frames apart.
 */
#include "ImageFixtures.h"
#include "UDisplay.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "RecordingFakes.h"
#include "USurfaceOwner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

// A single frame filled with one palette entry. The tests compare entries 1 to 3, which are (16,
// 7, 254), (32, 14, 253) and (48, 21, 252).
std::string StillGif(int w, int h, uint8_t colour) {
    TGif g;
    g.Width = w;
    g.Height = h;
    g.Frames.push_back({0, 0, w, h, std::vector<uint8_t>(size_t(w * h), colour)});
    return MakeGif(g);
}

// Three frames in palette entries 1, 2 and 3, so one pixel shows which frame is up. A loop count
// of 0 repeats for ever, while nullopt writes none and the animation plays once. The delay is in
// hundredths of a second, the unit of the GIF format.
std::string AnimatedGif(std::optional<int> loops, int delay) {
    TGif g;
    g.Width = g.Height = 2;
    g.Loops = loops;
    for (uint8_t c : {1, 2, 3}) {
        TGifFrame f{0, 0, 2, 2, std::vector<uint8_t>(4, c)};
        f.Delay = delay;
        g.Frames.push_back(f);
    }
    return MakeGif(g);
}

class SurfaceOwnerTest : public ::testing::Test {
protected:
    fs::path Folder;
    std::string SavedFolder;
    // The three lists keep kinds of request apart: Missing for names not found in the game folder,
    // Updates for files that are there but cannot be decoded, Downloads for web addresses.
    std::vector<std::string>& Missing = Fakes().ServerFiles.Missing;
    std::vector<std::string>& Updates = Fakes().ServerFiles.Updates;
    std::vector<std::string>& Downloads = Fakes().ServerFiles.Downloads;

    void SetUp() override {
        Folder = fs::temp_directory_path() / ("orlum_owner_" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder / "heads");
        Write("heads/head1.gif", StillGif(16, 32, 3));
        Write("forever.gif", AnimatedGif(0, 12));
        Write("twice.gif", AnimatedGif(std::nullopt, 3));
        Write("broken.png", "not a picture");
        SavedFolder = ProgramFolder();
        SetProgramFolder(Folder.string() + "/");
        ClearFileIndex();
        // Runs after the files are written, so that a bare name such as head1.gif is found in its
        // subfolder.
        IndexGameFolder();
        SetOnline(false);
        SetDisplayParent(nullptr);
        InitDisplay();
    }
    void TearDown() override {
        // Comes before FreeDisplay, so no picture outlives the display. Owners declared in a test
        // body are already destroyed at this point.
        ReleaseAllImages();
        SetOnline(false);
        FreeDisplay();
        ClearFileIndex();
        SetProgramFolder(SavedFolder);
        fs::remove_all(Folder);
    }
    // Overwrites an existing file, which is how a test supplies a new version. Binary mode keeps
    // the GIF bytes unchanged on each platform.
    void Write(const std::string& rel, const std::string& data) {
        std::ofstream(Folder / rel, std::ios::binary) << data;
    }
};

}  // namespace

TEST_F(SurfaceOwnerTest, SameStillPictureIsSharedAndHandedOver) {
    // On the heap, so that it can be destroyed while b lives on.
    auto a = std::make_unique<TSurfaceOwner>();
    TSurfaceOwner b;
    a->SetImage((Folder / "HEADS/Head1.GIF").string());
    // Folder, letter case and surrounding blanks do not count: both names come down to head1.gif,
    // so b shares instead of loading.
    b.SetImage("  head1.gif ");
    ASSERT_NE(a->GetImage(), nullptr);
    EXPECT_EQ(a->GetImage(), b.GetImage());
    EXPECT_EQ(a->GetAnimation(), b.GetAnimation());
    EXPECT_FALSE(b.OwnsImage);
    EXPECT_EQ(SurfaceOwners.Items(), std::vector<TSurfaceOwner*>{a.get()});
    EXPECT_DOUBLE_EQ(b.GetDepth(), 2.0);  // y + 32 / 16
    TOrlumImage* shared = a->GetImage();
    a.reset();  // the owner goes: the sharer takes the picture over
    EXPECT_TRUE(b.OwnsImage);
    EXPECT_EQ(b.GetImage(), shared);
    EXPECT_EQ(SurfaceOwners.Items(), std::vector<TSurfaceOwner*>{&b});
    EXPECT_EQ(b.GetImage()->GetPixel(0, 0), TOrlumImage::ColorMatch(48, 21, 252));  // palette entry 3
    b.ReleaseImage();
    EXPECT_TRUE(SurfaceOwners.empty());
    // The depth still includes the 32 pixels of the released picture.
    EXPECT_EQ(b.GetDepth(), 2.0);
}

TEST_F(SurfaceOwnerTest, VariantsAndFiniteAnimationsAreNotShared) {
    TSurfaceOwner a, b, c, d, e;
    a.SetImage("twice.gif");
    // An animation that ends has a position of its own for each owner, so b gets a second copy.
    b.SetImage("twice.gif");
    EXPECT_TRUE(b.OwnsImage);
    EXPECT_NE(a.GetAnimation(), b.GetAnimation());
    c.SetImage("forever.gif");
    d.SetImage("forever.gif");
    EXPECT_EQ(d.SharedFrom(), &c);  // loops for ever: shared
    // Has to be set before SetImage, which acts on it: the frames are decoded but no surface is
    // made, so e cannot borrow from c.
    e.DecodeOnly = true;
    e.SetImage("forever.gif");
    EXPECT_TRUE(e.OwnsImage);
    EXPECT_EQ(e.GetImage(), nullptr);
    ASSERT_NE(e.GetAnimation(), nullptr);
    // Independent play: advancing one does not move the other.
    a.Animate();
    // Frames count from 1, and with a delay of 3 a single call already moves on to frame 2.
    EXPECT_EQ(a.GetAnimation()->CurrentFrame, 2);
    EXPECT_EQ(b.GetAnimation()->CurrentFrame, 1);
}

TEST_F(SurfaceOwnerTest, AnimationFollowsFrameDelays) {
    TSurfaceOwner slow, fast;
    slow.SetImage("forever.gif");  // delay 12: two frames of 50 ms each
    fast.SetImage("twice.gif");    // delay 3: a new picture every frame
    // Delays are cut down to whole frames of 50 ms: 120 ms gives 2 and 30 ms gives 0, which means
    // a step on each call.
    EXPECT_EQ(slow.FrameTicks, 2);
    EXPECT_EQ(fast.FrameTicks, 0);
    std::vector<TPixel> slowSeen, fastSeen;
    for (int i = 0; i < 4; ++i) {
        AnimateSurfaceOwners();
        slowSeen.push_back(slow.GetImage()->GetPixel(0, 0));
        fastSeen.push_back(fast.GetImage()->GetPixel(0, 0));
    }
    const TPixel c1 = TOrlumImage::ColorMatch(16, 7, 254), c2 = TOrlumImage::ColorMatch(32, 14, 253),
                 c3 = TOrlumImage::ColorMatch(48, 21, 252);
    // The slow animation still shows its first frame after one call and moves on the second and
    // fourth. The fast one moves on the first and second and then stays.
    EXPECT_EQ(slowSeen, (std::vector<TPixel>{c1, c2, c2, c3}));
    EXPECT_EQ(fastSeen, (std::vector<TPixel>{c2, c3, c3, c3}));  // played once, stops on its last frame
    EXPECT_FALSE(fast.GetAnimation()->Animated);
}

TEST_F(SurfaceOwnerTest, MissingPicturesAndTheirSources) {
    TSurfaceOwner none, missing, web1, web2, broken;
    none.SetImage(".");
    EXPECT_EQ(none.ImageName, "");
    missing.SetImage("nothere.gif");  // offline: nothing asked
    EXPECT_TRUE(Missing.empty());
    EXPECT_EQ(missing.GetImage(), nullptr);

    SetOnline(true);
    // The earlier failure is not final: setting the same name again repeats the search, and now
    // that the game is online it leads to a request.
    missing.SetImage("nothere.gif");
    EXPECT_EQ(Missing, std::vector<std::string>{"nothere.gif"});
    web1.SetImage("http://example.org/pics/Banner.gif");
    web2.SetImage("http://example.org/pics/Banner.gif");
    EXPECT_EQ(web2.SharedFrom(), &web1);  // waits with the first
    EXPECT_EQ(Downloads.size(), 2u);  // asked again: the downloader keeps one of the same address
    // The file exists but is no picture, so a new version is asked for and the name does not join
    // Missing.
    broken.SetImage("broken.png");
    EXPECT_EQ(broken.GetImage(), nullptr);
    EXPECT_EQ(Updates, std::vector<std::string>{"broken.png"});

    // The file arrives in memory: the owner that waited for it shows it.
    TReceivedFile arrived;
    arrived.Found = arrived.HasData = true;
    arrived.Name = "nothere.gif";
    arrived.Data = StillGif(4, 4, 5);
    Fakes().ServerFiles.Received.emplace_back("nothere.gif", arrived);
    // Offline and with no such file on disk, the picture can come from the received data alone.
    SetOnline(false);
    ReloadImagesNamed("nothere.gif");
    ASSERT_NE(missing.GetImage(), nullptr);
    EXPECT_EQ(missing.GetImage()->Width(), 4);
    EXPECT_EQ(none.GetImage(), nullptr);
}

TEST_F(SurfaceOwnerTest, ReceivedNewVersionReplacesSharedPicture) {
    TSurfaceOwner a, b;
    a.SetImage("head1.gif");
    b.SetImage("head1.gif");
    // The new picture is 8 wide instead of 16, so the width shows whether the file was read again
    // or the old shared copy was handed out.
    Write("heads/head1.gif", StillGif(8, 8, 1));
    ReloadImagesNamed("head1.gif");
    ASSERT_NE(a.GetImage(), nullptr);
    EXPECT_EQ(a.GetImage()->Width(), 8);
    EXPECT_EQ(a.GetImage(), b.GetImage());
    EXPECT_EQ(SurfaceOwners.size(), 1u);
}

TEST_F(SurfaceOwnerTest, SurfacesAreFreedAndMadeAgain) {
    TSurfaceOwner a, b;
    a.SetImage("head1.gif");
    b.SetImage("head1.gif");
    // Takes the surfaces away but keeps the decoded animation, from which RemakeOwnerSurfaces can
    // build them again. The sharer b loses and regains its picture along with a.
    FreeOwnerSurfaces();
    EXPECT_EQ(b.GetImage(), nullptr);
    EXPECT_NE(b.GetAnimation(), nullptr);
    RemakeOwnerSurfaces();
    ASSERT_NE(b.GetImage(), nullptr);
    EXPECT_EQ(b.GetImage()->Height(), 32);
}

TEST_F(SurfaceOwnerTest, PictureOnItsWayIsSharedAndShownToAllWhenItArrives) {
    SetOnline(true);
    auto first = std::make_unique<TSurfaceOwner>();
    TSurfaceOwner second, third, effect;
    first->SetImage("late.gif");
    second.SetImage("Pics/LATE.GIF");
    third.SetImage("late.gif");
    // The variant is part of what makes two pictures the same, so it must be set before SetImage
    // looks for an owner to share with.
    effect.EffectVariant = true;
    effect.SetImage("late.gif");  // another display variant waits on its own
    // Each asks (the request queue keeps one entry and moves it to the front), but one of each variant
    // waits for the file.
    EXPECT_EQ(Missing, std::vector<std::string>(4, "late.gif"));
    // The two entries are first, with second and third as its sharers, and effect on its own.
    EXPECT_EQ(SurfaceOwners.size(), 2u);
    EXPECT_EQ(SharedPictureCount(), 2u);
    EXPECT_EQ(second.SharedFrom(), first.get());
    EXPECT_EQ(first->SharerCount(), 2u);

    first.reset();  // the first sharer inherits the wait, and the remaining sharer follows it
    EXPECT_EQ(second.SharedFrom(), nullptr);
    EXPECT_EQ(third.SharedFrom(), &second);
    EXPECT_EQ(second.SharerCount(), 1u);

    TReceivedFile arrived;
    arrived.Found = arrived.HasData = true;
    arrived.Name = "late.gif";
    arrived.Data = StillGif(4, 4, 5);
    Fakes().ServerFiles.Received.emplace_back("late.gif", arrived);
    ReloadImagesNamed("late.gif");
    ASSERT_NE(second.GetImage(), nullptr);
    EXPECT_EQ(second.GetImage()->Width(), 4);
    EXPECT_EQ(third.GetImage(), second.GetImage());
    ASSERT_NE(effect.GetImage(), nullptr);
    EXPECT_NE(effect.GetImage(), second.GetImage());
    EXPECT_EQ(Missing.size(), 4u) << "nothing asked again";
}

TEST_F(SurfaceOwnerTest, WaitersOfAnAnimationPlayedOnceGetTheirOwnCopies) {
    SetOnline(true);
    TSurfaceOwner a, b;
    a.SetImage("once.gif");
    b.SetImage("once.gif");
    TReceivedFile arrived;
    arrived.Found = arrived.HasData = true;
    arrived.Name = "once.gif";
    arrived.Data = AnimatedGif(std::nullopt, 3);
    Fakes().ServerFiles.Received.emplace_back("once.gif", arrived);
    // While the file was on its way, b simply followed a. Only the decoded data shows that the
    // animation plays once, so b must now split off, and the list grows from one owner to two.
    ReloadImagesNamed("once.gif");
    ASSERT_NE(a.GetAnimation(), nullptr);
    ASSERT_NE(b.GetAnimation(), nullptr);
    EXPECT_NE(a.GetAnimation(), b.GetAnimation());
    EXPECT_TRUE(b.OwnsImage);
    EXPECT_EQ(SurfaceOwners.size(), 2u);
}

TEST_F(SurfaceOwnerTest, SharersLeaveAndInheritInAnyOrder) {
    // Owners leave from the front, the middle and the back; whoever is left shows the one picture.
    std::vector<std::unique_ptr<TSurfaceOwner>> owners;
    for (int i = 0; i < 6; ++i) {
        owners.push_back(std::make_unique<TSurfaceOwner>());
        owners.back()->SetImage("head1.gif");
    }
    TOrlumImage* picture = owners[0]->GetImage();
    ASSERT_NE(picture, nullptr);
    // With owners A to F, 3 removes the sharer D, 0 removes the owner A, 3 removes F at the back,
    // and 0 removes B from the front. C and E remain, one of them sharing from the other.
    for (std::ptrdiff_t leave : {3, 0, 3, 0}) {
        owners.erase(owners.begin() + leave);
        ASSERT_EQ(SurfaceOwners.size(), 1u);
        // Read from the list, because the test leaves open which sharer inherits the picture.
        TSurfaceOwner* owner = SurfaceOwners[0];
        EXPECT_EQ(owner->SharerCount(), owners.size() - 1);
        for (const auto& o : owners) {
            EXPECT_EQ(o->GetImage(), picture);
            EXPECT_EQ(o->SharedFrom(), o.get() == owner ? nullptr : owner);
        }
    }
    EXPECT_EQ(SharedPictureCount(), 1u);
    owners.clear();
    EXPECT_TRUE(SurfaceOwners.empty());
    EXPECT_EQ(SharedPictureCount(), 0u);
}
