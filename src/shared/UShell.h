// What every layer asks of the program's own windows: message boxes, the texts of the chosen language,
// and the end of the program. Each program answers with its main window; texts are game texts
// (Windows-1252 bytes).
#pragma once
#include <string>
#include <string_view>

enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TMsgIcon { None, Information, Warning, Error, Question };
enum class TMsgResult { Ok, Cancel, Yes, No };

class TShell {
public:
    static constexpr const char* InterfaceName = "TShell";
    virtual ~TShell() = default;

    // A modal message box; returns the button chosen.
    virtual TMsgResult ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons,
                                      TMsgIcon icon) = 0;
    // The text of a language key in the chosen language, or the built-in default.
    virtual std::string LanguageText(std::string_view key, std::string_view fallback) = 0;
    // Asks the program to end: posted, so the message loop ends when it next runs.
    virtual void EndApplication() = 0;
};

TShell& Shell();
