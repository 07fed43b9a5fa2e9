#pragma once
// Style archives for tests: every bitmap has its own size, so a member shows which file it
// was loaded from, and every style has its own colour.
#include "tests/bundlo/ZipFixture.h"

#include <QBuffer>
#include <QImage>
#include <QString>
#include <QStringList>

#include <set>

namespace stylefixture {

// The 37 bitmap files in load order.
inline QStringList BitmapNames() {
    QStringList names;
    for (const char* face : {"small", "middle", "big", "exit", "return", "full", "min", "help"})
        for (const char* state : {"_u", "_f", "_d", "_x"})
            names << QString::fromLatin1(face) + state + ".bmp";
    names << "ground.bmp"
          << "title_bar.bmp"
          << "tool_bar.bmp"
          << "bottom_bar.bmp"
          << "photo_edit_bar.bmp";
    return names;
}

// Bitmap number i of style number style: (i + 1) wide, (style + 1) high, red = style.
inline QSize BitmapSize(int i, int style) {
    return QSize(i + 1, style + 1);
}

inline QByteArray Bmp(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

struct Archive {
    int style = 1;
    QByteArray ini;                    // empty: no style.ini
    std::set<QString> omitted;         // bitmap files left out
    std::vector<testzip::Item> extras; // further entries
};

inline bool Write(const QString& path, const Archive& a) {
    std::vector<testzip::Item> items;
    const QStringList names = BitmapNames();
    for (int i = 0; i < names.size(); ++i) {
        if (!a.omitted.count(names[i]))
            items.push_back(testzip::File(names[i].toStdString(),
                                          Bmp(BitmapSize(i, a.style), qRgb(a.style, 0, 0))));
    }
    if (!a.ini.isEmpty())
        items.push_back(testzip::File("style.ini", a.ini));
    items.insert(items.end(), a.extras.begin(), a.extras.end());
    return testzip::WriteZip(path, items);
}

} // namespace stylefixture
