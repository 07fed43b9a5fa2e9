// End to end: the real program on a virtual X display, driven by real mouse and keyboard
// input. Two albums are made through the album dialog, saved, the program is closed and started
// again, and it lists both. Screenshots of the album list are kept.
//
// Where to click is worked out with the program's own layout rules, style and dialog templates,
// so the clicks land where a user would see the controls.
#include "tests/acceptance/ProgramOnDisplay.h"

namespace {

using namespace acceptance;

TEST_F(ProgramOnDisplay, TwoAlbumsMadeThroughTheDialogAreThereAfterARestart) {
    StartProgram();
    MakeAlbum("Sea trip", "Ann");
    MakeAlbum("Mountains", "Ben");
    Screenshot("acceptance_two_albums.png");
    ClickAndConfirm(BarPoint(BarLayout().Button(558))); // Save: "saved"
    EXPECT_EQ(AlbumNames(Library()), QStringList({"Sea trip", "Mountains"}));

    CloseProgram();
    ASSERT_TRUE(WaitForExit()) << "the program did not end cleanly";

    StartProgram();
    ASSERT_TRUE(WaitUntilSettled());
    const QImage list = Screenshot("acceptance_album_list.png");
    ASSERT_FALSE(list.isNull());
    // The chooser shows the current album; open it: one plate per album.
    const AlbumBarLayout bar = BarLayout();
    const QByteArray closed = Grab("root");
    ClickAt(BarPoint(bar.chooser));
    QElapsedTimer opening;
    opening.start();
    while (Grab("root") == closed && opening.elapsed() < 30000)
        PollInterval();
    ASSERT_TRUE(WaitUntilSettled()) << "the album list did not open";
    const QImage open = Screenshot("acceptance_album_chooser.png");
    ASSERT_FALSE(open.isNull());
    const int rowHeight = bar.chooser.Height();
    const int gap = 10;
    const int listTop = ClientOrigin().y + bar.chooser.bottom - 3;
    const int x = ClientOrigin().x + bar.chooser.left + 8;
    const QRgb plate = ToQRgb(m_style->m_crComboClient) & 0xFFFFFF;
    for (int row = 0; row < 3; ++row) {
        const int y = listTop + (gap + rowHeight) * row + gap + rowHeight / 2;
        EXPECT_EQ((open.pixel(x, y) & 0xFFFFFF) == plate, row < 2) << "row " << row;
    }
    ClickAt(CPoint(m_frame.left + m_frame.Width() / 2, m_frame.bottom - 40)); // closes the list
    CloseProgram();
    ASSERT_TRUE(WaitForExit());
    EXPECT_EQ(AlbumNames(Library()), QStringList({"Sea trip", "Mountains"}));
}

// A library that shows what an album list looks like.
void WriteShowcase(const QString& path, int language) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    struct Album {
        const char* name;
        const char* creator;
        const char* description;
        int cover;
        COLORREF color;
    };
    const Album zh[] = {
        {"海边之旅", "王小明",
         "二〇二四年夏天，我们一家人去海边度假。阳光、沙滩和海浪，留下了许多美好的回忆。", 2,
         RGB(120, 30, 30)},
        {"山间漫步", "李华", "秋天的山路", 5, RGB(20, 60, 110)},
    };
    const Album en[] = {
        {"Summer by the Sea", "Ann Miller",
         "Two weeks by the sea with the whole family: sun, sand, waves and long evenings on the "
         "beach.",
         2, RGB(120, 30, 30)},
        {"Autumn Walks", "Ben", "Paths in the hills", 5, RGB(20, 60, 110)},
    };
    for (const Album& a : language == 0 ? zh : en) {
        auto album = std::make_unique<CAlbum>();
        album->SetName(QString::fromUtf8(a.name));
        album->SetCreator(QString::fromUtf8(a.creator));
        album->SetDescription(QString::fromUtf8(a.description));
        album->SetYear(2024);
        album->SetMonth(8);
        album->SetDay(16);
        album->SetCover(a.cover);
        album->SetPageBackground(1);
        const QString face = language == 0 ? QString::fromUtf8("楷体_GB2312") : "Times New Roman";
        album->SetNameFont(face);
        album->SetCreatorFont(face);
        album->SetDescriptionFont(face);
        album->SetNameColor(a.color);
        album->SetCreatorColor(RGB(40, 40, 40));
        album->SetDescriptionColor(RGB(40, 40, 40));
        album->AddCoverPages();
        for (int leaf = 0; leaf < 6; ++leaf) {
            album->SetCurrentPage(1);
            album->AddLeaf();
        }
        album->SetCurrentPage(0);
        doc.AddAlbum(std::move(album));
    }
    doc.SetCurrentAlbum(0);
    ASSERT_TRUE(doc.WriteLibraryFile());
}

TEST_F(ProgramOnDisplay, ScreenshotsOfTheAlbumListInEveryStyleAndLanguage) {
    const int styles = StyleCount();
    ASSERT_GE(styles, 1);
    for (int language : {0, 1}) {
        WriteShowcase(Library(), language);
        for (int style = 1; style <= styles; ++style) {
            SCOPED_TRACE(testing::Message() << "style " << style << " language " << language);
            WriteSettings(language, style);
            StartProgram();
            ASSERT_TRUE(WaitUntilSettled());
            const QString name =
                QString("album_list_style%1_%2.png").arg(style).arg(language == 0 ? "zh" : "en");
            EXPECT_FALSE(Screenshot(name).isNull());
            m_program->kill(); // nothing to keep
            m_program->waitForFinished();
        }
    }
}

} // namespace
