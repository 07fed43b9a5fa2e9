// Frames drawn as shapes: prints, papers and decorations.
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/Motifs.h"
#include "tools/assetgen/Noise.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace assetgen {

// Declared here and defined elsewhere; classicFrames picks several of its designs by name, and
// decorativeFrames takes its last entry.
std::vector<FrameDesign> mouldingFrames(); // FrameMouldings.cpp

namespace {

// Doubles, so layout arithmetic such as W / 2 or H - 2 * inset stays in floating point: 480 by
// 360.
constexpr double W = kFrameWidth, H = kFrameHeight;

// Every shape design starts from this frame-sized makeArgb picture. Pixels a design never paints
// keep whatever makeArgb gave them.
QImage canvas() {
    return makeArgb(kFrameWidth, kFrameHeight);
}

// The frame minus a rectangle inset by the same amount on every side, leaving a ring of width
// inset. For example, inset 30 leaves a 420 by 300 hole at (30, 30). Designs use it both to fill
// the band and to clip decorations to it.
QPainterPath bandPath(double inset) {
    QPainterPath outer;
    outer.addRect(QRectF(0, 0, W, H));
    QPainterPath inner;
    inner.addRect(QRectF(inset, inset, W - 2 * inset, H - 2 * inset));
    return outer.subtracted(inner);
}

// Per pixel, base plus an equal grey offset on all three channels, so brightness shifts but hue
// does not. Fine noise (1.5-pixel scale) and cloudy noise (40-pixel scale) are each centred by
// subtracting 0.5. The cloud term is weighted 0.8 of grain, and seed + 1 keeps the two fields
// apart. Example: fine 0.2, cloud -0.1, grain 5 give 1 - 0.4 = 0.6 added to each channel.
QImage paperTexture(const Rgb& base, double grain, std::uint32_t seed) {
    QImage img = makeImage(kFrameWidth, kFrameHeight);
    fillPixels(img, [&](int x, int y) {
        const double fine = fbm(x / 1.5, y / 1.5, kNoPeriod, kNoPeriod, 2, 0.5, seed) - 0.5;
        const double cloud = fbm(x / 40.0, y / 40.0, kNoPeriod, kNoPeriod, 3, 0.5, seed + 1) - 0.5;
        return base + Rgb(1, 1, 1) * (fine * grain + cloud * grain * 0.8);
    });
    return img;
}

// Draws the texture only inside path by intersecting the clip. save/restore drops the clip again,
// which the callers rely on when they stroke outlines afterwards. The texture is drawn at the
// origin, so it must be frame-sized to cover the path.
void fillWith(QPainter& p, const QPainterPath& path, const QImage& texture) {
    p.save();
    p.setClipPath(path, Qt::IntersectClip);
    p.drawImage(0, 0, texture);
    p.restore();
}

// The centre line of a band running round the picture at the given inset, as a parametrised
// walk: t in [0, 1) gives a point and the inward normal.
struct Walk {
    // Distance in pixels of the centre line from every outer edge.
    double inset;
    // Length of the inset rectangle. For example, inset 32 gives 2 * 416 + 2 * 296 = 1424.
    double perimeter() const { return 2 * (W - 2 * inset) + 2 * (H - 2 * inset); }
    // Maps a distance in pixels, not a fraction, to a point. The walk starts at the top-left
    // corner and goes along the top to the right, down the right side, leftwards along the bottom
    // and up the left side. The normal on each edge points towards the picture centre. A corner
    // belongs to the edge that starts there: dist == w already lies on the right side.
    QPointF at(double dist, QPointF* inward = nullptr) const {
        const double w = W - 2 * inset, h = H - 2 * inset;
        // Adding one perimeter before fmod makes negative distances down to -perimeter wrap
        // forwards, since fmod keeps the sign. Example with perimeter 1424: -10 becomes 1414, near
        // the top of the left side; exactly 1424 becomes 0.
        dist = std::fmod(dist + perimeter(), perimeter());
        QPointF n;
        QPointF q;
        if (dist < w) {
            q = {inset + dist, inset};
            n = {0, 1};
        } else if (dist < w + h) {
            q = {W - inset, inset + dist - w};
            n = {-1, 0};
        } else if (dist < 2 * w + h) {
            q = {W - inset - (dist - w - h), H - inset};
            n = {0, -1};
        } else {
            q = {inset, H - inset - (dist - 2 * w - h)};
            n = {1, 0};
        }
        // The normal is optional; callers that only need the point pass nothing.
        if (inward)
            *inward = n;
        return q;
    }
};

// ---- archive 1 --------------------------------------------------------------------------

QImage filmStrip() {
    // Dark film stock with sprocket holes and edge printing round a clear opening.
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The top and bottom bands are 46 high and the sides 12 wide, leaving a 456 by 268 opening.
    const double top = 46, side = 12;
    QPainterPath film;
    film.addRect(QRectF(0, 0, W, H));
    QPainterPath open;
    open.addRect(QRectF(side, top, W - 2 * side, H - 2 * top));
    QImage base = paperTexture({26, 24, 24}, 5, 1101);
    fillWith(p, film.subtracted(open), base);
    p.setPen(Qt::NoPen);
    // Holes every 26 pixels from x = 9, as long as a 14-wide hole still fits: x runs 9, 35, … 451,
    // so 18 holes per row.
    for (double x = 9; x + 14 <= W; x += 26) {
        // The two rows start at y = 12 and y = 330, so the bottom holes end 12 pixels above the
        // lower edge, mirroring the top.
        for (double y : {12.0, H - 12 - 18}) {
            p.setBrush(QColor(244, 242, 232));
            p.drawRoundedRect(QRectF(x, y, 14, 18), 3, 3);
            // A darker 3-pixel strip over the top of each hole, drawn after the hole so it lies on
            // top.
            p.setBrush(QColor(200, 196, 184));
            p.drawRoundedRect(QRectF(x, y, 14, 3), 1.5, 1.5);
        }
    }
    // The point size of 1 is overridden by setPixelSize just below.
    QFont f("DejaVu Sans", 1, QFont::Bold);
    f.setPixelSize(9);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(f);
    p.setPen(QColor(236, 150, 46));
    // Baseline y = 42 keeps this text inside the 46-high top band; the lower texts at H - 33 = 327
    // sit in the bottom band, which starts at 314.
    for (double x : {30.0, 262.0})
        p.drawText(QPointF(x, 42), QString::fromUtf8("▸ VELLORA 200"));
    p.drawText(QPointF(188, 42), "14");
    p.drawText(QPointF(420, 42), "14A");
    p.drawText(QPointF(40, H - 33), "15");
    p.drawText(QPointF(300, H - 33), QString::fromUtf8("VELLORA 200 ◂"));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 66, 62), 1.2));
    // Growing the rectangle by 0.6 with a 1.2-wide pen puts the pen's inner edge exactly on the
    // opening border, so the line never covers the photo. Several designs below repeat this
    // pairing.
    p.drawRect(QRectF(side - 0.6, top - 0.6, W - 2 * side + 1.2, H - 2 * top + 1.2));
    return img;
}

