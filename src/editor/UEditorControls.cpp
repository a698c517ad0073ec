// The editor's tool bar and its dialogs: the buttons with their actions, which buttons are enabled, the
// dialogs made once and opened for the model, and the texts of the chosen language. The tool panel with
// the palette, the level view with its tab row and scroll bars, the keys, the file dialogs and the saved
// pictures have files of their own beside this one.
#include "UEditorControls.h"

#include "UEditorTexts.h"
#include "UGameView.h"
#include "UGameWindows.h"
#include "UChestEdit.h"
#include "UEditBaddy.h"
#include "UEditCharacter.h"
#include "UEditFlags.h"
#include "UEditPerson.h"
#include "UEditSigns.h"
#include "ULinkList.h"
#include "ULinkOptions.h"
#include "UObjectName.h"
#include "UPersonAction.h"
#include "UShowCodes.h"
#include "UText.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// One row for each tool button. The row's position is its TEditorButton value, so it also picks
// the action in Buttons and the enabled flag from the editor.
struct TButtonDef {
    const char* Name;     // the control's name
    const char* Picture;  // its picture among the program's resources
    const char* Hint;
};
// In the order of TEditorButton; the language keys "MainWindow-Hint0" to "-Hint17" follow it.
const TButtonDef ButtonDefs[] = {
    {"SpeedButton1", "NEW", "New"},
    {"SpeedButton17", "CLOSE", "Close"},
    {"SpeedButton2", "OPEN", "Open"},
    {"SpeedButton3", "SAVE", "Save"},
    {"SpeedButton4", "SAVEAS", "Save as"},
    {"SpeedButton5", "UNDO", "Undo board copy"},
    {"SpeedButton6", "CUT", "Cut"},
    {"SpeedButton7", "COPY", "Copy"},
    {"SpeedButton8", "PASTE", "Paste"},
    {"SpeedButton9", "DELETE", "Delete"},
    {"SpeedButton10", "WARP", "Turn selection into a warp field"},
    {"SpeedButton11", "LINKS", "Edit links"},
    {"SpeedButton13", "SIGNS", "Edit signs"},
    {"SpeedButton12", "FLAGS", "Edit flags"},
    {"PlayButton", "PLAY", "Play the current level"},
    {"SpeedButton14", "ADDOBJECT", "Add the selection to the objects"},
    {"SpeedButton16", "DELETEOBJECT", "Delete object"},
    {"SpeedButton15", "SAVEOBJECTS", "Save objects"},
};
// Stops the build when a button is added to the enum or the table alone. The table's 18 rows take
// the values 0 to 17, and ObjectPage, a radio button without a row, comes next at 18. Only the
// count is checked: two swapped rows would still compile and give each button the other's picture
// and hint.
static_assert(std::size(ButtonDefs) == size_t(TEditorButton::ObjectPage));

}  // namespace

// The editor receives this object as both its window and its questions while the control pointers
// are not yet set up, so its constructor must keep the references without calling back through
// them.
TEditorControls::TEditorControls(QMainWindow* window, QGridLayout* grid, QWidget* viewHost)
    : QObject(window), Editor(*this, *this), FWindow(window), FViewHost(viewHost) {
    MakeToolBar();
    MakeView(grid);
    MakePanel(grid);
    // The dialogs are made in order of need, since several take a reference to an earlier one:
    // EditSigns needs ShowCodes, LinkList needs LinkOptions, ChestEdit and PersonAction need
    // EditSigns, and EditPerson needs PersonAction. Moving one ahead of what it needs would
    // dereference a null pointer.
    ObjectName = new TObjectName(Editor, window);
    ShowCodes = new TShowCodes(window);
    EditSigns = new TEditSigns(Editor, *ShowCodes, window);
    LinkOptions = new TLinkOptions(Editor, window);
    LinkList = new TLinkList(Editor, *LinkOptions, window);
    // These two refer to each other, so one direction can be set only when both exist.
    LinkOptions->List = LinkList;
    EditBaddy = new TEditBaddy(Editor, window);
    ChestEdit = new TChestEdit(Editor, *EditSigns, window);
    EditFlags = new TEditFlags(window);
    PersonAction = new TPersonAction(Editor, *EditSigns, window);
    EditPerson = new TEditPerson(Editor, *PersonAction, window);
    EditCharacter = new TEditCharacter(Editor, window);
    // Tool windows, not modal: they stay beside the editor.
    for (QDialog* d : std::initializer_list<QDialog*>{ShowCodes, EditSigns, LinkList, EditBaddy, ChestEdit, EditFlags,
                                                      PersonAction, EditPerson, EditCharacter})
        d->setModal(false);
    viewHost->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(Toolbar1), static_cast<QWidget*>(TabControl1),
                       static_cast<QWidget*>(HorzScrollBar), static_cast<QWidget*>(VertScrollBar), Panel2})
        w->hide();
    // Whether the plain letter shortcuts may act depends on which control has the keys, so it is
    // decided again at each change of focus.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdatePlainKeys(); });
    // Comes after the tool bar and the panel are made, because it touches their actions and
    // RadioButton1.
    UpdateButtons();
    PaletteChanged();
}

