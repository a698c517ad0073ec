// The server's flags, one per line: filled when they arrive, edited, and sent back whole.
#pragma once
#include <QWidget>
#include <string>
#include <vector>

#include "UAdminWindows.h"

class QPlainTextEdit;

namespace admin {

class TFlagList : public QWidget {
    Q_OBJECT
public:
    explicit TFlagList(TAdminWindows& windows);
    void ShowFlags(const std::vector<std::string>& flags);
    void Send();
    QPlainTextEdit* Box() const { return FFlags; }

private:
    TAdminWindows& W;
    QPlainTextEdit* FFlags;
};

}  // namespace admin
