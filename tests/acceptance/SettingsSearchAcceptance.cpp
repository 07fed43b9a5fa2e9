// End to end on a virtual display: the settings set a user name and password, a slower page
// turn, the second style and English; after a restart the login is asked and the style, the
// language and the speed are in force. Then a caption is searched over all albums and the
// results are stepped through with the result bar and the keys.
//
// Where to click is worked out from the program's own layout rules, style and templates.
#include "search/LookLayout.h"
#include "tests/acceptance/ProgramOnDisplay.h"

namespace {

using namespace acceptance;

// Photo colours by caption, one photo each.
struct Photo {
    int album;
    const char* caption;
    QRgb colour;
};
const Photo kPhotos[] = {
    {0, "Sea at dusk", qRgb(220, 30, 30)},
    {0, "sea gulls", qRgb(30, 30, 220)},
    {1, "Sea again", qRgb(30, 200, 30)},
    {1, "Mountain lake", qRgb(230, 200, 20)},
};

class SettingsAndSearch : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        if (IsSkipped())
            return;
        WriteSettings(0, 1, "FlipSpeed=8\n");
        WriteLibrary();
    }

    // Two albums with a photo file for each caption.
    void WriteLibrary() {
        const QString folder = QFileInfo(Library()).absolutePath();
        QDir().mkpath(folder);
        CVelloraDoc doc;
        doc.SetLibraryPath(Library());
        for (const char* name : {"Seaside", "Mountains"}) {
            auto album = std::make_unique<CAlbum>();
            album->SetName(name);
            album->SetLayout(Layout2x1);
            album->AddCoverPages();
            album->InsertPage(2, CAlbumPage::NewPhotoPage(Layout2x1));
            album->InsertPage(2, CAlbumPage::NewPhotoPage(Layout2x1));
            doc.AddAlbum(std::move(album));
        }
        int number = 0;
        for (const Photo& p : kPhotos) {
            QImage image(400, 300, QImage::Format_RGB32);
            image.fill(p.colour);
            const QString path = QString("%1/%2.png").arg(folder).arg(++number);
            ASSERT_TRUE(image.save(path));
            auto item = std::make_unique<CPhotoItem>();
            item->SetImagePath(path);
            item->SetCaption(p.caption);
            doc.GetAlbum(p.album)->GetPage(2)->SetSlot((number - 1) % 2, std::move(item));
        }
        doc.SetCurrentAlbum(0);
        ASSERT_TRUE(doc.WriteLibraryFile());
    }

    CPoint AlbumBarButton(UINT command) const { return BarPoint(BarLayout().Button(int(command))); }
    CPoint LookBarButton(UINT command) const {
        const CPoint c =
            LookBarButtonRect(ClientWidth(), BarHeight(50), m_style->m_nButtonMiddleWidth,
                              m_style->m_nButtonHeight, int(command - 590))
                .CenterPoint();
        return CPoint(ClientOrigin().x + c.x, ClientOrigin().y + c.y);
    }
    // The page area of the settings dialog, in its client coordinates.
    CRect SettingsPage(const CRect& dialog) const {
        const CRect client = DialogClient(dialog);
        const int h = m_style->m_nButtonHeight;
        const CRect box(10, 10 + h - 6, client.right - 10, client.bottom - h - 20);
        return CRect(box.left + 3, box.top + 11, box.right - 3, box.bottom - 3);
    }
    CPoint SettingsTab(const CRect& dialog, int tab) const {
        const int w = m_style->m_nButtonMiddleWidth;
        return DialogPoint(dialog,
                           CPoint(10 + (tab - 1) * w + w / 2, 10 + m_style->m_nButtonHeight / 2));
    }
    CPoint PagePoint(const CRect& dialog, int x, int y) const {
        const CRect page = SettingsPage(dialog);
        return DialogPoint(dialog, CPoint(page.left + x, page.top + y));
    }

    // The settings: user, password twice, the slowest page turn, the second style, English.
    void ChangeEverySetting() {
        const QStringList before = VisibleWindows();
        ClickAt(AlbumBarButton(557));
        const QString id = WaitForWindow(before);
        ASSERT_FALSE(id.isEmpty()) << "the settings did not show";
        const CRect dialog = WindowRect(id);
        const CRect page = SettingsPage(dialog);
        Screenshot("acceptance_settings_user.png");

        const int x = (page.Width() - 200) / 2 + 100;
        const int top = (page.Height() - 150) / 2 - 5;
        ClickAt(PagePoint(dialog, x, top + 25 + 12));
        Type("anna");
        ClickAt(PagePoint(dialog, x, top + 75 + 12));
        Type("pw12");
        ClickAt(PagePoint(dialog, x, top + 125 + 12));
        Type("pw12");

        ClickAndWait(SettingsTab(dialog, 2));
        ClickAt(PagePoint(dialog, page.Width() / 2, page.Height() / 2));
        Key("Home"); // the left end: slow (where a click may have put it already)
        EXPECT_TRUE(WaitUntilSettled());
        Screenshot("acceptance_settings_flip.png");

        ClickAndWait(SettingsTab(dialog, 4));
        const CPoint picker = PagePoint(dialog, page.Width() / 2, 55);
        ClickAndWait(picker); // opens the list
        ClickAndWait(picker); // and closes it again, keeping the focus
        KeyAndWait("Down");
        Screenshot("acceptance_settings_style.png");

        ClickAndWait(SettingsTab(dialog, 5));
        const CRect box = TemplateItem(65, 920);
        const CRect chinese = TemplateItem(65, 921);
        const CRect english = TemplateItem(65, 922);
        const int left = (page.Width() - box.Width()) / 2;
        const int boxTop = (page.Height() - box.Height()) / 2 - 5;
        const int gap = (box.Width() - chinese.Width() - english.Width()) / 3;
        const int radioTop = boxTop + (box.Height() - english.Height() - 12) / 2 + 12;
        ClickAndWait(PagePoint(dialog, left + gap + chinese.Width() + gap + 6,
                               radioTop + english.Height() / 2));
        Screenshot("acceptance_settings_language.png");

        ClickAt(DialogButton(dialog, true, true));
        WaitUntilGone(id);
    }
};

