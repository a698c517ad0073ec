// The level editor's controls on the main window: the tool bar, the tab row, the level view's scroll
// bars and the tool panel with the palette. They show the editor (TLevelEditor, which they own) and
// forward every handler to it; the editor reaches them through TEditorWindow and TEditorQuestions.
// The tool bar and the dialogs are defined in UEditorControls.cpp, the keys in UEditorKeys.cpp, the tool
// panel in UEditorPanel.cpp, the level view in UEditorView.cpp, the questions in UEditorFileDialogs.cpp
// and the saved pictures in UEditorPictures.cpp.
#pragma once
#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "UEditorHost.h"
#include "ULevelEditor.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QMainWindow;
class QMouseEvent;
class QRadioButton;
class QScrollBar;
class QShortcut;
class QStatusBar;
class QTabBar;
class QToolBar;
class QToolButton;
class QWidget;
class TGameView;
class TChestEdit;
class TEditBaddy;
class TEditCharacter;
class TEditFlags;
class TEditPerson;
class TEditSigns;
class TLinkList;
class TLinkOptions;
class TObjectName;
class TPersonAction;
class TShowCodes;
class TSurface;

class TEditorControls : public QObject, public TEditorWindow, public TEditorQuestions {
    Q_OBJECT
public:
    // Places the controls in the main window's grid around the game view's host, which stands in row 1,
    // column 0: the tab row in row 0, the scroll bars in row 1, column 1 and row 2, column 0, the tool
    // panel in column 2 over every row. All start hidden.
    TEditorControls(QMainWindow* window, QGridLayout* grid, QWidget* viewHost);
    ~TEditorControls() override;

    TLevelEditor Editor;

    // Controls, named as the main window's controls are.
    QToolBar* Toolbar1 = nullptr;
    QTabBar* TabControl1 = nullptr;
    QScrollBar* HorzScrollBar = nullptr;
    QScrollBar* VertScrollBar = nullptr;
    QWidget* Panel2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QButtonGroup* PaletteGroup = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QWidget* PaintBox1 = nullptr;  // the palette box (paints the editor's palette)
    QScrollBar* HorzScrollBar2 = nullptr;
    QScrollBar* VertScrollBar2 = nullptr;
    QLabel* Image1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    TObjectName* ObjectName = nullptr;
    // The editor's dialogs, made once (in this order) and parented to the main window.
    TShowCodes* ShowCodes = nullptr;
    TEditSigns* EditSigns = nullptr;
    TLinkOptions* LinkOptions = nullptr;
    TLinkList* LinkList = nullptr;
    TEditBaddy* EditBaddy = nullptr;
    TChestEdit* ChestEdit = nullptr;
    TEditFlags* EditFlags = nullptr;
    TPersonAction* PersonAction = nullptr;
    TEditPerson* EditPerson = nullptr;
    TEditCharacter* EditCharacter = nullptr;
    // The world map of the grid's levels, saved as a picture.
    void GenerateMap();
    // The picture save dialog (a missing ".png" is appended, an existing file replaced only when the
    // user says so); a failed write shows its reason.
    void SavePictureAs(const TSurface& picture, const std::string& proposed);
    // The tool buttons in the order of TEditorButton (the world map has no button).
    std::array<QAction*, EditorButtonCount> Buttons{};
    QAction* Button(TEditorButton b) const { return Buttons[size_t(b)]; }

    // Shows or hides the tool bar and tool panel; the tab row and scroll bars show while a level is open.
    void ShowControls(bool on);
    bool ControlsShown() const { return FShown; }
    // The editor view onto the display's back buffer, shown at once.
    void DrawView();
    // The view's host changed its size: the editor sees the new visible part, the scroll bars follow.
    void ViewResized();
    // Files dropped on the main window at a point of the main window.
    void DropFiles(const std::vector<std::string>& files, QPoint windowPoint);
    // The texts of the chosen language.
    void Translate();
    // The play button: the level is saved and handed to the game.
    void PlayButtonClick();
    // Hides the editor's own tool windows.
    void HideEditorWindows();

    // TEditorWindow
    void Redraw() override;
    void PaintPalette() override;
    void SetStatus(const std::string& text) override;
    void SetViewCursor(TEditorCursor cursor) override;
    void SetPaletteCursor(TEditorCursor cursor) override;
    void UpdateButtons() override;
    void LevelsChanged() override;
    void ShowScrollPosition(int x, int y) override;
    void PaletteChanged() override;
    void ObjectsChanged() override;
    void ShowCurrentTile() override;
    void HideToolWindows() override;
    // The width the status line has for its message.
    int StatusMessageWidth() const;
    void OpenDialog(TEditorDialog dialog, int index) override;
    // TEditorQuestions
    TMsgResult Ask(const std::string& caption, const std::string& text, TMsgButtons buttons, TMsgIcon icon) override;
    std::vector<std::string> OpenFiles(const std::string& title, const std::string& filter,
                                       const std::string& start) override;
    std::string SaveFile(const std::string& title, const std::string& filter, const std::string& start) override;

private:
    QMainWindow* FWindow;
    QWidget* FViewHost;
    QPointer<TGameView> FView;
    bool FShown = false;
    bool FSyncingTabs = false;
    // L, M, P and S with their buttons: not while the objects box has the keys.
    std::vector<std::pair<QShortcut*, TEditorButton>> FPlainButtons;
    void MakeToolBar();
    void MakeShortcuts();
    void MakeView(QGridLayout* grid);
    void MakePanel(QGridLayout* grid);
    void ConnectView();
    void ViewPress(QMouseEvent* event, QPoint point);
    void ViewMove(QMouseEvent* event, QPoint point);
    void ViewRelease(QMouseEvent* event, QPoint point);
    void ViewDoubleClick(QMouseEvent* event, QPoint point);
    void UpdatePlainKeys();
    void Paste();
    bool eventFilter(QObject* watched, QEvent* event) override;
};
