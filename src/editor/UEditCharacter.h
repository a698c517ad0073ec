// The character wizard: the look and behaviour of a newly placed character NPC, turned into its script
// when the wizard closes.
#pragma once
#include <QDialog>

#include "UDialogRules.h"

#include <vector>

#include "UCharacterScript.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLevelEditor;
class TLevelNPC;

// One instance serves NPC after NPC: TEditorControls makes it once, and OpenDialog calls LoadNPC
// at each opening, so state left from the last NPC must be replaced there.
class TEditCharacter : public QDialog {
    Q_OBJECT
public:
    TEditCharacter(TLevelEditor& editor, QWidget* parent = nullptr);

    void LoadNPC(int index);
    // The choices as the fields hold them.
    TCharacterChoices Choices() const;
    void GenerateCharacterScript();
    void DeleteNPC();
    void FillHeads();
    void Translate();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox *ComboBox1, *DirectionBox, *WalkmodeBox, *ComboBox4;
    QLineEdit *NicknameEdit, *ShieldEdit, *HorseEdit, *SpeedEdit, *X1Edit, *X2Edit, *Y1Edit, *Y2Edit, *HuntspeedEdit,
        *SwordpowerEdit, *AttackverseEdit, *PowerEdit, *RespawntimeEdit;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5;
    QPushButton *Button1, *Button2, *DeleteButton, *CloseButton;

protected:
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    TLevelEditor& FEditor;
    // Held as an object reference and not as an index, since the window is not modal and the
    // level's list can change while it is open.
    TEditedObject<TLevelNPC> FNPC;
    struct THead {
        std::string Image;
        // The braces set all five numbers to 0 until an entry is filled.
        std::array<int, 5> Colors{};
    };
    std::vector<THead> FHeads;
    std::vector<QLabel*> FLabels;
    TLevelNPC* Current() const;
    // Takes the struct that Choices returns, so a new choice concerns both directions.
    void SetChoices(const TCharacterChoices& c);
    void BrowseImage(bool horse);
};
