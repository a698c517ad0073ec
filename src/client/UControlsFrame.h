// "Change Controls": the eleven actions with their three keys and their joystick state. A click on a
// key cell waits for a key ("<type>"); every key binds then, Tab, Return, Escape and the number pad
// included. A right click clears a key. Cancel (or the close box) puts back what was bound when the
// window was opened; Apply keeps the bindings and saves them.
#pragma once
#include "UGameDialog.h"
#include "UGameInput.h"
#include "ULanguage.h"

#include <QTableWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TControlsFrame;

// The grid: while a key cell waits, it takes every key before focus movement and shortcuts do.
class TControlsGrid : public QTableWidget {
public:
    explicit TControlsGrid(TControlsFrame& owner, QWidget* parent);
    // The window is going away: the grid asks it nothing more.
    void Detach() { FOwner = nullptr; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TControlsFrame* FOwner;
};

class TControlsFrame : public TGameDialog, public TTranslatable {
public:
    explicit TControlsFrame(QWidget* parent = nullptr);
    ~TControlsFrame() override;
    void Translate() override;

    void FormShow();
    void FormHide();
    // A press in a cell (right: clear a key cell).
    void StringGrid1MouseDown(int row, int column, bool rightButton);
    // A key while a key cell waits; true when it was taken.
    bool FormKeyDown(int qtKey, bool keypad);
    void StateBoxChange(int index);
    void Button1Click();  // "&Apply"
    void Button2Click();  // "&Cancel"
    // The cells written again from the bindings.
    void FillCells();
    // A key cell waits for its key.
    bool Waiting() const { return SelRow >= 0 && SelColumn >= 0 && SelColumn < 3; }

    int SelRow = -1, SelColumn = -1;
    bool Applied = false;

    QLabel* Label5 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TControlsGrid* StringGrid1 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // the joystick
    QComboBox* StateBox = nullptr;
    QPushButton* CloseButton = nullptr;   // "&Apply"
    QPushButton* CancelButton = nullptr;  // "&Cancel"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TGameInput::TBindings FSaved;
};
extern TControlsFrame* TControlsFrameInstance;