QImage polaroid() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Margins of 22 at the sides, 20 at the top and 72 at the bottom give a 436 by 268 opening
    // with a wide lower strip.
    const QRectF opening(22, 20, W - 44, H - 20 - 72);
    QPainterPath card;
    card.addRect(QRectF(0, 0, W, H));
    QPainterPath hole;
    hole.addRect(opening);
    fillWith(p, card.subtracted(hole), paperTexture({250, 249, 244}, 4, 1201));
    p.setPen(QPen(QColor(220, 218, 210), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(opening.adjusted(-0.6, -0.6, 0.6, 0.6));
    // A strip of tape holding the print at the top.
    p.save();
    // The tape is modelled around the origin, then moved to (246, 16) and turned 3.5 degrees. Its
    // 28-pixel height reaches below y = 20, so it overlaps the top of the opening.
    p.translate(W / 2 + 6, 16);
    p.rotate(-3.5);
    QPainterPath tape;
    tape.moveTo(-58, -14);
    // The right end runs down in 3.5-pixel steps from -14 to 14. Odd points stick out 3 pixels,
    // giving a zigzag cut. The next loop comes back up the left end in mirror image.
    for (int i = 0; i <= 8; ++i)
        tape.lineTo(58 + ((i % 2) ? 3 : 0), -14 + i * 3.5);
    for (int i = 8; i >= 0; --i)
        tape.lineTo(-58 - ((i % 2) ? 3 : 0), -14 + i * 3.5);
    tape.closeSubpath();
    QLinearGradient g(0, -14, 0, 14);
    g.setColorAt(0, QColor(242, 234, 204));
    g.setColorAt(0.5, QColor(236, 226, 192));
    g.setColorAt(1, QColor(228, 216, 180));
    p.setPen(QPen(QColor(214, 202, 166), 1));
    p.setBrush(g);
    p.drawPath(tape);
    p.restore();
    return img;
}

QImage tornPaper() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Walk walk{32};
    QPainterPath tear;
    const double per = walk.perimeter();
    // Samples every 2 pixels along the walk. The first sample starts the path and every later one
    // extends it.
    for (double d = 0; d < per; d += 2) {
        QPointF n;
        const QPointF q = walk.at(d, &n);
        // Offset along the inward normal: a smooth wobble (fbm over 45-pixel steps, scaled by 9)
        // plus a per-pixel jitter (latticeValue, scaled by 2.2). Both are centred on zero, so
        // positive values push the edge into the photo.
        const double off = 9 * (fbm(d / 45.0, 0.5, kNoPeriod, kNoPeriod, 3, 0.5, 1301) - 0.5) +
                           2.2 * (latticeValue(int(d), 7, 1303) - 0.5);
        const QPointF r = q + n * off;
        if (d == 0)
            tear.moveTo(r);
        else
            tear.lineTo(r);
    }
    // Closing the path turns the ragged line into the hole subtracted from the paper below.
    tear.closeSubpath();
    QPainterPath paper;
    paper.addRect(QRectF(0, 0, W, H));
    fillWith(p, paper.subtracted(tear), paperTexture({252, 250, 244}, 5, 1305));
    // The torn fibres: a ragged pale rim, whiter than the surface.
    p.setBrush(Qt::NoBrush);
    // A wide pale stroke with a thin white stroke on top reads as fibres along the torn edge.
    p.setPen(QPen(QColor(236, 232, 222), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tear);
    p.setPen(QPen(QColor(255, 255, 253), 1.0));
    p.drawPath(tear);
    return img;
}

QImage rounded() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRect(QRectF(0, 0, W, H));
    // The opening is inset 24 (432 by 312), with corner radius 40 passed to roundedRect.
    const QRectF opening(24, 24, W - 48, H - 48);
    fillWith(p, card.subtracted(roundedRect(opening, 40)), paperTexture({251, 249, 245}, 3, 1401));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(206, 196, 184), 1.6));
    // Growing the rectangle by 9 and the radius by the same 9 keeps the outer line parallel to the
    // opening all round. The inner line does the same with 1 and 41.
    p.drawPath(roundedRect(opening.adjusted(-9, -9, 9, 9), 49));
    p.setPen(QPen(QColor(226, 220, 210), 1.2));
    p.drawPath(roundedRect(opening.adjusted(-1, -1, 1, 1), 41));
    return img;
}

QImage postageStamp() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath stamp;
    stamp.addRect(QRectF(0, 0, W, H));
    QPainterPath holes;
    // Perforation circles of radius 5.5 are centred on the picture edges every 16 pixels from 8.
    // This gives 30 along the top and bottom and 22 down each side.
    const double pitch = 16, r = 5.5;
    for (double x = pitch / 2; x < W; x += pitch) {
        holes.addEllipse(QPointF(x, 0), r, r);
        holes.addEllipse(QPointF(x, H), r, r);
    }
    for (double y = pitch / 2; y < H; y += pitch) {
        holes.addEllipse(QPointF(0, y), r, r);
        holes.addEllipse(QPointF(W, y), r, r);
    }
    // Margins of 30 on three sides and 36 at the bottom: 420 by 294, ending at y = 324, leaving
    // room for the lettering.
    const QRectF opening(30, 30, W - 60, H - 66);
    QPainterPath window;
    window.addRect(opening);
    // The envelope shows through the perforation.
    p.fillPath(holes.intersected(stamp), QColor(200, 208, 222));
    // The paper is the picture minus the perforation and the window.
    fillWith(p, stamp.subtracted(holes).subtracted(window), paperTexture({252, 250, 242}, 4, 1501));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(178, 34, 48), 3));
    // Two red rules, 5 and 10 pixels outside the opening.
    p.drawRect(opening.adjusted(-5, -5, 5, 5));
    p.setPen(QPen(QColor(178, 34, 48), 1));
    p.drawRect(opening.adjusted(-10, -10, 10, 10));
    QFont big("DejaVu Serif", 1, QFont::Bold);
    big.setPixelSize(20);
    p.setFont(big);
    p.setPen(QColor(178, 34, 48));
    // The value sits right-aligned in an 80-wide box just under the opening's right end, starting
    // at y = 332.
    p.drawText(QRectF(opening.right() - 80, opening.bottom() + 8, 80, 26), Qt::AlignRight, "80");
    QFont small("DejaVu Sans", 1, QFont::Bold);
    small.setPixelSize(10);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(small);
    p.drawText(QPointF(opening.left(), opening.bottom() + 24), "VELLORA POST");
    // A postmark stamped across the upper right corner.
    const QColor ink(62, 62, 76);
    p.setPen(QPen(ink, 2.4));
    // The postmark centre (402, 58) lies just inside the opening corner, so both rings reach over
    // the photo.
    const QPointF c(W - 78, 58);
    p.drawEllipse(c, 38, 38);
    p.setPen(QPen(ink, 1.5));
    p.drawEllipse(c, 29, 29);
    p.setFont(small);
    p.setPen(ink);
    p.drawText(QRectF(c.x() - 28, c.y() - 8, 56, 16), Qt::AlignCenter, "VELLORA");
    p.setPen(QPen(ink, 2.2));
    for (int i = 0; i < 5; ++i) {
        QPainterPath wave;
        const double y = c.y() - 22 + i * 11;
        wave.moveTo(c.x() - 44, y);
        for (double x = c.x() - 44; x > c.x() - 250; x -= 4)
            wave.lineTo(x, y + 3.2 * std::sin((x - c.x()) / 9.0));
        p.drawPath(wave);
    }
    return img;
}

