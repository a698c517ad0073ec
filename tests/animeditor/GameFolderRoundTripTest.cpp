// Every animation of the assembled game folder is in the editor's layout already, so reading and
// saving it must give back every byte.
#include "ShopTestSupport.h"
#include "UShopAni.h"

#include <cstdlib>

using namespace shop_test;

TEST(GameFolderAnimations, ComeBackByteForByte) {
    const char* game = std::getenv("ORLUM_GAME_DIR");
    ASSERT_TRUE(game && *game);
    int count = 0;
    for (const auto& e : fs::recursive_directory_iterator(game)) {
        if (!e.is_regular_file() || e.path().extension() != ".mova") continue;
        SCOPED_TRACE(e.path().string());
        const std::string bytes = ReadFile(e.path());
        shop::TOrlumAni ani;
        EXPECT_EQ(shop::ReadAniText(bytes, ani).StoppedAtLine, 0);
        EXPECT_FALSE(ani.Frames.empty());
        EXPECT_EQ(shop::WriteAniText(ani), bytes);
        ++count;
    }
    EXPECT_GE(count, 29);
}
