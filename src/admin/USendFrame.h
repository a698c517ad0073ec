// The administrator's message to one player or to everybody.
#pragma once
#include <QWidget>

#include "UAdminWindows.h"

class QPlainTextEdit;

namespace admin {

class TSendFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSendFrame(TAdminWindows& windows);
    // 0: to everybody.
    void OpenFor(int playerId);
    void Send();
    QPlainTextEdit* Box() const { return FText; }

private:
    TAdminWindows& W;
    QPlainTextEdit* FText;
    int FPlayerId = 0;
};

}  // namespace admin