QImage lace() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A 34-wide band whose inner edge carries scallops of radius 9.
    const double inset = 34, bumpR = 9;
    QPainterPath shape;
    shape.addRect(QRectF(0, 0, W, H));
    QPainterPath inner;
    inner.addRect(QRectF(inset, inset, W - 2 * inset, H - 2 * inset));
    shape = shape.subtracted(inner);
    // Scallops along the inner edge.
    const Walk edge{inset};
    QPainterPath scallops;
    // Circles centred on the inner edge every 18 pixels from d = 9 just touch each other. Half of
    // each lies in the opening, and uniting them with the band makes the edge scalloped.
    for (double d = bumpR; d < edge.perimeter(); d += 2 * bumpR) {
        QPointF n;
        const QPointF q = edge.at(d, &n);
        scallops.addEllipse(q, bumpR, bumpR);
    }
    shape = shape.united(scallops);
    // Eyelets: rosettes in the band and a hole in every scallop.
    QPainterPath eyelets;
    // Rosettes run along the middle of the band every 34 pixels. Each is a centre hole of radius 3
    // and six holes of radius 2.1 at distance 8, one every 60 degrees.
    const Walk mid{17};
    for (double d = 0; d < mid.perimeter(); d += 34) {
        const QPointF q = mid.at(d);
        eyelets.addEllipse(q, 3, 3);
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3;
            eyelets.addEllipse(q + QPointF(std::cos(a), std::sin(a)) * 8, 2.1, 2.1);
        }
    }
    // Same positions as the scallops, moved 2.5 pixels along the normal towards the photo, so each
    // scallop gets one hole.
    for (double d = bumpR; d < edge.perimeter(); d += 2 * bumpR) {
        QPointF n;
        const QPointF q = edge.at(d, &n);
        eyelets.addEllipse(q + n * 2.5, 2.4, 2.4);
    }
    // A row of tiny holes 4 pixels from the outer edge, every 9 pixels.
    const Walk outerRow{4};
    for (double d = 0; d < outerRow.perimeter(); d += 9)
        eyelets.addEllipse(outerRow.at(d), 1.6, 1.6);
    // Subtracting all eyelets from the shape makes every hole cut clean through the paper.
    fillWith(p, shape.subtracted(eyelets), paperTexture({252, 250, 246}, 4, 1601));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(226, 218, 204), 1));
    // Stroking the same holed path rims the outer edge, the scallops and every eyelet with one
    // call.
    p.drawPath(shape.subtracted(eyelets));
    return img;
}

// ---- archive 2 --------------------------------------------------------------------------

void glossyHeart(QPainter& p, QPointF c, double size, QColor fill, bool outline = true) {
    // The gradient centre is moved up and left by a fraction of size, and lighter(135) makes that
    // side 35 percent brighter.
    const QPainterPath h = heartPath(c, size);
    QRadialGradient g(c - QPointF(size * 0.18, size * 0.22), size * 0.75);
    g.setColorAt(0, fill.lighter(135));
    g.setColorAt(1, fill);
    p.setBrush(g);
    // The outline grows with the heart, size / 18, but never below 1.5: 58 gives about 3.2, 30
    // gives 1.67.
    p.setPen(outline ? QPen(QColor(255, 255, 255), std::max(1.5, size / 18)) : Qt::NoPen);
    p.drawPath(h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    // A small translucent white ellipse on the upper left as a gloss spot.
    p.drawEllipse(c + QPointF(-size * 0.24, -size * 0.2), size * 0.09, size * 0.06);
}

QImage hearts() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 30;
    QLinearGradient g(0, 0, W, H);
    g.setColorAt(0, QColor(252, 216, 230));
    g.setColorAt(1, QColor(244, 182, 206));
    // Diagonal pink gradient over the 30-wide band.
    p.fillPath(bandPath(inset), g);
    // This replaces any clip without save/restore; setClipping(false) below switches it off again
    // before the corner hearts.
    p.setClipPath(bandPath(inset));
    p.setPen(Qt::NoPen);
    // A brick pattern: rows 15 apart, columns 20 apart, every odd row shifted 10. Both loops run
    // one step past the picture, 25 rows by 25 columns, so shifted and partial hearts still cover
    // the far edges.
    for (int row = 0; row * 15 < H + 15; ++row)
        for (int col = 0; col * 20 < W + 20; ++col) {
            const QPointF c(col * 20 + (row % 2) * 10, row * 15 + 6);
            p.setBrush(QColor(255, 255, 255, 170));
            p.drawPath(heartPath(c, 8));
        }
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), 1.6, Qt::DashLine, Qt::FlatCap));
    // The dashed line is grown by 5, so it runs inside the band 5 pixels from the opening.
    p.drawRect(QRectF(inset - 5, inset - 5, W - 2 * inset + 10, H - 2 * inset + 10));
    p.setPen(QPen(QColor(230, 140, 172), 1.2));
    p.drawRect(QRectF(inset - 0.6, inset - 0.6, W - 2 * inset + 1.2, H - 2 * inset + 1.2));
    // Clusters at two corners, reaching into the photo.
    glossyHeart(p, {34, 86}, 30, QColor(214, 44, 88));
    glossyHeart(p, {92, 30}, 36, QColor(244, 120, 160));
    glossyHeart(p, {48, 44}, 58, QColor(232, 64, 108));
    glossyHeart(p, {W - 38, H - 92}, 30, QColor(244, 120, 160));
    glossyHeart(p, {W - 94, H - 34}, 34, QColor(214, 44, 88));
    glossyHeart(p, {W - 50, H - 46}, 56, QColor(232, 64, 108));
    return img;
}

void snowflake(QPainter& p, QPointF c, double r, double turn) {
    // The stroke width grows with the radius, r / 5, but never below 1.2.
    p.setPen(QPen(QColor(255, 255, 255), std::max(1.2, r / 5), Qt::SolidLine, Qt::RoundCap));
    // Six arms 60 degrees apart, starting at angle turn. Each gets two pairs of side branches, at
    // half and three quarters of its length, angled 0.8 radians either side of the arm.
    for (int k = 0; k < 6; ++k) {
        const double a = turn + k * M_PI / 3;
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF tip = c + dir * r;
        p.drawLine(c, tip);
        for (double f : {0.5, 0.75}) {
            const QPointF m = c + dir * (r * f);
            // Branches shrink towards the tip. For r = 8 the lengths (s * 1.6) are 8 * 0.28 * 0.6
            // * 1.6 ≈ 2.15 at f = 0.5 and ≈ 1.25 at f = 0.75.
            const double s = r * 0.28 * (1.1 - f);
            for (double b : {a + 0.8, a - 0.8})
                p.drawLine(m, m + QPointF(std::cos(b), std::sin(b)) * s * 1.6);
        }
    }
}

