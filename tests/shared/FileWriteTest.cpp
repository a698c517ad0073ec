/*
 * Checks that a file is replaced as a whole or keeps its old content, both in one call through
 * WriteFileReplacing and in two steps through TPendingFile. The fixture gives a fresh tree with
 * folders a and b. In the first test a table row sets up the tree, the writer runs on the path it
 * returns, and the error and the tree are checked. The second test looks at the disk between
 * writing and replacing. Both search the tree for leftover temporaries.
 */
#include "FileOverride.h"
#include "UFileWrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// The stream is a temporary object, so the file is closed before the mode is set. Setting the mode
// explicitly keeps the umask out of the result.
void Put(const fs::path& p, const std::string& bytes, mode_t mode) {
    std::ofstream(p, std::ios::binary) << bytes;
    fs::permissions(p, fs::perms(mode));
}
mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // Drops the file type bits: 0100640 becomes 0640.
    return st.st_mode & 07777;
}
mode_t UsualMode() {
    // The umask can only be read by setting it, so it is put back at once. With 022 the result is
    // 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Every file under the folder that is not one the test put there or expects.
std::vector<std::string> Temporaries(const fs::path& root) {
    std::vector<std::string> found;
    // Goes by the name alone: whatever has .tmp in its file name counts. Links to folders are not
    // followed.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().filename().string().find(".tmp") != std::string::npos) found.push_back(e.path());
    return found;
}

// SetUp and TearDown also run between table rows, so they must cope with whatever a row leaves,
// read-only folders included.
class FileWrite : public ::testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("orlum_fw_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "a");
        fs::create_directories(root / "b");
    }
    void TearDown() override {
        std::error_code ec;
        // Entries of a 0555 folder cannot be deleted by an ordinary user, so the owner's rights
        // come back before remove_all. symlink_status keeps links to folders out, as changing
        // permissions through one would alter its target.
        for (const auto& e : fs::recursive_directory_iterator(root, ec))
            if (fs::is_directory(e.symlink_status())) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root);
    }
};

struct WriteCase {
    const char* name;
    TLinkRule links;
    // Builds the situation and returns the path handed to the writer.
    std::function<fs::path(const fs::path& root)> setup;
    std::errc failure;  // std::errc{} when the write must succeed
    // What must hold afterwards (the writer wrote "new"; the setup's old files held "old").
    std::function<void(const fs::path& root)> check;
};

