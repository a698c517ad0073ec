/*
 * Shows a modal Qt dialog built from the game's own button and icon codes and turns Qt's answer
 * back into a TMsgResult. The two codes are mapped by separate switches, then exec blocks until
 * the user answers. The dialog is a local object, so nothing of it outlives the call.
 */
#include "UQtMessageBox.h"

#include "UText.h"

#include <QMessageBox>

TMsgResult QtMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons, TMsgIcon icon) {
    QMessageBox box;
    box.setWindowTitle(FromGameText(caption));
    // Box texts can come from a server (a disconnect text): they are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(FromGameText(text));
    switch (icon) {
        case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case TMsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case TMsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
        case TMsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case TMsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case TMsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok: return TMsgResult::Ok;
        case QMessageBox::Yes: return TMsgResult::Yes;
        case QMessageBox::No: return TMsgResult::No;
        case QMessageBox::Cancel: return TMsgResult::Cancel;
        // Reached when exec returns none of the four buttons above. A box with OK alone has one
        // possible answer, so that counts as Ok; in the others it counts as Cancel, which a YesNo
        // caller must therefore expect too.
        default: return buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::Cancel;
    }
}