QImage snow() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 28;
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, QColor(46, 84, 152));
    g.setColorAt(1, QColor(96, 140, 206));
    p.fillPath(bandPath(inset), g);
    // All later random choices in this function draw from this one sequence in order. Changing the
    // flake count or any draw shifts the icicles and the bottom flakes.
    Rng rng(1701);
    p.save();
    p.setClipPath(bandPath(inset));
    // Flake centres fall anywhere in the picture. The clip to the band hides those in the opening,
    // so fewer than 130 show.
    for (int i = 0; i < 130; ++i) {
        const QPointF c(rng.range(0, W), rng.range(0, H));
        snowflake(p, c, rng.range(3.5, 8), rng.range(0, 1));
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(236, 246, 255), 2));
    p.drawRect(QRectF(inset - 1, inset - 1, W - 2 * inset + 2, H - 2 * inset + 2));
    // Icicles under the top band and a cap of snow on it.
    for (double x = inset + 6; x < W - inset - 6; x += rng.range(11, 19)) {
        const double len = rng.range(8, 34), wid = rng.range(5, 9);
        QLinearGradient ig(0, inset, 0, inset + len);
        ig.setColorAt(0, QColor(240, 248, 255));
        ig.setColorAt(1, QColor(176, 212, 244));
        QPainterPath ice;
        // Starting 2 pixels above the edge overlaps the band, so no gap shows. Two quadratic
        // curves meet at the tip, with their controls pulled close to the centre line at 60
        // percent of the length so the icicle tapers.
        ice.moveTo(x - wid / 2, inset - 2);
        ice.quadTo(x - wid * 0.1, inset + len * 0.6, x, inset + len);
        ice.quadTo(x + wid * 0.1, inset + len * 0.6, x + wid / 2, inset - 2);
        ice.closeSubpath();
        p.setPen(QPen(QColor(160, 200, 236), 0.8));
        p.setBrush(ig);
        p.drawPath(ice);
    }
    // A cap over the top: straight along y = 0, then back from right to left along a wavy lower
    // edge about 9 to 14 pixels down.
    QPainterPath cap;
    cap.moveTo(0, 0);
    cap.lineTo(W, 0);
    cap.lineTo(W, 10);
    for (double x = W; x >= 0; x -= 6)
        cap.lineTo(x, 9 + 5 * fbm(x / 30.0, 0.3, kNoPeriod, kNoPeriod, 2, 0.5, 1703));
    cap.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(cap);
    // Drifts along the bottom, deepest at the corners.
    QPainterPath drift;
    drift.moveTo(0, H);
    for (double x = 0; x <= W; x += 4) {
        const double u = x / W;
        // Depth is inset + 10 at the middle, rising by up to 48 towards each corner, plus up to 14
        // of noise. Examples without noise: x = 240 gives 38; x = 120 gives 38 + 48 * 0.5^2.2 ≈
        // 48.4; x = 0 gives 86. The drift therefore covers the lower photo edge.
        const double depth = inset + 10 + 48 * std::pow(std::abs(u - 0.5) * 2, 2.2) +
                             14 * fbm(x / 60.0, 0.7, kNoPeriod, kNoPeriod, 2, 0.5, 1705);
        drift.lineTo(x, H - depth);
    }
    drift.lineTo(W, H);
    drift.closeSubpath();
    // The gradient spans the bottom 100 pixels, white at the top and bluish at the bottom.
    QLinearGradient dg(0, H - 100, 0, H);
    dg.setColorAt(0, QColor(255, 255, 255));
    dg.setColorAt(1, QColor(214, 230, 248));
    p.setBrush(dg);
    p.setPen(QPen(QColor(196, 218, 242), 1.2));
    p.drawPath(drift);
    for (int i = 0; i < 6; ++i)
        snowflake(p, QPointF(rng.range(20, W - 20), H - rng.range(8, 22)), rng.range(3, 5), 0.2);
    return img;
}

QImage floral() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A narrow 14-wide cream band; most of the flowers lie beyond it over the photo.
    const double inset = 14;
    p.fillPath(bandPath(inset), QColor(252, 250, 246));
    p.setPen(QPen(QColor(214, 170, 184), 1.2));
    p.setBrush(Qt::NoBrush);
    // The rule is grown by 4, so it runs inside the band.
    p.drawRect(QRectF(inset - 4, inset - 4, W - 2 * inset + 8, H - 2 * inset + 8));
    const QColor green(84, 146, 78), pink(244, 166, 188), peach(250, 196, 160),
        cream(254, 244, 236);
    // Upper left cluster.
    for (auto [x, y, a, l] :
         {std::tuple{30.0, 40.0, 10.0, 60.0}, std::tuple{46.0, 30.0, 60.0, 54.0},
          std::tuple{36.0, 56.0, -25.0, 44.0}, std::tuple{70.0, 24.0, 5.0, 50.0},
          std::tuple{24.0, 80.0, 80.0, 48.0}})
        drawLeaf(p, {x, y}, a, l, green);
    // Blossoms come after the leaves so they cover the leaf bases. The lower right cluster below
    // uses angles about 180 degrees on from these, mirroring the corner.
    drawBlossom(p, {46, 46}, 34, pink, 8);
    drawBlossom(p, {94, 28}, 22, cream, 30);
    drawBlossom(p, {24, 98}, 20, peach, -12);
    // Lower right cluster.
    for (auto [x, y, a, l] :
         {std::tuple{W - 30, H - 40, 190.0, 60.0}, std::tuple{W - 46, H - 30, 240.0, 54.0},
          std::tuple{W - 70, H - 22, 185.0, 50.0}, std::tuple{W - 24, H - 80, 260.0, 48.0}})
        drawLeaf(p, {x, y}, a, l, green);
    drawBlossom(p, {W - 48, H - 48}, 34, peach, 20);
    drawBlossom(p, {W - 98, H - 26}, 22, pink, 0);
    drawBlossom(p, {W - 24, H - 100}, 20, cream, 40);
    // Sprigs at the other corners.
    drawLeaf(p, {W - 20, 18}, 150, 40, green);
    drawLeaf(p, {W - 22, 20}, 110, 34, green);
    drawBlossom(p, {W - 28, 26}, 14, pink, 10);
    drawLeaf(p, {20, H - 20}, -30, 40, green);
    drawLeaf(p, {22, H - 22}, -70, 34, green);
    drawBlossom(p, {28, H - 28}, 14, peach, 10);
    return img;
}

