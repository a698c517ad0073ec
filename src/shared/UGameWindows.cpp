#include "UGameWindows.h"

#include "UGameFiles.h"
#include "UWiring.h"

TGameWindows& GameWindows() { return Installed<TGameWindows>(); }

bool FirstHead(TGameHead& head) { return GameWindows().Head(0, head); }

int HeadVoice(std::string_view image) {
    const std::string bare = BareFileName(image);
    TGameHead head;
    for (int i = 0; GameWindows().Head(i, head); ++i)
        if (BareFileName(head.Image) == bare) return head.Male ? 1 : 0;
    return -1;
}
