// The name of a new predefined object: the selection becomes an object of the palette once it is named.
#pragma once
#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLevelEditor;

class TObjectName : public QDialog {
    Q_OBJECT
public:
    TObjectName(TLevelEditor& editor, QWidget* parent = nullptr);

    // Shows the dialog for the editor's waiting object: the name field empty and focused.
    void AskName();
    // OK or Enter: the object is named and inserted (never with a blank name).
    void Accept();
    void Translate();

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* NameEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TLevelEditor& FEditor;
    void NameChanged();
};