QImage starryNight() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 32;
    QLinearGradient g(0, 0, W, H);
    g.setColorAt(0, QColor(16, 24, 62));
    g.setColorAt(1, QColor(46, 54, 124));
    // Diagonal night-blue gradient over the 32-wide band.
    p.fillPath(bandPath(inset), g);
    Rng rng(1901);
    p.save();
    // The clip band is 2 pixels narrower than the filled band, so the stars stop 2 pixels short of
    // the photo.
    p.setClipPath(bandPath(inset - 2));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 150; ++i) {
        const QPointF c(rng.range(0, W), rng.range(0, H));
        const double s = rng.range(0.6, 1.6);
        // Each dot gets a random opacity between 150 and 255.
        p.setBrush(QColor(255, 250, 226, int(rng.range(150, 255))));
        p.drawEllipse(c, s, s);
    }
    for (int i = 0; i < 16; ++i) {
        const QPointF c(rng.range(0, W), rng.range(0, H));
        p.setBrush(QColor(255, 236, 160));
        p.drawPath(starPath(c, rng.range(4, 7), 1.6, 4, rng.range(0, 0.4)));
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(214, 178, 96), 2));
    p.drawRect(QRectF(inset - 4, inset - 4, W - 2 * inset + 8, H - 2 * inset + 8));
    // The crescent moon in the upper right.
    QPainterPath moon;
    // The crescent is a circle of radius 30 minus one of radius 26 moved 12 right and 10 up. What
    // is left opens towards the upper right, with the thick side lower left.
    moon.addEllipse(QPointF(W - 52, 50), 30, 30);
    QPainterPath bite;
    bite.addEllipse(QPointF(W - 40, 40), 26, 26);
    QRadialGradient mg(QPointF(W - 64, 58), 40);
    mg.setColorAt(0, QColor(255, 246, 200));
    mg.setColorAt(1, QColor(240, 214, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(mg);
    p.drawPath(moon.subtracted(bite));
    // Two five-pointed stars with inner radius 0.42 of the outer, drawn without the clip.
    for (auto [x, y, r] : {std::tuple{58.0, H - 54, 9.0}, std::tuple{W - 110, H - 30, 6.0}}) {
        p.setBrush(QColor(255, 240, 170));
        p.drawPath(starPath({x, y}, r, r * 0.42, 5));
    }
    return img;
}

QPainterPath mapleLeaf(double size) {
    // Five pointed lobes over the upper part, the stem below.
    QPainterPath leafPath;
    // Lobe tips lie at half the size from the centre, notches at 0.18.
    const double outer = size / 2, inner = size * 0.18;
    // A 216-degree arc centred on straight up (-90 degrees in y-down coordinates), running from
    // -198 to 18 degrees. The gap left at the bottom is where the stem goes.
    const double sweep = 216 * M_PI / 180, start = -M_PI / 2 - sweep / 2;
    for (int i = 0; i <= 16; ++i) {
        const double angle = start + i * sweep / 16;
        // Points cycle tip, shoulder, notch, shoulder. With i from 0 to 16 the tips fall at i = 0,
        // 4, 8, 12 and 16, giving five lobes. The shoulders sit at 0.62 of the tip radius.
        const double r = i % 4 == 0 ? outer : i % 4 == 2 ? inner : outer * 0.62;
        const QPointF q(std::cos(angle) * r, std::sin(angle) * r);
        if (i == 0)
            leafPath.moveTo(q);
        else
            leafPath.lineTo(q);
    }
    // After the last lobe the outline drops to a stem 0.08 of the size wide, 0.16 below the
    // centre. Closing the path returns to the first tip.
    leafPath.lineTo(size * 0.04, size * 0.16);
    leafPath.lineTo(-size * 0.04, size * 0.16);
    leafPath.closeSubpath();
    return leafPath;
}

void autumnLeaf(QPainter& p, QPointF c, double size, double angle, QColor color) {
    p.save();
    p.translate(c);
    // Angles are in degrees; the leaf is built around the origin and placed by translate and
    // rotate.
    p.rotate(angle);
    QRadialGradient g(QPointF(-size * 0.1, -size * 0.1), size * 0.6);
    g.setColorAt(0, color.lighter(125));
    g.setColorAt(1, color.darker(115));
    p.setBrush(g);
    p.setPen(QPen(color.darker(150), 0.8));
    p.drawPath(mapleLeaf(size));
    p.setPen(QPen(color.darker(140), 1));
    // The midrib runs from below the stem end to near the top lobe, with two side veins from the
    // centre to the upper lobes.
    p.drawLine(QPointF(0, size * 0.45), QPointF(0, -size * 0.4));
    p.drawLine(QPointF(0, 0), QPointF(-size * 0.32, -size * 0.22));
    p.drawLine(QPointF(0, 0), QPointF(size * 0.32, -size * 0.22));
    p.restore();
}

QImage autumn() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 30;
    // Tan paper with a strong grain (8) over the 30-wide band.
    fillWith(p, bandPath(inset), paperTexture({236, 214, 170}, 8, 2001));
    p.setPen(QPen(QColor(150, 90, 40), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(inset - 1, inset - 1, W - 2 * inset + 2, H - 2 * inset + 2));
    const QColor palette[] = {
        {206, 62, 34}, {234, 128, 30}, {240, 182, 52}, {170, 46, 30}, {196, 96, 38}};
    Rng rng(2003);
    const Walk walk{15};
    // Leaves along the middle of the band (inset 15) at random steps of 22 to 34, each jittered up
    // to 4 pixels and given a random size, turn and palette colour.
    for (double d = 0; d < walk.perimeter(); d += rng.range(22, 34)) {
        const QPointF q = walk.at(d) + QPointF(rng.range(-4, 4), rng.range(-4, 4));
        autumnLeaf(p, q, rng.range(20, 28), rng.range(0, 360), palette[rng.between(0, 4)]);
    }
    // Large leaves drawn last so they lie over the scattered ones at two corners and reach into
    // the photo.
    autumnLeaf(p, {44, 46}, 56, -20, palette[0]);
    autumnLeaf(p, {84, 34}, 40, 25, palette[2]);
    autumnLeaf(p, {W - 46, H - 48}, 56, 160, palette[1]);
    autumnLeaf(p, {W - 88, H - 30}, 38, 200, palette[3]);
    return img;
}

QImage party() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 28;
    p.fillPath(bandPath(inset), QColor(254, 252, 248));
    const QColor colors[] = {{236, 64, 92},  {250, 176, 40},  {66, 170, 230},
                             {120, 196, 80}, {170, 100, 210}, {250, 120, 60}};
    Rng rng(2101);
    p.save();
    p.setClipPath(bandPath(inset));
    p.setPen(Qt::NoPen);
    // Each piece is turned on its own, inside a save/restore, so translations and rotations do not
    // pile up. The outer save/restore then removes the band clip. Roughly half of the pieces are
    // strips and half dots.
    for (int i = 0; i < 260; ++i) {
        const QPointF c(rng.range(0, W), rng.range(0, H));
        p.setBrush(colors[rng.between(0, 5)]);
        p.save();
        p.translate(c);
        p.rotate(rng.range(0, 180));
        if (rng.uniform() < 0.5)
            p.drawRect(QRectF(-3, -1.5, 6, 3));
        else
            p.drawEllipse(QPointF(0, 0), 2.2, 2.2);
        p.restore();
    }
    p.restore();
    p.setPen(QPen(QColor(236, 64, 92), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(inset - 1, inset - 1, W - 2 * inset + 2, H - 2 * inset + 2));
    // Balloons on strings at the upper left.
    struct Balloon {
        QPointF c;
        QColor color;
    };
    const Balloon balloons[] = {
        {{40, 48}, {236, 64, 92}}, {{82, 34}, {250, 190, 40}}, {{66, 78}, {66, 170, 230}}};
    // Every string is drawn in a first pass, so all balloons cover all strings, including the
    // other balloons' strings. A string starts 30 below the balloon centre and ends 92 below it.
    for (const Balloon& b : balloons) {
        QPainterPath string;
        string.moveTo(b.c + QPointF(0, 30));
        string.cubicTo(b.c + QPointF(8, 50), b.c + QPointF(-8, 64), b.c + QPointF(4, 92));
        p.setPen(QPen(QColor(120, 120, 130), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(string);
    }
    for (const Balloon& b : balloons) {
        QRadialGradient g(b.c - QPointF(8, 10), 32);
        g.setColorAt(0, b.color.lighter(150));
        g.setColorAt(1, b.color.darker(110));
        p.setPen(QPen(b.color.darker(140), 1));
        p.setBrush(g);
        // Balloons are 21 by 27 ellipses; the knot triangle spans 26 to 31 below the centre,
        // bridging the balloon and the string.
        p.drawEllipse(b.c, 21, 27);
        QPainterPath knot;
        knot.moveTo(b.c + QPointF(-4, 31));
        knot.lineTo(b.c + QPointF(4, 31));
        knot.lineTo(b.c + QPointF(0, 26));
        knot.closeSubpath();
        p.setBrush(b.color.darker(115));
        p.drawPath(knot);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(b.c + QPointF(-8, -11), 4, 7);
    }
    return img;
}

void hollyLeaf(QPainter& p, QPointF base, double angle, double len) {
    p.save();
    p.translate(base);
    p.rotate(angle);
    // Spines along both edges joined by concave scallops.
    auto halfWidth = [&](double t) { return std::sin(M_PI * t) * 0.30 * len + 0.02 * len; };
    QPainterPath l;
    l.moveTo(0, 0);
    QPointF prev(0, 0);
    // One edge runs out to the tip in four quadratic segments to spine points 1.15 times the half
    // width off the axis; the tip itself is on the axis. Each control point keeps the segment's
    // mid x but only 0.35 of its mid y. This pulls each segment towards the axis, giving the
    // concave scallops between spines.
    for (int k = 1; k <= 4; ++k) {
        const double t = k / 4.0;
        const QPointF next(len * t, k == 4 ? 0 : -halfWidth(t) * 1.15);
        const QPointF mid = (prev + next) / 2;
        l.quadTo(QPointF(mid.x(), mid.y() * 0.35), next);
        prev = next;
    }
    // The other edge comes back from the tip to the base in mirror image, starting from the tip
    // left in prev.
    for (int k = 3; k >= 0; --k) {
        const double t = k / 4.0;
        const QPointF next(len * t, k == 0 ? 0 : halfWidth(t) * 1.15);
        const QPointF mid = (prev + next) / 2;
        l.quadTo(QPointF(mid.x(), mid.y() * 0.35), next);
        prev = next;
    }
    l.closeSubpath();
    QLinearGradient g(0, -len * 0.3, 0, len * 0.3);
    g.setColorAt(0, QColor(70, 160, 84));
    g.setColorAt(1, QColor(20, 86, 44));
    p.setPen(QPen(QColor(16, 70, 36), 0.8));
    p.setBrush(g);
    p.drawPath(l);
    p.setPen(QPen(QColor(150, 210, 140), 1));
    // A pale vein along the axis, stopping short of the tip.
    p.drawLine(QPointF(2, 0), QPointF(len * 0.9, 0));
    p.restore();
}

void berries(QPainter& p, QPointF c) {
    // Three berries in a small triangle, each lit from the upper left by a gradient moved 2 pixels
    // up and left.
    for (QPointF o : {QPointF(0, 0), QPointF(9, 3), QPointF(3, 9)}) {
        QRadialGradient g(c + o - QPointF(2, 2), 7);
        g.setColorAt(0, QColor(255, 110, 100));
        g.setColorAt(1, QColor(176, 20, 30));
        p.setPen(QPen(QColor(120, 10, 20), 0.8));
        p.setBrush(g);
        p.drawEllipse(c + o, 5.5, 5.5);
    }
}

QImage holly() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 30;
    QImage velvet = makeImage(kFrameWidth, kFrameHeight);
    fillPixels(velvet, [](int x, int y) {
        const double n = fbm(x / 3.0, y / 3.0, kNoPeriod, kNoPeriod, 2, 0.5, 2201) - 0.5;
        // A quiet tartan: darker and lighter checks.
        const double checkX = (x / 24) % 2 ? 1 : 0, checkY = (y / 24) % 2 ? 1 : 0;
        // Fine noise adds a grey offset to the tartan; it is centred, scaled by 6.
        return Rgb(24, 92, 56) * (0.9 + 0.08 * checkX + 0.08 * checkY) + Rgb(1, 1, 1) * (n * 6);
    });
    fillWith(p, bandPath(inset), velvet);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(214, 178, 90), 2.2));
    p.drawRect(QRectF(inset - 4, inset - 4, W - 2 * inset + 8, H - 2 * inset + 8));
    p.setPen(QPen(QColor(190, 30, 40), 1.4));
    p.drawRect(QRectF(inset - 0.7, inset - 0.7, W - 2 * inset + 1.4, H - 2 * inset + 1.4));
    Rng rng(2203);
    p.save();
    // This band is 6 pixels narrower than the velvet band, so the specks stay clear of the gold
    // and red rules.
    p.setClipPath(bandPath(inset - 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    for (int i = 0; i < 90; ++i)
        p.drawEllipse(QPointF(rng.range(0, W), rng.range(0, H)), 1.3, 1.3);
    p.restore();
    // Leaves come before the berries so the berries lie on top; both clusters reach over the photo
    // corners.
    hollyLeaf(p, {34, 40}, 20, 70);
    hollyLeaf(p, {40, 36}, 70, 66);
    hollyLeaf(p, {30, 44}, -10, 46);
    berries(p, {40, 38});
    hollyLeaf(p, {W - 34, H - 40}, 200, 70);
    hollyLeaf(p, {W - 40, H - 36}, 250, 66);
    berries(p, {W - 48, H - 46});
    return img;
}

QImage ocean() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 26;
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, QColor(130, 206, 232));
    g.setColorAt(1, QColor(34, 114, 172));
    p.fillPath(bandPath(inset), g);
    Rng rng(2301);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 40; ++i) {
        // Bubbles alternate between the left and right bands, 4 pixels clear of each band edge.
        // Their heights stop 60 above the bottom, above the waves.
        const bool left = i % 2 == 0;
        const QPointF c(left ? rng.range(4, inset - 4) : W - rng.range(4, inset - 4),
                        rng.range(20, H - 60));
        const double r = rng.range(1.5, 4.5);
        p.setPen(QPen(QColor(255, 255, 255, 220), 1.1));
        p.drawEllipse(c, r, r);
    }
    // Three layers of waves rising over the lower edge.
    const QColor layers[] = {{70, 160, 206}, {40, 130, 186}, {24, 100, 156}};
    for (int k = 0; k < 3; ++k) {
        // Each later layer lies 12 pixels lower and is darker, and is drawn over the one before.
        // The back layer's base is 320 and its crests reach up to 14 higher, over the opening's
        // lower edge at 334.
        const double base = H - inset - 14 + k * 12;
        QPainterPath wave;
        wave.moveTo(0, H);
        for (double x = 0; x <= W; x += 3)
            wave.lineTo(x, base - 10 * std::sin(x / (34.0 + 6 * k) + k * 1.7) -
                               4 * std::sin(x / 13.0 + k));
        wave.lineTo(W, H);
        wave.closeSubpath();
        // Only the back layer gets the wide white foam line.
        p.setPen(k == 0 ? QPen(QColor(255, 255, 255), 2.4) : QPen(QColor(200, 236, 250), 1.4));
        p.setBrush(layers[k]);
        p.drawPath(wave);
    }
    // A starfish and a shell.
    QRadialGradient sg(QPointF(44, H - 40), 26);
    sg.setColorAt(0, QColor(255, 190, 110));
    sg.setColorAt(1, QColor(226, 110, 50));
    p.setPen(QPen(QColor(170, 70, 30), 1));
    p.setBrush(sg);
    QPainterPath star = starPath({44, H - 38}, 26, 11, 5, 0.2);
    p.drawPath(star);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 200));
    for (int k = 0; k < 5; ++k) {
        // Two pale spots on each arm at 35 and 60 percent of the radius. The angles start at -π/2
        // plus the same 0.2 passed to starPath above.
        const double a = 0.2 - M_PI / 2 + k * 2 * M_PI / 5;
        for (double f : {0.35, 0.6})
            p.drawEllipse(QPointF(44 + std::cos(a) * 26 * f, H - 38 + std::sin(a) * 26 * f), 1.3,
                          1.3);
    }
    const QPointF sc(W - 50, H - 34);
    QPainterPath shell;
    shell.moveTo(sc + QPointF(0, 16));
    // The moveTo point is linked by a straight line to the start of the arc. The arc runs from 200
    // degrees through -220 degrees on a 48 by 44 ellipse, and closing the path gives the fan
    // shape.
    shell.arcTo(QRectF(sc.x() - 24, sc.y() - 22, 48, 44), 200, -220);
    shell.closeSubpath();
    QLinearGradient shg(sc - QPointF(0, 22), sc + QPointF(0, 16));
    shg.setColorAt(0, QColor(255, 236, 226));
    shg.setColorAt(1, QColor(236, 176, 160));
    p.setPen(QPen(QColor(190, 120, 100), 1));
    p.setBrush(shg);
    p.drawPath(shell);
    // Seven ribs fan out from the hinge. The outer ribs end 2.5 pixels lower per step from the
    // centre.
    for (int k = -3; k <= 3; ++k)
        p.drawLine(sc + QPointF(0, 16), sc + QPointF(k * 7, -18 + std::abs(k) * 2.5));
    return img;
}

