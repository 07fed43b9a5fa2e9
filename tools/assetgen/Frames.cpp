// Frame archives: overlays split by the black-and-white rule, thumbnails on a sample photo.
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Scenery.h"

#include <QLinearGradient>
#include <QPainter>

namespace assetgen {

namespace {

// Opaque pixels are frame: both overlays carry their colour. Elsewhere the OR overlay is
// black and the AND overlay white, so (photo | or) & and leaves the photo as it is.
void splitOverlays(const QImage& art, QImage& andOverlay, QImage& orOverlay) {
    // Converting to ARGB32 lets the loop read alpha and colour from one 32-bit word, whatever
    // format the art is stored in.
    const QImage src = art.convertToFormat(QImage::Format_ARGB32);
    andOverlay = QImage(src.size(), QImage::Format_RGB32);
    orOverlay = QImage(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* a = reinterpret_cast<QRgb*>(andOverlay.scanLine(y));
        auto* o = reinterpret_cast<QRgb*>(orOverlay.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            // Alpha 128 is the cut-off. A pixel with alpha 200 copies its colour into both
            // overlays, while one with alpha 100 becomes white in the AND overlay and black in the
            // OR overlay.
            if (qAlpha(in[x]) >= 128) {
                // qRgb sets alpha to 255, so both overlays come out opaque even where the art was
                // partly transparent.
                a[x] = o[x] = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            } else {
                a[x] = qRgb(255, 255, 255);
                o[x] = qRgb(0, 0, 0);
            }
        }
    }
}

QImage applyOverlays(const QImage& photo, const QImage& andOverlay, const QImage& orOverlay) {
    // Each overlay row and width is read by the photo's dimensions, so each overlay must be at
    // least as large as the photo.
    QImage out = photo.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* a = reinterpret_cast<const QRgb*>(andOverlay.constScanLine(y));
        const auto* o = reinterpret_cast<const QRgb*>(orOverlay.constScanLine(y));
        // At a frame pixel of colour c, (d | c) & c equals c whatever d is. For example, d = 0x13
        // and c = 0x80 give 0x93 & 0x80 = 0x80. Setting the top byte keeps the result opaque.
        for (int x = 0; x < out.width(); ++x)
            d[x] = ((d[x] | o[x]) & a[x]) | 0xFF000000u;
    }
    return out;
}

// A 100 x 100 card with the picture (4:3) on it and a soft shadow beneath.
QImage thumbnailCard(const QImage& picture) {
    // The background fades from near-white at the top to a cooler grey at the bottom.
    QImage card = makeImage(100, 100);
    QPainter p(&card);
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, QColor(246, 246, 248));
    g.setColorAt(1, QColor(220, 222, 228));
    p.fillRect(card.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Four translucent rectangles grow by half a unit on each side per step and sit 1 right and 2
    // down from the picture. Where all four overlap, alpha 14 is applied four times, so the shadow
    // is darkest under the picture and fades at its rim.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(QRectF(4 - i * 0.5 + 1, 15 - i * 0.5 + 2, 92 + i, 69 + i), 2, 2);
    }
    // 92 by 69 is 4:3. Placed at (4, 15), it leaves 15 pixels above and 16 below on the 100-pixel
    // card.
    p.drawImage(QRect(4, 15, 92, 69), scaledSmooth(picture, 92, 69));
    return card;
}

QImage samplePhoto() {
    // A new scene is rendered on each call. writeFrames renders it once and reuses it for every
    // design, while framedSample renders it again each time.
    return renderScene(kFrameWidth, kFrameHeight, SceneKind::Lake);
}

} // namespace

QImage framedSample(const QImage& art) {
    QImage andOverlay, orOverlay;
    // The overlays are derived from the art alone, so the same split serves both the archive
    // entries and this preview.
    splitOverlays(art, andOverlay, orOverlay);
    return applyOverlays(samplePhoto(), andOverlay, orOverlay);
}

void writeFrames(Output& out) {
    const QImage photo = samplePhoto();
    // The classic designs go to frame/frame1.data and the decorative ones to frame/frame2.data, by
    // position in this array.
    const std::vector<FrameDesign> archives[] = {classicFrames(), decorativeFrames()};
    for (int a = 0; a < 2; ++a) {
        const auto& designs = archives[a];
        struct Encoded {
            QByteArray andBmp, orBmp, thumbBmp;
        };
        // Each job reads only the shared const designs and photo, and returns its three encoded
        // bitmaps instead of writing anything shared.
        const auto encoded = parallelMap(int(designs.size()), [&](int i) {
            QImage andOverlay, orOverlay;
            splitOverlays(designs[std::size_t(i)].paint(), andOverlay, orOverlay);
            return Encoded{encodeBmp(andOverlay), encodeBmp(orOverlay),
                           encodeBmp(thumbnailCard(applyOverlays(photo, andOverlay, orOverlay)))};
        });
        ZipBuilder zip;
        // Only the first archive holds frame.bmp, which is a card of the bare photo with no
        // overlays applied.
        if (a == 0)
            zip.add("frame.bmp", encodeBmp(thumbnailCard(photo)));
        for (std::size_t j = 0; j < encoded.size(); ++j) {
            // Entries are numbered from 1. The third design, for example, yields frame3.bmp (AND
            // overlay), framem3.bmp (OR overlay) and frames3.bmp (its thumbnail card).
            zip.add(QString("frame%1.bmp").arg(j + 1), encoded[j].andBmp);
            zip.add(QString("framem%1.bmp").arg(j + 1), encoded[j].orBmp);
            zip.add(QString("frames%1.bmp").arg(j + 1), encoded[j].thumbBmp);
        }
        // build throws if libarchive fails, so a broken archive is never written.
        out.write(QString("frame/frame%1.data").arg(a + 1), zip.build());
    }
}

} // namespace assetgen
