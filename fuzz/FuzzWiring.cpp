// Every fuzz target runs with the recording fakes of the interfaces through which the lower layers call
// up, as the tests do: a parser that reaches a message box, a file request or a script finds one.
#include "RecordingFakes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fakes().InstallAll();
    return 0;
}
