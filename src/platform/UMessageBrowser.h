// A rich-text view for texts that come from other people (private messages, server pages). It shows
// what it is given and nothing more: it loads no resource of any kind (no image, style sheet, file or
// address), follows no link and keeps no navigation history. A click on a link only emits
// anchorClicked, so the owner decides what happens.
#pragma once
#include <QTextBrowser>

class TMessageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TMessageBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
    // How many resources the document asked for (and did not get).
    int RefusedResources() const { return FRefused; }

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    int FRefused = 0;
};
