// The administrator's messages: one box that leaves the game running while it is open. A message that
// comes while it is open is added below the others, so that a flood of them is one box, not a box each.
#pragma once
#include "UGameDialog.h"

#include <cstddef>
#include <string>
#include <string_view>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TAdminMessage : public TGameDialog {
public:
    // The box keeps the newest messages within this many bytes; older ones give way, whole lines first.
    static constexpr size_t MaxAdminMessageBytes = 64 * 1024;

    explicit TAdminMessage(QWidget* parent = nullptr);
    ~TAdminMessage() override;
    // Shows the message, or adds it to the messages shown.
    void AddMessage(std::string_view caption, std::string_view text);

    std::string Text;  // what the box shows; empty while it is closed
    QLabel* Icon = nullptr;
    QPlainTextEdit* Messages = nullptr;
    QPushButton* OkButton = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool FUpdatePending = false;  // the text box takes the messages of one frame at once
};
extern TAdminMessage* TAdminMessageInstance;
