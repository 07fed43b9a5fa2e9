// End to end: a photo edited in the real program on a virtual X display, driven by xdotool.
// The album and its photo come from a library file written through the library model. The
// photo is opened from the book, turned, brightened with the slider and its button, given a
// two-line caption and a frame, taken back to its original state in the history list and
// turned again, given its caption and frame once more (going back restored them too), saved;
// the book shows it; after a restart the library still has it so.
#include "app/FrameGeometry.h"
#include "browse/BookBarLayout.h"
#include "browse/BookGeometry.h"
#include "controls/DialogResources.h"
#include "library/VelloraDoc.h"
#include "photoedit/PanelLayout.h"
#include "photoedit/PhotoGeometry.h"
#include "platform/Application.h"
#include "platform/Dialog.h"
#include "res/FontFaces.h"
#include "res/FontFamily.h"
#include "res/Resources.h"
#include "style/Style.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

QString BinDir() {
    return QString::fromLocal8Bit(qgetenv("VELLORA_BIN_DIR"));
}

QString Tool(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

void Pause(int ms) {
    QThread::msleep(ms);
}

QStringList VisibleWindows() {
    return Tool("xdotool", {"search", "--onlyvisible", "--name", ".*"})
        .split('\n', Qt::SkipEmptyParts);
}

CRect WindowRect(const QString& id) {
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : Tool("xdotool", {"getwindowgeometry", "--shell", id}).split('\n')) {
        const int value = line.section('=', 1).toInt();
        if (line.startsWith("X="))
            x = value;
        else if (line.startsWith("Y="))
            y = value;
        else if (line.startsWith("WIDTH="))
            w = value;
        else if (line.startsWith("HEIGHT="))
            h = value;
    }
    return CRect(x, y, x + w, y + h);
}

constexpr int kPhotoWidth = 300, kPhotoHeight = 200;

class PhotoEditOnDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetFontFamilyResolver(Res::FontFamilyForFace);
        SetCellHeightRule(Res::IsChineseRoleFace);
        Res::UseBuiltinResources();
    }

    void SetUp() override {
        if (qgetenv("DISPLAY").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty() ||
            QStandardPaths::findExecutable("import").isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run -a), xdotool and import";
        ASSERT_TRUE(m_home.isValid());
        QDir().mkpath(m_home.path() + "/config/Vellora");
        QFile settings(m_home.path() + "/config/Vellora/Vellora.conf");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\nLanguage=0\nStyleIndex=1\nBackSound=0\nFlipSpeed=8\n");
        settings.close();
        QDir().mkpath(m_home.path() + "/run");
        QFile::setPermissions(m_home.path() + "/run",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(m_styleCopy.path() + "/style");
        QFile::copy(BinDir() + "/style/style1.data", m_styleCopy.path() + "/style/style1.data");
        m_style = std::make_unique<CStyle>(m_styleCopy.path());
        m_style->SetStyleIndex(1);
        m_screenshots = QString::fromLocal8Bit(qgetenv("VELLORA_SCREENSHOT_DIR"));
        if (m_screenshots.isEmpty())
            m_screenshots = m_home.path();
        QDir().mkpath(m_screenshots);
        WriteFixtureLibrary();
    }

    void TearDown() override {
        if (m_program && m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished();
        }
    }

    QString LibraryFolder() const { return m_home.path() + "/Documents/Vellora"; }
    QString Library() const { return LibraryFolder() + "/Vellora.vl"; }

    // One album, its first photo page holding a photo: white on the left half, blue on the
    // right, so that a turn shows.
    void WriteFixtureLibrary() {
        QDir().mkpath(LibraryFolder());
        QImage picture(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(kPhotoWidth / 2, 0, kPhotoWidth / 2, kPhotoHeight,
                                    QColor(30, 60, 200));
        ASSERT_TRUE(picture.save(LibraryFolder() + "/1.png"));
        CVelloraDoc doc;
        doc.SetLibraryPath(Library());
        auto album = std::make_unique<CAlbum>();
        album->SetName("Lake");
        album->SetCover(0);
        album->AddCoverPages();
        album->SetCurrentPage(1);
        album->AddLeaf();
        album->GetPage(2)->GetSlot(0)->SetImagePath(LibraryFolder() + "/1.png");
        album->SetCurrentPage(0);
        doc.AddAlbum(std::move(album));
        ASSERT_TRUE(doc.WriteLibraryFile());
    }

    void StartProgram() {
        m_program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
        env.insert("XDG_DATA_HOME", m_home.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", m_home.path() + "/run");
        env.remove("XDG_DOCUMENTS_DIR");
        env.remove("QT_QPA_PLATFORM");
        QDir().mkpath(m_home.path() + "/tmp");
        env.insert("TMPDIR", m_home.path() + "/tmp");
        m_program->setProcessEnvironment(env);
        m_program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList before = VisibleWindows();
        m_program->start(BinDir() + "/Vellora", QStringList());
        ASSERT_TRUE(m_program->waitForStarted());
        m_frameId = WaitForWindow(before, [](const CRect& r) { return r.Width() >= 900; });
        ASSERT_FALSE(m_frameId.isEmpty()) << "the main frame did not show";
        m_frame = WindowRect(m_frameId);
    }

    QString WaitForWindow(const QStringList& before,
                          const std::function<bool(const CRect&)>& check = nullptr) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 90000) {
            for (const QString& id : VisibleWindows())
                if (!before.contains(id) && (!check || check(WindowRect(id)))) {
                    Pause(300);
                    return id;
                }
            if (m_program->state() == QProcess::NotRunning)
                return QString();
            Pause(100);
        }
        return QString();
    }

    static void MoveTo(const CPoint& p) {
        Tool("xdotool", {"mousemove", "--sync", QString::number(p.x), QString::number(p.y)});
        Pause(60);
    }
    static void ClickAt(const CPoint& p, int settle = 250) {
        MoveTo(p);
        Tool("xdotool", {"click", "1"});
        Pause(settle);
    }
    static void Key(const QString& key) {
        Tool("xdotool", {"key", key});
        Pause(150);
    }
    static void Type(const QString& text) {
        Tool("xdotool", {"type", "--delay", "60", text});
        Pause(200);
    }

    CPoint ClientOrigin() const {
        return CPoint(m_frame.left + m_style->m_nBorderLeft, m_frame.top + m_style->m_nCaptionHeight);
    }
    CSize Client() const {
        return CSize(m_frame.Width() - m_style->m_nBorderLeft - m_style->m_nBorderRight,
                     m_frame.Height() - m_style->m_nCaptionHeight - m_style->m_nBorderBottom);
    }
    CPoint InClient(const CPoint& p) const {
        return CPoint(ClientOrigin().x + p.x, ClientOrigin().y + p.y);
    }
    static CRect TemplateRect(UINT id) {
        DialogTemplate t;
        EXPECT_TRUE(LoadResourceDialogTemplate(id, &t));
        return MapDialogRect(t.rect, TemplateBaseUnits(t));
    }
    ButtonSizes Sizes() const {
        return {m_style->m_nButtonSmallWidth, m_style->m_nButtonMiddleWidth,
                m_style->m_nButtonBigWidth, m_style->m_nButtonHeight};
    }
    CPoint CloseButton() const {
        FrameMetrics m;
        m.borderLeft = m_style->m_nBorderLeft;
        m.borderRight = m_style->m_nBorderRight;
        m.captionHeight = m_style->m_nCaptionHeight;
        m.borderBottom = m_style->m_nBorderBottom;
        m.buttonWidth = m_style->m_nCaptionButtonWidth;
        m.buttonHeight = m_style->m_nCaptionButtonHeight;
        const CPoint c = CaptionButtonBounds(m_frame.Width(), m, kCloseButton).CenterPoint();
        return CPoint(m_frame.left + c.x, m_frame.top + c.y);
    }

    // The book screen: its bar over the view (one pixel of border round the view's client).
    CRect BookClient() const {
        const int bar = TemplateRect(53).Height();
        return CRect(1, bar + 1, Client().cx - 1, Client().cy - 1);
    }
    CPoint BookBarButton(int command) const {
        const int bar = TemplateRect(53).Height();
        const BookBarLayout layout =
            LayoutBookBar(CRect(0, 0, Client().cx, bar), m_style->m_nButtonMiddleWidth,
                          m_style->m_nButtonBigWidth, m_style->m_nButtonHeight);
        return InClient(layout.Button(command).CenterPoint());
    }
    CPoint BookPoint(const CPoint& inView) const {
        return InClient(CPoint(BookClient().left + inView.x, BookClient().top + inView.y));
    }

    // The photo screen: the operation bar, the panel at the left, the view.
    int PhotoBarHeight() const { return TemplateRect(54).Height(); }
    int PanelWidth() const { return TemplateRect(51).Width(); }
    CPoint OperationButton(unsigned command) const {
        const auto rects = PhotoBar::ButtonRects(Client().cx, PhotoBarHeight(), Sizes());
        return InClient(rects[command - PhotoBar::kFirstCommand].CenterPoint());
    }
    CPoint PanelPoint(const CPoint& inPanel) const {
        return InClient(CPoint(inPanel.x, PhotoBarHeight() + inPanel.y));
    }
    CPoint PanelControl(unsigned id) const {
        return PanelPoint(PhotoPanel::ControlRects(PanelWidth(), Sizes(), false).at(id).CenterPoint());
    }
    CRect PhotoViewClient() const {
        return CRect(0, 0, Client().cx - PanelWidth() - 2, Client().cy - PhotoBarHeight() - 2);
    }
    CPoint PhotoViewPoint(const CPoint& inView) const {
        return InClient(CPoint(PanelWidth() + 1 + inView.x, PhotoBarHeight() + 1 + inView.y));
    }

    QImage Screenshot(const QString& name) {
        const QString path = m_screenshots + "/" + name;
        Tool("import", {"-window", "root", path});
        return QImage(path);
    }

    // Answers the message that shows (if any) with OK.
    void AnswerOk(const QStringList& before) {
        const QString id = WaitForWindow(before);
        if (id.isEmpty())
            return;
        const CRect dialog = WindowRect(id);
        const CRect client(0, 0, dialog.Width() - m_style->m_nBorderLeft - m_style->m_nBorderRight,
                           dialog.Height() - m_style->m_nCaptionHeight - m_style->m_nBorderBottom);
        CRect ok, cancel;
        LayoutDialogButtons(client, m_style->m_nButtonMiddleWidth, m_style->m_nButtonHeight,
                            {1, 0}, &ok, &cancel);
        ClickAt(CPoint(dialog.left + m_style->m_nBorderLeft + ok.CenterPoint().x,
                       dialog.top + m_style->m_nCaptionHeight + ok.CenterPoint().y));
    }

    QTemporaryDir m_home;
    QTemporaryDir m_styleCopy;
    std::unique_ptr<CStyle> m_style;
    QString m_screenshots;
    std::unique_ptr<QProcess> m_program;
    QString m_frameId;
    CRect m_frame;
};

