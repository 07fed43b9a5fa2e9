// Renders every control of this folder in its states, in both interface languages and two
// styles, into gallery_controls_b_<style>_<lang>.png in the build folder, for a person to look
// at. The shipped styles are used when the build has made them.
#include "Fixture.h"
#include "controls/ComboxWnd.h"
#include "controls/SkinDropList.h"
#include "controls/SkinEdit.h"
#include "controls/SkinMenu.h"
#include "controls/SkinSlider.h"
#include "platform/Cursor.h"
#include "res/FontFaces.h"
#include "res/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ctlb;

namespace {

// The environment variable names the build's bin folder. When it is unset or empty, the current
// working directory is used.
QString BinDir() {
    const QString dir = qEnvironmentVariable("VELLORA_BIN_DIR");
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

// A top-level window for one picture of the sheet: the style's dialog colour, or a bitmap
// stretched over it (the command bars).
class Cell : public CWnd {
public:
    // Makes itself a visible popup at the given screen rectangle at once. The font is set without
    // a redraw.
    Cell(const CRect& screen, COLORREF back, CFont* font, CBitmap* picture = nullptr)
        : m_picture(picture) {
        SetBackgroundColor(back);
        CreateEx(0, WS_POPUP | WS_VISIBLE, screen, nullptr, 0, QStringLiteral("cell"));
        SetFont(font, FALSE);
    }
    // Pending events are processed first, so queued paints of the cell and its children are done
    // before the grab.
    QImage Grab() {
        QApplication::processEvents();
        return GetSafeHwnd()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

protected:
    // The paint DC is made even when there is no picture, so the paint is handled either way. With
    // a picture, the whole bitmap is stretched over the client rectangle.
    void OnPaint() override {
        CPaintDC dc(this);
        if (!m_picture || m_picture->Image().isNull())
            return;
        CDC source;
        source.CreateCompatibleDC(nullptr);
        CBitmap* old = source.SelectObject(m_picture);
        CRect rc;
        GetClientRect(&rc);
        dc.SetStretchBltMode(COLORONCOLOR);
        const CSize s = m_picture->GetSize();
        dc.StretchBlt(0, 0, rc.Width(), rc.Height(), &source, 0, 0, s.cx, s.cy, SRCCOPY);
        // The old bitmap goes back into the source DC before the DC is destroyed.
        source.SelectObject(old);
    }

private:
    CBitmap* m_picture;
};

// The sheet the pictures are laid out on, each under a caption.
class Sheet {
public:
    // A fixed 1200 x 1100 light grey page with a bold 16-pixel title at the top left.
    Sheet(const QString& title) : m_image(1200, 1100, QImage::Format_RGB32) {
        m_image.fill(QColor(236, 236, 236));
        QPainter p(&m_image);
        QFont f = p.font();
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(12, 24, title);
    }
    // The caption baseline sits 12 below y and the picture 18 below, framed by one grey pixel just
    // outside it. A null picture draws only the caption, which is how the second caption line is
    // put.
    void Put(int x, int y, const QString& caption, const QImage& picture) {
        QPainter p(&m_image);
        QFont f = p.font();
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(QColor(60, 60, 60));
        p.drawText(x, y + 12, caption);
        if (picture.isNull())
            return;
        p.drawImage(x, y + 18, picture);
        p.setPen(QColor(180, 180, 180));
        p.drawRect(x - 1, y + 17, picture.width() + 1, picture.height() + 1);
    }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};

// A 50 x 50 picture in the colour for i: a darker background, a lighter circle and a triangle in
// the base colour. This tells entries apart in the pickers.
QImage Cover(int i) {
    QImage image(50, 50, QImage::Format_RGB32);
    const QColor base = PictureColour(i);
    QPainter p(&image);
    p.fillRect(image.rect(), base.darker(130));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(base.lighter(150));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(34, 18), 9, 9);
    p.setBrush(base);
    p.drawPolygon(QPolygonF({QPointF(0, 50), QPointF(20, 22), QPointF(40, 50)}));
    return image;
}

// The six photo arrangements as small pictograms.
QImage Pictogram(int layout, int size) {
    static const int grid[6][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}, {4, 4}};
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 245));
    QPainter p(&image);
    // The first grid value is rows and the second columns. For example, layout 3 at size 30 gives
    // 3 rows of 26/3 ≈ 8.7 pixels and 2 columns of 13, inside a 2-pixel margin, each cell shrunk
    // by 1 pixel on every side.
    const int cols = grid[layout][1], rows = grid[layout][0];
    const double cw = (size - 4.0) / cols, rh = (size - 4.0) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            p.fillRect(QRectF(2 + c * cw + 1, 2 + r * rh + 1, cw - 2, rh - 2),
                       QColor(90, 120, 170));
    return image;
}

