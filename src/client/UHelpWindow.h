// The Help window (F1), the in-game menu: the current level, and the ways to the editor, the
// load-level window, the debugger, the player list, the server list, the options and the controls.
// It hides as soon as it loses the focus.
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"

class QLabel;
class QLineEdit;
class TPaintButton;

class TOptions : public TGameDialog, public TTranslatable {
public:
    explicit TOptions(QWidget* parent = nullptr);
    ~TOptions() override;
    void Translate() override;

    // F1: the level's name, then shown.
    void ShowWithLevel(const std::string& levelName);
    void CloseButtonClick();
    void EditButtonClick();
    void LoadLevelButtonClick();
    void DebuggerButtonClick();
    void PlayerListButtonClick();
    void ServerListButtonClick();
    void Button1Click();  // "&General options"
    void Button2Click();  // "&Controls"

    QLabel* LevelLabel = nullptr;
    QLineEdit* LevelEdit = nullptr;
    QLabel* Label2 = nullptr;
    TPaintButton* EditButton = nullptr;
    TPaintButton* LoadLevelButton = nullptr;
    TPaintButton* DebuggerButton = nullptr;
    TPaintButton* PlayerListButton = nullptr;
    TPaintButton* ServerListButton = nullptr;
    TPaintButton* Button1 = nullptr;
    TPaintButton* Button2 = nullptr;
    TPaintButton* CloseButton = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    // Hides the window and shows the main window.
    void Leave();
};
extern TOptions* TOptionsInstance;
