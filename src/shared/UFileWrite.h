// Writing a file so that it is either wholly the old or wholly the new one: the bytes go into a uniquely
// named temporary file beside the target, are flushed to the disk, and the temporary is renamed over
// the target. Every file the programs write goes through here.
#pragma once
#include <string>
#include <string_view>
#include <system_error>

// What happens when the target is a symbolic link.
enum class TLinkRule {
    // The file the link names is replaced and the link stays (a user's own files: levels, images).
    ReplaceTarget,
    // The link itself is replaced by a plain file and whatever it names is never touched (cache folders
    // that hold what a server sent, where a planted link must not redirect the write).
    ReplaceLink,
};

// The two steps of WriteFileReplacing, for writers that must have every file of a set written before
// any of them replaces its old copy. A temporary that is never replaced is removed with its object.
class TPendingFile {
public:
    TPendingFile() = default;
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;
    TPendingFile(TPendingFile&& other) noexcept;
    TPendingFile& operator=(TPendingFile&& other) noexcept;
    ~TPendingFile();

    // Step 1: writes the bytes into a new temporary file in the folder of the target (of the file a link
    // names, under ReplaceTarget) and syncs it. The temporary takes the old file's permissions, or the
    // usual ones for a new file. The target is not touched. A pending temporary of this object is
    // discarded first. On failure nothing is left behind and the system's reason is returned.
    std::error_code Write(const std::string& target, std::string_view bytes,
                          TLinkRule links = TLinkRule::ReplaceTarget);
    // Step 2: renames the temporary over the target. On failure the temporary is removed, the old
    // file is left as it was, and the system's reason is returned.
    std::error_code Replace();
    // Removes the temporary without touching the target.
    void Discard();

    bool Pending() const { return !FTemp.empty(); }
    // The file that Replace writes (after following links under ReplaceTarget) and the temporary.
    const std::string& Target() const { return FTarget; }
    const std::string& TempPath() const { return FTemp; }

private:
    std::string FTarget, FTemp;
};

// Both steps at once: the target holds the new bytes, or on failure is left as it was and the system's
// reason is returned (ec.message() is the text to show).
std::error_code WriteFileReplacing(const std::string& target, std::string_view bytes,
                                   TLinkRule links = TLinkRule::ReplaceTarget);
