// The editor's tool panel: the three palette pages with the palette box, the objects row, the current
// tile and the status line.
#include "UEditorControls.h"

#include "UDisplay.h"
#include "UPlayFieldGeometry.h"
#include "UText.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// The palette box: the editor paints it, and its mouse goes to the editor.
class TPaletteBox : public QWidget {
public:
    // The box keeps a reference to the editor, so the editor has to outlive it.
    TPaletteBox(TLevelEditor& editor, QWidget* parent) : QWidget(parent), FEditor(editor) {
        setObjectName(QStringLiteral("PaintBox1"));
        setFixedSize(PaletteWidth, PaletteHeight);
        // With tracking on, moves arrive while no button is held too, so the editor can follow the
        // pointer over the palette.
        setMouseTracking(true);
        // Qt no longer clears the background before painting, so paintEvent has to cover the whole
        // box. It does because FSurface has the same size as the widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        FEditor.PaintPalette(FSurface);
        QPainter(this).drawImage(0, 0, FSurface.Image());
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        FEditor.PaletteMouseDown(p.x(), p.y(), false);
    }
    // Qt sends a double click in place of the second press. The editor therefore first gets an
    // ordinary press with false, then this call with true.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        FEditor.PaletteMouseDown(p.x(), p.y(), true);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        FEditor.PaletteMouseMove(p.x(), p.y());
    }

private:
    TLevelEditor& FEditor;
    TSurface FSurface{PaletteWidth, PaletteHeight};
};

// Builds the panel from top to bottom and connects its controls to the editor. The actions behind
// Button() have to exist before this runs, because the tool buttons take their default action and
// their object name from them.
void TEditorControls::MakePanel(QGridLayout* grid) {
    Panel2 = new QWidget(FWindow);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(222);
    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(4, 4, 4, 4);
    RadioButton1 = new QRadioButton(QStringLiteral("Select predefined object"), Panel2);
    RadioButton2 = new QRadioButton(QStringLiteral("Select tile"), Panel2);
    RadioButton3 = new QRadioButton(QStringLiteral("Baddies,Npcs,Chests"), Panel2);
    PaletteGroup = new QButtonGroup(Panel2);
    const std::pair<QRadioButton*, TPalettePage> pages[] = {
        {RadioButton1, TPalettePage::Objects}, {RadioButton2, TPalettePage::Tiles}, {RadioButton3, TPalettePage::Things}};
    // The number serves both as the button's id in the group and as the end of its object name,
    // giving RadioButton1 to RadioButton3 in the order of the pages above.
    int id = 1;
    for (const auto& [radio, page] : pages) {
        radio->setObjectName(QStringLiteral("RadioButton") + QString::number(id));
        PaletteGroup->addButton(radio, id++);
        layout->addWidget(radio);
        const TPalettePage p = page;
        // The clicked signal comes from the user's clicks and not from setChecked, so
        // PaletteChanged can set the buttons without calling back into SetPalettePage.
        connect(radio, &QRadioButton::clicked, this, [this, p] { Editor.SetPalettePage(p); });
    }
    auto* objects = new QHBoxLayout();
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The activated signal fires when the user picks an entry, even the one already shown, and
    // stays silent when ObjectsChanged sets the index.
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int index) { Editor.ChooseObject(index); });
    objects->addWidget(ComboBox1, 1);
    for (TEditorButton b : {TEditorButton::AddObject, TEditorButton::DeleteObject, TEditorButton::SaveObjects}) {
        auto* tool = new QToolButton(Panel2);
        tool->setDefaultAction(Button(b));
        tool->setObjectName(Button(b)->objectName() + QStringLiteral("Button"));
        tool->setIconSize(QSize(16, 16));
        objects->addWidget(tool);
    }
    layout->addLayout(objects);
    auto* palette = new QGridLayout();
    palette->setSpacing(0);
    PaintBox1 = new TPaletteBox(Editor, Panel2);
    HorzScrollBar2 = new QScrollBar(Qt::Horizontal, Panel2);
    HorzScrollBar2->setObjectName(QStringLiteral("HorzScrollBar2"));
    HorzScrollBar2->setSingleStep(16);
    HorzScrollBar2->setPageStep(PaletteWidth);
    VertScrollBar2 = new QScrollBar(Qt::Vertical, Panel2);
    VertScrollBar2->setObjectName(QStringLiteral("VertScrollBar2"));
    VertScrollBar2->setSingleStep(16);
    VertScrollBar2->setPageStep(PaletteHeight);
    // The value is the offset of the box's top edge, so at the largest value its bottom edge lies
    // exactly at 512.
    VertScrollBar2->setRange(0, 512 - PaletteHeight);
    connect(HorzScrollBar2, &QScrollBar::valueChanged, this, [this](int v) { Editor.PaletteScrollX(v); });
    connect(VertScrollBar2, &QScrollBar::valueChanged, this, [this](int v) { Editor.PaletteScrollY(v, PaletteHeight); });
    palette->addWidget(PaintBox1, 0, 0);
    palette->addWidget(VertScrollBar2, 0, 1);
    palette->addWidget(HorzScrollBar2, 1, 0);
    layout->addLayout(palette);
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(16, 16);
    Image1->setToolTip(QStringLiteral("Double-click on a tile to set it as background"));
    layout->addWidget(Image1);
    layout->addStretch(1);
    StatusBar1 = new QStatusBar(Panel2);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedSize(214, 23);
    layout->addWidget(StatusBar1);
    // The panel takes the third column over four rows, beside the tab row, the view and the scroll
    // bars that MakeView puts in the first two columns.
    grid->addWidget(Panel2, 0, 2, 4, 1);
}

