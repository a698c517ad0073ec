// The reconnect window ("Connection failed"): the game-server connection failed or ended. It offers
// to reconnect, to go on offline, or to pick another server; while it is shown the game does not run.
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"

#include <string_view>

class QLabel;
class TPaintButton;
class QPushButton;

class TReconnectFrame : public TGameDialog, public TTranslatable {
public:
    explicit TReconnectFrame(QWidget* parent = nullptr);
    ~TReconnectFrame() override;
    void Translate() override;

    void ShowError(std::string_view text);
    void Button1Click();  // "&Reconnect"
    void Button2Click();  // "&Play offline"
    void Button3Click();  // "&Open Serverlist"
    void FormHide();

    // The window is left for a new connection or the server list, not for offline play.
    bool StayOnline = false;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
};
extern TReconnectFrame* TReconnectFrameInstance;
