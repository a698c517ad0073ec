// The flag editor: the player's flags, one a line.
#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TEditFlags : public QDialog {
    Q_OBJECT
public:
    explicit TEditFlags(QWidget* parent = nullptr);
    void ShowFlags();
    void Translate();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QPlainTextEdit* FlagBox;
    QPushButton* CloseButton;

protected:
    void hideEvent(QHideEvent* event) override;
};
