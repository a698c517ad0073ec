// A button that paints itself: a two-state picture (the glyph holds the normal and the pressed picture
// side by side, each as large as the button; its top-left pixel's colour is transparent) and a caption
// in which every letter after a single "&" is red. Its first one is the mnemonic, as on any button
// (Alt+T presses "&Training").
// A click needs the press and the release inside the button: once the mouse leaves, the press is gone.
#pragma once
#include <QAbstractButton>
#include <QImage>

class TPaintButton : public QAbstractButton {
public:
    explicit TPaintButton(const QString& caption, QWidget* parent = nullptr);
    // The glyph (a resource name such as ":/GLYPH_START", or an image); a missing one leaves the
    // button plain in its colour.
    void SetGlyph(const QImage& glyph);
    bool Pressed() const { return FPressed; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage FNormal, FDown;  // the glyph's halves, transparent where the key colour was
    bool FPressed = false;
};
