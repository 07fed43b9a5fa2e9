// A landscape to edit in the photo-editing tests and pictures: sky, sun, hills and a lake, so
// that turns, mirrors and colour changes are plain to see.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace phototest {

inline void PaintLandscape(QImage& picture) {
    const int w = picture.width(), h = picture.height();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(250, 200, 140));
    p.fillRect(0, 0, w, h, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QPointF(w * 0.72, h * 0.32), h * 0.09, h * 0.09);
    p.setBrush(QColor(60, 120, 70));
    QPolygonF hills;
    hills << QPointF(0, h * 0.62) << QPointF(w * 0.25, h * 0.45) << QPointF(w * 0.5, h * 0.6)
          << QPointF(w * 0.8, h * 0.42) << QPointF(w, h * 0.58) << QPointF(w, h) << QPointF(0, h);
    p.drawPolygon(hills);
    p.setBrush(QColor(70, 130, 190));
    p.drawEllipse(QPointF(w * 0.4, h * 0.85), w * 0.3, h * 0.08);
}

} // namespace phototest
