/*
 * Turns keys in the chat line into sent chat and steps through the history. Edit1KeyDown works on
 * ChatHistory, where entry 0 is the draft and higher entries are older lines, and passes an
 * entered line to SubmitChatLine, which sends it to everybody, takes it as a command or makes it
 * the player's chat text. EnterChatLine and LeaveChatLine move the keyboard focus and keep
 * ChatActive in step with it.
 */
#include "UChatLine.h"

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UDisplay.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPCScripts.h"
#include "UPlayer.h"
#include "UText.h"

#include <QLineEdit>
#include <algorithm>

namespace {

void SubmitChatLine(const std::string& text) {
    TAdventureClient* client = CurrentClient();
    // The prefix counts only at the very start: "toall: hi" leaves " hi" after six characters,
    // sent as "hi".
    if (text.rfind("toall:", 0) == 0) {
        // Offline a line to everybody goes nowhere, without a word.
        if (client) client->SendToAll(Trim(std::string_view(text).substr(6)));
        return;
    }
    TPlayer* p = LocalPlayer;
    if (!p) return;
    if (text == "showname") {
        p->NameTimer = 60;
        return;
    }
    p->ChatText = text;
    if (text == "showap") {
        p->ChatTimer = 60;
        if (client) client->SendPeerChat("");
    } else {
        p->ChatTimer = 61;
        if (client) client->SendPeerChat(text);
    }
    // Raised after ChatText is set, offline too; "toall:" lines and "showname" return earlier and
    // raise no event.
    NPCScripts().SendEventToNPCs("playerchats");
}

}  // namespace

bool Edit1KeyDown(int key) {
    if (!Adventure || !Adventure->Edit1) return false;
    QLineEdit* edit = Adventure->Edit1;
    std::vector<std::string>& history = Adventure->ChatHistory;
    int& index = Adventure->ChatHistoryIndex;
    if (history.empty()) history.assign(1, std::string());
    index = std::clamp(index, 0, int(history.size()) - 1);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const std::string line = ToGameText(edit->text());
        history[0] = line;
        // An empty line enters no history but is still submitted, which empties ChatText.
        if (!line.empty()) {
            history.insert(history.begin(), std::string());
            // The list grows by one at a time, so dropping entry 100 keeps the draft and 99 sent
            // lines.
            if (history.size() > 100) history.erase(history.begin() + 100);
        }
        index = 0;
        edit->clear();
        SubmitChatLine(Trim(line));
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int next = key == Qt::Key_Up ? std::min(index + 1, int(history.size()) - 1) : std::max(index - 1, 0);
        if (next == index) return false;
        // An edited old line keeps its edit in the history.
        history[size_t(index)] = ToGameText(edit->text());
        index = next;
        edit->setText(FromGameText(history[size_t(index)]));
        edit->deselect();
        edit->end(false);
        return true;
    }
    // The text now shown becomes the draft: the next Up stores it in entry 0.
    if (key != Qt::Key_Left && key != Qt::Key_Right) index = 0;
    return false;
}

void EnterChatLine() {
    if (!Adventure || !Adventure->Edit1 || !Adventure->Edit1->isVisible()) return;
    Adventure->ChatActive = true;
    Adventure->Edit1->setFocus();
}

void LeaveChatLine() {
    if (!Adventure) return;
    Adventure->ChatActive = false;
    if (Adventure->isActiveWindow()) FocusDisplay();
}
