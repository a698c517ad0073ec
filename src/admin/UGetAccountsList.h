// The query of the server's account database: a name pattern ("%" the wildcard) and conditions, both
// handed to the server as typed.
#pragma once
#include <QWidget>

#include "UAdminWindows.h"

class QLineEdit;

namespace admin {

class TGetAccountsList : public QWidget {
    Q_OBJECT
public:
    explicit TGetAccountsList(TAdminWindows& windows);
    void GetList();
    QLineEdit* Pattern() const { return FPattern; }
    QLineEdit* Conditions() const { return FConditions; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TAdminWindows& W;
    QLineEdit* FPattern;
    QLineEdit* FConditions;
};

}  // namespace admin
