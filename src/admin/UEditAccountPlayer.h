// "Edit Account" of a stored player: its look, values, weapons, opened chests, script flags and
// comments. Apply builds a fresh property stream from the boxes and sends the record back.
#pragma once
#include <QWidget>
#include <array>
#include <optional>

#include "UAdminAccounts.h"
#include "UAdminWindows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace admin {

class TEditAccountPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TEditAccountPlayer(TAdminWindows& windows);
    void ShowRecord(const TServerAccountPlayer& record);
    // Removes the selected chests: they count as not opened again.
    void FillSelectedChests();
    // Sends the record and hides.
    void ApplyRecord();
    QLineEdit* Box(const char* name) const;

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TAdminWindows& W;
    std::optional<TServerAccountPlayer> FRecord;  // while shown
    QLineEdit* FAccount;
    QLineEdit* FWorld;
    QPlainTextEdit* FWeapons;
    QListWidget* FChests;
    QPlainTextEdit* FFlags;
    QPlainTextEdit* FComments;
    QLabel* FStats;
    std::array<QComboBox*, 5> FColors{};
    QCheckBox* FSpin;
    QCheckBox* FWeaponsEnabled;
};

}  // namespace admin
