// What the client's dialogs share: showing and hiding restore the arrow cursor, and in full-screen
// mode a dialog is centred on the game view and stays on top of it.
#pragma once
#include <QDialog>

class TGameDialog : public QDialog {
public:
    explicit TGameDialog(QWidget* parent = nullptr);
    // Shows the dialog over the game: centred on the view and on top in full-screen mode, a normal
    // window otherwise; raised and activated.
    void ShowOverGame();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// The arrow cursor everywhere (the main window's ShowArrowCursor when it exists).
void RestoreArrowCursor();
// Places a window in the middle of the game view (full-screen mode) or of the screen.
void CenterOnView(QWidget* window);
