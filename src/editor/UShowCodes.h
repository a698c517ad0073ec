// The special codes a sign text may hold, each with the picture the game draws for it.
#pragma once
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TShowCodes : public QDialog {
    Q_OBJECT
public:
    explicit TShowCodes(QWidget* parent = nullptr);
    // The codes in the order listed.
    static const char* const Codes[15];
    void Translate();

    QLabel *Label1, *Label2;
    QListWidget* ListView1;
    QPushButton* CloseButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool FPictures = false;
    void MakePictures();
};
