#include "UToolShell.h"

#include "UQtMessageBox.h"

#include <QCoreApplication>

TMsgResult TToolShell::ShowMessageBox(std::string_view caption, std::string_view text, TMsgButtons buttons,
                                      TMsgIcon icon) {
    return QtMessageBox(caption, text, buttons, icon);
}

std::string TToolShell::LanguageText(std::string_view, std::string_view fallback) { return std::string(fallback); }

void TToolShell::EndApplication() {
    // Posted: the loop ends after the current event, or as soon as it starts.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