QImage gingham() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 30;
    QImage cloth = makeImage(kFrameWidth, kFrameHeight);
    fillPixels(cloth, [](int x, int y) {
        const bool vx = (x / 8) % 2 == 0, hy = (y / 8) % 2 == 0;
        // The stripes are 8 pixels wide; cover is 0, 0.5 or 1 where neither, one or both stripes
        // pass. Mixing by cover * 0.92 gives white, pink or 92 percent red.
        const double cover = (vx ? 0.5 : 0) + (hy ? 0.5 : 0);
        // The product of two sines over x and y adds a fine weave of 0 to 6 grey on every pixel.
        const double thread = 0.5 + 0.5 * std::sin(x * 2.6) * std::sin(y * 2.6);
        return mix(Rgb(252, 250, 246), Rgb(206, 40, 52), cover * 0.92) +
               Rgb(1, 1, 1) * (thread * 6);
    });
    fillWith(p, bandPath(inset), cloth);
    // Rick-rack braid along the inner edge.
    QPainterPath zig;
    // The braid runs 6 pixels outside the opening, inside the cloth.
    const Walk walk{inset - 6};
    // A point every 4 pixels, alternately 2.5 pixels either side of the line. The loop includes d
    // equal to the perimeter, which wraps to 0, so the zigzag meets its start.
    for (double d = 0; d <= walk.perimeter(); d += 4) {
        QPointF n;
        const QPointF q = walk.at(d, &n) + n * ((int(d / 4) % 2) ? 2.5 : -2.5);
        if (d == 0)
            zig.moveTo(q);
        else
            zig.lineTo(q);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(zig);
    p.setPen(QPen(QColor(176, 30, 40), 1.2));
    p.drawRect(QRectF(inset - 0.6, inset - 0.6, W - 2 * inset + 1.2, H - 2 * inset + 1.2));
    return img;
}

