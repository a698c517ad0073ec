// "Toalls": the server-wide chat while the window is shown, and a line box to talk to everybody.
#pragma once
#include <QWidget>
#include <string_view>

#include "UAdminWindows.h"

class QLineEdit;
class QTextEdit;

namespace admin {

class TChatWindow : public QWidget {
    Q_OBJECT
public:
    explicit TChatWindow(TAdminWindows& windows);

    // A name over 20 characters shows its first 19 and ".".
    void AddLine(std::string_view name, std::string_view text);
    void SendLine();
    QTextEdit* View() const { return FView; }
    QLineEdit* LineBox() const { return FLine; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAdminWindows& W;
    QTextEdit* FView;
    QLineEdit* FLine;
};

}  // namespace admin
