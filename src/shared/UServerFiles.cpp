/*
 * Gives callers the TServerFiles implementation that the running program installed.
 */
#include "UServerFiles.h"

#include "UWiring.h"

TServerFiles& ServerFiles() { return Installed<TServerFiles>(); }