QImage photoCorners() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The print's white margin.
    fillWith(p, bandPath(9), paperTexture({252, 252, 248}, 3, 2501));
    p.setPen(QPen(QColor(226, 224, 218), 1));
    p.setBrush(Qt::NoBrush);
    // The 1-wide pen at 8.5 covers pixels 8 to 9, the inner edge of the margin.
    p.drawRect(QRectF(8.5, 8.5, W - 17, H - 17));
    const double leg = 64;
    // The low bit of k mirrors about x = W and the high bit about y = H. One triangle drawn at the
    // origin therefore serves all four corners: k = 3 translates to (W, H) and scales by (-1, -1).
    for (int k = 0; k < 4; ++k) {
        p.save();
        p.translate(k % 2 ? W : 0, k / 2 ? H : 0);
        p.scale(k % 2 ? -1 : 1, k / 2 ? -1 : 1);
        QPainterPath tri;
        tri.moveTo(0, 0);
        tri.lineTo(leg, 0);
        tri.lineTo(0, leg);
        tri.closeSubpath();
        QLinearGradient g(0, 0, leg / 2, leg / 2);
        g.setColorAt(0, QColor(22, 22, 24));
        g.setColorAt(1, QColor(52, 52, 56));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(tri);
        p.setPen(QPen(QColor(96, 96, 102), 1.6));
        // A light line just inside the hypotenuse gives the pocket edge.
        p.drawLine(QPointF(leg - 2, 1), QPointF(1, leg - 2));
        p.restore();
    }
    return img;
}

QImage brushEdge() {
    // Written pixel by pixel instead of with a painter. Every pixel is set: either 0, which in
    // ARGB32 is fully transparent, or a painted colour.
    QImage img(kFrameWidth, kFrameHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kFrameHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kFrameWidth; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Distances from the pixel centre to the top, bottom, left and right edges. The
            // nearest edge wins, and ties go to the earlier one.
            const double dist[4] = {py, H - py, px, W - px};
            int side = 0;
            for (int k = 1; k < 4; ++k)
                if (dist[k] < dist[side])
                    side = k;
            const double m = dist[side];
            // Position along the chosen edge: x for the top and bottom, y for the sides. The side
            // index also shifts the noise rows so each side differs.
            const double s = side < 2 ? px : py;
            // The stroke reaches 26 pixels in, plus up to 12 more that vary along the edge.
            const double reach =
                26 + 12 * fbm(s / 70.0, side * 3.1, kNoPeriod, kNoPeriod, 3, 0.5, 2601);
            // Dry-brush streaks along the stroke, thinning towards the photo.
            const double streak =
                fbm(s / 26.0, m / 1.4 + side * 11, kNoPeriod, kNoPeriod, 3, 0.55, 2603);
            // fade is 0 at 14 pixels before the reach and 1 at the reach. Nearer the edge fade is
            // negative and every pixel is painted. In the last 14 pixels a pixel survives only if
            // its streak value beats a threshold rising from 0.35 to 0.8. Example: reach 32 and m
            // = 25 give fade 0.5 and threshold 0.575.
            const double fade = (m - (reach - 14)) / 14;
            if (m > reach || (fade > 0 && streak < 0.35 + 0.45 * fade)) {
                line[x] = 0;
                continue;
            }
            // A third noise field varies the paint between two dark tones.
            const double tone = fbm(s / 40.0, m / 1.2, kNoPeriod, kNoPeriod, 3, 0.5, 2605);
            line[x] = mix(Rgb(30, 28, 28), Rgb(70, 64, 60), tone).toQRgb();
        }
    }
    return img;
}

