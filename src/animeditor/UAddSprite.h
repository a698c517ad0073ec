// The sprites dialog: one sprite from its rectangle, or a grid of tiles cut from a sheet.
#pragma once
#include "UEditController.h"

#include <QDialog>

class QLineEdit;

namespace shop {

class TAddSprite : public QDialog {
    Q_OBJECT
public:
    // `controller` does the adding.
    explicit TAddSprite(TEditController& controller, QWidget* parent = nullptr);

    // The texts as typed.
    TAddSpriteFields Fields() const;
    // "&Add" of the single sprite and of the auto-tiling; "&Cancel".
    void Button1Click();
    void Button2Click();
    void Button3Click() { hide(); }

    QLineEdit* Edit(int number) const;  // Edit1 .. Edit13

signals:
    // Sprites were added: the window shows the new state.
    void SpritesChanged();

private:
    TEditController& FController;
    QLineEdit* FEdits[14] = {};
    void Finish(const std::string& error);
};

}  // namespace shop
