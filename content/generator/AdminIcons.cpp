// Varnok's icons: the program's icon, the icon it blinks with while a message waits, and the two
// icons of the player list's rows. Drawn here and built into Varnok as resources.
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "Pictures.h"

namespace gen {

namespace {

// The new QImage holds undefined pixels, so it is cleared to transparent here. The alpha format is
// what lets the area around a shape stay see-through.
QImage Blank(int size) {
  QImage img(size, size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  return img;
}

// All points are fractions of s, so one outline serves any size. At 32 the shape spans 3.84 to
// 28.16 across and 3.2 to 30.4 down, which leaves a margin for the outer half of the rim's stroke.
QPainterPath Shield(double s) {
  QPainterPath path;
  path.moveTo(s * 0.12, s * 0.1);
  path.lineTo(s * 0.88, s * 0.1);
  path.lineTo(s * 0.88, s * 0.5);
  path.quadTo(s * 0.86, s * 0.78, s * 0.5, s * 0.95);
  path.quadTo(s * 0.14, s * 0.78, s * 0.12, s * 0.5);
  path.closeSubpath();
  return path;
}

void Envelope(QPainter& p, QRectF r, QColor paper, QColor edge) {
  // The edge scales with the envelope: about 1.1 pixels at the 16 wide one in the blink icon and
  // 0.93 at the 13 wide one in the row icon.
  p.setPen(QPen(edge, r.width() / 14.0));
  p.setBrush(paper);
  p.drawRect(r);
  QPainterPath flap;
  flap.moveTo(r.topLeft());
  flap.lineTo(r.center().x(), r.top() + r.height() * 0.6);
  flap.lineTo(r.topRight());
  // drawPath fills even an open path, and a paper fill would cover the inner half of the top edge
  // just drawn.
  p.setBrush(Qt::NoBrush);
  p.drawPath(flap);
}

// The shield with a gold rim; `inner` draws what stands on it.
template <class Inner>
QImage ShieldIcon(int size, QColor fill, Inner inner) {
  QImage img = Blank(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(230, 190, 60), size / 14.0));
  p.setBrush(fill);
  p.drawPath(Shield(size));
  // Runs last so the emblem lies over the shield. The painter still holds the rim's pen and the
  // fill brush, so `inner` has to set its own.
  inner(p, double(size));
  return img;
}

}  // namespace

void WriteAdminIcons(Output& out) {
  out.Write("varnok/varnok.png", PngBytes(ShieldIcon(32, QColor(40, 70, 140), [](QPainter& p, double s) {
              p.setPen(QPen(QColor(250, 240, 210), s / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
              QPainterPath v;
              v.moveTo(s * 0.3, s * 0.28);
              v.lineTo(s * 0.5, s * 0.7);
              v.lineTo(s * 0.7, s * 0.28);
              p.setBrush(Qt::NoBrush);
              p.drawPath(v);
            })));
  out.Write("varnok/blink.png", PngBytes(ShieldIcon(32, QColor(220, 90, 40), [](QPainter& p, double s) {
              Envelope(p, QRectF(s * 0.25, s * 0.3, s * 0.5, s * 0.34), QColor(255, 255, 255), QColor(60, 30, 20));
            })));
  {
    QImage img = Blank(16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(30, 50, 90), 1));
    p.setBrush(QColor(60, 120, 200));
    // Half-pixel edges centre the one-pixel pen on whole pixels, which keeps the small outline
    // crisp under antialiasing.
    p.drawRoundedRect(QRectF(2.5, 9.5, 11, 6), 3, 3);
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QRectF(4.5, 1.5, 7, 7));
    out.Write("varnok/player.png", PngBytes(img));
  }
  {
    QImage img = Blank(16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    Envelope(p, QRectF(1.5, 3.5, 13, 9), QColor(255, 250, 200), QColor(120, 60, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 30, 30));
    // Drawn after the envelope because it overlaps its top right corner.
    p.drawEllipse(QRectF(10, 0.5, 5.5, 5.5));
    out.Write("varnok/message.png", PngBytes(img));
  }
}

}  // namespace gen
