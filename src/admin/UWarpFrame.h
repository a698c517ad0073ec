// "Quick Warp": sends a player to a level and place.
#pragma once
#include <QWidget>

#include "UAdminWindows.h"

class QLineEdit;

namespace admin {

class TWarpFrame : public QWidget {
    Q_OBJECT
public:
    explicit TWarpFrame(TAdminWindows& windows);
    void OpenFor(int playerId);
    // A box that is not a number keeps 30.5 (x) or 30 (y).
    void Warp();

private:
    TAdminWindows& W;
    QLineEdit* FLevel;
    QLineEdit* FX;
    QLineEdit* FY;
    int FPlayerId = 0;
};

}  // namespace admin
