#include "UGameWindows.h"

#include "UWiring.h"

TGameWindows& GameWindows() { return Installed<TGameWindows>(); }