// Every string one language needs for the sheet.
struct Texts {
    QStringList albums, sizes, frames;
    QString name, digits, description, longName;
};

Texts TextsFor(bool english) {
    Texts t;
    if (english) {
        t.albums = {"My Album",          "Family New Year", "Trip to Guilin", "Graduation Day",
                    "Baby's First Year", "Seaside Holiday", "Autumn Walks",   "Grandma's Garden"};
        t.frames = {"None", "Wood", "Gilded", "Film", "Torn Paper", "Hearts"};
        t.name = "Summer 2024";
        t.description = "Photos from our week by the sea.\r\nSunsets, shells and sandcastles.";
        t.longName = "A very long album name that does not fit";
    } else {
        t.albums = {QStringLiteral("我的相册"),   QStringLiteral("春节全家福"),
                    QStringLiteral("桂林山水游"), QStringLiteral("毕业典礼"),
                    QStringLiteral("宝宝成长记"), QStringLiteral("海边假日"),
                    QStringLiteral("秋日漫步"),   QStringLiteral("外婆的花园")};
        t.frames = {QStringLiteral("无"),   QStringLiteral("木纹"), QStringLiteral("金边"),
                    QStringLiteral("胶片"), QStringLiteral("撕纸"), QStringLiteral("心形")};
        t.name = QStringLiteral("二〇二四年夏天");
        t.description = QStringLiteral("海边一周的照片。\r\n日落、贝壳和沙堡。");
        t.longName = QStringLiteral("一个很长很长放不下的相册名称啊");
    }
    // Font sizes and the digits text are the same in both languages.
    t.sizes = {"14", "18", "24", "30", "36", "48", "60"};
    t.digits = "90";
    return t;
}

