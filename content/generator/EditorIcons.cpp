// The level editor's tool-bar pictures: 20 x 20, drawn on a transparent ground.
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <string>

#include "Pictures.h"

namespace gen {
namespace {

// Shared by the drawing helpers and the icon table below. Shaded variants are derived in place
// with darker(), where a factor above 100 darkens: 120 divides the brightness by 1.2.
const QColor Ink(40, 40, 60), Paper(250, 250, 240), Red(210, 40, 40), Green(40, 160, 60), Blue(50, 90, 200),
    Yellow(240, 200, 60), Wood(170, 120, 60), Grey(150, 150, 160);

// Callers pass edges ending in .5 because a 1-pixel pen is centred on its line: a stroke at x =
// 4.5 covers exactly the pixel column from 4 to 5, so antialiasing doesn't smear it over two.
void Page(QPainter& p, QRectF r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    // Closing the outline adds the left edge, which has no lineTo of its own.
    path.closeSubpath();
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawPath(path);
    // These two strokes complete the folded corner: with the slanted edge of the outline they form
    // a 4 x 4 triangle.
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

// The label hangs from the top edge and the shutter stands on the bottom one, both scaled from r.
// For the 15 x 15 disk at (2.5, 2.5) the label is 9 x 6 and the shutter 7 x 5.25, starting at y =
// 12.25.
void Disk(QPainter& p, QRectF r, QColor body) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(body);
    p.drawRect(r);
    p.setBrush(Paper);
    p.drawRect(QRectF(r.left() + 3, r.top(), r.width() - 6, r.height() * 0.4));
    p.setBrush(Grey);
    p.drawRect(QRectF(r.left() + 4, r.bottom() - r.height() * 0.35, r.width() - 8, r.height() * 0.35));
}

// Four 6 x 6 cells in the lower left of the icon, leaving room at the upper right for the mark
// that tells the object icons apart.
void Grid(QPainter& p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(120, 180, 110));
    p.drawRect(QRectF(1.5, 5.5, 12, 12));
    p.drawLine(QPointF(7.5, 5.5), QPointF(7.5, 17.5));
    p.drawLine(QPointF(1.5, 11.5), QPointF(13.5, 11.5));
}

// r is the reach of the arms from c along each axis; the round caps add half the pen width, 1.25,
// beyond that.
void Cross(QPainter& p, QPointF c, double r, QColor colour) {
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
}

// Each picture gets its own image and painter, so pens and brushes left set by one callback can't
// leak into the next.
std::string Icon(const std::function<void(QPainter&)>& draw) {
    QImage img(20, 20, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the ground must be cleared before drawing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    // The painter has to let go of the image before it is encoded.
    p.end();
    return PngBytes(img);
}

}  // namespace

void WriteEditorIcons(Output& out) {
    // Within a callback the order of calls is the stacking order: later shapes cover earlier ones.
    const std::pair<const char*, std::function<void(QPainter&)>> icons[] = {
        {"NEW", [](QPainter& p) { Page(p, QRectF(4.5, 2.5, 11, 15)); }},
        {"CLOSE",
         [](QPainter& p) {
             Page(p, QRectF(3.5, 2.5, 11, 15));
             Cross(p, QPointF(13, 13), 3.5, Red);
         }},
        {"OPEN",
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(Yellow.darker(115));
             p.drawRect(QRectF(1.5, 5.5, 15, 11));
             p.setBrush(Yellow);
             // The front flap shares the back panel's bottom edge at y = 16.5 but leans 3 to the
             // right at the top, so the folder looks open.
             QPolygonF front({QPointF(4.5, 9.5), QPointF(18.5, 9.5), QPointF(15.5, 16.5), QPointF(1.5, 16.5)});
             p.drawPolygon(front);
         }},
        {"SAVE", [](QPainter& p) { Disk(p, QRectF(2.5, 2.5, 15, 15), Blue); }},
        {"SAVEAS",
         [](QPainter& p) {
             // Smaller than the SAVE disk, to leave the lower right corner for the pencil.
             Disk(p, QRectF(1.5, 1.5, 13, 13), Blue);
             p.setPen(QPen(Wood, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(11, 18), QPointF(18, 11));
             p.setPen(QPen(Ink, 1.5));
             p.drawPoint(QPointF(10.5, 18.5));
         }},
        {"UNDO",
         [](QPainter& p) {
             p.setPen(QPen(Blue, 2.5, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
             // This starts at the top (90) and sweeps 200 degrees clockwise, ending at -110, just
             // past the bottom.
             p.drawArc(QRectF(4, 5, 13, 11), 90 * 16, -200 * 16);
             p.setBrush(Blue);
             p.setPen(Qt::NoPen);
             p.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(8, 1.5), QPointF(8, 10.5)}));
         }},
        {"CUT",
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1.8));
             p.drawLine(QPointF(6, 12), QPointF(15, 2));
             p.drawLine(QPointF(14, 12), QPointF(5, 2));
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(Red, 2));
             // The rings have radius 3 around y = 15, so their tops touch y = 12, where the blades
             // end.
             p.drawEllipse(QPointF(5.5, 15), 3, 3);
             p.drawEllipse(QPointF(14.5, 15), 3, 3);
         }},
        {"COPY",
         [](QPainter& p) {
             Page(p, QRectF(2.5, 1.5, 10, 12));
             Page(p, QRectF(7.5, 6.5, 10, 12));
         }},
        {"PASTE",
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(Wood);
             p.drawRoundedRect(QRectF(2.5, 3.5, 13, 15), 2, 2);
             p.setBrush(Grey);
             p.drawRect(QRectF(6.5, 1.5, 5, 4));
             Page(p, QRectF(8.5, 8.5, 9, 10));
         }},
        {"DELETE", [](QPainter& p) { Cross(p, QPointF(10, 10), 6, Red); }},
        {"WARP",
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(QColor(140, 60, 200), 2));
             p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
             p.setPen(QPen(QColor(200, 120, 240), 2));
             p.drawEllipse(QPointF(10, 10), 4, 4);
             p.setPen(QPen(Ink, 2));
             p.drawPoint(QPointF(10, 10));
         }},
        {"LINKS",
         [](QPainter& p) {
             // Without a fill both outlines stay visible where the links overlap, from x = 8.5 to
             // 11.5.
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(Grey.darker(140), 2.2));
             p.drawRoundedRect(QRectF(1.5, 6.5, 10, 6), 3, 3);
             p.drawRoundedRect(QRectF(8.5, 8.5, 10, 6), 3, 3);
         }},
        {"SIGNS",
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(Wood.darker(120));
             // The post goes first so that the board, reaching down to y = 10.5, hides its top 2
             // pixels.
             p.drawRect(QRectF(8.5, 8.5, 3, 10));
             p.setBrush(Wood);
             p.drawRect(QRectF(2.5, 2.5, 15, 8));
             p.setPen(QPen(Ink, 1));
             p.drawLine(QPointF(5, 5.5), QPointF(15, 5.5));
             p.drawLine(QPointF(5, 7.5), QPointF(12, 7.5));
         }},
        {"FLAGS",
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1.5));
             p.drawLine(QPointF(4, 2), QPointF(4, 19));
             p.setPen(QPen(Ink, 1));
             p.setBrush(Red);
             p.drawPolygon(QPolygonF({QPointF(4.5, 2.5), QPointF(17.5, 6.5), QPointF(4.5, 10.5)}));
         }},
        {"PLAY",
         [](QPainter& p) {
             p.setPen(QPen(Green.darker(140), 1));
             p.setBrush(Green);
             p.drawPolygon(QPolygonF({QPointF(5, 2.5), QPointF(17, 10), QPointF(5, 17.5)}));
         }},
        {"ADDOBJECT",
         [](QPainter& p) {
             Grid(p);
             p.setPen(QPen(Green.darker(120), 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(15, 2), QPointF(15, 9));
             p.drawLine(QPointF(11.5, 5.5), QPointF(18.5, 5.5));
         }},
        {"DELETEOBJECT",
         [](QPainter& p) {
             Grid(p);
             p.setPen(QPen(Red, 2.5, Qt::SolidLine, Qt::RoundCap));
             // The same stroke as the horizontal bar of the ADDOBJECT plus, so the two icons read
             // as a pair.
             p.drawLine(QPointF(11.5, 5.5), QPointF(18.5, 5.5));
         }},
        {"SAVEOBJECTS",
         [](QPainter& p) {
             Grid(p);
             Disk(p, QRectF(10.5, 1.5, 8, 8), Blue);
         }},
    };
    for (const auto& [name, draw] : icons) out.Write(std::string("EDITOR_") + name, Icon(draw));
}

}  // namespace gen
