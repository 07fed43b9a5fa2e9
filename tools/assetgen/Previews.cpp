/*
 * Writes PNG contact sheets into a folder for visual checking: one sheet per style via
 * previewStyle, one for each of two frame sets, one for covers and pages, one for pictograms,
 * cursors and icons, and both splash screens. Each sheet builder calls its generators directly and
 * paints a fixed grid with labels. writePreviews creates the folder and then saves each sheet
 * under a fixed name.
 */
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Preview.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <functional>

namespace assetgen {

QImage framedSample(const QImage& art);              // Frames.cpp
std::vector<std::function<QImage()>> coverDesigns(); // Covers.cpp
QImage coverPreview(const QImage& cover);            // Covers.cpp
std::vector<std::function<QImage()>> pageDesigns();  // Pages.cpp
std::vector<QImage> layoutPictograms();              // Pictograms.cpp
std::vector<std::pair<int, QImage>> renderCursors(); // Cursors.cpp
QImage renderIcon(int size);                         // Icons.cpp
QImage renderSplash(bool chinese);                   // Splash.cpp

namespace {

// Every frame over the sample photo, at half size, with its name.
QImage previewFrames(const std::vector<FrameDesign>& designs) {
    const int cw = 240, ch = 180, cols = 5;
    // Ceiling division, so 12 designs make 3 rows of 5.
    const int rows = int((designs.size() + cols - 1) / cols);
    // Cells of 240 x 180 with 12-pixel gutters. Each row gets 26 extra pixels for the label, so
    // five columns make a sheet 1272 wide.
    QImage sheet(cols * (cw + 12) + 12, rows * (ch + 26) + 12, QImage::Format_RGB32);
    sheet.fill(QColor(60, 60, 64));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(QFont("DejaVu Sans", 9));
    for (std::size_t i = 0; i < designs.size(); ++i) {
        // i % cols gives the column and i / cols gives the row.
        const int x = 12 + int(i % cols) * (cw + 12), y = 12 + int(i / cols) * (ch + 26);
        p.drawImage(QRect(x, y, cw, ch), framedSample(designs[i].paint()));
        p.setPen(Qt::white);
        p.drawText(x, y + ch + 16, QString("%1  %2").arg(i + 1).arg(designs[i].name));
    }
    return sheet;
}

// Covers at 40 % with their previews; page tiles repeated 2 x 2 so that seams would show.
QImage previewCoversAndPages() {
    const auto covers = coverDesigns();
    const auto pages = pageDesigns();
    // Room for two rows of covers at 330 pixels each and two rows of pages at 270, with five per
    // row at a 204-pixel pitch.
    QImage sheet(12 + 5 * 204, 12 + 2 * 330 + 2 * 270, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 204));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(QFont("DejaVu Sans", 9));
    for (std::size_t i = 0; i < covers.size(); ++i) {
        const int x = 12 + int(i % 5) * 204, y = 12 + int(i / 5) * 330;
        const QImage cover = covers[i]();
        // Each cover is scaled into 192 x 256, with its preview image placed 6 pixels below.
        p.drawImage(QRect(x, y, 192, 256), cover);
        p.drawImage(x, y + 262, coverPreview(cover));
        p.setPen(Qt::black);
        p.drawText(x + 60, y + 290, QString("cover %1").arg(i + 1));
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int x = 12 + int(i % 5) * 204, y = 12 + 2 * 330 + int(i / 5) * 270;
        const QImage page = pages[i]();
        // Source corners: k = 0 takes (160,160), k = 1 takes (0,160), k = 2 takes (160,0) and k =
        // 3 takes (0,0). The tile's outer corners therefore meet in the middle of the 2 x 2 block,
        // where tiling seams would show. The page must be at least 256 x 256.
        for (int k = 0; k < 4; ++k)
            p.drawImage(QRect(x + (k % 2) * 96, y + (k / 2) * 96, 96, 96), page,
                        QRect(0, 0, 96, 96).translated(k % 2 ? 0 : 160, k / 2 ? 0 : 160));
        p.setPen(Qt::black);
        p.drawText(x, y + 210, QString("page %1 (corners meet in the middle)").arg(i + 1));
    }
    return sheet;
}

// Pictograms at their size and enlarged, cursors on light and dark ground with the hot spot
// marked, the icon at each size.
QImage previewSmallThings() {
    QImage sheet(900, 420, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 238));
    QPainter p(&sheet);
    p.setFont(QFont("DejaVu Sans", 8));
    int x = 12;
    for (const QImage& pic : layoutPictograms()) {
        p.drawImage(x, 12, pic);
        // Each pictogram is enlarged to 90 x 90 with the default fast scaling, so single pixels
        // stay visible.
        p.drawImage(QRect(x, 50, 90, 90), pic.scaled(90, 90));
        x += 100;
    }
    x = 12;
    for (const auto& [id, cursor] : renderCursors()) {
        for (int dark = 0; dark < 2; ++dark) {
            const QRect box(x, 160 + dark * 110, 96, 96);
            p.fillRect(box, dark ? QColor(60, 70, 90) : QColor(250, 250, 250));
            // The cursor is drawn scaled to the 96-pixel box over a light ground and a dark
            // ground.
            p.drawImage(box, cursor.scaled(96, 96));
            p.setPen(QColor(255, 0, 0));
            // The hot spot is read from the image text keys. A missing key gives an empty string,
            // whose toInt is 0. The marker multiplies by 3, which matches the scaling only for
            // 32-pixel cursors.
            const int hx = cursor.text("HotspotX").toInt(), hy = cursor.text("HotspotY").toInt();
            p.drawRect(box.left() + hx * 3, box.top() + hy * 3, 2, 2);
        }
        p.setPen(Qt::black);
        p.drawText(x, 390, QString::number(id));
        x += 98;
    }
    x = 12;
    // Icons at five sizes in one row starting at x 652, with 8 pixels after each.
    for (int size : {16, 32, 48, 64, 128}) {
        p.drawImage(x + 640, 12, renderIcon(size));
        x += size + 8;
    }
    return sheet;
}

} // namespace

void writePreviews(const QString& folder) {
    // mkpath creates any missing parent folders and also succeeds when the folder already exists.
    QDir().mkpath(folder);
    for (const StyleDef& s : styleDefinitions())
        previewStyle(s).save(folder + QString("/style%1.png").arg(s.number));
    previewFrames(classicFrames()).save(folder + "/frames1.png");
    previewFrames(decorativeFrames()).save(folder + "/frames2.png");
    previewCoversAndPages().save(folder + "/covers-pages.png");
    previewSmallThings().save(folder + "/small.png");
    renderSplash(false).save(folder + "/splash_en.png");
    renderSplash(true).save(folder + "/splash_ch.png");
}

} // namespace assetgen
