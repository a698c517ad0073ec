/*
 * Opens real message boxes and answers them from a timer, since the call doesn't return until the
 * box is answered. Press starts the timer and shows the box; a tick inside the box's own event
 * loop records its text and format and then presses the button. The tests compare the answer and
 * the recorded values.
 */
#include "UQtMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

// Shows a box and presses one of its buttons (or Escape) as soon as it is up; returns the answer and
// what the box showed.
struct TPressed {
    TMsgResult Result;
    // Starts as something other than PlainText, so the format check can't pass unless a box was
    // really read.
    Qt::TextFormat Format = Qt::AutoText;
    QString Text;
};

TPressed Press(TMsgButtons buttons, QMessageBox::StandardButton button, std::string_view text = "Sure?") {
    TPressed pressed{};
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The box is created inside the call under test, so it has to be looked up; a tick that
        // finds none leaves it to the next.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            // Stopped before the click, so no further tick acts on a box that is already being
            // answered.
            poll.stop();
            pressed.Format = box->textFormat();
            pressed.Text = box->text();
            if (button == QMessageBox::NoButton)
                box->reject();  // what Escape and the close box do
            else
                box->button(button)->click();
            return;
        }
    });
    poll.start(5);
    pressed.Result = QtMessageBox("Question", text, buttons, TMsgIcon::Question);
    return pressed;
}

}  // namespace

TEST(QtMessageBox, AnswersTheButtonPressed) {
    struct Case {
        TMsgButtons buttons;
        QMessageBox::StandardButton pressed;
        TMsgResult expected;
    };
    // The NoButton row leaves by Escape, which has to count as Cancel.
    const Case cases[] = {
        {TMsgButtons::Ok, QMessageBox::Ok, TMsgResult::Ok},
        {TMsgButtons::OkCancel, QMessageBox::Ok, TMsgResult::Ok},
        {TMsgButtons::OkCancel, QMessageBox::Cancel, TMsgResult::Cancel},
        {TMsgButtons::OkCancel, QMessageBox::NoButton, TMsgResult::Cancel},
        {TMsgButtons::YesNo, QMessageBox::Yes, TMsgResult::Yes},
        {TMsgButtons::YesNo, QMessageBox::No, TMsgResult::No},
        {TMsgButtons::YesNoCancel, QMessageBox::Cancel, TMsgResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pressed));
        EXPECT_EQ(Press(c.buttons, c.pressed).Result, c.expected);
    }
}

TEST(QtMessageBox, TextIsNeverMarkup) {
    const TPressed pressed = Press(TMsgButtons::Ok, QMessageBox::Ok, "Server going <b>down</b>");
    EXPECT_EQ(pressed.Format, Qt::PlainText);
    EXPECT_EQ(pressed.Text, QStringLiteral("Server going <b>down</b>"));
}
