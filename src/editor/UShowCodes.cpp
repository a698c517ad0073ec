/*
 * Lists the sign codes and gives each row a picture cut from the game's font image. The rows are
 * made at once, but the pictures wait until the window is first shown. Row numbers and positions
 * in Codes must agree, because the drawing step finds the code for a row by its index.
 */
#include "UShowCodes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "UEditorTexts.h"
#include "UGameFiles.h"
#include "UStatusLayout.h"
#include "UText.h"

// The second character of each entry selects the glyphs, so an entry needs at least two
// characters.
const char* const TShowCodes::Codes[15] = {"#A", "#B", "#X", "#Y", "#u", "#d", "#l", "#r",
                                           "#h", "#x", "#y", "#z", "#4", "#.", "##"};

TShowCodes::TShowCodes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SignCodes"));
    setWindowTitle(QStringLiteral("Special Codes"));
    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Special graphics codes"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("(e.g. type #h for the head graphics):"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    outer->addWidget(Label1);
    outer->addWidget(Label2);
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // Matches the 32 by 32 pictures drawn in MakePictures, so they are shown unscaled.
    ListView1->setIconSize(QSize(32, 32));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const char* code : Codes) ListView1->addItem(QString::fromLatin1(code));
    outer->addWidget(ListView1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    resize(312, 395);
}

void TShowCodes::MakePictures() {
    // Drawn from the game's own font, so the list shows exactly what a sign shows.
    const std::string file = FindGameFile("letters.png");
    QImage font;
    // Without the font image the list keeps its plain text. FPictures stays false, so the next
    // showing tries again.
    if (file.empty() || !font.load(QString::fromStdString(file))) return;
    FPictures = true;
    for (int i = 0; i < ListView1->count(); ++i) {
        std::vector<int> glyphs = EscapeGlyphs(static_cast<unsigned char>(Codes[i][1]));
        // For "##" the looked-up character is '#' itself; if that gives no glyphs, the hash glyph
        // is used.
        if (glyphs.empty() && Codes[i][1] == '#') glyphs = {GlyphHash};
        QImage picture(32, 32, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it must be cleared before drawing.
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        // At most two glyphs are drawn. A single one starts at x = 8, while a pair starts at 0 and
        // GlyphCellWidth.
        const int count = std::min<int>(int(glyphs.size()), 2);
        int x = count == 1 ? 8 : 0;
        for (int g = 0; g < count; ++g, x += GlyphCellWidth)
            p.drawImage(QPoint(x, 0), font, QRect(GlyphSrcX(glyphs[size_t(g)]), GlyphSrcY(glyphs[size_t(g)]),
                                                  GlyphCellWidth, GlyphCellHeight));
        // Painting has to end before the image is converted to a pixmap.
        p.end();
        ListView1->item(i)->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
}

void TShowCodes::showEvent(QShowEvent* event) {
    // Drawn before the base class handles the event, and skipped once the pictures exist.
    if (!FPictures) MakePictures();
    QDialog::showEvent(event);
}

void TShowCodes::Translate() {
    // The codes in the list are the same in every language, so only the labels and the button are
    // translated.
    TranslateWindow(this, "SignCodes", {{Label1, "-Label1"}, {Label2, "-Label2"}, {CloseButton, "-CloseButton"}});
}
