// The load-level window (F5): any level file, played offline from a chosen place. Loading it during an
// online game leaves the server.
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TLoadLevel : public TGameDialog, public TTranslatable {
public:
    explicit TLoadLevel(QWidget* parent = nullptr);
    ~TLoadLevel() override;
    void Translate() override;

    // The fields: the level's name and the place (TAdventure.ShowLoadLevel fills them).
    void SetFields(const std::string& level, double x, double y);
    void LoadButtonClick();
    void CancelButtonClick();
    void Button1Click();  // "&Browse"

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* FileNameEdit = nullptr;
    QLineEdit* XField = nullptr;
    QLineEdit* YField = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* LoadButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void reject() override;
};
extern TLoadLevel* TLoadLevelInstance;

// The game leaves the server: the connection is freed, and the levels, the players and what the local
// player held of the online game are forgotten.
void LeaveOnlineGame();
