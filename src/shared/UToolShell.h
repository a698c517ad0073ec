// The shell of a tool without language files (the level generator, the animation editor, the
// administration client): message boxes as Qt dialogs (application-modal, their text always plain), the
// built-in English texts, and the end of the program posted to Qt's loop. The game's shell is this one
// with the texts of its language file.
#pragma once
#include "UShell.h"

class TToolShell : public TShell {
public:
    TMsgResult ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons,
                              TMsgIcon icon) override;
    std::string LanguageText(std::string_view key, std::string_view fallback) override;
    void EndApplication() override;
};
