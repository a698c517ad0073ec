// The one window of OrlumShop: the view of the current frame with the sprite strip, the frame and part
// controls, the property grid and the file buttons. It shows the controller's state and hands it every
// action; the controller does the work.
#pragma once
#include "UEditController.h"

#include <QMainWindow>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
class QTimer;
class QToolButton;
class QWidget;
class TGameView;

namespace shop {

class TAddSprite;

class TEditFrame : public QMainWindow {
    Q_OBJECT
public:
    // `argument` is the optional animation file of the command line.
    TEditFrame(TAudioMixer* mixer, const std::string& argument, QWidget* parent = nullptr);
    ~TEditFrame() override;

    TEditController& Controller() { return *FController; }
    TAddSprite* AddSpriteDialog() const { return FAddSprite; }
    // Shows the controller's state in the controls.
    void Sync();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    TGameView* FView = nullptr;
    std::unique_ptr<TEditController> FController;
    TAddSprite* FAddSprite = nullptr;

    QWidget* FTop = nullptr;
    QComboBox* FDirectionBox = nullptr;  // ComboBox1
    QComboBox* FPartBox = nullptr;       // ComboBox3
    QRadioButton* FAppend = nullptr;
    QRadioButton* FInsertBefore = nullptr;
    QRadioButton* FInsertAfter = nullptr;
    QWidget* FPanel2 = nullptr;
    QScrollBar* FStripBar = nullptr;     // ScrollBar2
    QWidget* FPanel6 = nullptr;
    QLabel* FCounter = nullptr;          // Label1
    QScrollBar* FFrameBar = nullptr;     // ScrollBar1
    QPushButton* FPaste = nullptr;
    QRadioButton* FAddAfter = nullptr;
    QRadioButton* FAddBefore = nullptr;
    QPlainTextEdit* FCommands = nullptr; // RichEdit1
    QWidget* FPanel7 = nullptr;
    QLineEdit* FEditX = nullptr;
    QLineEdit* FEditY = nullptr;
    QTableWidget* FGrid = nullptr;       // StringGrid1
    QWidget* FPanel8 = nullptr;
    QTimer* FTimer = nullptr;

    unsigned FShownCommandSerial = 0;
    std::string FShownX, FShownY;
    std::vector<std::string> FShownLabels;
    bool FSyncing = false;
    bool FHintShown = false;
    bool FGridEditing = false;

    void BuildControls();
    void MakeGrid();
    void ShowHint();
    void LoadClick();
    void SaveAsClick();
    // Runs a controller action, then shows the new state.
    template <typename F>
    void Act(F&& action) {
        if (FSyncing) return;
        action();
        Sync();
    }
};

}  // namespace shop
