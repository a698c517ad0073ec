#include "UPaintButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The half of the glyph with the key colour (the top-left pixel) made transparent.
QImage Half(const QImage& glyph, int index) {
    const int w = glyph.width() / 2;
    QImage part = glyph.copy(index * w, 0, w, glyph.height()).convertToFormat(QImage::Format_ARGB32);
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
    if (!picture.isNull()) p.drawImage(QRect(0, 0, width(), height()), picture, QRect(0, 0, width(), height()));
    const QString caption = text();
    if (caption.isEmpty()) return;

    // The caption as shown: a single "&" marks the next character, "&&" is one "&".
    QString shown;
    int marked = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                ++i;
            } else if (i + 1 < caption.size()) {
                if (marked < 0) marked = static_cast<int>(shown.size());
            }
            continue;
        }
        shown += caption[i];
    }
    QFont f = font();
    QFontMetrics fm(f);
    if (fm.horizontalAdvance(shown) >= width() && f.bold()) {
        f.setBold(false);
        fm = QFontMetrics(f);
    }
    p.setFont(f);
    const int shift = FPressed ? 1 : 0;
    int x = shift + (width() - fm.horizontalAdvance(shown)) / 2;
    const int y = shift + (height() - fm.height()) / 2 - 2 + fm.ascent();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        p.setPen(i == marked ? QColor(255, 0, 0) : QColor(0, 0, 0));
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
    FPressed = false;
    repaint();
    click();
}

void TPaintButton::mouseMoveEvent(QMouseEvent* event) {
    if (FPressed && !rect().contains(event->position().toPoint())) {
        FPressed = false;
        repaint();
    }
}
