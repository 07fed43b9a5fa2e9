/*
 * Draws a stylised landscape with QPainter into any rectangle, and renders one as a standalone
 * image. paintScene picks colours and a horizon for the SceneKind, then paints from back to front:
 * a sky gradient, a sun with a halo and optional clouds. Beach then adds sea, sand and foam and
 * returns early. The other kinds add two noisy ridges from ridge(), a lake for Lake and Sunset, a
 * near shore and optional pines. Every position is a fraction of the rectangle mapped through the
 * at lambda, so one scene scales to any size. The painter is saved and clipped on entry and
 * restored on both exits.
 */
#include "tools/assetgen/Scenery.h"

#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Paint.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace assetgen {

namespace {

// Builds a closed silhouette that starts at the bottom-left corner, walks steps + 1 points across
// the width and closes along the bottom edge. Each height is base minus amplitude times a blend of
// a sine hump and fbm noise, as a fraction of r's height, so a larger blend sits higher on screen.
// steps must be positive, because u divides by it.
QPainterPath ridge(const QRectF& r, double base, double amplitude, std::uint32_t seed, int steps) {
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    for (int i = 0; i <= steps; ++i) {
        const double u = double(i) / steps;
        const double n = fbm(u * 4, 0.5, kNoPeriod, kNoPeriod, 3, 0.5, seed);
        // The hump lies in [0, 1], and seed % 7 shifts its phase. For seed 11 at u = 0, the offset
        // is 4, sin(4) ≈ -0.757, and so peak ≈ 0.122.
        const double peak = std::sin(u * M_PI * 1.3 + seed % 7) * 0.5 + 0.5;
        path.lineTo(r.left() + u * r.width(),
                    r.top() + r.height() * (base - amplitude * (0.6 * peak + 0.7 * (n - 0.3))));
    }
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

} // namespace

void paintScene(QPainter& p, const QRectF& r, SceneKind kind, bool detailed) {
    p.save();
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double W = r.width(), H = r.height();
    // Maps fractions of the rectangle (u across, v down) to points inside it. For a 200×100
    // rectangle at the origin, at(0.74, 0.22) gives (148, 22).
    auto at = [&](double u, double v) { return QPointF(r.left() + u * W, r.top() + v * H); };

    QColor skyTop(74, 138, 214), skyLow(190, 222, 246), sun(255, 244, 210);
    QColor far(134, 160, 196), mid(78, 132, 104), near(46, 98, 66), water(96, 150, 204);
    // The horizon is a fraction of the height measured from the top. Meadow and Beach move it up
    // from this default.
    double horizon = 0.62;
    if (kind == SceneKind::Sunset) {
        skyTop = QColor(72, 60, 140);
        skyLow = QColor(252, 176, 110);
        sun = QColor(255, 226, 150);
        far = QColor(150, 96, 132);
        mid = QColor(96, 60, 96);
        near = QColor(56, 36, 64);
        water = QColor(210, 130, 120);
    } else if (kind == SceneKind::Meadow) {
        horizon = 0.58;
        mid = QColor(110, 168, 82);
        near = QColor(82, 146, 60);
    } else if (kind == SceneKind::Beach) {
        horizon = 0.56;
        water = QColor(46, 150, 190);
    }

    QLinearGradient sky(at(0, 0), at(0, horizon));
    sky.setColorAt(0, skyTop);
    sky.setColorAt(1, skyLow);
    p.fillRect(r, sky);

    // Sun with a soft halo.
    const QPointF sunAt = kind == SceneKind::Sunset ? at(0.5, horizon - 0.08) : at(0.74, 0.22);
    // The sun's size follows the shorter side, and its halo is 3.2 times as wide. In a 200×100
    // rectangle the sun radius is 8.5 and the halo radius 27.2.
    const double sunR = std::min(W, H) * 0.085;
    QRadialGradient halo(sunAt, sunR * 3.2);
    // The halo fades from alpha 150 at the centre to transparent at its rim, and the solid disc is
    // then painted over its middle.
    halo.setColorAt(0, QColor(sun.red(), sun.green(), sun.blue(), 150));
    halo.setColorAt(1, QColor(sun.red(), sun.green(), sun.blue(), 0));
    p.setBrush(halo);
    p.drawEllipse(sunAt, sunR * 3.2, sunR * 3.2);
    p.setBrush(sun);
    p.drawEllipse(sunAt, sunR, sunR);

    // Clouds appear only in detailed scenes and never at sunset.
    if (detailed && kind != SceneKind::Sunset) {
        // A few soft clouds.
        p.setBrush(QColor(255, 255, 255, 200));
        // Each tuple holds a cloud's position and scale. The scale sizes all three overlapping
        // ellipses and spreads their offsets.
        for (auto [u, v, s] : {std::tuple{0.22, 0.18, 1.0}, std::tuple{0.52, 0.11, 0.7}}) {
            const double c = std::min(W, H) * 0.06 * s;
            p.drawEllipse(at(u, v), c * 1.6, c * 0.8);
            p.drawEllipse(at(u + 0.04 * s, v - 0.02), c * 1.1, c * 0.9);
            p.drawEllipse(at(u - 0.05 * s, v + 0.005), c * 1.0, c * 0.6);
        }
    }

    // The beach replaces ridges, lake and shore completely, so this branch must restore the
    // painter itself before returning.
    if (kind == SceneKind::Beach) {
        QLinearGradient sea(at(0, horizon), at(0, 0.8));
        sea.setColorAt(0, water.darker(115));
        sea.setColorAt(1, water.lighter(125));
        p.fillRect(QRectF(at(0, horizon), at(1, 1)), sea);
        QPainterPath sand;
        sand.moveTo(at(0, 0.78));
        sand.cubicTo(at(0.3, 0.72), at(0.6, 0.84), at(1, 0.76));
        sand.lineTo(at(1, 1));
        sand.lineTo(at(0, 1));
        p.setBrush(QColor(238, 214, 166));
        p.drawPath(sand);
        // The foam pen is at least one pixel wide. The pen and brush set here end at the restore
        // below.
        p.setPen(QPen(QColor(255, 255, 255, 200), std::max(1.0, H * 0.01)));
        p.setBrush(Qt::NoBrush);
        QPainterPath foam;
        foam.moveTo(at(0, 0.775));
        // The foam follows the sand's top curve, drawn 0.005 of the height higher so it rides the
        // water's edge.
        foam.cubicTo(at(0.3, 0.715), at(0.6, 0.835), at(1, 0.755));
        p.drawPath(foam);
        p.restore();
        return;
    }

    // The far ridge is painted first, and the lower, flatter mid ridge then covers its foot.
    p.setBrush(far);
    p.drawPath(ridge(r, horizon - 0.02, 0.30, 11, 60));
    p.setBrush(mid);
    p.drawPath(ridge(r, horizon + 0.02, 0.14, 23, 60));
    // The water starts 0.05 below the horizon and covers the lower part of both ridges.
    if (kind == SceneKind::Lake || kind == SceneKind::Sunset) {
        QLinearGradient lake(at(0, horizon + 0.05), at(0, 1));
        lake.setColorAt(0, water.lighter(115));
        lake.setColorAt(1, water.darker(120));
        p.setBrush(lake);
        p.drawRect(QRectF(at(0, horizon + 0.05), at(1, 1)));
        // Glitter of the sun on the water.
        p.setBrush(QColor(255, 255, 255, 70));
        // Detailed scenes get five streaks and plain ones two, 0.04 of the height apart, starting
        // 0.09 below the horizon.
        for (int i = 0; i < (detailed ? 5 : 2); ++i) {
            const double v = horizon + 0.09 + i * 0.04;
            // Subtracting r.left() / W turns the sun's x back into a fraction, so the streaks sit
            // under the sun. Each streak is 0.008 W narrower than the one before, and odd streaks
            // shift right by 0.01. With the sun at 0.5, streak 0 starts at 0.45.
            p.drawRect(QRectF(at(sunAt.x() / W - r.left() / W - 0.05 + 0.01 * (i % 2), v),
                              QSizeF(W * (0.06 - 0.008 * i), std::max(1.0, H * 0.005))));
        }
    }
    // The near shore covers only the left seven tenths and drops straight to the bottom at x =
    // 0.7.
    QPainterPath shore;
    shore.moveTo(at(0, 0.80));
    shore.cubicTo(at(0.25, 0.72), at(0.45, 0.86), at(0.7, 0.9));
    shore.lineTo(at(0.7, 1));
    shore.lineTo(at(0, 1));
    p.setBrush(near);
    p.drawPath(shore);
    if (detailed) {
        // Pines on the near shore.
        for (auto [u, s] : {std::tuple{0.08, 1.0}, std::tuple{0.16, 0.8}, std::tuple{0.23, 0.9}}) {
            // The base rises from the shore's left edge by 0.1 per unit of u. The tree at u = 0.23
            // stands at 0.815.
            const double base = 0.80 + (u - 0.08) * 0.1;
            QPainterPath tree;
            // Each pine is a triangle 0.26·s tall and 0.09·s wide at its base.
            tree.moveTo(at(u, base - 0.26 * s));
            tree.lineTo(at(u + 0.045 * s, base));
            tree.lineTo(at(u - 0.045 * s, base));
            tree.closeSubpath();
            p.setBrush(near.darker(130));
            p.drawPath(tree);
        }
    }
    p.restore();
}

// The image is filled with white before painting, and it gets the detailed scene because
// paintScene defaults to it.
QImage renderScene(int width, int height, SceneKind kind) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintScene(p, QRectF(0, 0, width, height), kind);
    return img;
}

} // namespace assetgen
