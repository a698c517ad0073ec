// The server's message of the day, as rich text or as HTML, the last one in front. Neither can load
// anything or run anything: rich text becomes formatted runs, and the HTML view loads no image, style
// sheet or file and follows no link (a click goes to the web-address window).
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"

#include <string>
#include <string_view>
#include <vector>

class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QTextEdit;

// The caption of every server message the window shows ("RTFMessage" in the language file). A history
// shown in the window has its own caption.
extern std::string RTFMessageCaption;

// A message line's code sections expanded for the local player (UMessageEditor.cpp).
std::string ExpandMessageCodes(std::string_view line);

class TServerMessage : public TGameDialog, public TTranslatable {
public:
    explicit TServerMessage(QWidget* parent = nullptr);
    ~TServerMessage() override;
    void Translate() override;

    void ShowRTF(std::string_view bytes);
    void ShowHTML(const std::vector<std::string>& lines);
    void CloseButtonClick();
    void Button1Click();  // "&Save": asks for a file, then SaveTo
    // RTF under a ".rtf" name: the received bytes; under another name the plain text (Windows-1252).
    // HTML: its lines as received. False when the file cannot be written.
    bool SaveTo(const std::string& path) const;

    bool ShowingRTF = false;
    std::string RtfBytes;
    std::vector<std::string> HTMLLines;
    QStackedWidget* Pages = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QTextBrowser* Browser = nullptr;  // made with the first HTML message
    QPushButton* CloseButton = nullptr;
    QPushButton* Button1 = nullptr;
};
extern TServerMessage* TServerMessageInstance;
