// Message windows: writing a private message to one or more players, and reading the unread messages
// of one. Closed read windows are kept in a pool and reused; every window takes the one rectangle the
// last moved or resized window left.
#pragma once
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

#include "UAdminWindows.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMessageBrowser;

namespace admin {

class TServerPlayer;
class TMessageEditors;

class TMessageEditor : public QWidget {
    Q_OBJECT
public:
    TMessageEditor(TAdminWindows& windows, TMessageEditors& owner, bool pooled);

    const std::vector<int>& Recipients() const { return FRecipients; }
    bool SendMode() const { return FSendMode; }
    bool Pooled() const { return FPooled; }
    // `label`: "to all", "to selected" or the player's nickname.
    void SetupSend(std::vector<int> recipients, const std::string& label);
    void SetupRead(TServerPlayer& player, const std::string& unread);
    void SendOrReply();
    void CloseEditor();
    TMessageBrowser* Browser() const { return FBrowser; }
    QPlainTextEdit* Editor() const { return FEdit; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TAdminWindows& W;
    TMessageEditors& FOwner;
    bool FPooled;
    bool FSendMode = true;
    std::vector<int> FRecipients;
    std::string FPlayerNickname;
    QGroupBox* FGroup;
    QLabel* FName;
    QLabel* FTextLabel;
    QPlainTextEdit* FEdit;
    TMessageBrowser* FBrowser;
    QPushButton* FCancel;
    QPushButton* FHistory;
    QPushButton* FSend;
};

class TMessageEditors {
public:
    explicit TMessageEditors(TAdminWindows& windows) : W(windows) {}
    ~TMessageEditors();

    // A send window for the recipients; when one with exactly these recipients is open, that one.
    TMessageEditor* OpenSend(std::vector<int> recipients, bool toAll = false);
    // A read window (from the pool when there is one) with the player's unread messages, which are
    // then cleared.
    TMessageEditor* Read(TServerPlayer& player);
    void CloseAll();

    const std::vector<TMessageEditor*>& Open() const { return FOpen; }
    const std::vector<TMessageEditor*>& Pool() const { return FPool; }
    QRect Rect = QRect(QPoint(232, 32), QSize(400, 300));

private:
    friend class TMessageEditor;
    void Closed(TMessageEditor* editor);

    TAdminWindows& W;
    std::vector<TMessageEditor*> FOpen;
    std::vector<TMessageEditor*> FPool;
    std::vector<TMessageEditor*> FAll;  // owned
};

}  // namespace admin