TEditorControls::~TEditorControls() = default;

// Makes an action for each row of the table but puts 15 of the 18 in the bar. The three for
// objects get their handlers here and no place in the bar.
void TEditorControls::MakeToolBar() {
    Toolbar1 = new QToolBar(FWindow);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(20, 20));
    // The main window's context menu would otherwise offer to hide the tool bar. Its entry is
    // removed here, and the policy below keeps a right click on the bar from reaching the main
    // window.
    Toolbar1->toggleViewAction()->setVisible(false);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    FWindow->addToolBar(Qt::TopToolBarArea, Toolbar1);
    for (int i = 0; i < int(std::size(ButtonDefs)); ++i) {
        const TButtonDef& d = ButtonDefs[i];
        // The picture comes from the program's resources: "NEW" gives ":/EDITOR_NEW". The action's
        // parent is the main window, which deletes it.
        auto* action = new QAction(QIcon(QStringLiteral(":/EDITOR_") + QLatin1String(d.Picture)),
                                   QString::fromLatin1(d.Hint), FWindow);
        action->setObjectName(QLatin1String(d.Name));
        action->setToolTip(QString::fromLatin1(d.Hint));
        Buttons[size_t(i)] = action;
    }
    auto button = [this](TEditorButton b) { return Button(b); };
    const TEditorButton inBar[] = {TEditorButton::New,   TEditorButton::Close,     TEditorButton::Open,
                                   TEditorButton::Save,  TEditorButton::SaveAs,    TEditorButton::Undo,
                                   TEditorButton::Cut,   TEditorButton::Copy,      TEditorButton::Paste,
                                   TEditorButton::Delete, TEditorButton::WarpField, TEditorButton::Links,
                                   TEditorButton::Signs};
    for (TEditorButton b : inBar) Toolbar1->addAction(button(b));
    // The flags and play buttons stand at the right end.
    auto* spacer = new QWidget(Toolbar1);
    // The expanding width takes up all free space in the bar and so pushes what follows to the
    // right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar1->addWidget(spacer);
    Toolbar1->addAction(button(TEditorButton::Flags));
    Toolbar1->addAction(button(TEditorButton::Play));
    // Play shows its text beside the icon, so it gets a short label in place of the long hint.
    button(TEditorButton::Play)->setText(QStringLiteral("Play"));
    if (auto* play = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(button(TEditorButton::Play))))
        play->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    MakeShortcuts();
    // Handlers hang on the action and not on a button widget, so each way of triggering the action
    // runs the same code, and a disabled action does not fire.
    auto on = [this](TEditorButton b, auto f) { connect(Button(b), &QAction::triggered, this, f); };
    on(TEditorButton::New, [this] { Editor.New(); });
    on(TEditorButton::Close, [this] { Editor.CloseTab(); });
    on(TEditorButton::Open, [this] { Editor.Open(); });
    on(TEditorButton::Save, [this] { Editor.Save(); });
    on(TEditorButton::SaveAs, [this] { Editor.SaveAs(); });
    on(TEditorButton::Undo, [this] { Editor.Undo(); });
    on(TEditorButton::Cut, [this] { Editor.Cut(); });
    on(TEditorButton::Copy, [this] { Editor.Copy(); });
    // Goes through this class's own Paste, which also moves the mouse pointer.
    on(TEditorButton::Paste, [this] { Paste(); });
    on(TEditorButton::Delete, [this] { Editor.Delete(); });
    // This dialog and the three below work without an object, so OpenDialog ignores the -1.
    on(TEditorButton::WarpField, [this] { OpenDialog(TEditorDialog::WarpField, -1); });
    on(TEditorButton::Links, [this] { OpenDialog(TEditorDialog::Links, -1); });
    on(TEditorButton::Signs, [this] { OpenDialog(TEditorDialog::Signs, -1); });
    on(TEditorButton::Flags, [this] { OpenDialog(TEditorDialog::Flags, -1); });
    on(TEditorButton::Play, [this] { PlayButtonClick(); });
    on(TEditorButton::AddObject, [this] { Editor.AddSelectionToObjects(); });
    on(TEditorButton::DeleteObject, [this] { Editor.DeleteObject(); });
    on(TEditorButton::SaveObjects, [this] { Editor.SaveObjects(); });
}

// The tool bar and the panel are switched directly, while the tab row and scroll bars are left to
// LevelsChanged, as they also depend on an open level. The view is connected before anything is
// refreshed, and the contents are brought up to date only when the controls are being shown.
void TEditorControls::ShowControls(bool on) {
    FShown = on;
    Toolbar1->setVisible(on);
    Panel2->setVisible(on);
    if (on) ConnectView();
    LevelsChanged();
    UpdateButtons();
    if (on) {
        PaletteChanged();
        ObjectsChanged();
        ShowCurrentTile();
        ViewResized();
    }
}

