// Every fuzz target runs with the recording fakes of the interfaces through which the lower layers call
// up, as the tests do: a parser that reaches a message box, a file request or a script finds one. A
// target may install its own answer over one of them in LLVMFuzzerInitialize, which runs later.
#include "RecordingFakes.h"

namespace {
// The interface slots are constant-initialised, so installing here cannot be undone by their start-up.
const bool Installed = (Fakes().InstallAll(), true);
}  // namespace