TEST_F(FileWrite, ReplacesWholeFileOrLeavesOldOne) {
    const std::vector<WriteCase> cases = {
        {"new file gets the usual permissions", TLinkRule::ReplaceTarget,
         [](const fs::path& r) { return r / "a/new.txt"; }, std::errc{},
         [](const fs::path& r) {
             EXPECT_EQ(Slurp(r / "a/new.txt"), "new");
             EXPECT_EQ(ModeOf(r / "a/new.txt"), UsualMode());
         }},
        {"old permissions kept", TLinkRule::ReplaceTarget,
         [](const fs::path& r) {
             // 0640 differs from the 0644 a new file gets under umask 022, so a writer that
             // ignores the old mode is noticed.
             Put(r / "a/f.txt", "old", 0640);
             return r / "a/f.txt";
         },
         std::errc{},
         [](const fs::path& r) {
             EXPECT_EQ(Slurp(r / "a/f.txt"), "new");
             EXPECT_EQ(ModeOf(r / "a/f.txt"), 0640u);
         }},
        {"a link's target is replaced, the link stays", TLinkRule::ReplaceTarget,
         [](const fs::path& r) {
             Put(r / "b/real.txt", "old", 0600);
             // A relative link is resolved from its own folder, so the chain runs a/link2.txt,
             // a/link.txt, b/real.txt. The writer has to follow both steps and end up in another
             // folder.
             fs::create_symlink("../b/real.txt", r / "a/link.txt");
             fs::create_symlink("link.txt", r / "a/link2.txt");
             return r / "a/link2.txt";
         },
         std::errc{},
         [](const fs::path& r) {
             EXPECT_TRUE(fs::is_symlink(r / "a/link.txt"));
             EXPECT_TRUE(fs::is_symlink(r / "a/link2.txt"));
             EXPECT_EQ(Slurp(r / "b/real.txt"), "new");
             EXPECT_EQ(ModeOf(r / "b/real.txt"), 0600u);
         }},
        {"a dangling link's target is created", TLinkRule::ReplaceTarget,
         [](const fs::path& r) {
             fs::create_symlink(r / "b/later.txt", r / "a/link.txt");
             return r / "a/link.txt";
         },
         std::errc{},
         [](const fs::path& r) {
             EXPECT_TRUE(fs::is_symlink(r / "a/link.txt"));
             EXPECT_EQ(Slurp(r / "b/later.txt"), "new");
         }},
        {"a link is replaced and what it names is left alone", TLinkRule::ReplaceLink,
         [](const fs::path& r) {
             Put(r / "b/real.txt", "old", 0600);
             fs::create_symlink("../b/real.txt", r / "a/link.txt");
             return r / "a/link.txt";
         },
         std::errc{},
         [](const fs::path& r) {
             EXPECT_FALSE(fs::is_symlink(r / "a/link.txt"));
             EXPECT_EQ(Slurp(r / "a/link.txt"), "new");
             EXPECT_EQ(Slurp(r / "b/real.txt"), "old");
         }},
        {"read-only folder", TLinkRule::ReplaceTarget,
         [](const fs::path& r) {
             Put(r / "a/f.txt", "old", 0644);
             // The file itself stays writable. Only the folder's mode stops the replacement, so
             // falling back to writing in place would show up as changed content.
             fs::permissions(r / "a", fs::perms(0555));
             return r / "a/f.txt";
         },
         std::errc::permission_denied, [](const fs::path& r) { EXPECT_EQ(Slurp(r / "a/f.txt"), "old"); }},
        {"link into a read-only folder", TLinkRule::ReplaceTarget,
         [](const fs::path& r) {
             Put(r / "b/real.txt", "old", 0644);
             // Here the link's folder stays writable and the target's does not, so the error must
             // come from the folder where the real file lives.
             fs::permissions(r / "b", fs::perms(0555));
             fs::create_symlink("../b/real.txt", r / "a/link.txt");
             return r / "a/link.txt";
         },
         std::errc::permission_denied,
         [](const fs::path& r) {
             EXPECT_EQ(Slurp(r / "b/real.txt"), "old");
             EXPECT_TRUE(fs::is_symlink(r / "a/link.txt"));
         }},
        {"target is a folder", TLinkRule::ReplaceTarget,
         [](const fs::path& r) {
             fs::create_directories(r / "a/sub/x");
             return r / "a/sub";
         },
         std::errc::is_a_directory, [](const fs::path& r) { EXPECT_TRUE(fs::is_directory(r / "a/sub/x")); }},
        {"missing folder", TLinkRule::ReplaceTarget, [](const fs::path& r) { return r / "none/f.txt"; },
         std::errc::no_such_file_or_directory, [](const fs::path& r) { EXPECT_FALSE(fs::exists(r / "none")); }},
        {"link loop", TLinkRule::ReplaceTarget,
         [](const fs::path& r) {
             // The two links name each other, so resolving never reaches a file.
             fs::create_symlink("y", r / "a/x");
             fs::create_symlink("x", r / "a/y");
             return r / "a/x";
         },
         std::errc::too_many_symbolic_link_levels, [](const fs::path& r) {}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once, and its own TearDown cleans up after the
        // last row. In between, each row starts with empty a and b.
        TearDown();
        SetUp();
        const fs::path target = c.setup(root);
        std::error_code ec;
        // A process with the override, such as one run by root, is not stopped by mode 0555, and
        // the permission rows would then see a successful write.
        ASSERT_TRUE(RunWithoutFileOverride([&] { ec = WriteFileReplacing(target.string(), "new", c.links); }))
            << "could not give up the file-permission override";
        if (c.failure == std::errc{}) {
            EXPECT_FALSE(ec) << ec.message();
        } else {
            // Comparing two error_code values includes the category: the same number under
            // system_category would not equal this generic_category code.
            EXPECT_EQ(ec, std::make_error_code(c.failure)) << ec.message();
            EXPECT_FALSE(ec.message().empty());
        }
        c.check(root);
        EXPECT_EQ(Temporaries(root), std::vector<std::string>{});
    }
}

// A set of files is written first and replaces the old copies only once all are written; a set
// given up halfway leaves every old file and no temporary.
TEST_F(FileWrite, TwoStepsReplaceOnlyWhenAsked) {
    const std::vector<fs::path> targets = {root / "a/1.txt", root / "a/2.txt", root / "b/3.txt"};
    for (const auto& t : targets) Put(t, "old", 0644);

    {
        // No Replace is called in this block, so its end destroys the pending writes. The checks
        // after it show that this removes the temporaries and leaves the old files.
        std::vector<TPendingFile> pending(targets.size());
        for (size_t i = 0; i < targets.size(); ++i) ASSERT_FALSE(pending[i].Write(targets[i].string(), "new"));
        for (const auto& t : targets) EXPECT_EQ(Slurp(t), "old");
        EXPECT_EQ(Temporaries(root).size(), targets.size());
        // A rename works only within one file system, so each temporary has to stand beside its
        // target.
        for (const auto& p : pending) EXPECT_EQ(fs::path(p.TempPath()).parent_path(), fs::path(p.Target()).parent_path());
    }
    EXPECT_EQ(Temporaries(root), std::vector<std::string>{});
    for (const auto& t : targets) EXPECT_EQ(Slurp(t), "old");

    std::vector<TPendingFile> pending(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) ASSERT_FALSE(pending[i].Write(targets[i].string(), "new"));
    // A moved-from object must hold nothing, or two objects would act on one temporary. Moving
    // back also tries assignment onto an emptied object.
    TPendingFile moved = std::move(pending[0]);
    EXPECT_FALSE(pending[0].Pending());
    pending[0] = std::move(moved);
    for (auto& p : pending) EXPECT_FALSE(p.Replace());
    for (const auto& t : targets) EXPECT_EQ(Slurp(t), "new");
    EXPECT_EQ(Temporaries(root), std::vector<std::string>{});
    // The first Replace used up the pending write, so a second one has nothing to put in place.
    EXPECT_EQ(pending[0].Replace(), std::make_error_code(std::errc::invalid_argument));
}

}  // namespace
