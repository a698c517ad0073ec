// The status window: one line of text while something slow runs (the list server being asked).
#pragma once
#include "UGameDialog.h"

class QLabel;

class TShortMessage : public TGameDialog {
public:
    explicit TShortMessage(QWidget* parent = nullptr);
    // Caption and text, then shown in front (centred on the view in full-screen mode).
    void ShowText(const QString& caption, const QString& text);
    void SetText(const QString& text);
    QLabel* Label1 = nullptr;
};
extern TShortMessage* TShortMessageInstance;
