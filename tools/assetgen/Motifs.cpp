// Small painted motifs shared by frames and covers.
#include "tools/assetgen/Motifs.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assetgen {

// After translate and rotate, the leaf lies along the local +x axis, so angle 0 points right. Its
// two cubics mirror each other about that axis and meet at the tip (len, 0). save/restore confines
// the transform to this leaf.
void drawLeaf(QPainter& p, QPointF base, double angle, double len, QColor c) {
    p.save();
    p.translate(base);
    p.rotate(angle);
    QPainterPath l;
    l.moveTo(0, 0);
    l.cubicTo(len * 0.3, -len * 0.32, len * 0.75, -len * 0.26, len, 0);
    l.cubicTo(len * 0.75, len * 0.26, len * 0.3, len * 0.32, 0, 0);
    // The gradient runs across the leaf's width, so the upper half is lighter and the lower half
    // darker.
    QLinearGradient g(0, -len * 0.3, 0, len * 0.3);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(125));
    p.setPen(QPen(c.darker(150), 0.8));
    p.setBrush(g);
    p.drawPath(l);
    p.setPen(QPen(c.lighter(150), 1));
    // The midrib runs from 5% to 85% of the length, stopping short of both ends.
    p.drawLine(QPointF(len * 0.05, 0), QPointF(len * 0.85, 0));
    p.restore();
}

void drawBlossom(QPainter& p, QPointF c, double r, QColor petal, double turn) {
    for (int k = 0; k < 5; ++k) {
        p.save();
        p.translate(c);
        // Each petal is an ellipse centred 0.52 r from the middle, and the rotation turn + k·72
        // degrees spaces the five petals evenly.
        p.rotate(turn + k * 72);
        QRadialGradient g(QPointF(0, -r * 0.55), r * 0.7);
        g.setColorAt(0, petal.lighter(118));
        g.setColorAt(1, petal);
        p.setBrush(g);
        p.setPen(QPen(petal.darker(125), 0.8));
        p.drawEllipse(QPointF(0, -r * 0.52), r * 0.42, r * 0.55);
        p.restore();
    }
    QRadialGradient centre(c, r * 0.28);
    centre.setColorAt(0, QColor(255, 232, 120));
    centre.setColorAt(1, QColor(232, 170, 50));
    p.setBrush(centre);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, r * 0.24, r * 0.24);
    p.setBrush(QColor(176, 110, 30));
    for (int k = 0; k < 6; ++k) {
        // Six seed dots sit 60 degrees apart at radius 0.14 r, with turn added to their angle in
        // radians.
        const double a = k * M_PI / 3 + turn;
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.14, 1.1, 1.1);
    }
}

} // namespace assetgen
