#include "UToolShell.h"

#include "UQtMessageBox.h"

#include <QCoreApplication>

TMsgResult TToolShell::ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons,
                                      TMsgIcon icon) {
    return QtMessageBox(caption, text, buttons, icon);
}

std::string TToolShell::LanguageText(std::string_view, std::string_view fallback) { return std::string(fallback); }

void TToolShell::EndApplication() {
    // Posted: before the message loop runs it ends the loop as soon as it starts; inside it, after
    // the current event.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