QImage heartWindow() {
    QImage img = makeArgb(kFrameWidth, kFrameHeight);
    QImage satin = makeImage(kFrameWidth, kFrameHeight);
    fillPixels(satin, [](int x, int y) {
        // Diagonal sheen bands about 90 pixels apart, bent by a slow wave over y.
        const double u = (x + y * 0.6) / 90.0;
        const double sheen = 0.5 + 0.5 * std::sin(u * 2 * M_PI + 0.8 * std::sin(y / 70.0));
        // The base colour moves from 25 to 75 percent of the way to the lighter red from left to
        // right.
        Rgb c = mix(Rgb(176, 24, 66), Rgb(238, 104, 138), double(x) / kFrameWidth * 0.5 + 0.25);
        // Cubing the sheen keeps highlights narrow. The lighten amount runs from -0.08 to 0.14.
        return lighten(c, 0.22 * std::pow(sheen, 3) - 0.08);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The heart window has size 300 and sits 8 pixels below the picture centre; every heart below
    // shares that centre.
    const QPainterPath heart = heartPath({W / 2, H / 2 + 8}, 300);
    QPainterPath all;
    all.addRect(QRectF(0, 0, W, H));
    fillWith(p, all.subtracted(heart), satin);
    Rng rng(2701);
    p.save();
    // The small hearts are clipped outside a larger heart of size 330, so they stay off the window
    // and the two rims at 306 and 318.
    p.setClipPath(all.subtracted(heartPath({W / 2, H / 2 + 8}, 330)));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        p.setBrush(QColor(255, 230, 238, 200));
        p.drawPath(heartPath({rng.range(0, W), rng.range(0, H)}, rng.range(8, 16)));
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), 4.5));
    p.drawPath(heartPath({W / 2, H / 2 + 8}, 306));
    p.setPen(QPen(QColor(255, 196, 212), 1.5));
    p.drawPath(heartPath({W / 2, H / 2 + 8}, 318));
    return img;
}

QImage vines() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 18;
    fillWith(p, bandPath(inset), paperTexture({250, 246, 234}, 5, 2801));
    p.setPen(QPen(QColor(120, 160, 96), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(inset - 0.6, inset - 0.6, W - 2 * inset + 1.2, H - 2 * inset + 1.2));
    // The stem follows the opening's edge.
    const Walk walk{inset};
    QPainterPath stem;
    const double per = walk.perimeter();
    for (double d = 0; d <= per; d += 3) {
        QPointF n;
        // The stem swings 5 pixels either side along the normal, with a period of about 138
        // pixels. The loop includes the full perimeter, so the stem closes on itself.
        const QPointF q = walk.at(d, &n) + n * (5 * std::sin(d / 22.0));
        if (d == 0)
            stem.moveTo(q);
        else
            stem.lineTo(q);
    }
    p.setPen(QPen(QColor(76, 120, 52), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(stem);
    Rng rng(2803);
    int k = 0;
    // Leaves at random steps of 20 to 30. Each uses the same offset as the stem so it sits on it,
    // and k counts leaves for the pattern choices below.
    for (double d = 10; d < per; d += rng.range(20, 30), ++k) {
        QPointF n;
        const QPointF q = walk.at(d, &n) + n * (5 * std::sin(d / 22.0));
        // t is the normal turned a quarter turn, so it runs along the stem.
        const QPointF t(-n.y(), n.x());
        const double side = (k % 2) ? 1 : -1;
        // Leaves alternate sides. Each points along the normal towards its side, tilted 0.6 along
        // the stem, and the angle is converted to degrees for drawLeaf.
        const QPointF dir = n * side + t * 0.6;
        const double angle = std::atan2(dir.y(), dir.x()) * 180 / M_PI;
        const QColor c = (k % 3 == 0) ? QColor(110, 170, 70) : QColor(80, 146, 64);
        drawLeaf(p, q, angle, rng.range(15, 22), c);
        // Every fifth leaf, starting with the third, also gets a tendril. It curls from the stem
        // towards the side away from the leaf.
        if (k % 5 == 2) {
            // A curling tendril.
            QPainterPath curl;
            curl.moveTo(q);
            const QPointF o = q - n * side * 6;
            curl.cubicTo(o + t * 6, o + t * 12 - n * side * 6, o + t * 8 - n * side * 10);
            p.setPen(QPen(QColor(96, 140, 64), 1.4, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(curl);
        }
    }
    return img;
}

QImage clouds() {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = 22;
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, QColor(110, 170, 232));
    g.setColorAt(1, QColor(176, 214, 248));
    p.fillPath(bandPath(inset), g);
    Rng rng(2901);
    const Walk walk{inset + 2};
    struct Puff {
        QPointF c;
        double r;
    };
    std::vector<Puff> puffs;
    for (double d = 0; d < walk.perimeter(); d += rng.range(14, 22)) {
        QPointF n;
        const QPointF q = walk.at(d, &n);
        // Each puff moves between 4 pixels outward and 3 inward along the normal, with a radius of
        // 11 to 19.
        puffs.push_back({q + n * rng.range(-4, 3), rng.range(11, 19)});
    }
    p.setPen(Qt::NoPen);
    // All shadows come first, offset down and right. This way no shadow falls over a neighbouring
    // puff drawn later.
    for (const Puff& puff : puffs) {
        p.setBrush(QColor(196, 214, 236));
        p.drawEllipse(puff.c + QPointF(1.5, 2.5), puff.r, puff.r);
    }
    for (const Puff& puff : puffs) {
        // The gradient centre sits up and left, and its radius exceeds the puff so the edge only
        // reaches a light blue.
        QRadialGradient pg(puff.c - QPointF(puff.r * 0.3, puff.r * 0.4), puff.r * 1.3);
        pg.setColorAt(0, QColor(255, 255, 255));
        pg.setColorAt(0.6, QColor(250, 252, 255));
        pg.setColorAt(1, QColor(220, 232, 248));
        p.setBrush(pg);
        p.drawEllipse(puff.c, puff.r, puff.r);
    }
    return img;
}

} // namespace

std::vector<FrameDesign> classicFrames() {
    const auto m = mouldingFrames();
    // Looks up a moulding design by name. An unknown name yields the first moulding design
    // instead.
    auto find = [&](const char* name) {
        for (const auto& d : m)
            if (std::string(d.name) == name)
                return d;
        return m.front();
    };
    // Fifteen entries mixing mouldings and shape designs. The list order is the order of the
    // designs in the archive.
    return {
        find("walnut"),        find("gilded"),          find("silver"),       find("gallery"),
        find("oak"),           find("shabby"),          find("bamboo"),       {"film", filmStrip},
        {"instant", polaroid}, {"torn", tornPaper},     {"rounded", rounded}, find("oval"),
        find("double"),        {"stamp", postageStamp}, {"lace", lace}};
}

// Fifteen entries, all shape designs except the twelfth, which is whatever design comes last in
// mouldingFrames.
std::vector<FrameDesign> decorativeFrames() {
    const auto m = mouldingFrames();
    return {{"hearts", hearts},        {"snow", snow},       {"floral", floral},
            {"starry", starryNight},   {"autumn", autumn},   {"party", party},
            {"holly", holly},          {"ocean", ocean},     {"gingham", gingham},
            {"corners", photoCorners}, {"brush", brushEdge}, m.back(),
            {"heart", heartWindow},    {"vines", vines},     {"clouds", clouds}};
}

} // namespace assetgen
