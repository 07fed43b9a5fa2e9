// Mouse pointers 500-508 (32 x 32, with their hot spots as PNG text), drawn white with a dark
// outline and a soft shadow like the system's own.
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Paint.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace assetgen {

namespace {

// Draws mouse pointers 500 to 508 into 32 x 32 transparent images. Shape helpers build
// QPainterPaths in small local coordinates. outlined fills each one over an offset shadow with a
// dark rim, and fingerLines and textBeam add strokes. cursors() pairs each id with its hot spot
// and a drawing lambda. renderCursors runs each lambda on a fresh image and stores the hot spot as
// image text, which writeCursors reads back and passes to encodePng.
QPainterPath roundRect(double x, double y, double w, double h, double r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

QPainterPath rotatedRoundRect(QPointF centre, double w, double h, double angle) {
    // A corner radius of half the shorter side turns the rect into a capsule. The rect is built
    // around the origin so it rotates about its own centre. QTransform applies the later rotate
    // before the earlier translate, which then moves the capsule to centre.
    QPainterPath p = roundRect(-w / 2, -h / 2, w, h, std::min(w, h) / 2);
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angle);
    return t.map(p);
}

// An open hand, palm towards the viewer, fingers up; fits in 24 x 26 from the origin.
QPainterPath openHand() {
    // Palm, four fingers of differing heights and a thumb tilted -38 degrees are merged with
    // united and simplified into one outline, so the rim stroke does not trace the seams where
    // pieces overlap.
    QPainterPath hand = roundRect(4, 11, 17, 14, 6);
    hand = hand.united(roundRect(4.2, 3.0, 4.2, 13, 2.1));
    hand = hand.united(roundRect(8.6, 0.5, 4.2, 15, 2.1));
    hand = hand.united(roundRect(13.0, 1.5, 4.2, 14, 2.1));
    hand = hand.united(roundRect(17.2, 5.0, 3.9, 11, 1.95));
    hand = hand.united(rotatedRoundRect({3.2, 15.5}, 4.2, 11, -38));
    return hand.simplified();
}

// A hand pointing up with its index finger; the fingertip is at (6, 0).
QPainterPath pointingHand() {
    // Built the same way as openHand: a raised index finger from y = 0, three shorter fingers, the
    // palm and a thumb tilted -50 degrees.
    QPainterPath hand = roundRect(3.8, 0, 4.4, 15, 2.2);
    hand = hand.united(roundRect(8.0, 7.0, 4.0, 9, 2.0));
    hand = hand.united(roundRect(11.8, 8.0, 4.0, 8.5, 2.0));
    hand = hand.united(roundRect(15.4, 9.5, 3.8, 7.5, 1.9));
    hand = hand.united(roundRect(3.2, 11, 16, 12, 5));
    hand = hand.united(rotatedRoundRect({2.0, 13.5}, 4.0, 9, -50));
    return hand.simplified();
}

void outlined(QPainter& p, const QPainterPath& shape, QColor fill = Qt::white) {
    // Shadow first, then the white body with a dark rim.
    p.save();
    // The shadow, offset 1.2 right and 1.6 down, is drawn first so the body painted after it
    // covers all but its lower-right edge. save and restore undo the offset. The rim pen and fill
    // brush stay set when this returns.
    p.translate(1.2, 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(shape);
    p.restore();
    p.setPen(QPen(QColor(16, 16, 20), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(shape);
}

void fingerLines(QPainter& p, const std::vector<QLineF>& lines) {
    // These 0.9 px dark strokes are drawn after the hand and mark the gaps between fingers.
    p.setPen(QPen(QColor(16, 16, 20), 0.9, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& l : lines)
        p.drawLine(l);
}

// The text beam: two serifs joined by a stem.
void textBeam(QPainter& p, QPointF top, double height) {
    // The path has three subpaths: the left top serif, stem and left bottom serif; the right top
    // serif; and the right bottom serif. All meet the stem at x = top.x + 3. A 3.2 px white stroke
    // goes under a 1.2 px flat-capped dark one, leaving a white halo about 1 px wide.
    QPainterPath beam;
    const double x = top.x() + 3;
    beam.moveTo(top.x(), top.y());
    beam.lineTo(top.x() + 2, top.y());
    beam.quadTo(x, top.y(), x, top.y() + 2);
    beam.lineTo(x, top.y() + height - 2);
    beam.quadTo(x, top.y() + height, top.x(), top.y() + height);
    beam.moveTo(top.x() + 6, top.y());
    beam.lineTo(top.x() + 4, top.y());
    beam.quadTo(x, top.y(), x, top.y() + 2);
    beam.moveTo(x, top.y() + height - 2);
    beam.quadTo(x, top.y() + height, top.x() + 6, top.y() + height);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(beam);
    p.setPen(QPen(QColor(16, 16, 20), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(beam);
}

// The standard arrow with its tip at the origin.
QPainterPath arrow() {
    QPainterPath a;
    a.moveTo(0.5, 0.5);
    a.lineTo(0.5, 17);
    a.lineTo(4.5, 13.2);
    a.lineTo(7.4, 19.6);
    a.lineTo(10.2, 18.4);
    a.lineTo(7.4, 12.2);
    a.lineTo(12.6, 12.2);
    a.closeSubpath();
    return a;
}

// A curved arrow over a page: back (to the left) or forward.
void pageTurn(QPainter& p, bool forward) {
    p.save();
    // The forward cursor is mirrored about x = 16. After translate(32, 0) and scale(-1, 1), x maps
    // to 32 - x, so the arrow's start at x = 26 lands at x = 6.
    if (forward) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    // The page with its corner folded over.
    QPainterPath page;
    page.moveTo(9, 14);
    page.lineTo(23, 14);
    page.lineTo(27, 18);
    page.lineTo(27, 30);
    page.lineTo(9, 30);
    page.closeSubpath();
    outlined(p, page);
    QPainterPath fold;
    fold.moveTo(23, 14);
    fold.lineTo(23, 18);
    fold.lineTo(27, 18);
    // The fold triangle is filled grey and stroked with the rim pen that outlined left active.
    p.setBrush(QColor(214, 214, 220));
    p.drawPath(fold);
    p.setPen(QPen(QColor(150, 150, 160), 1));
    for (double y : {20.5, 23.5, 26.5})
        p.drawLine(QPointF(12, y), QPointF(24, y));
    // A curved arrow sweeping to the left.
    QPainterPath curve;
    curve.moveTo(26, 10);
    curve.cubicTo(24, 2, 12, 1, 8, 8);
    // The stroker turns the curve into a 3.2 px wide filled band. Uniting it with the head and
    // simplifying gives one shape, so outlined draws a single rim around shaft and head.
    QPainterPathStroker stroker;
    stroker.setWidth(3.2);
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath shaft = stroker.createStroke(curve);
    QPainterPath head;
    head.moveTo(3, 5);
    head.lineTo(11, 4.5);
    head.lineTo(7.5, 12.5);
    head.closeSubpath();
    outlined(p, shaft.united(head).simplified(), QColor(255, 255, 255));
    p.restore();
}

// "EDIT" in a 3 x 5 pixel font on a small tag.
void editTag(QImage& img, int x0, int y0) {
    // The painter is ended before setPixel, so the tag is already in img when the letters
    // overwrite it. For cursor 504 (x0 = 12, y0 = 21), the tag covers about x 12.5 to 30.5 and y
    // 21.5 to 30.5.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.setBrush(QColor(176, 40, 96));
    p.drawRoundedRect(QRectF(x0 + 0.5, y0 + 0.5, 18, 9), 2, 2);
    p.end();
    const char* glyphs[4][5] = {{"###", "#..", "##.", "#..", "###"},
                                {"##.", "#.#", "#.#", "#.#", "##."},
                                {"###", ".#.", ".#.", ".#.", "###"},
                                {"###", ".#.", ".#.", ".#.", ".#."}};
    // Each letter is a 3 x 5 mask set as opaque white pixels with no antialiasing. Letters are 4
    // px apart starting at (x0 + 2, y0 + 3), so the four span x0 + 2 to x0 + 16 and stay inside
    // the 18 px tag.
    for (int g = 0; g < 4; ++g)
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (glyphs[g][r][c] == '#')
                    img.setPixel(x0 + 2 + g * 4 + c, y0 + 3 + r, qRgba(255, 255, 255, 255));
}

// id names the output file, hotX and hotY give the active pixel in the 32 x 32 image, and draw
// paints onto an already cleared image.
struct Cursor {
    int id;
    int hotX, hotY;
    std::function<void(QImage&)> draw;
};

std::vector<Cursor> cursors() {
    return {
        {500, 2, 1,
         [](QImage& img) {
             // The beam's stem sits at x = -1 + 3 = 2 from y = 1, which matches the hot spot (2,
             // 1). The hand is shifted to (8, 5) beside it.
             QPainter p(&img);
             p.setRenderHint(QPainter::Antialiasing);
             textBeam(p, {-1, 1}, 12);
             p.translate(8, 5);
             outlined(p, openHand());
             fingerLines(p, {{8.4, 7, 8.4, 12}, {12.8, 7, 12.8, 12}, {17.1, 8, 17.1, 12}});
         }},
        {501, 0, 0,
         [](QImage& img) {
             QPainter p(&img);
             p.setRenderHint(QPainter::Antialiasing);
             textBeam(p, {0.5, 0.5}, 17);
         }},
        {502, 0, 0,
         [](QImage& img) {
             QPainter p(&img);
             p.setRenderHint(QPainter::Antialiasing);
             p.translate(1, 1);
             outlined(p, openHand());
             fingerLines(p, {{8.4, 7, 8.4, 12}, {12.8, 7, 12.8, 12}, {17.1, 8, 17.1, 12}});
         }},
        {503, 13, 13,
         [](QImage& img) {
             QPainter p(&img);
             // The crosshair has no antialiasing. Its 3 px translucent white lines sit under 1 px
             // dark lines, all centred on 13.5, so the dark lines fill pixel row and column 13 and
             // cross at the hot spot (13, 13).
             p.setPen(QPen(QColor(255, 255, 255, 200), 3));
             p.drawLine(QPointF(13.5, 1), QPointF(13.5, 26));
             p.drawLine(QPointF(1, 13.5), QPointF(26, 13.5));
             p.setPen(QPen(QColor(16, 16, 20), 1));
             p.drawLine(QPointF(13.5, 1.5), QPointF(13.5, 25.5));
             p.drawLine(QPointF(1.5, 13.5), QPointF(25.5, 13.5));
         }},
        {504, 7, 1,
         [](QImage& img) {
             {
                 // The inner scope ends this painter before editTag opens its own on img. The
                 // fingertip at (6, 0), moved by (1, 1), lands on the hot spot (7, 1).
                 QPainter p(&img);
                 p.setRenderHint(QPainter::Antialiasing);
                 p.translate(1, 1);
                 outlined(p, pointingHand());
                 fingerLines(p, {{12, 9, 12, 13}, {15.6, 10, 15.6, 14}});
             }
             editTag(img, 12, 21);
         }},
        {505, 16, 16,
         [](QImage& img) {
             // Both page-turn cursors use the image centre (16, 16) as hot spot, and 506 is the
             // mirror image of 505.
             QPainter p(&img);
             p.setRenderHint(QPainter::Antialiasing);
             pageTurn(p, false);
         }},
        {506, 16, 16,
         [](QImage& img) {
             QPainter p(&img);
             p.setRenderHint(QPainter::Antialiasing);
             pageTurn(p, true);
         }},
        {507, 7, 1,
         [](QImage& img) {
             QPainter p(&img);
             p.setRenderHint(QPainter::Antialiasing);
             p.translate(1, 1);
             outlined(p, pointingHand());
             fingerLines(p, {{12, 9, 12, 13}, {15.6, 10, 15.6, 14}});
         }},
        {508, 0, 6,
         [](QImage& img) {
             QPainter p(&img);
             p.setRenderHint(QPainter::Antialiasing);
             // The arrow tip at (0.5, 0.5), moved down 6, gives the hot spot (0, 6). restore drops
             // that offset before the badge is drawn, centred at (21, 9) with radius 8.
             p.save();
             p.translate(0, 6);
             outlined(p, arrow());
             p.restore();
             // The question mark, in a round badge beside the arrow.
             p.setPen(QPen(QColor(16, 16, 20), 1.2));
             p.setBrush(QColor(255, 255, 255));
             p.drawEllipse(QPointF(21, 9), 8, 8);
             QPainterPath q;
             q.moveTo(18.2, 7.2);
             q.cubicTo(18.2, 3.6, 23.8, 3.6, 23.8, 7.0);
             q.cubicTo(23.8, 9.4, 21, 9.4, 21, 11.6);
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(QColor(30, 60, 150), 2, Qt::SolidLine, Qt::RoundCap));
             p.drawPath(q);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(30, 60, 150));
             p.drawEllipse(QPointF(21, 14.2), 1.3, 1.3);
         }},
    };
}

} // namespace

std::vector<std::pair<int, QImage>> renderCursors() {
    std::vector<std::pair<int, QImage>> out;
    for (const Cursor& c : cursors()) {
        // A QImage's pixels are not cleared on construction, so it is filled with transparent
        // before drawing.
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        c.draw(img);
        // The hot spot is stored as text on the image itself, and writeCursors reads these same
        // keys back.
        img.setText("HotspotX", QString::number(c.hotX));
        img.setText("HotspotY", QString::number(c.hotY));
        out.emplace_back(c.id, img);
    }
    return out;
}

void writeCursors(Output& out) {
    // Each file is named from its id, so 504 becomes cursors/cursor504.png. The HotspotX and
    // HotspotY texts go to encodePng as key/value pairs.
    for (const auto& [id, img] : renderCursors())
        out.write(QString("cursors/cursor%1.png").arg(id),
                  encodePng(img, {{"HotspotX", img.text("HotspotX")},
                                  {"HotspotY", img.text("HotspotY")}}));
}

} // namespace assetgen
