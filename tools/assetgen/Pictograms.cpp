// The six layout pictures (30 x 30): a page with its grid of photo slots, each slot a tiny
// photograph so that the grid reads at a glance.
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Paint.h"

#include <QPainter>

namespace assetgen {

namespace {

// Column and row counts of one page grid.
struct Layout {
    int columns, rows;
};
// The order sets the file numbering: writeShow names the first entry show1.bmp and the last
// show6.bmp.
constexpr Layout kLayouts[] = {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {2, 4}, {4, 4}};

// Splits `length` pixels into n cells with one-pixel gaps; the remainder goes to the first cells.
std::vector<std::pair<int, int>> cells(int start, int length, int n) {
    const int gap = 1;
    // Pixels left after the gaps. For length 22 and n = 4 that is 19, so 19 / 4 = 4 remainder 3
    // gives sizes 5, 5, 5, 4 at positions 4, 10, 16, 22, ending at pixel 25.
    const int total = length - gap * (n - 1);
    std::vector<std::pair<int, int>> out;
    int pos = start;
    for (int i = 0; i < n; ++i) {
        const int size = total / n + (i < total % n ? 1 : 0);
        out.emplace_back(pos, size);
        pos += size + gap;
    }
    return out;
}

void tinyPhoto(QImage& img, QRect r, int variant) {
    const Rgb skies[] = {{120, 176, 232}, {250, 176, 120}, {150, 200, 240}, {186, 160, 226}};
    const Rgb grounds[] = {{84, 150, 84}, {150, 90, 110}, {230, 200, 140}, {70, 120, 170}};
    const Rgb sky = skies[variant % 4], ground = grounds[variant % 4];
    // The horizon sits about three fifths of the way down, and at least one row below the top.
    const int horizon = r.top() + std::max(1, r.height() * 3 / 5);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const double t = double(y - r.top()) / std::max(1, r.height() - 1);
            // t runs from 0 on the top row to 1 on the bottom row. The sky gets lighter towards
            // the horizon and the ground gets darker downwards.
            const Rgb c = y < horizon ? lighten(sky, 0.35 * t) : lighten(ground, -0.2 * t);
            img.setPixel(x, y, c.toQRgb());
        }
    // A single pale sun pixel in the upper right, only in cells at least 6 x 6.
    if (r.width() >= 6 && r.height() >= 6)
        img.setPixel(r.right() - r.width() / 4, r.top() + r.height() / 4, qRgb(255, 246, 200));
}

QImage pictogram(const Layout& layout) {
    QImage img = makeImage(30, 30, Rgb(252, 251, 248));
    QPainter p(&img);
    p.setPen(QColor(150, 146, 156));
    p.drawRect(0, 0, 29, 29);
    p.setPen(QColor(228, 226, 232));
    p.drawRect(1, 1, 27, 27);
    p.end();
    // 22 pixels starting at 4 leave a 4-pixel margin on both sides of the 30-pixel page, inside
    // its two border rectangles.
    const auto xs = cells(4, 22, layout.columns);
    const auto ys = cells(4, 22, layout.rows);
    // k counts cells row by row, so neighbouring cells cycle through the four sky and ground
    // palettes.
    int k = 0;
    for (const auto& [y, h] : ys)
        for (const auto& [x, w] : xs)
            tinyPhoto(img, QRect(x, y, w, h), k++);
    return img;
}

} // namespace

std::vector<QImage> layoutPictograms() {
    std::vector<QImage> out;
    for (const Layout& l : kLayouts) {
        QImage img = pictogram(l);
        // Runs after all painting, so nothing drawn later can bring the key colour back.
        liftPureBlack(img);
        out.push_back(img);
    }
    return out;
}

void writeShow(Output& out) {
    ZipBuilder zip;
    int i = 1;
    for (const QImage& img : layoutPictograms())
        zip.add(QString("show%1.bmp").arg(i++), encodeBmp(img));
    out.write("show.data", zip.build());
}

} // namespace assetgen
