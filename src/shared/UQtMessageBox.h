// Message boxes as real Qt dialogs: every program's shell shows its boxes with this.
#pragma once
#include "UShell.h"

#include <string_view>

// A modal QMessageBox with the caption, text, buttons and icon asked for.
TMsgResult QtMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons, TMsgIcon icon);
