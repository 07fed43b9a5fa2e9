// A mock-up of the main window, a dialog, a menu and the edit panel in one style, drawn by the
// same rules the program uses, followed by every bitmap of the archive.
#include "tools/assetgen/Preview.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <map>

namespace assetgen {

QImage renderIcon(int size); // Icons.cpp

namespace {

// A UI font at an exact pixel height. weight is a QFont::Weight value passed as an int.
QFont uiFont(int pixelHeight, int weight = QFont::Normal) {
    QFont f("AR PL UMing CN");
    f.setPixelSize(pixelHeight);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void stretch(QPainter& p, const QImage& img, const QRect& to) {
    // Nearest-neighbour stretch to exactly the target size, ignoring aspect ratio, so skin bitmaps
    // keep hard pixel edges.
    p.drawImage(to, img.scaled(to.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QColor shade(const Rgb& c, int step) {
    return shadeColor(c, step).toColor();
}

// Caption, borders and bottom band of a skinned window, then its rounded outline.
void drawFrame(QPainter& p, const StyleDef& s, const std::map<QString, QImage>& bmp, QRect r,
               const QString& title, bool dialog) {
    // Saving and translating makes all frame coordinates local to r. The restore at the end undoes
    // both the translation and the clip.
    p.save();
    p.translate(r.topLeft());
    const int w = r.width(), h = r.height();
    QPainterPath region;
    // The outline spans w + 1 by h + 1 and uses half of bround as the radius on both axes, and
    // everything after it is clipped to it.
    region.addRoundedRect(QRectF(0, 0, w + 1, h + 1), s.bround / 2.0, s.bround / 2.0);
    p.setClipPath(region);
    stretch(p, bmp.at("title_bar.bmp"), QRect(0, 0, w, s.bth));
    stretch(p, bmp.at("bottom_bar.bmp"), QRect(0, h - s.bbh, w, s.bbh));
    // Style 2 grades its side borders: column i from each edge is shaded by -20 * i, so with blw =
    // 3 the steps are 0, -20 and -40. Other styles fill flat borders, draw a black outer line, and
    // add a black stroke on every second row.
    if (s.number == 2) {
        for (int i = 0; i < s.blw; ++i) {
            p.setPen(shade(s.border, -20 * i));
            p.drawLine(i, s.bth, i, h);
            p.drawLine(w - 1 - i, s.bth, w - 1 - i, h);
        }
    } else {
        p.fillRect(QRect(0, s.bth, s.blw, h - s.bth), s.border.toColor());
        // The right border is brw + 1 wide, starting at w - brw - 1.
        p.fillRect(QRect(w - s.brw - 1, s.bth, s.brw + 1, h - s.bth), s.border.toColor());
        p.setPen(Qt::black);
        p.drawLine(0, s.bth, 0, h);
        p.drawLine(w - 1, s.bth, w - 1, h);
        for (int y = s.bth; y <= h; y += 2) {
            p.drawLine(0, y, s.blw - 1, y);
            p.drawLine(w - 1, y, w - s.brw, y);
        }
    }
    // The 32-pixel icon is centred vertically in the caption (a 40-pixel caption gives y = 4) and
    // placed 2 * blw from the left edge.
    p.drawImage(2 * s.blw, (s.bth - 32) / 2, renderIcon(32));
    const char* kinds[] = {"exit", "full", "min", "help"};
    const int buttons = dialog ? 1 : 4;
    for (int i = 0; i < buttons; ++i) {
        // Buttons are laid out right to left, with i = 0 rightmost. With w = 960, brw = 4 and fbw
        // = 20, x is 932, 908, 884 and 860.
        const int x = w - 2 * s.brw - s.fbw - i * (s.fbw + s.brw);
        const int y = (s.bth - s.fbh) / 2;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(x, y, s.fbw + 1, s.fbh + 1), s.fbround / 2.0, s.fbround / 2.0);
        p.save();
        p.setClipPath(clip, Qt::IntersectClip);
        const char* suffix[] = {"_u", "_f", "_d", "_x"};
        // A dialog shows only the exit button in the _u state. The main window pairs each kind
        // with a different suffix (exit_u, full_f, min_d, help_x), so one caption shows all four
        // button states.
        p.drawImage(x, y, bmp.at(QString(kinds[i]) + suffix[dialog ? 0 : i] + ".bmp"));
        p.restore();
    }
    p.setFont(uiFont(s.fth, QFont::Bold));
    p.setPen(s.captionText.toColor());
    const QFontMetrics fm(p.font());
    // The title is centred horizontally. Vertically, the text box is centred in the caption, moved
    // 5 pixels down, and the ascent is added because drawText takes a baseline.
    p.drawText((w - fm.horizontalAdvance(title)) / 2, (s.bth - fm.height()) / 2 + 5 + fm.ascent(),
               title);
    p.restore();
}

void drawButton(QPainter& p, const StyleDef& s, const std::map<QString, QImage>& bmp, QRect r,
                int state, const QString& text) {
    // Picks the bitmap family by width: up to sw is small, up to mw is middle, anything wider is
    // big.
    const char* size = r.width() <= s.sw ? "small" : r.width() <= s.mw ? "middle" : "big";
    const char* suffix[] = {"_u", "_f", "_d", "_x"};
    QPainterPath clip;
    clip.addRoundedRect(QRectF(r.x(), r.y(), r.width() + 1, r.height() + 1), s.round / 2.0,
                        s.round / 2.0);
    p.save();
    p.setClipPath(clip);
    // state indexes both suffix and buttonText, so it must be 0..3.
    stretch(p, bmp.at(QString(size) + suffix[state] + ".bmp"), r);
    p.restore();
    p.setFont(uiFont(14));
    p.setPen(s.buttonText[std::size_t(state)].toColor());
    p.drawText(r, Qt::AlignCenter, text);
}

void drawRingsAndBook(QPainter& p, const StyleDef& s, QRect book) {
    // A closed book: stacked page edges, a plain cover, rings at the spine.
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // Six page outlines, each 3 pixels further right and up. They are drawn farthest first, so
    // nearer ones overlap them, and the cover goes on top last.
    for (int n = 6; n >= 1; --n)
        p.drawRect(book.translated(3 * n, -3 * n));
    QLinearGradient cover(book.topLeft(), book.bottomRight());
    cover.setColorAt(0, QColor(240, 232, 214));
    cover.setColorAt(1, QColor(214, 200, 176));
    p.setBrush(cover);
    p.drawRect(book);
    p.setBrush(Qt::NoBrush);
    // Ring spacing is the height divided by 16 and rounded. A 400-pixel book gives e = 25, placing
    // the 15 rings from top + 25 to top + 375.
    const int e = int((book.height()) * 0.0625 + 0.5);
    const int a = book.left();
    const int amounts[] = {0, -30, -60, -90, -90, -60, -30};
    for (int n = 1; n <= 15; ++n) {
        const int y = book.top() + n * e;
        for (int k = 0; k < 7; ++k) {
            // Seven concentric circles at a + 18, each one 10 steps darker than the one inside it.
            p.setPen(shade(s.bookEdge, -10 * k));
            p.drawEllipse(QPoint(a + 18, y - 1), k + 1, k + 1);
        }
        for (int k = 0; k < 7; ++k) {
            p.setPen(shade(s.bookEdge, amounts[k]));
            const QRect box(a - 15 - k, y - 5 - k, 30 + 2 * k, 10 + 2 * k);
            // Qt arc angles are in sixteenths of a degree, so this is 270 degrees starting at
            // three o'clock. The amounts make the middle arcs of each ring darkest.
            p.drawArc(box, 0, 270 * 16);
        }
    }
}

void drawMenu(QPainter& p, const StyleDef& s, QPoint at) {
    struct Item {
        const char* text;
        // kind selects the colour set, and kind 3 draws a shaded band with no text.
        int kind; // 0 normal, 1 selected, 2 gray, 3 separator
    };
    const Item items[] = {{"剪切照片", 0}, {"粘贴照片", 1}, {"", 3},
                          {"删除照片", 0}, {"撤销", 2},     {"向左旋转", 0}};
    int y = at.y();
    p.setFont(uiFont(13));
    for (const Item& it : items) {
        if (it.kind == 3) {
            QRect r(at.x(), y, s.menuWidth, s.menuSeparatorHeight);
            // Each pass shrinks the rectangle by one row at top and bottom and fills it darker.
            // The band therefore darkens towards its middle rows: a height of 8 gives four fills,
            // and the centre two rows end at -3 times the step.
            for (int i = 0; i < s.menuSeparatorHeight / 2; ++i) {
                p.fillRect(r, shade(s.menuSeparator, -i * s.menuSeparatorShade));
                r.adjust(0, 1, 0, -1);
            }
            y += s.menuSeparatorHeight;
            continue;
        }
        // Selected and gray items take their own background and text colours, and everything else
        // uses the normal menu colours.
        const Rgb back = it.kind == 1 ? s.menuSelBack : it.kind == 2 ? s.menuGrayBack : s.menuBack;
        const Rgb text = it.kind == 1 ? s.menuSelText : it.kind == 2 ? s.menuGrayText : s.menuText;
        QRect r(at.x(), y, s.menuWidth, s.menuHeight);
        for (int i = 0; i < s.menuHeight / 2; ++i) {
            p.fillRect(r, shade(back, -i * s.menuShade));
            r.adjust(0, 1, 0, -1);
        }
        p.setPen(text.toColor());
        // The text is inset 5 pixels and centred vertically in the item's height.
        p.drawText(QRect(at.x() + 5, y, s.menuWidth - 5, s.menuHeight), Qt::AlignVCenter,
                   QString::fromUtf8(it.text));
        y += s.menuHeight;
    }
}

void drawEditPanel(QPainter& p, const StyleDef& s, const std::map<QString, QImage>& bmp, QRect r) {
    stretch(p, bmp.at("photo_edit_bar.bmp"), r);
    p.setPen(Qt::black);
    p.drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 1);
    QRect top(r.left(), r.top(), r.width(), 20), bottom(r.left(), r.bottom() - 19, r.width(), 20);
    // Ten shading steps from 0 to -90 on 20-pixel bands at top and bottom, each shrinking by a row
    // per side. The centre rows of each band end darkest.
    for (int n = 0; n >= -90; n -= 10) {
        p.fillRect(top, shade(s.photoEditBand, n));
        p.fillRect(bottom, shade(s.photoEditBand, n));
        top.adjust(0, 1, 0, -1);
        bottom.adjust(0, 1, 0, -1);
    }
    p.setFont(uiFont(18, QFont::Medium));
    p.setPen(s.photoEditText.toColor());
    p.drawText(QRect(r.left(), r.top() + 25, r.width(), 24), Qt::AlignHCenter,
               QString::fromUtf8("亮度调整"));
    p.setPen(s.photoEditLine.toColor());
    // A double rule two pixels apart under the panel heading.
    p.drawLine(r.left() + 10, r.top() + 52, r.right() - 10, r.top() + 52);
    p.drawLine(r.left() + 10, r.top() + 54, r.right() - 10, r.top() + 54);
    // A slider in its colours.
    const QRect sl(r.left() + 10, r.top() + 110, r.width() - 20, 70);
    p.fillRect(sl, s.sliderBack.toColor());
    p.setPen(s.sliderBorder.toColor());
    p.drawRect(sl.adjusted(0, 0, -1, -1));
    QRect track(sl.left() + 10, sl.top() + 30, sl.width() - 20, 10);
    // The slider track uses the same shrinking-fill shading, from 0 to -50.
    for (int n = 0; n >= -50; n -= 10) {
        p.fillRect(track, shade(s.sliderTrack, n));
        track.adjust(0, 1, 0, -1);
    }
    p.setPen(s.sliderText.toColor());
    p.setFont(uiFont(13));
    p.drawText(QRect(sl.left(), sl.top() + 6, sl.width(), 18), Qt::AlignHCenter,
               QString::fromUtf8("亮度值"));
    p.setPen(s.photoEditHot.toColor());
    p.drawText(r.left() + 20, r.top() + 220, QString::fromUtf8("原始状态"));
    p.setPen(s.photoEditText.toColor());
    p.drawText(r.left() + 20, r.top() + 242, QString::fromUtf8("亮度 +20"));
    // An apply button of the big width bw, centred horizontally in the panel.
    drawButton(p, s, bmp, QRect(r.left() + (r.width() - s.bw) / 2, r.top() + 270, s.bw, s.h), 0,
               QString::fromUtf8("亮度应用"));
}

} // namespace

QImage previewStyle(const StyleDef& s) {
    std::map<QString, QImage> bmp;
    // Indexes the bitmaps by name for the drawing helpers. Each name they look up must be in
    // renderStyleBitmaps' output, since map::at throws std::out_of_range otherwise.
    for (auto& [name, image] : renderStyleBitmaps(s))
        bmp[name] = image;
    // Fixed layout: the main window spans x 20..980, the dialog, menu, help, list and edit panel
    // sit from x 1000, and the bitmap gallery starts at y 660.
    QImage sheet(1400, 1180, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter p(&sheet);

    // Main window.
    const QRect win(20, 20, 960, 620);
    drawFrame(p, s, bmp, win, QString::fromUtf8("我的相册 - Vellora"), false);
    // The client area is what remains inside the side borders, the caption and the bottom band.
    const QRect client(win.left() + s.blw, win.top() + s.bth, win.width() - s.blw - s.brw,
                       win.height() - s.bth - s.bbh);
    const QRect bar(client.left(), client.top(), client.width(), 56);
    stretch(p, bmp.at("tool_bar.bmp"), bar);
    // The album chooser.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(s.comboBorder.toColor(), 2));
    p.setBrush(s.comboClient.toColor());
    p.drawRoundedRect(QRectF(bar.left() + 10, bar.top() + 9, 200, 38), 15, 15);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(s.comboText.toColor());
    p.setFont(uiFont(14));
    p.drawText(bar.left() + 30, bar.top() + 33, QString::fromUtf8("西湖春游"));
    const char* labels[] = {"新 建", "更 新", "删 除", "导 出"};
    int x = bar.left() + 225;
    // Each of the four middle buttons uses a different state, 0 to 3.
    for (int i = 0; i < 4; ++i) {
        drawButton(p, s, bmp, QRect(x, bar.top() + 13, s.mw, s.h), i, QString::fromUtf8(labels[i]));
        x += s.mw + 8;
    }
    drawButton(p, s, bmp, QRect(x, bar.top() + 13, s.bw, s.h), 0, QString::fromUtf8("搜索/浏览"));
    drawButton(p, s, bmp, QRect(x + s.bw + 8, bar.top() + 13, s.bw, s.h), 1,
               QString::fromUtf8("编辑/浏览"));
    // The two small buttons are right-aligned: each is sw wide, with 8-pixel gaps.
    drawButton(p, s, bmp, QRect(bar.right() - 2 * s.sw - 16, bar.top() + 13, s.sw, s.h), 0,
               QString::fromUtf8("存"));
    drawButton(p, s, bmp, QRect(bar.right() - s.sw - 8, bar.top() + 13, s.sw, s.h), 3,
               QString::fromUtf8("关"));
    // The view runs from the row below the toolbar to the bottom of the client area.
    const QRect view(client.left(), bar.bottom() + 1, client.width(),
                     client.bottom() - bar.bottom());
    stretch(p, bmp.at("ground.bmp"), view);
    p.setPen(s.lookText.toColor());
    // The book is 300 wide and offset 30 pixels right of centre, with 60 pixels of margin above
    // and below.
    drawRingsAndBook(p, s,
                     QRect(view.left() + view.width() / 2 - 150 + 30, view.top() + 60, 300,
                           view.height() - 120));

    // Dialog.
    const QRect dlg(1000, 20, 380, 300);
    drawFrame(p, s, bmp, dlg, QString::fromUtf8("新建相册"), true);
    const QRect dc(dlg.left() + s.blw, dlg.top() + s.bth, dlg.width() - s.blw - s.brw,
                   dlg.height() - s.bth - s.bbh);
    p.fillRect(dc, s.dialogBack.toColor());
    p.setPen(s.dialogText.toColor());
    p.setFont(uiFont(14));
    p.drawText(dc.left() + 20, dc.top() + 30, QString::fromUtf8("相册名称:"));
    const QRect edit(dc.left() + 20, dc.top() + 40, dc.width() - 40, 25);
    p.fillRect(edit, s.editBody.toColor());
    p.setPen(s.editBorder.toColor());
    p.drawRect(edit.adjusted(0, 0, -1, -1));
    p.setPen(s.editText.toColor());
    p.drawText(edit.adjusted(5, 0, 0, 0), Qt::AlignVCenter, QString::fromUtf8("西湖春游"));
    p.setPen(s.dialogText.toColor());
    p.drawText(dc.left() + 20, dc.top() + 95, QString::fromUtf8("创建者:"));
    const QRect edit2(dc.left() + 20, dc.top() + 105, dc.width() - 40, 25);
    p.fillRect(edit2, s.editBody.toColor());
    p.setPen(s.editBorder.toColor());
    p.drawRect(edit2.adjusted(0, 0, -1, -1));
    // Centres a pair of middle buttons with 10 pixels between them, in the normal and disabled
    // states.
    const int bx = dc.left() + (dc.width() - (2 * s.mw + 10)) / 2;
    drawButton(p, s, bmp, QRect(bx, dc.bottom() - 10 - s.h, s.mw, s.h), 0,
               QString::fromUtf8("确 定"));
    drawButton(p, s, bmp, QRect(bx + s.mw + 10, dc.bottom() - 10 - s.h, s.mw, s.h), 2,
               QString::fromUtf8("取 消"));

    // Menu, help window, list box.
    drawMenu(p, s, QPoint(1000, 340));
    const QRect help(1150, 340, 230, 90);
    p.fillRect(help, s.helpClient.toColor());
    p.setPen(QPen(s.helpBorder.toColor(), 3));
    // The 3-pixel pen is centred on a rectangle inset by 1, so the stroke stays inside help.
    p.drawRect(help.adjusted(1, 1, -2, -2));
    p.setPen(s.helpText.toColor());
    p.setFont(uiFont(13));
    p.drawText(help.adjusted(10, 8, -10, -8), Qt::TextWordWrap,
               QString::fromUtf8("新建一个空的相册。可指定相册名称、创建者姓名。"));
    const QRect list(1150, 445, 230, 120);
    p.fillRect(list, s.listBody.toColor());
    p.setPen(QPen(s.listBorder.toColor(), 3));
    p.drawRect(list.adjusted(1, 1, -2, -2));
    // The scroll track is a 20-pixel column inset 3 pixels from the top and bottom, with a 16 x 30
    // thumb drawn over it.
    p.fillRect(QRect(list.right() - 22, list.top() + 3, 20, list.height() - 6),
               s.listScrollBack.toColor());
    p.fillRect(QRect(list.right() - 20, list.top() + 25, 16, 30), s.listScrollThumb.toColor());
    p.setPen(s.listText.toColor());
    p.drawText(list.left() + 10, list.top() + 25, QString::fromUtf8("宋体"));
    p.setPen(s.listSelItem.toColor());
    p.drawText(list.left() + 10, list.top() + 50, QString::fromUtf8("楷体"));
    p.setPen(QPen(s.listSelItem.toColor(), 2));
    // The selection box surrounds the second entry.
    p.drawRect(list.left() + 6, list.top() + 34, 60, 22);
    p.setPen(s.listText.toColor());
    p.drawText(list.left() + 10, list.top() + 75, QString::fromUtf8("黑体"));

    drawEditPanel(p, s, bmp, QRect(1000, 520, 180, 360));

    // Every bitmap at its own size (the big ones reduced), with its name.
    int cx = 20, cy = 660, rowH = 0;
    p.setFont(QFont("DejaVu Sans", 8));
    // Lays the bitmaps out left to right in the order renderStyleBitmaps returns them.
    for (const auto& [name, image] : renderStyleBitmaps(s)) {
        QImage shown = image;
        // Images wider than 300 are scaled: taller than 100 to a width of 300, otherwise to a
        // width of 600. A short image between 301 and 599 wide is therefore enlarged.
        if (shown.width() > 300)
            shown = shown.scaledToWidth(shown.height() > 100 ? 300 : 600, Qt::SmoothTransformation);
        // Wraps to a new row before crossing x = 980. The row height is the tallest image in the
        // row, plus 18 pixels for its label.
        if (cx + shown.width() > 980) {
            cx = 20;
            cy += rowH + 18;
            rowH = 0;
        }
        p.drawImage(cx, cy, shown);
        p.setPen(Qt::black);
        p.drawText(cx, cy + shown.height() + 11, name);
        // Each slot is at least 70 pixels wide, so the names under tiny bitmaps have room.
        cx += std::max(shown.width(), 70) + 10;
        rowH = std::max(rowH, shown.height());
    }
    return sheet;
}

} // namespace assetgen