// This only asks for a repaint. Qt merges several requests into one paintEvent, where the editor
// draws the palette.
void TEditorControls::PaintPalette() { PaintBox1->update(); }

void TEditorControls::SetStatus(const std::string& text) {
    const QString message = FromGameText(text);
    // The panel is narrow: a long message ("Right Mousebutton-> copy baddy", or longer in another
    // language) is written smaller rather than cut.
    QFont font = Panel2->font();
    // Each message starts again from the panel's font rather than the status bar's, so a short
    // message after a long one returns to full size.
    const int room = StatusMessageWidth();
    // QFontInfo gives the real pixel size even when the font was set in points. The size falls by
    // one until the message fits: from 12 it tries 11, 10 and so on, and stops at 7, where a very
    // long message can still be too wide. A message that fits at once leaves the font untouched.
    for (int size = QFontInfo(font).pixelSize(); size > 7 && QFontMetrics(font).horizontalAdvance(message) > room; --size)
        font.setPixelSize(size - 1);
    StatusBar1->setFont(font);
    StatusBar1->showMessage(message);
}

// With the bar's fixed width of 214 this gives 194 pixels: 6 on the left, 12 on the right and 2 to
// spare are taken off.
int TEditorControls::StatusMessageWidth() const {
    // The status bar writes its message from 6 pixels in to 12 pixels before its right edge; two more
    // keep the last letter's overhang.
    return StatusBar1->width() - 20;
}

void TEditorControls::SetPaletteCursor(TEditorCursor cursor) {
    PaintBox1->setCursor(cursor == TEditorCursor::Move ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

// Brings the panel in line with the page the editor holds, so the editor's state decides and the
// controls only follow it.
void TEditorControls::PaletteChanged() {
    const TPalettePage page = Editor.PalettePage;
    // The checked button of an exclusive group ignores setChecked(false) and gives way only when
    // another is checked. The one call with true therefore settles the group, whatever the order
    // of the three lines.
    RadioButton1->setChecked(page == TPalettePage::Objects);
    RadioButton2->setChecked(page == TPalettePage::Tiles);
    RadioButton3->setChecked(page == TPalettePage::Things);
    const bool tiles = page == TPalettePage::Tiles;
    HorzScrollBar2->setVisible(tiles);
    VertScrollBar2->setVisible(tiles);
    Image1->setVisible(tiles);
    // If the new range is shorter than the present position, the bar moves back into it and
    // valueChanged passes the new offset to the editor.
    HorzScrollBar2->setRange(0, Editor.PaletteMaxX());
}

void TEditorControls::ObjectsChanged() {
    // Clearing and refilling a combo box changes its current index several times. Blocking its
    // signals keeps those passing states from any listener.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (const TEditorObject& o : EditorObjects()) ComboBox1->addItem(FromGameText(o.Name));
    // An index of -1 leaves the box with nothing selected.
    ComboBox1->setCurrentIndex(Editor.ChosenObject);
}

void TEditorControls::ShowCurrentTile() {
    const TSurface& tileset = Editor.TilesetSurface();
    // The cell is the tile's top left pixel in the tileset, from which a square of 16 by 16 is
    // copied.
    const TPixelPoint cell = TilesetCellOf(Editor.CurrentTile);
    TSurface tile(16, 16);
    tile.Blit(0, 0, tileset, cell.X, cell.Y, 16, 16, false);
    // The copy has pixels of its own and does not depend on the local surface, which ends with
    // this function.
    Image1->setPixmap(QPixmap::fromImage(tile.Image().copy()));
}
