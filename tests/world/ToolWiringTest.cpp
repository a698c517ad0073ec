// The start-up wiring of the tools without a script engine (animation editor, level generator).
#include <gtest/gtest.h>

#include "RecordingFakes.h"
#include "UToolWiring.h"
#include "UWiring.h"

namespace {

// Without the wiring a tool's start-up stops and names each interface it lacks; the wiring answers all
// of them for as long as it lives.
TEST(ToolWiringTest, StartUpNamesWhatIsMissing) {
    TRecordingFakes::UninstallAll();
    EXPECT_EQ(MissingToolInterfaces(), (std::vector<std::string>{"TShell", "TServerFiles", "TNPCScripts"}));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RequireInterfaces(MissingToolInterfaces()),
                 "the interface TShell is not installed\n.*the interface TServerFiles is not installed\n"
                 ".*the interface TNPCScripts is not installed");
    {
        TToolWiring wiring;
        EXPECT_TRUE(MissingToolInterfaces().empty());
    }
    EXPECT_EQ(MissingToolInterfaces().size(), 3u);
}

}  // namespace
