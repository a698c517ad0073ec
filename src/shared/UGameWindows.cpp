/*
 * Answers head-list queries by asking the installed windows object for entries from index 0 until
 * it returns false.
 */
#include "UGameWindows.h"

#include "UGameFiles.h"
#include "UWiring.h"

TGameWindows& GameWindows() { return Installed<TGameWindows>(); }

bool FirstHead(TGameHead& head) { return GameWindows().Head(0, head); }

// `head` doubles as the loop's scratch entry, so a failed search may leave it changed.
bool FindHeadByImage(std::string_view image, TGameHead& head) {
    const std::string bare = BareFileName(image);
    for (int i = 0; GameWindows().Head(i, head); ++i)
        if (BareFileName(head.Image) == bare) return true;
    return false;
}

int HeadVoice(std::string_view image) {
    TGameHead head;
    if (!FindHeadByImage(image, head)) return -1;
    return head.Male ? 1 : 0;
}
