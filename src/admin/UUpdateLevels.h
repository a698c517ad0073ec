// Asks the server to reload levels, named in one comma-separated box or picked from "levels/".
#pragma once
#include <QWidget>

#include "UAdminWindows.h"

class QLineEdit;

namespace admin {

class TUpdateLevels : public QWidget {
    Q_OBJECT
public:
    explicit TUpdateLevels(TAdminWindows& windows);
    void Open();
    void Update();
    QLineEdit* Box() const { return FLevels; }

private:
    TAdminWindows& W;
    QLineEdit* FLevels;
};

}  // namespace admin
