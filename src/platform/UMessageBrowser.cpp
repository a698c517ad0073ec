#include "UMessageBrowser.h"

TMessageBrowser::TMessageBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
}

QVariant TMessageBrowser::loadResource(int, const QUrl&) {
    ++FRefused;
    return {};
}

void TMessageBrowser::doSetSource(const QUrl&, QTextDocument::ResourceType) {
    // Never navigates: the text is set with setHtml or setPlainText only.
}