TEST_F(PhotoEditOnDisplay, APhotoEditedFromTheBookIsSavedWithItsCaptionAndFrame) {
    StartProgram();
    // Open the album (its cover), turn to the first photo page, select the photo, Edit.
    const CRect albumView(1, TemplateRect(52).Height() + 1, Client().cx - 1, Client().cy - 1);
    const CPoint cover = InClient(CPoint(albumView.left + albumView.Width() / 2,
                                         albumView.top + albumView.Height() / 2));
    MoveTo(cover);
    Tool("xdotool", {"click", "--repeat", "2", "--delay", "80", "1"});
    Pause(800);
    const PageRects front = BookPageRects(CRect(0, 0, BookClient().Width(), BookClient().Height()), 0, 6);
    ClickAt(BookPoint(ForwardTurnZone(front.right).CenterPoint()), 1500);
    const PageRects spread = BookPageRects(CRect(0, 0, BookClient().Width(), BookClient().Height()), 2, 6);
    ClickAt(BookPoint(SlotRect(spread.right, 0, 0).CenterPoint()), 500);
    Screenshot("photoedit_acceptance_book_before.png");
    ClickAt(BookBarButton(579), 1000);

    // The photo fits the view: it is drawn 1:1 in the middle.
    const PhotoPlacement placed = PlacePhoto(PhotoViewClient(), kPhotoWidth, kPhotoHeight);
    ASSERT_TRUE(placed.fits);
    QImage shot = Screenshot("photoedit_acceptance_opened.png");
    const CPoint left = PhotoViewPoint(CPoint(placed.image.left + 20, placed.image.top + 20));
    ASSERT_EQ(shot.pixel(left.x, left.y) & 0xFFFFFF, 0xFFFFFFu) << "the photo screen did not open";

    // Rotate +90, brighten with the slider and its button.
    ClickAt(OperationButton(600));
    ClickAt(PanelControl(640), 600);
    ClickAt(OperationButton(603));
    const CRect slider = PhotoPanel::ControlRects(PanelWidth(), Sizes(), false).at(670);
    MoveTo(PanelPoint(CPoint(slider.left + slider.Width() / 2, slider.top + 45)));
    Tool("xdotool", {"mousedown", "1"});
    MoveTo(PanelPoint(CPoint(slider.right - 20, slider.top + 45)));
    Tool("xdotool", {"mouseup", "1"});
    Pause(300);
    ClickAt(PanelControl(671), 600);
    // A two-line caption, a frame.
    auto caption = [&] {
        ClickAt(OperationButton(609));
        const PhotoPlacement now = PlacePhoto(PhotoViewClient(), kPhotoHeight, kPhotoWidth);
        ClickAt(PhotoViewPoint(CPoint(now.image.left + 10, now.image.top + 10)), 400);
        Type("Lake");
        Key("Return");
        Type("2026");
        ClickAt(OperationButton(610), 500);
        const CRect list = PhotoPanel::ControlRects(PanelWidth(), Sizes(), false).at(720);
        // The first frame: the second entry, right of "no frame".
        ClickAt(PanelPoint(CPoint(list.left + list.Width() * 3 / 4, list.top + 25)), 500);
    };
    caption();
    // Back to the original state in the history list, and turn again: two records.
    ClickAt(OperationButton(613), 500);
    Screenshot("photoedit_acceptance_history.png");
    ClickAt(PanelPoint(CPoint(60, 60 + 22)), 600);
    ClickAt(OperationButton(600));
    ClickAt(PanelControl(640), 600);
    ClickAt(OperationButton(613), 500);
    Screenshot("photoedit_acceptance_two_records.png");
    caption();
    ClickAt(OperationButton(614), 1500);
    Screenshot("photoedit_acceptance_saved.png");

    // Back in the book (nothing to ask after the save): the edited photo in its slot.
    ClickAt(CloseButton(), 800);
    shot = Screenshot("photoedit_acceptance_book_after.png");
    const CRect slot = SlotRect(spread.right, 0, 0);
    const CPoint middle = BookPoint(slot.CenterPoint());
    EXPECT_NE(shot.pixel(middle.x, middle.y), QImage(m_screenshots + "/photoedit_acceptance_book_before.png").pixel(middle.x, middle.y));

    // Back to the album list, close (the library is saved), start again.
    ClickAt(CloseButton(), 800);
    QStringList before = VisibleWindows();
    ClickAt(CloseButton(), 300);
    AnswerOk(before);
    ASSERT_TRUE(m_program->waitForFinished(60000));

    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(Library()));
    const CPhotoItem* item = doc.GetAlbum(0)->GetPage(2)->GetSlot(0);
    EXPECT_EQ(item->GetCaption(), QStringLiteral("Lake\r\n2026"));
    EXPECT_EQ(item->GetFrame(), 0);
    ImagePtr saved(LoadImageFile(item->GetImagePath()));
    ASSERT_TRUE(saved);
    // Turned a quarter counter-clockwise: the blue half is on top now.
    EXPECT_EQ(GetImageWidth(saved.get()), kPhotoHeight);
    const QRgb top = WrapImage(saved.get()).pixel(kPhotoHeight / 2, 10);
    EXPECT_GT(qBlue(top), qRed(top) + 50);

    StartProgram();
    Screenshot("photoedit_acceptance_restarted.png");
    before = VisibleWindows();
    ClickAt(CloseButton(), 300);
    AnswerOk(before);
    m_program->waitForFinished(60000);
}

} // namespace
