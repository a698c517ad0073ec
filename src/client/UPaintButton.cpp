/*
 * Draws a button from a split glyph and a caption with red letters, and turns mouse events into
 * clicks. SetGlyph prepares both pictures once, and paintEvent picks one by FPressed. The mouse
 * handlers keep that flag themselves without calling the base class, and reach its clicked signal
 * through click().
 */
#include "UPaintButton.h"

#include <QMouseEvent>
#include <QPainter>

#include <vector>

namespace {
// The half of the glyph with the key colour (the top-left pixel) made transparent.
QImage Half(const QImage& glyph, int index) {
    // An odd width loses its last column: 201 pixels give two halves of 100.
    const int w = glyph.width() / 2;
    QImage part = glyph.copy(index * w, 0, w, glyph.height()).convertToFormat(QImage::Format_ARGB32);
    // Taken from the whole glyph, so both halves lose the same colour. Forcing alpha to 255 here
    // and in the comparison makes only red, green and blue count.
    const QRgb key = glyph.pixel(0, 0) | 0xFF000000u;
    for (int y = 0; y < part.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((row[x] | 0xFF000000u) == key) row[x] = 0;
    }
    return part;
}
}  // namespace

TPaintButton::TPaintButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setText(caption);  // also makes the mnemonic's shortcut
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(false);
}

void TPaintButton::SetGlyph(const QImage& glyph) {
    // A glyph one pixel wide would give halves of width 0.
    if (glyph.isNull() || glyph.width() < 2) {
        FNormal = FDown = QImage();
    } else {
        FNormal = Half(glyph, 0);
        FDown = Half(glyph, 1);
    }
    update();
}

QSize TPaintButton::sizeHint() const { return FNormal.isNull() ? QSize(100, 26) : FNormal.size(); }

void TPaintButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    const QImage& picture = FPressed ? FDown : FNormal;
    // Equal source and target sizes keep the picture unscaled; a larger one is cut at the button's
    // edge.
    if (!picture.isNull()) p.drawImage(QRect(0, 0, width(), height()), picture, QRect(0, 0, width(), height()));
    const QString caption = text();
    if (caption.isEmpty()) return;

    // The caption as shown: every single "&" marks the next character red, "&&" is one black "&".
    // Only the first mark is the keyboard mnemonic, but each one is painted.
    QString shown;
    // Holds one entry per character of shown: "&Save && E&xit" becomes "Save & Exit" with 0 and 8
    // marked.
    std::vector<bool> marked;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        bool red = false;
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                ++i;
            } else {
                if (++i == caption.size()) break;  // a trailing "&" marks nothing
                red = true;
            }
        }
        shown += caption[i];
        marked.push_back(red);
    }
    QFont f = font();
    QFontMetrics fm(f);
    // A bold caption that does not fit is drawn in normal weight; it is not shrunk further.
    if (fm.horizontalAdvance(shown) >= width() && f.bold()) {
        f.setBold(false);
        fm = QFontMetrics(f);
    }
    p.setFont(f);
    const int shift = FPressed ? 1 : 0;
    int x = shift + (width() - fm.horizontalAdvance(shown)) / 2;
    // The baseline, two pixels above centred: height 26, font height 16 and ascent 12 give 5 - 2 +
    // 12 = 15, or 16 while pressed.
    const int y = shift + (height() - fm.height()) / 2 - 2 + fm.ascent();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        p.setPen(marked[static_cast<size_t>(i)] ? QColor(255, 0, 0) : QColor(0, 0, 0));
        p.drawText(x, y, QString(shown[i]));
        x += fm.horizontalAdvance(shown[i]);
    }
}

void TPaintButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    FPressed = true;
    repaint();
}

void TPaintButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !FPressed) return;
    // Cleared and repainted before click(), so the button already looks released while the
    // connected slots run.
    FPressed = false;
    repaint();
    click();
}

void TPaintButton::mouseMoveEvent(QMouseEvent* event) {
    // Coming back with the mouse button still held does not press again, and the release is then
    // ignored.
    if (FPressed && !rect().contains(event->position().toPoint())) {
        FPressed = false;
        repaint();
    }
}
