#pragma once
// Small painted motifs shared by frames and covers.

#include <QColor>
#include <QPainter>
#include <QPointF>

namespace assetgen {

// A leaf from its base along the angle (degrees), with a light midrib.
void drawLeaf(QPainter& p, QPointF base, double angle, double len, QColor c);
// A five-petalled blossom of radius r with a golden centre.
void drawBlossom(QPainter& p, QPointF c, double r, QColor petal, double turn);

} // namespace assetgen
