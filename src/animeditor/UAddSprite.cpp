/*
 * Builds a dialog of thirteen numbered edits and passes their texts, unparsed, to the controller.
 * One table ties each edit's number to a member of TAddSpriteFields, and both the filling with
 * defaults and the reading back go through it. The two Add buttons read the same full set of texts
 * and differ only in the controller call. Both end in Finish, which turns the returned message
 * into a warning or a hidden dialog.
 */
#include "UAddSprite.h"

#include "UGlobals.h"
#include "UText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shop {

namespace {
// Which text each of Edit1 to Edit13 holds.
std::string TAddSpriteFields::* const kEditTexts[14] = {
    nullptr,                      &TAddSpriteFields::Image,      &TAddSpriteFields::Description,
    &TAddSpriteFields::X,         &TAddSpriteFields::Y,          &TAddSpriteFields::Width,
    &TAddSpriteFields::Height,    &TAddSpriteFields::StartX,     &TAddSpriteFields::StartY,
    &TAddSpriteFields::TileWidth, &TAddSpriteFields::TileHeight, &TAddSpriteFields::CountX,
    &TAddSpriteFields::CountY,    &TAddSpriteFields::Index};

// A group of labelled edits, two to a row.
QGroupBox* Group(const char* title, const std::vector<std::pair<const char*, QLineEdit*>>& rows, QWidget* parent) {
    // The edits arrive as children of the dialog; adding them to this box's grid makes the box
    // their parent.
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each pair takes two grid columns, label then edit: i = 3 gives row 1, label in column 2
        // and edit in column 3.
        const int r = int(i / 2), c = int(i % 2) * 2;
        grid->addWidget(new QLabel(rows[i].first, box), r, c);
        grid->addWidget(rows[i].second, r, c + 1);
    }
    return box;
}
}  // namespace

TAddSprite::TAddSprite(TEditController& controller, QWidget* parent) : QDialog(parent), FController(controller) {
    setWindowTitle("Add Sprites");
    const TAddSpriteFields defaults;
    // Counting starts at 1 so that loop number, table slot and object name agree. Slot 0 of the
    // table is null and must not be used.
    for (int i = 1; i <= 13; ++i) {
        FEdits[i] = new QLineEdit(FromGameText(defaults.*kEditTexts[i]), this);
        FEdits[i]->setObjectName(QString("Edit%1").arg(i));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(" Sprite attributes ",
                            {{"Image:", FEdits[1]}, {"Description:", FEdits[2]}, {"Sprite index:", FEdits[13]}}, this));

    auto* single = Group(" Single sprite ", {{"x:", FEdits[3]}, {"y:", FEdits[4]}, {"w:", FEdits[5]}, {"h:", FEdits[6]}},
                         this);
    auto* add1 = new QPushButton("&Add", single);
    add1->setObjectName("Button1");
    // Four edits fill rows 0 and 1, so the button takes row 2. The cast relies on Group having
    // installed a grid layout.
    static_cast<QGridLayout*>(single->layout())->addWidget(add1, 2, 3);
    layout->addWidget(single);

    auto* tiling = Group(" Auto-tiling ",
                         {{"start x:", FEdits[7]},
                          {"start y:", FEdits[8]},
                          {"tile width:", FEdits[9]},
                          {"tile height:", FEdits[10]},
                          {"count x:", FEdits[11]},
                          {"count y:", FEdits[12]}},
                         this);
    auto* add2 = new QPushButton("&Add", tiling);
    add2->setObjectName("Button2");
    // Six edits fill rows 0 to 2; another pair of edits here would need the button moved down.
    static_cast<QGridLayout*>(tiling->layout())->addWidget(add2, 3, 3);
    layout->addWidget(tiling);

    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("Button3");
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(cancel);
    layout->addLayout(row);

    connect(add1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(add2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Button3Click(); });
}

QLineEdit* TAddSprite::Edit(int number) const { return number >= 1 && number <= 13 ? FEdits[number] : nullptr; }

TAddSpriteFields TAddSprite::Fields() const {
    TAddSpriteFields f;
    for (int i = 1; i <= 13; ++i) f.*kEditTexts[i] = ToGameText(FEdits[i]->text());
    return f;
}

void TAddSprite::Finish(const std::string& error) {
    if (!error.empty()) {
        ShowMessageBox("Warning", error);
        // The dialog stays open with its texts, so the user can correct them and try again.
        return;
    }
    hide();
    // An empty message also comes back when there was nothing to add, such as a tile count of
    // zero, so the signal does not prove that a sprite changed.
    emit SpritesChanged();
}

void TAddSprite::Button1Click() { Finish(FController.AddSingleSprite(Fields())); }
void TAddSprite::Button2Click() { Finish(FController.AddTiledSprites(Fields())); }

}  // namespace shop
