/*
 * Edits the signs of the editor's current level through a list of rows and fields for one sign.
 * The list rows run parallel to Level->Signs, and FSign holds the sign whose values the fields
 * show. A change of row drives the work: RowChanged stores the fields into the old sign, then
 * takes hold of the new one and shows it. Coordinates are stored as they are typed, the text when
 * the row changes or the window hides. FFilling silences RowChanged while code rebuilds or
 * shortens the list.
 */
#include "UEditSigns.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UDialogRules.h"
#include "UEditorTexts.h"
#include "ULevelEditor.h"
#include "UShowCodes.h"
#include "UText.h"

TEditSigns::TEditSigns(TLevelEditor& editor, TShowCodes& codes, QWidget* parent)
    : QDialog(parent), FEditor(editor), FCodes(codes) {
    setObjectName(QStringLiteral("EditSigns"));
    setWindowTitle(QStringLiteral("Edit Signs"));
    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Select a sign to edit:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    outer->addWidget(Label1);
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    outer->addWidget(ListView1, 1);
    auto* coords = new QHBoxLayout();
    Label2 = new QLabel(QStringLiteral("X:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    XField = new QLineEdit(this);
    XField->setObjectName(QStringLiteral("XField"));
    Label3 = new QLabel(QStringLiteral("Y:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    YField = new QLineEdit(this);
    YField->setObjectName(QStringLiteral("YField"));
    coords->addWidget(Label2);
    coords->addWidget(XField);
    coords->addWidget(Label3);
    coords->addWidget(YField);
    outer->addLayout(coords);
    TextBox = new QPlainTextEdit(this);
    TextBox->setObjectName(QStringLiteral("TextBox"));
    TextBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    outer->addWidget(TextBox, 1);
    auto* buttons = new QHBoxLayout();
    auto button = [this, buttons](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter in a coordinate field from pressing one of these buttons, as an auto-default
        // button in a QDialog would be.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    NewButton = button("NewButton", "&New");
    DeleteButton = button("DeleteButton", "&Delete");
    CodesButton = button("CodesButton", "&Show special codes");
    CloseButton = button("CloseButton", "&Close");
    outer->addLayout(buttons);
    connect(ListView1, &QListWidget::currentRowChanged, this, [this] { RowChanged(); });
    // textEdited reports typing and not setText, so the fields can be filled from code without
    // coming back into CoordinateTyped.
    connect(XField, &QLineEdit::textEdited, this, [this] { CoordinateTyped(XField, true); });
    connect(YField, &QLineEdit::textEdited, this, [this] { CoordinateTyped(YField, false); });
    connect(NewButton, &QPushButton::clicked, this, [this] { NewButtonClick(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
    connect(CodesButton, &QPushButton::clicked, this, [this] { ShowToolWindow(&FCodes); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    resize(359, 314);
}

TEditorSign* TEditSigns::CurrentSign() const {
    return FSign.In(FEditor.Level);
}

// Rewrites the row texts in place, which leaves the current row alone. The loop stops at the
// shorter of list and signs, so a mismatch between them cannot run past either end.
void TEditSigns::RefreshRows() {
    if (!FEditor.Level) return;
    const auto& signs = FEditor.Level->Signs;
    for (int i = 0; i < ListView1->count() && i < int(signs.size()); ++i)
        ListView1->item(i)->setText(FromGameText(SignRowText(i, *signs[size_t(i)])));
}

void TEditSigns::ShowSigns() {
    // Clearing the list can change the current row. The flag keeps RowChanged from acting on a
    // half-built list.
    FFilling = true;
    ListView1->clear();
    FSign.Release();
    XField->clear();
    YField->clear();
    TextBox->clear();
    if (FEditor.Level)
        for (size_t i = 0; i < FEditor.Level->Signs.size(); ++i)
            ListView1->addItem(FromGameText(SignRowText(int(i), *FEditor.Level->Signs[i])));
    FFilling = false;
    ShowToolWindow(this);
    // Selected after FFilling is off, so that RowChanged runs and loads the first sign into the
    // fields.
    if (ListView1->count() > 0) ListView1->setCurrentRow(0);
    ListView1->setFocus();
}

void TEditSigns::ApplyFields() {
    TEditorSign* sign = CurrentSign();
    if (!sign) return;
    // The fields go into a copy first, so the comparison below can tell whether anything changed
    // and the editor hears of real edits only.
    TEditorSign edited = *sign;
    edited.X = SignCoordinate(ToGameText(XField->text()), sign->X, false);
    edited.Y = SignCoordinate(ToGameText(YField->text()), sign->Y, false);
    // Line feeds, as the level keeps sign texts.
    edited.Text = ToGameText(TextBox->toPlainText());
    if (!(edited == *sign)) {
        *sign = edited;
        FEditor.DialogEdited();
    }
    RefreshRows();
}

void TEditSigns::RowChanged() {
    if (FFilling) return;
    // FSign is still the sign of the row being left, although the list has already moved on. Going
    // from row 0 to row 2, this stores the fields into sign 0, and HoldAt then takes sign 2. In
    // the other order the old text would land in the new sign.
    ApplyFields();
    const int row = ListView1->currentRow();
    // The current row is -1 when nothing is selected; no sign is held then, and the fields are
    // emptied.
    if (const TEditorSign* sign = FSign.HoldAt(FEditor.Level, row)) {
        XField->setText(QString::number(sign->X));
        YField->setText(QString::number(sign->Y));
        TextBox->setPlainText(FromGameText(sign->Text));
    } else {
        XField->clear();
        YField->clear();
        TextBox->clear();
    }
}

void TEditSigns::CoordinateTyped(QLineEdit* field, bool isX) {
    TEditorSign* sign = CurrentSign();
    if (!sign) return;
    // A reference into the sign itself, so the assignment below changes the level directly.
    int& value = isX ? sign->X : sign->Y;
    const int v = SignCoordinate(ToGameText(field->text()), value);
    if (v != value) {
        value = v;
        FEditor.DialogEdited();
    }
    // The field always shows the stored value, with the caret at its end.
    if (field->text() != QString::number(v)) {
        field->setText(QString::number(v));
        field->setCursorPosition(int(field->text().size()));
    }
    RefreshRows();
}

void TEditSigns::NewButtonClick() {
    if (!FEditor.Level) return;
    auto sign = std::make_unique<TEditorSign>();
    // The plain pointer is taken before the move empties the unique_ptr. It stays good, because
    // the sign itself does not move when the vector takes ownership.
    TEditorSign* added = sign.get();
    FEditor.Level->Signs.push_back(std::move(sign));
    FEditor.DialogEdited();
    // The sign is already in the level, so its index is the size less one: with two signs before,
    // the size is now 3 and the row text is made for index 2.
    ListView1->addItem(FromGameText(SignRowText(int(FEditor.Level->Signs.size()) - 1, *added)));
    // Selecting the new row makes RowChanged store the sign edited so far and load the new one.
    ListView1->setCurrentRow(ListView1->count() - 1);
}

void TEditSigns::DeleteButtonClick() {
    const int row = ListView1->currentRow();
    if (row < 0 || !FEditor.Level) return;
    // Asked for before Release, which gives up the sign that the index is found by.
    const int index = FSign.IndexIn(FEditor.Level);
    // With no sign held, the row changes below cannot store the deleted sign's fields anywhere.
    FSign.Release();
    FFilling = true;
    // takeItem hands the item over to the caller, who must delete it. Removing the current row
    // also moves the selection, hence the flag around it.
    delete ListView1->takeItem(row);
    FFilling = false;
    auto& signs = FEditor.Level->Signs;
    // A negative index means that the sign had already left the level; then just its row goes.
    if (index >= 0) {
        signs.erase(signs.begin() + index);
        FEditor.DialogEdited();
    }
    // Row texts depend on their index, so the rows after the removed one need new ones: old row 2
    // becomes row 1 when row 1 is deleted.
    RefreshRows();
    if (ListView1->count() > 0) {
        // The list may already stand on the wanted row, since its change was silenced above, and
        // selecting it again would send no signal. Going through -1 forces one, so the fields get
        // loaded.
        ListView1->setCurrentRow(-1);
        // The row that moved up is selected, or the new last one: deleting row 2 of three leaves
        // two rows, and min(2, 1) gives 1.
        ListView1->setCurrentRow(std::min(row, ListView1->count() - 1));
    } else {
        // An empty list sends no further row change, so the fields are cleared by a direct call.
        RowChanged();
    }
}

void TEditSigns::hideEvent(QHideEvent* event) {
    // The last edits are stored while the sign is still held; after the release there would be
    // nothing to store them to.
    ApplyFields();
    FSign.Release();
    QDialog::hideEvent(event);
    FEditor.RedrawWindow();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool TEditSigns::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) FEditor.RedrawWindow();
    return QDialog::event(event);
}

void TEditSigns::Translate() {
    TranslateWindow(this, "EditSigns",
                    {{Label1, "-Label1"}, {Label2, "-Label2"}, {Label3, "-Label3"}, {NewButton, "-NewButton"},
                     {DeleteButton, "-DeleteButton"}, {CodesButton, "-CodesButton"}, {CloseButton, "-CloseButton"}});
}
