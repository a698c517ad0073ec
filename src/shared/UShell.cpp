/*
 * Hands out the installed shell; stops the program when none is.
 */
#include "UShell.h"

#include "UWiring.h"

TShell& Shell() { return Installed<TShell>(); }