TEST_F(SettingsAndSearch, SettingsLastAcrossARestartAndSearchResultsCanBeSteppedThrough) {
    StartProgram();
    ChangeEverySetting();
    EXPECT_EQ(ProfileValue("FlipSpeed"), 30);
    EXPECT_EQ(ProfileValue("StyleIndex"), 2);
    EXPECT_EQ(ProfileValue("Language"), 1);
    UseStyle(2);
    Res::UseLanguageModule(BinDir());
    m_frame = WindowRect(m_frameId);
    Screenshot("acceptance_after_settings.png");
    CloseProgram(); // saves: the user and the password reach the library
    ASSERT_TRUE(WaitForExit()) << "the program did not end cleanly";
    {
        CVelloraDoc doc;
        ASSERT_TRUE(doc.ReadLibraryFile(Library()));
        EXPECT_EQ(doc.GetUserName(), "anna");
        EXPECT_TRUE(doc.CheckPassword("pw12"));
    }

    // The login is asked; the password lets the program go on.
    StartProgram();
    // The frame's own child windows count as new here: the login is known by its size.
    const QString login = WaitForWindow(
        {m_frameId}, [](const CRect& r) { return r.Width() < 900 && r.Height() >= 100; });
    ASSERT_FALSE(login.isEmpty()) << "no login";
    Screenshot("acceptance_login.png");
    Type("pw12");
    Key("Return");
    WaitUntilGone(login);
    m_frame = WindowRect(m_frameId);
    const QImage shot = Screenshot("acceptance_restart_style2_en.png");
    ASSERT_FALSE(shot.isNull());
    // The caption band is the second style's.
    const QImage band = m_style->m_bmpTitleBar.Image();
    const CPoint probe(m_frame.left + m_frame.Width() / 3, m_frame.top + 4);
    const QRgb expected =
        band.pixel(band.width() / 3, 4 * band.height() / m_style->m_nCaptionHeight);
    EXPECT_TRUE(Near(shot.pixel(probe.x, probe.y), expected))
        << std::hex << shot.pixel(probe.x, probe.y) << " vs " << expected;
    EXPECT_EQ(ProfileValue("FlipSpeed"), 30);

    // Search "Sea" over all albums: two results, red then green.
    {
        const QStringList before = VisibleWindows();
        ClickAt(AlbumBarButton(555));
        const QString id = WaitForWindow(before);
        ASSERT_FALSE(id.isEmpty()) << "the search dialog did not show";
        Screenshot("acceptance_search_dialog_en.png");
        Type("Sea");
        Key("Return");
        WaitUntilGone(id);
    }
    const CPoint viewCentre(ClientOrigin().x + ClientWidth() / 2,
                            ClientOrigin().y + BarHeight(50) +
                                (m_frame.Height() - m_style->m_nCaptionHeight -
                                 m_style->m_nBorderBottom - BarHeight(50)) /
                                    2);
    // Each step shows its photo once it has been read: wait for its colour, with a deadline.
    const auto shows = [&](const Photo& photo, const QString& name) {
        const QImage result = WaitForPixel(viewCentre, photo.colour, name);
        return !result.isNull() && Near(result.pixel(viewCentre.x, viewCentre.y), photo.colour);
    };
    EXPECT_TRUE(shows(kPhotos[0], "acceptance_result_1.png"));
    ClickAt(LookBarButton(592)); // next
    EXPECT_TRUE(shows(kPhotos[2], "acceptance_result_2.png"));
    Key("Home");
    EXPECT_TRUE(shows(kPhotos[0], "acceptance_result_home.png"));
    Key("End");
    EXPECT_TRUE(shows(kPhotos[2], "acceptance_result_end.png"));

    ClickAndWait(CloseButton()); // back to the album list
    CloseProgram();              // and out
    EXPECT_TRUE(WaitForExit());
}

} // namespace
