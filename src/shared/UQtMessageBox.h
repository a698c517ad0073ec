// Message boxes as real Qt dialogs: every program's shell shows its boxes with this.
#pragma once
#include "UShell.h"

#include <string_view>

// A modal QMessageBox with the caption, plain text, buttons and icon asked for; the answer is the button
// pressed (Escape gives Cancel or No, or Ok in a box with OK alone).
TMsgResult QtMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons, TMsgIcon icon);
