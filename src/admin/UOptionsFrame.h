// Options: the nickname and how messages reach the administrator.
#pragma once
#include <QWidget>

#include "UAdminWindows.h"

class QCheckBox;
class QLineEdit;

namespace admin {

class TOptionsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TOptionsFrame(TAdminWindows& windows);
    void Open();
    // Takes the boxes over, saves every setting, and tells the server what changed.
    void CloseButtonClick();

private:
    TAdminWindows& W;
    QLineEdit* FNickname;
    QCheckBox* FNoMass;
    QCheckBox* FNoHtml;
    QCheckBox* FNoImages;
    QCheckBox* FAway;
};

}  // namespace admin
