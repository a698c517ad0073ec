// The administrator's message to one player or to everybody.
#pragma once
#include <QWidget>
#include <optional>

#include "UAdminWindows.h"

class QPlainTextEdit;

namespace admin {

class TSendFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSendFrame(TAdminWindows& windows);
    // To everybody.
    void OpenForAll();
    // To that player, while online (any id, 0 too).
    void OpenFor(int playerId);
    void Send();
    QPlainTextEdit* Box() const { return FText; }

private:
    TAdminWindows& W;
    void Open();
    QPlainTextEdit* FText;
    std::optional<int> FPlayerId;  // none: to everybody
};

}  // namespace admin
