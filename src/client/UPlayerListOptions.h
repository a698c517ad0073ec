// The player list's options: five settings of messages and of the list, written back when the window
// hides.
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

class TPlayerListOptions : public TGameDialog, public TTranslatable {
public:
    explicit TPlayerListOptions(QWidget* parent = nullptr);
    ~TPlayerListOptions() override;
    void Translate() override;

    QGroupBox* GroupBox1 = nullptr;
    // "nomassmessages", "nohtmlinpms", "nohtmlimages", "sortplayersbyname", "dontsavepms".
    std::array<QCheckBox*, 5> CheckBoxes{};
    QPushButton* CloseButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
extern TPlayerListOptions* TPlayerListOptionsInstance;