void TEditorControls::UpdateButtons() {
    // The editor works out all states in one call, so the buttons are set from one consistent
    // picture of it.
    const TEditorButtons on = Editor.Buttons();
    for (size_t i = 0; i < std::size(ButtonDefs); ++i) Buttons[i]->setEnabled(on[i]);
    // ObjectPage lies past the end of the table, so the loop does not reach it.
    RadioButton1->setEnabled(Enabled(on, TEditorButton::ObjectPage));
    UpdatePlainKeys();
}

// Call this while the level being edited is still the editor's current one: hiding a window can
// make it write its fields back, and the sign and NPC windows look their object up in that level.
// A window that is already hidden gets no hide event and stores nothing.
void TEditorControls::HideEditorWindows() {
    // The windows that edit one object hide first, so each applies its fields to its own level.
    for (QWidget* w : std::initializer_list<QWidget*>{EditCharacter, EditPerson, PersonAction, ChestEdit, EditBaddy, LinkOptions,
                                                      LinkList, EditSigns, ShowCodes, EditFlags, ObjectName})
        w->hide();
}

// The editor's windows go first, then those of the game.
void TEditorControls::HideToolWindows() {
    HideEditorWindows();
    GameWindows().HideToolWindows();
}

// The index is passed on for a baddy, a chest, an NPC and the character wizard; the other cases
// ignore it. The switch has no default, so a compiler that warns about unhandled enum values can
// point out a new dialog without a case.
void TEditorControls::OpenDialog(TEditorDialog dialog, int index) {
    switch (dialog) {
        case TEditorDialog::ObjectName: ObjectName->AskName(); break;
        case TEditorDialog::Baddy: EditBaddy->LoadBaddy(index); break;
        case TEditorDialog::Chest: ChestEdit->LoadChest(index); break;
        case TEditorDialog::NPC: EditPerson->LoadNPC(index); break;
        case TEditorDialog::CharacterWizard: EditCharacter->LoadNPC(index); break;
        case TEditorDialog::Links: LinkList->ShowList(); break;
        case TEditorDialog::WarpField: LinkOptions->EditNewLinkFromSelection(); break;
        case TEditorDialog::Signs: EditSigns->ShowSigns(); break;
        case TEditorDialog::Flags: EditFlags->ShowFlags(); break;
        // Not a window to open: this case starts making the map picture.
        case TEditorDialog::WorldMap: GenerateMap(); break;
    }
}

// The centre is given in the view's own coordinates and then mapped to the screen: a view of 640
// by 480 gives the point (320, 240). FView is a QPointer and reads null once the view is gone; the
// paste then happens without moving the pointer.
void TEditorControls::Paste() {
    Editor.Paste();
    // The piece waits at the view's centre; the pointer goes there too where the system lets it.
    if (FView) QCursor::setPos(FView->mapToGlobal(QPoint(Editor.ViewWidth / 2, Editor.ViewHeight / 2)));
}

void TEditorControls::PlayButtonClick() {
    std::string file;
    // The file name is filled in by PrepareToPlay and used only if that succeeds; otherwise the
    // game is not started.
    if (Editor.PrepareToPlay(file)) GameWindows().PlayEditedLevel(file);
}

void TEditorControls::Translate() {
    for (size_t i = 0; i < std::size(ButtonDefs); ++i) {
        // The key follows the position in the table, so Save at index 3 uses "-Hint3". Inserting a
        // row shifts the keys of all rows after it.
        const std::string key = "-Hint" + std::to_string(i);
        QAction* a = Buttons[i];
        // The present hint goes along as the default text.
        a->setToolTip(FromGameText(MainWindowText(key.c_str(), ToGameText(a->toolTip()).c_str())));
        // The hint doubles as the action's text except for Play, whose text is visible in the bar
        // and has a key of its own.
        if (i != size_t(TEditorButton::Play)) a->setText(a->toolTip());
    }
    Button(TEditorButton::Play)->setText(FromGameText(MainWindowText("-PlayButton", "Play")));
    // Takes the number right after the table's last key, "-Hint17". A 19th row in the table would
    // claim the same key.
    Image1->setToolTip(FromGameText(MainWindowText("-Hint18", ToGameText(Image1->toolTip()).c_str())));
    const std::pair<QRadioButton*, const char*> radios[] = {
        {RadioButton1, "-RadioButton1"}, {RadioButton2, "-RadioButton2"}, {RadioButton3, "-RadioButton3"}};
    for (const auto& [radio, key] : radios)
        radio->setText(FromGameText(MainWindowText(key, ToGameText(radio->text()).c_str())));
    // Each dialog translates its own controls. A new dialog has to be added here as well as to
    // HideEditorWindows.
    ObjectName->Translate();
    ShowCodes->Translate();
    EditSigns->Translate();
    LinkOptions->Translate();
    LinkList->Translate();
    EditBaddy->Translate();
    ChestEdit->Translate();
    EditFlags->Translate();
    PersonAction->Translate();
    EditPerson->Translate();
    EditCharacter->Translate();
}