// Each block below makes its cell and controls inside its own scope, so they are destroyed before
// the next block starts. Grabbed pictures go onto the sheet, which is saved at the end.
void RenderSheet(CStyle* style, const QString& styleName, bool english, const QString& path) {
    const Texts texts = TextsFor(english);
    LOGFONT lf;
    // A negative height asks for a character height of 12, as LOGFONT defines it.
    lf.lfHeight = -12;
    lf.lfCharSet = std::uint8_t(Res::ResourceCharSet());
    lf.lfFaceName = Res::ResourceFaceName(Ids::kPhotoCaptionFace);
    CFont font;
    font.CreateFontIndirect(&lf);
    Sheet sheet(QStringLiteral("Skinned controls - %1 - %2")
                    .arg(styleName, english ? "English" : "Chinese"));

    CImageList covers, pictograms, frames;
    covers.Create(50, 50, ILC_COLOR24, 6, 6);
    pictograms.Create(30, 30, ILC_COLOR24, 6, 6);
    frames.Create(50, 50, ILC_COLOR24, 6, 6);
    // Frames use the same pictures in reverse order, so index i shows a different colour in covers
    // and in frames.
    for (int i = 0; i < 6; ++i) {
        covers.Add(Cover(i));
        pictograms.Add(Pictogram(i, 30));
        frames.Add(Cover(5 - i));
    }
    const COLORREF back = style->m_crDialogBack;
    // Beyond the named albums, entries reuse the first name followed by their index. Both picture
    // indices cycle through the six images.
    auto fillBox = [&](CComboxTopWnd& box, int count) {
        for (int i = 0; i < count; ++i)
            box.AddItem(i < texts.albums.size()
                            ? texts.albums[i]
                            : QStringLiteral("%1 %2").arg(texts.albums[0]).arg(i),
                        i % 6, i % 6);
    };

    // Row 1: the album chooser.
    {
        // The toolbar bitmap is stretched as the cell's background.
        Cell cell(CRect(0, 0, 250, 60), back, &font, &style->m_bmpToolBar);
        CComboxTopWnd box;
        box.Create(WS_CHILD | WS_VISIBLE, CRect(20, 11, 230, 49), &cell, 550);
        box.SetRound(30);
        box.SetImageList(&covers);
        fillBox(box, 20);
        box.SetCurSel(3);
        sheet.Put(12, 40, "Album chooser, closed", cell.Grab());
        // The second state is a single long entry with -1 for both pictures, grabbed from the same
        // cell.
        box.RemoveAllItems();
        box.AddItem(texts.longName, -1, -1);
        box.SetCurSel(0);
        box.Invalidate();
        sheet.Put(12, 130, "Long name, no picture", cell.Grab());
    }
    {
        Cell cell(CRect(0, 0, 250, 500), back, &font, nullptr);
        CComboxTopWnd box;
        box.Create(WS_CHILD | WS_VISIBLE, CRect(20, 11, 230, 49), &cell, 550);
        box.SetRound(30);
        box.SetImageList(&covers);
        fillBox(box, 20);
        box.SetCurSel(11);
        box.OpenList();
        Hover(box.GetDropWnd()->GetSafeHwnd(), QPoint(100, 48 * 5 + 25));
        sheet.Put(280, 40, "Open: page 2, entry under the mouse", cell.Grab());
        // The list is closed before the selection changes and it is opened again.
        box.GetDropWnd()->CloseList();
        box.SetCurSel(19);
        box.OpenList();
        sheet.Put(550, 40, "Open: last page (4 entries)", cell.Grab());
        box.GetDropWnd()->CloseList();
    }

    // Row 1, right: lists.
    {
        Cell cell(CRect(0, 0, 350, 200), back, &font, nullptr);
        CSkinListBox list;
        list.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 120), &cell, 720);
        for (const QString& s : texts.albums)
            list.AddString(s);
        list.SetCurSel(2);
        list.Invalidate();
        list.UpdateWindow();
        CSkinListBox pictures;
        // The picture list gets its height, columns and images before Create, unlike the plain
        // list above.
        pictures.SetItemHeight(50);
        pictures.SetColumns(2);
        pictures.SetImageList(&frames);
        pictures.Create(WS_CHILD | WS_VISIBLE, CRect(180, 10, 340, 190), &cell, 721);
        for (int i = 0; i < 6; ++i)
            pictures.AddItem(QString(), i, i);
        pictures.SetCurSel(1);
        // The hover point is in the first row of the plain list, to show its hover state.
        Hover(list.GetSafeHwnd(), QPoint(30, 2 + 5 + 35 * 0 + 15));
        sheet.Put(820, 40, "Lists: scroll bar, mouse on the first entry;", cell.Grab());
        // A null picture puts only the caption, as the second line under the first.
        sheet.Put(820, 260, "pictures in 2 columns, the second chosen", QImage());
    }

    // Row 2: pickers.
    {
        Cell cell(CRect(0, 0, 560, 90), back, &font, nullptr);
        CSkinDropList face, size, layout, cover;
        face.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 36), &cell, 752);
        face.SetItemHeight(15);
        // Fills the picker with fonts, with the resource's album text face chosen.
        FillFontList(nullptr, &face, Res::ResourceFaceName(Ids::kAlbumTextFace));
        size.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 150, 76), &cell, 711);
        size.SetItemHeight(15);
        size.SetRound(20);
        for (const QString& s : texts.sizes)
            size.AddString(s);
        size.SetCurSel(1);
        layout.Create(WS_CHILD | WS_VISIBLE, CRect(170, 10, 400, 60), &cell, 767);
        layout.SetItemHeight(30);
        layout.SetImageList(&pictograms);
        const char* names[] = {"1 X 1", "2 X 1", "2 X 2", "3 X 2", "4 X 2", "4 X 4"};
        for (int i = 0; i < 6; ++i)
            layout.AddItem(QString::fromLatin1(names[i]), i, i);
        layout.SetCurSel(2);
        cover.Create(WS_CHILD | WS_VISIBLE, CRect(410, 10, 550, 60), &cell, 763);
        cover.SetRound(24);
        cover.SetItemHeight(50);
        cover.SetColumns(2);
        cover.SetImageList(&covers);
        for (int i = 0; i < 6; ++i)
            cover.AddItem(QString(), i, i);
        cover.SetCurSel(4);
        sheet.Put(12, 560, "Pickers: font, size (rounded), layout, cover", cell.Grab());
    }
    {
        Cell cell(CRect(0, 0, 300, 210), back, &font, nullptr);
        CSkinDropList size;
        size.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 36), &cell, 711);
        size.SetItemHeight(15);
        for (const QString& s : texts.sizes)
            size.AddString(s);
        size.SetCurSel(1);
        size.OpenList();
        // Index 3 of the sizes is "30". The point lies 20 * 3 pixels further down than the first
        // row.
        Hover(size.GetList().GetSafeHwnd(), QPoint(20, 2 + 5 + 20 * 3 + 7));
        CSkinDropList layout;
        layout.Create(WS_CHILD | WS_VISIBLE, CRect(160, 10, 290, 50), &cell, 767);
        layout.SetItemHeight(30);
        layout.SetImageList(&pictograms);
        const char* names[] = {"1 X 1", "2 X 1", "2 X 2", "3 X 2", "4 X 2", "4 X 4"};
        for (int i = 0; i < 6; ++i)
            layout.AddItem(QString::fromLatin1(names[i]), i, i);
        layout.SetCurSel(0);
        sheet.Put(590, 560, "Picker open: chosen 18, mouse on 30", cell.Grab());
        // The size list is closed before the layout picker is given a drop height of 140 and
        // opened in the same cell.
        size.GetList().CloseDropDown();
        layout.SetDropHeight(140);
        layout.OpenList();
        sheet.Put(900, 560, "Layout picker open", cell.Grab());
        layout.GetList().CloseDropDown();
    }

    // Row 3: edits.
    {
        Cell cell(CRect(0, 0, 560, 125), back, &font, nullptr);
        CSkinEdit name, digits, disabled, description;
        name.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 270, 35), &cell, 755);
        name.LimitText(20);
        name.SetWindowText(texts.name);
        digits.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(280, 10, 340, 35), &cell, 644);
        digits.SetDigitsOnly(TRUE);
        digits.SetWindowText(texts.digits);
        disabled.Create(WS_CHILD | WS_VISIBLE, CRect(350, 10, 550, 35), &cell, 761);
        disabled.SetWindowText(texts.albums[1]);
        disabled.EnableWindow(FALSE);
        description.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN,
                           CRect(10, 50, 550, 110), &cell, 773);
        description.SetWindowText(texts.description);
        // Focus and a selection of the first two characters, so the sheet shows both.
        name.SetFocus();
        name.SetSel(0, 2);
        sheet.Put(12, 800, "Edits: focused with selection, digits only, disabled, multi-line",
                  cell.Grab());
    }

    // Row 3, right: sliders.
    {
        // Sliders sit on the style's property background, not on the dialog colour.
        Cell cell(CRect(0, 0, 220, 190), style->m_crPropertyBack, &font, nullptr);
        CSkinSlider speed, scale;
        speed.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 90), &cell, 890);
        speed.m_strTitle = Res::LoadString(2756);
        speed.m_bShowValues = FALSE;
        speed.SetLeftText(Res::LoadString(2757));
        speed.SetRightText(Res::LoadString(2758));
        // Speed runs from 3 to 30 at 8. The scale is set to its maximum of 200.
        speed.SetRange(3, 30);
        speed.SetPos(8);
        scale.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 210, 180), &cell, 660);
        scale.m_strTitle = Res::LoadString(2120);
        scale.SetBothTexts(QStringLiteral("%"));
        scale.SetRange(50, 200);
        scale.SetPos(200);
        sheet.Put(820, 300, "Sliders: page-turn speed; scale at the maximum", cell.Grab());
    }

    // Row 4: the context menu, with undo grayed and the mouse on an item.
    {
        Cell owner(CRect(0, 0, 120, 60), back, &font, nullptr);
        CMenu menu;
        menu.LoadMenu(IDR_PHOTOEDIT_MENU);
        CSkinMenu skin;
        skin.Attach(menu.GetSafeHmenu());
        skin.BuildSkinMenu(&menu);
        // The item with command 1400 is grayed, by command rather than by position.
        skin.GetSubMenu(0)->EnableMenuItem(1400, MF_BYCOMMAND | MF_GRAYED);
        QImage shot;
        // The zero-delay timer fires once the event loop runs again, which here is while
        // TrackPopupMenu is running. It hovers over an item, grabs the popup, and sends Escape so
        // the popup closes and the call returns. Without a popup, the shot stays null and nothing
        // is put on the sheet.
        QTimer::singleShot(0, [&shot] {
            QWidget* popup = CMenu::ActivePopup();
            if (!popup)
                return;
            Hover(popup, QPoint(40, 32 + 12 + 25));
            shot = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QTest::keyClick(popup, Qt::Key_Escape);
        });
        skin.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner);
        if (!shot.isNull())
            sheet.Put(600, 800, "Context menu: undo grayed, mouse on an item", shot);
    }
    // Room for the menu: it is tall, so it goes last at the left and the sheet grows.
    QImage out = sheet.Image();
    // QImage picks the format from the path's .png suffix.
    out.save(path);
}

} // namespace

