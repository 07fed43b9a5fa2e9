#pragma once
// A small landscape photograph drawn from shapes: the sample photo of frame thumbnails, the
// picture on the icon, the splash and the layout pictures.

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace assetgen {

enum class SceneKind { Lake, Meadow, Sunset, Beach };

void paintScene(QPainter& p, const QRectF& r, SceneKind kind, bool detailed = true);
QImage renderScene(int width, int height, SceneKind kind);

} // namespace assetgen
