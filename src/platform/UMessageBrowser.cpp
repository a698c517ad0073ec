#include "UMessageBrowser.h"

#include <QImage>

TMessageBrowser::TMessageBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
}

QVariant TMessageBrowser::loadResource(int type, const QUrl&) {
    ++FRefused;
    // An empty answer would make the document read a local path itself (a device, a pipe, any file);
    // a blank picture or an empty text ends the request here.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QByteArray("");
}

void TMessageBrowser::doSetSource(const QUrl&, QTextDocument::ResourceType) {
    // Never navigates: the text is set with setHtml or setPlainText only.
}