// For each style variant, the built style is used if its data file exists; otherwise the fixture
// style is used under another name, so the files tell them apart. The English pass requires the
// language module to load, the Chinese pass uses the built-in resources, and the built-in
// resources are restored after each variant.
TEST(Gallery, ControlsInEveryStateBothLanguagesTwoStyles) {
    const QString bin = BinDir();
    // The pictures go into the folder that holds the bin folder.
    const QString outDir = QFileInfo(bin).absolutePath();
    for (int variant = 1; variant <= 2; ++variant) {
        std::unique_ptr<CStyle> style;
        QString name;
        const bool shipped = QFileInfo::exists(
            QDir(bin).filePath(QStringLiteral("style/style%1.data").arg(variant)));
        if (shipped) {
            style = std::make_unique<CStyle>(bin);
            style->SetStyleIndex(variant);
            name = QStringLiteral("style%1").arg(variant);
        } else {
            style = MakeStyle(variant);
            name = QStringLiteral("fixture%1").arg(variant);
        }
        // Installs this variant's style as the skin host's style. It is destroyed at the end of
        // the iteration, which restores the host that was there before.
        Host host(style.get());
        for (const bool english : {false, true}) {
            if (english)
                ASSERT_EQ(Res::UseLanguageModule(bin), Res::ModuleStatus::Loaded);
            else
                Res::UseBuiltinResources();
            const QString path = QDir(outDir).filePath(
                QStringLiteral("gallery_controls_b_%1_%2.png").arg(name, english ? "en" : "zh"));
            // An old file is removed first, so the existence check afterwards shows that this run
            // wrote it.
            QFile::remove(path);
            RenderSheet(style.get(), name, english, path);
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        }
        Res::UseBuiltinResources();
    }
}
