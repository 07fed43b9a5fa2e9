/*
 * Tests for CStyle, which loads a numbered archive named styleN.data from the "style" folder under
 * a program path into 37 bitmaps, two drawing contexts and integer and colour settings read from
 * style.ini through CPrivateProfile. The fixture writes each archive with stylefixture::Write,
 * where a bitmap's width gives its file's place in load order and its height and red give the
 * archive's style number, so a test can tell which file reached which member and from which
 * archive. Each test constructs a CStyle on the temporary program folder and then calls
 * SetStyleIndex. The later tests check how unreadable archives are reported and fallen back from,
 * what CanLoadStyle answers, which styles are kept in memory and reused, and that live object and
 * open file counts return to where they were.
 */
#include "outside/bundlo/Bundlo.h"
#include "style/BitmapFile.h"
#include "style/PrivateProfile.h"
#include "style/Style.h"
#include "tests/style/StyleFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace stylefixture;

namespace {

// A file rewritten within the same second must still read as changed.
bool MarkChanged(const QString& path) {
    // setFileTime works on an open file. Setting the time a minute ahead makes the archive read as
    // newer even when it was rewritten within the same second as the earlier load.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                            QFileDevice::FileModificationTime);
}

// Follows the order of BitmapNames: eight faces, each with four states whose indices 0 to 3 match
// the suffixes _u, _f, _d and _x, then the five bars, 8 * 4 + 5 = 37. Entry i therefore has the
// size BitmapSize(i, style).
std::vector<CBitmap*> bitmapsInLoadOrder(CStyle& s) {
    std::vector<CBitmap*> all;
    for (CBitmap* faces : {s.m_bmpSmall, s.m_bmpMiddle, s.m_bmpBig, s.m_bmpExit, s.m_bmpReturn,
                           s.m_bmpFull, s.m_bmpMin, s.m_bmpHelp})
        for (int state = 0; state < 4; ++state)
            all.push_back(&faces[state]);
    for (CBitmap* b : {&s.m_bmpGround, &s.m_bmpTitleBar, &s.m_bmpToolBar, &s.m_bmpBottomBar,
                       &s.m_bmpPhotoEditBar})
        all.push_back(b);
    return all;
}

// Each test gets a fresh temporary program folder holding an empty "style" subfolder, and
// QTemporaryDir removes all of it when the test ends.
class StyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(QDir(program.path()).mkpath("style"));
    }
    QString styleFolder() const { return program.filePath("style"); }
    QString archive(int n) const { return styleFolder() + QStringLiteral("/style%1.data").arg(n); }
    // Archive n holds all 37 bitmaps with red n and height n + 1, plus a style.ini setting
    // frame/blw to n, so loadedStyle can check that the bitmaps and the settings came from the
    // same archive.
    void addStyles(std::initializer_list<int> numbers) {
        for (int n : numbers) {
            Archive a;
            a.style = n;
            a.ini = QByteArray("[frame]\nblw=") + QByteArray::number(n) + "\n";
            ASSERT_TRUE(Write(archive(n), a));
        }
    }
    // Which archive the loaded bitmaps and settings came from; 0 when they disagree.
    int loadedStyle(CStyle& style) {
        // For an archive from addStyles(2), blw is 2 and the ground has red 2 and height 3, so the
        // result is 2. A ground from one archive with settings from another gives 0, as does any
        // archive whose blw differs from its style number, such as one using the default of 5.
        const int fromIni = style.m_nBorderLeft;
        const QImage& ground = style.m_bmpGround.Image();
        if (ground.isNull() || qRed(ground.pixel(0, 0)) != fromIni ||
            ground.height() != fromIni + 1)
            return 0;
        return fromIni;
    }
    QStringList leftInStyleFolder() const {
        // Hidden files are listed too, so anything an unpacking step leaves beside the archives
        // shows up. Sorting by name keeps comparisons with fixed lists stable.
        return QDir(styleFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir program;
};

TEST_F(StyleTest, NumberIsClampedToTheUnbrokenRunOfArchives) {
    struct Case {
        std::vector<int> present;
        int asked;
        int loaded;
    };
    // An index of 0 or below loads 1, and an index past the end loads the last archive of the
    // unbroken run from 1. With archives 1, 2 and 4, asking for 4 or 3 gives 2, because archive 3
    // is missing.
    const std::vector<Case> cases = {
        {{1, 2}, 0, 1}, {{1, 2}, -5, 1},   {{1, 2}, 1, 1},    {{1, 2}, 2, 2},
        {{1, 2}, 7, 2}, {{1, 2, 4}, 4, 2}, {{1, 2, 4}, 3, 2}, {{1, 2, 3}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << c.asked << " of " << c.present.size());
        // Clears the folder between cases so the archives of an earlier case cannot lengthen the
        // run of a later one.
        for (const QString& f : QDir(styleFolder()).entryList(QDir::Files))
            QFile::remove(styleFolder() + '/' + f);
        for (int n : c.present)
            addStyles({n});
        CStyle style(program.path());
        // A new CStyle reports index 1 before any SetStyleIndex call.
        EXPECT_EQ(style.GetStyleIndex(), 1);
        style.SetStyleIndex(c.asked);
        EXPECT_EQ(style.GetStyleIndex(), c.loaded);
        EXPECT_EQ(loadedStyle(style), c.loaded);
    }
}

TEST_F(StyleTest, BitmapsLandInTheirMembersAndContextsHoldTheirs) {
    Archive a;
    // Style 3 written under the name style1.data: red 3 and height 4 in every member show the
    // bitmaps came from this archive's contents and not from its file number.
    a.style = 3;
    ASSERT_TRUE(Write(archive(1), a));
    CStyle style(program.path());
    style.SetStyleIndex(1);

    const std::vector<CBitmap*> members = bitmapsInLoadOrder(style);
    ASSERT_EQ(members.size(), 37u);
    for (std::size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(BitmapNames()[int(i)].toStdString());
        ASSERT_TRUE(members[i]->GetSafeHandle());
        // The width i + 1 pins each file to its own member. A member holding another file's bitmap
        // shows up here.
        EXPECT_EQ(members[i]->Image().size(), BitmapSize(int(i), 3));
        EXPECT_EQ(qRed(members[i]->Image().pixel(0, 0)), 3);
    }
    EXPECT_TRUE(style.m_dcGround.GetSafeHdc());
    EXPECT_EQ(style.m_dcGround.GetCurrentBitmap(), &style.m_bmpGround);
    EXPECT_TRUE(style.m_dcPhotoEditBar.GetSafeHdc());
    EXPECT_EQ(style.m_dcPhotoEditBar.GetCurrentBitmap(), &style.m_bmpPhotoEditBar);
    // The archive's qRgb(3, 0, 0) reads back through the ground context as RGB(3, 0, 0), which
    // shows the context holds the loaded pixels.
    EXPECT_EQ(style.m_dcGround.GetPixel(0, 0), RGB(3, 0, 0));
}

// Unpacking happens in a private folder, so nothing of an archive lands beside it.
TEST_F(StyleTest, OnlyTheArchivesStay) {
    Archive a;
    a.ini = "[frame]\nblw=1\n";
    a.extras = {testzip::File("readme.txt", "not ours to keep")};
    ASSERT_TRUE(Write(archive(1), a));
    // Other programs share the temporary folder: look only at names a style load could make.
    auto unpacked = [] {
        // Comparing these names before and after the load keeps files that other programs create
        // in the shared temporary folder out of the comparison.
        return QDir(QDir::tempPath()).entryList({"vellora-*", "*.bmp", "style.ini"});
    };
    const QStringList before = unpacked();
    CStyle style(program.path());
    style.SetStyleIndex(1);
    // Neither readme.txt nor any unpacked bitmap or style.ini is left beside the archive.
    EXPECT_EQ(leftInStyleFolder(), (QStringList{"style1.data"}));
    EXPECT_EQ(unpacked(), before);
}

TEST_F(StyleTest, MissingBitmapStaysEmptyWithoutComplaint) {
    Archive a;
    // help_u.bmp is state 0 of m_bmpHelp, so state 1 must still load. The archive has no
    // style.ini, so the menu width of 90 is the default.
    a.omitted = {"help_u.bmp", "photo_edit_bar.bmp"};
    ASSERT_TRUE(Write(archive(1), a));
    CStyle style(program.path());
    style.SetStyleIndex(1);
    EXPECT_FALSE(style.m_bmpHelp[0].GetSafeHandle());
    EXPECT_TRUE(style.m_bmpHelp[1].GetSafeHandle());
    EXPECT_FALSE(style.m_bmpPhotoEditBar.GetSafeHandle());
    EXPECT_TRUE(style.m_dcPhotoEditBar.GetSafeHdc()); // the context exists, drawing nothing
    EXPECT_EQ(style.m_nMenuWidth, 90);                // the settings still loaded
}

TEST_F(StyleTest, SettingsFileCases) {
    struct Case {
        const char* what;
        QByteArray ini;
        std::function<void(const CStyle&)> check;
    };
    // The colour components are 300 & 0xFF = 44, 256 & 0xFF = 0 and -1 & 0xFF = 255. A colour
    // given only bcg keeps its defaults for the other two components: 215 and 174 with green 1. A
    // key counts only in its own section, so blw under [menu] leaves the default border of 5.
    const std::vector<Case> cases = {
        {"colour components keep their lowest eight bits", "[frame]\nbcr=300\nbcg=256\nbcb=-1\n",
         [](const CStyle& s) { EXPECT_EQ(s.m_crBorder, RGB(44, 0, 255)); }},
        {"a colour missing one key takes that key's default", "[frame]\nbcg=1\n",
         [](const CStyle& s) { EXPECT_EQ(s.m_crBorder, RGB(215, 1, 174)); }},
        {"no menu section", "[frame]\nblw=9\n",
         [](const CStyle& s) {
             EXPECT_EQ(s.m_nMenuWidth, 90);
             EXPECT_EQ(s.m_nMenuItemHeight, 25);
             EXPECT_EQ(s.m_nMenuSeparatorHeight, 6);
             EXPECT_EQ(s.m_nBorderLeft, 9);
         }},
        {"the same key name in two sections", "[button]\nmw=61\n[menu]\nmw=91\n",
         [](const CStyle& s) {
             EXPECT_EQ(s.m_nButtonMiddleWidth, 61);
             EXPECT_EQ(s.m_nMenuWidth, 91);
         }},
        {"a key in the wrong section is not read", "[menu]\nblw=77\n",
         [](const CStyle& s) { EXPECT_EQ(s.m_nBorderLeft, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archive a;
        a.ini = c.ini;
        ASSERT_TRUE(Write(archive(1), a));
        CStyle style(program.path());
        style.SetStyleIndex(1);
        c.check(style);
    }
}

// Every key of the settings file, in the table's terms, with its default.
struct IntKey {
    const char* section;
    const char* key;
    int defaultValue;
    // Read as style.*member, so one loop can check every field against its row.
    int CStyle::*member;
};
// A colour key is a prefix to which r, g and b are appended. The member is an accessor lambda
// rather than a pointer to member, because elements such as m_crButtonText[0] are array elements,
// and a pointer to data member cannot name one.
struct ColourKey {
    const char* section;
    const char* prefix;
    int r, g, b;
    std::function<COLORREF(const CStyle&)> member;
};
// Builds the accessor lambda for one colour field. It is undefined again right after the table.
#define CR(m) [](const CStyle& s) { return s.m; }

// 19 integer keys: nine in frame, five in button and five in menu.
const std::vector<IntKey> kIntKeys = {
    {"frame", "blw", 5, &CStyle::m_nBorderLeft},
    {"frame", "brw", 5, &CStyle::m_nBorderRight},
    {"frame", "bth", 40, &CStyle::m_nCaptionHeight},
    {"frame", "bbh", 10, &CStyle::m_nBorderBottom},
    {"frame", "bround", 30, &CStyle::m_nFrameRound},
    {"frame", "fbw", 25, &CStyle::m_nCaptionButtonWidth},
    {"frame", "fbh", 25, &CStyle::m_nCaptionButtonHeight},
    {"frame", "fbround", 20, &CStyle::m_nCaptionButtonRound},
    {"frame", "fth", 18, &CStyle::m_nCaptionTextHeight},
    {"button", "sw", 40, &CStyle::m_nButtonSmallWidth},
    {"button", "mw", 60, &CStyle::m_nButtonMiddleWidth},
    {"button", "bw", 80, &CStyle::m_nButtonBigWidth},
    {"button", "h", 30, &CStyle::m_nButtonHeight},
    {"button", "round", 15, &CStyle::m_nButtonRound},
    {"menu", "mw", 90, &CStyle::m_nMenuWidth},
    {"menu", "mh", 25, &CStyle::m_nMenuItemHeight},
    {"menu", "msh", 6, &CStyle::m_nMenuSeparatorHeight},
    {"menu", "mcs", 12, &CStyle::m_nMenuShadeStep},
    {"menu", "mscs", 20, &CStyle::m_nMenuSeparatorShadeStep},
};

// 46 colour keys, each read as three integer keys.
const std::vector<ColourKey> kColourKeys = {
    {"frame", "bc", 215, 174, 174, CR(m_crBorder)},
    {"frame", "ftc", 255, 255, 255, CR(m_crCaptionText)},
    {"button", "tcu", 255, 255, 255, CR(m_crButtonText[0])},
    {"button", "tcf", 255, 255, 255, CR(m_crButtonText[1])},
    {"button", "tcd", 255, 255, 255, CR(m_crButtonText[2])},
    {"button", "tcx", 255, 255, 255, CR(m_crButtonText[3])},
    {"property", "pbc", 255, 225, 240, CR(m_crPropertyBack)},
    {"property", "ptc", 113, 59, 108, CR(m_crPropertyText)},
    {"dialog", "dbc", 255, 230, 255, CR(m_crDialogBack)},
    {"dialog", "dtc", 113, 59, 108, CR(m_crDialogText)},
    {"menu", "mnbc", 149, 97, 142, CR(m_crMenuBack)},
    {"menu", "mntc", 113, 59, 108, CR(m_crMenuText)},
    {"menu", "msbc", 107, 164, 113, CR(m_crMenuSelBack)},
    {"menu", "mstc", 9, 86, 17, CR(m_crMenuSelText)},
    {"menu", "mdbc", 150, 150, 150, CR(m_crMenuGrayBack)},
    {"menu", "mdtc", 150, 150, 150, CR(m_crMenuGrayText)},
    {"menu", "msc", 195, 195, 225, CR(m_crMenuSeparator)},
    {"slider", "sbc", 255, 230, 255, CR(m_crSliderBack)},
    {"slider", "sblc", 113, 59, 108, CR(m_crSliderBorder)},
    {"slider", "slc", 113, 59, 108, CR(m_crSliderTrack)},
    {"slider", "stc", 113, 59, 108, CR(m_crSliderTick)},
    {"slider", "sfc", 113, 59, 108, CR(m_crSliderText)},
    {"listbox", "lbbc", 250, 150, 150, CR(m_crListBorder)},
    {"listbox", "lbbodyc", 250, 230, 255, CR(m_crListBody)},
    {"listbox", "lbsbc", 240, 220, 240, CR(m_crListScrollBack)},
    {"listbox", "lbsc", 250, 150, 150, CR(m_crListScrollThumb)},
    {"listbox", "lbsic", 0, 200, 0, CR(m_crListSelItem)},
    {"listbox", "lbtc", 113, 59, 108, CR(m_crListText)},
    {"helpwnd", "hwbc", 249, 226, 68, CR(m_crHelpBorder)},
    {"helpwnd", "hwcc", 255, 230, 255, CR(m_crHelpClient)},
    {"helpwnd", "hwtc", 113, 59, 108, CR(m_crHelpText)},
    {"edit", "ebc", 250, 150, 150, CR(m_crEditBorder)},
    {"edit", "ebodyc", 255, 230, 255, CR(m_crEditBody)},
    {"edit", "etc", 113, 59, 108, CR(m_crEditText)},
    {"comboxwnd", "cwbc", 113, 59, 108, CR(m_crComboBorder)},
    {"comboxwnd", "cwcc", 255, 230, 255, CR(m_crComboClient)},
    {"comboxwnd", "cwsic", 0, 200, 0, CR(m_crComboSelItem)},
    {"comboxwnd", "cwtc", 113, 59, 108, CR(m_crComboText)},
    {"comboxwnd", "cwsdc", 100, 100, 100, CR(m_crComboScrollOff)},
    {"comboxwnd", "cwsec", 113, 59, 108, CR(m_crComboScrollOn)},
    {"photoeditbar", "petbc", 113, 59, 108, CR(m_crPhotoEditBand)},
    {"photoeditbar", "peslc", 113, 59, 108, CR(m_crPhotoEditLine)},
    {"photoeditbar", "pefc", 113, 59, 108, CR(m_crPhotoEditText)},
    {"photoeditbar", "pehsic", 113, 59, 108, CR(m_crPhotoEditHot)},
    {"lookbar", "lfc", 255, 255, 255, CR(m_crLookText)},
    {"bookend", "bec", 113, 59, 108, CR(m_crBookEdge)},
};
#undef CR

TEST_F(StyleTest, EveryKeyFeedsItsOwnMember) {
    // 19 + 3 * 46 = 157. A row added to or dropped from either table, without the other count
    // being changed, fails here.
    EXPECT_EQ(kIntKeys.size() + 3 * kColourKeys.size(), 157u);
    // Sections in scrambled order, every value distinct.
    QMap<QString, QByteArray> sections;
    for (std::size_t i = 0; i < kIntKeys.size(); ++i)
        sections[kIntKeys[i].section] +=
            QByteArray(kIntKeys[i].key) + "=" + QByteArray::number(1000 + int(i)) + "\n";
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) {
        const QByteArray p = kColourKeys[i].prefix;
        // Colour i gets r = i, g = i + 50 and b = i + 100. For example, tcu, at index 2, expects
        // RGB(2, 52, 102). The largest value, 45 + 100 = 145, stays below 256, so the eight-bit
        // masking never changes one.
        const int v = int(i);
        sections[kColourKeys[i].section] += p + "b=" + QByteArray::number(v + 100) + "\n" + p +
                                            "r=" + QByteArray::number(v) + "\n" + p +
                                            "g=" + QByteArray::number(v + 50) + "\n";
    }
    QByteArray ini;
    for (auto it = sections.keyValueBegin(); it != sections.keyValueEnd(); ++it)
        ini += "[" + it->first.toLatin1() + "]\r\n" + it->second;

    Archive a;
    a.ini = ini;
    ASSERT_TRUE(Write(archive(1), a));
    CStyle style(program.path());
    style.SetStyleIndex(1);
    for (std::size_t i = 0; i < kIntKeys.size(); ++i) {
        SCOPED_TRACE(std::string(kIntKeys[i].section) + "/" + kIntKeys[i].key);
        EXPECT_EQ(style.*kIntKeys[i].member, 1000 + int(i));
    }
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) {
        SCOPED_TRACE(std::string(kColourKeys[i].section) + "/" + kColourKeys[i].prefix);
        EXPECT_EQ(kColourKeys[i].member(style), RGB(int(i), int(i) + 50, int(i) + 100));
    }
}

TEST_F(StyleTest, WithoutSettingsFileEveryDefaultApplies) {
    // Archive{} has an empty ini, so no style.ini is written and every row's default must apply.
    ASSERT_TRUE(Write(archive(1), Archive{}));
    CStyle style(program.path());
    style.SetStyleIndex(1);
    for (const IntKey& k : kIntKeys) {
        SCOPED_TRACE(std::string(k.section) + "/" + k.key);
        EXPECT_EQ(style.*k.member, k.defaultValue);
    }
    for (const ColourKey& k : kColourKeys) {
        SCOPED_TRACE(std::string(k.section) + "/" + k.prefix);
        EXPECT_EQ(k.member(style), RGB(k.r, k.g, k.b));
    }
}

TEST(PrivateProfileTest, ValuesReadLikeTheClassicReader) {
    struct Case {
        QByteArray value;
        int expected;
    };
    // Spaces around the value and a leading sign are accepted, and digits are read up to the first
    // other character ("12px" gives 12, "0x10" gives 0). Text with no digits gives 0, but an empty
    // value, including an empty pair of quotes, gives the default. Overflow wraps through 32 bits:
    // 4294967297 = 2^32 + 1 gives 1, and 2147483648 gives INT_MIN.
    const std::vector<Case> cases = {
        {"12", 12},    {"  12  ", 12},    {"-5", -5},
        {"+7", 7},     {"12px", 12},      {"abc", 0},
        {"", -99},     {"\"40\"", 40},    {"'41'", 41},
        {"\"\"", -99}, {"4294967297", 1}, {"-2147483648", INT_MIN},
        {"0x10", 0},   {"1 2", 1},        {"2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(CPrivateProfile::ParseInt(c.value, -99), c.expected);
    }
}

TEST(PrivateProfileTest, FileLayout) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Covers a key before any section, a ';' comment line, a section name padded with spaces and
    // in another case, a key padded with spaces and repeated, a line without '=', a line with an
    // empty key, a second section, and frame opened again.
    f.write("top=1\n"
            "; comment=5\n"
            "[ Frame ]\r\n"
            "  BLW = 7 \r\n"
            "blw=8\n"
            "no equals sign\n"
            "=9\n"
            "[other]\n"
            "blw=10\n"
            "[frame]\n"
            "brw=11\n");
    f.close();
    const CPrivateProfile ini(path);
    // 7 comes from " BLW = 7 ", whose name and value are trimmed. The later blw=8 in the same
    // section is ignored.
    EXPECT_EQ(ini.GetInt("frame", "blw", -1), 7); // names ignore case; first one wins
    EXPECT_EQ(ini.GetInt("FRAME", "Blw", -1), 7);
    EXPECT_EQ(ini.GetInt("frame", "brw", -1), 11); // a section may come back
    EXPECT_EQ(ini.GetInt("other", "blw", -1), 10);
    // top=1 comes before any section header, so no section holds it.
    EXPECT_EQ(ini.GetInt("frame", "top", -1), -1);
    EXPECT_EQ(ini.GetInt("frame", "comment", -1), -1);
    EXPECT_EQ(ini.GetInt("missing", "blw", -1), -1);
    // A file that does not exist reads as empty, so every lookup gives its default.
    EXPECT_EQ(CPrivateProfile(dir.filePath("none.ini")).GetInt("frame", "blw", -3), -3);
}

// Accepts the failure message whenever it shows, counting it; any other box fails the test.
class ErrorBoxCloser {
public:
    // Polls every 5 ms. A QTimer fires only while events are processed, as in a modal box's event
    // loop or in processEvents, so the polling happens while the failure box is up.
    ErrorBoxCloser() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The title, the exact text and a single button must all match. Any other box ends the
            // process with code 3, which fails an EXPECT_EXIT that waits for EXIT_FAILURE and
            // stops the run anywhere else.
            if (box->windowTitle() != "Error" ||
                box->text() != "Fail to read style config file. This file maybe lost or its "
                               "content has been destroyed." ||
                box->buttons().size() != 1)
                std::_Exit(3);
            ++m_shown;
            box->accept();
        });
        m_timer.start();
    }
    int shown() const { return m_shown; }

private:
    QTimer m_timer;
    int m_shown = 0;
};

// A style archive nested past the depth limit: small on disk, hostile all the same.
bool writeTooDeepStyle(const QString& path) {
    std::string name;
    // maxDepth + 1 "d/" folders: with a depth limit of 3, the entry is d/d/d/d/x.bmp. All 37 real
    // bitmaps are still written, so only the depth makes the archive unreadable.
    for (int i = 0; i <= ArchiveLimits().maxDepth; ++i)
        name += "d/";
    Archive a;
    a.extras = {testzip::File(name + "x.bmp", "x")};
    return Write(path, a);
}

TEST_F(StyleTest, UnreadableStyleWithNothingToFallBackOnEndsTheProgramWithAFailure) {
    // The threadsafe style runs the test binary again for the child instead of only forking,
    // because the program may have threads running by then.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"no archive at all", [] {}},
        {"broken archive",
         [&] {
             QFile f(archive(1));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("not an archive");
         }},
        {"hostile archive",
         [&] { ASSERT_TRUE(testzip::WriteZip(archive(1), {testzip::File("../x.ini", "x")})); }},
        {"archive past a limit", [&] { ASSERT_TRUE(writeTooDeepStyle(archive(1))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(archive(1));
        c.prepare();
        // The child must show the one expected box and then end with EXIT_FAILURE from inside
        // SetStyleIndex. Reaching _Exit(2) would mean the call returned, and the test would fail
        // on the exit code.
        EXPECT_EXIT(
            {
                ErrorBoxCloser closer;
                CStyle style(program.path());
                style.SetStyleIndex(1);
                std::_Exit(2); // never reached
            },
            ::testing::ExitedWithCode(EXIT_FAILURE), "");
    }
    // The child's files stay on disk, so the parent checks that the "../" entry was written
    // neither beside the style folder nor in the program folder.
    EXPECT_FALSE(QFile::exists(program.filePath("x.ini")));
    EXPECT_FALSE(QFile::exists(styleFolder() + "/../x.ini"));
}

TEST_F(StyleTest, UnreadableStyleFallsBackToTheNextReadableOne) {
    // Styles 1 and 3 are readable and 2 and 4 are too deep. Asking for 2 moves on to 3, and asking
    // for 4, the last of the run, wraps round to 1.
    addStyles({1, 3});
    ASSERT_TRUE(writeTooDeepStyle(archive(2)));
    ASSERT_TRUE(writeTooDeepStyle(archive(4)));
    struct Case {
        int asked, loaded;
    };
    for (const Case c : {Case{2, 3}, Case{4, 1}}) {
        SCOPED_TRACE(c.asked);
        CStyle style(program.path());
        style.SetStyleIndex(1);
        // Counted after style 1 is loaded. An equal count after the failed switch means the
        // unreadable archive left no objects behind.
        const int objects = CGdiObject::LiveObjectCount();
        ErrorBoxCloser closer;
        style.SetStyleIndex(c.asked);
        EXPECT_EQ(closer.shown(), 1);
        EXPECT_EQ(style.GetStyleIndex(), c.loaded);
        EXPECT_EQ(loadedStyle(style), c.loaded);
        EXPECT_EQ(CGdiObject::LiveObjectCount(), objects);
    }
    // A failed archive is reported but never deleted.
    EXPECT_EQ(leftInStyleFolder(),
              (QStringList{"style1.data", "style2.data", "style3.data", "style4.data"}));
}

TEST_F(StyleTest, CanLoadStyleTellsWithoutTouchingTheLoadedStyle) {
    addStyles({1, 2});
    ASSERT_TRUE(writeTooDeepStyle(archive(3)));
    // An archive whose only entry is a symbolic link to a file outside is treated as unreadable.
    ASSERT_TRUE(testzip::WriteZip(archive(4), {testzip::Symlink("ground.bmp", "/etc/passwd")}));
    {
        QFile f(archive(5));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an archive");
    }
    ASSERT_TRUE(Write(archive(6), Archive{})); // nothing but defaults is still a style
    addStyles({8});                            // behind a gap: never loaded
    CStyle style(program.path());
    style.SetStyleIndex(2);
    const int objects = CGdiObject::LiveObjectCount();
    ErrorBoxCloser closer;

    // The unbroken run 1 to 6 counts unreadable archives too. Archive 8, behind the missing 7, is
    // not counted.
    EXPECT_EQ(style.CountStyles(), 6);
    const std::vector<std::pair<int, bool>> cases = {{1, true},  {2, true},  {3, false},
                                                     {4, false}, {5, false}, {6, true},
                                                     {0, false}, {7, false}, {8, false}};
    for (auto [index, loadable] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(style.CanLoadStyle(index), loadable);
    }
    // Gives the closer's timer a chance to fire, so a box that a CanLoadStyle call had opened
    // would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(closer.shown(), 0);
    EXPECT_EQ(style.GetStyleIndex(), 2);
    EXPECT_EQ(loadedStyle(style), 2);
    EXPECT_EQ(CGdiObject::LiveObjectCount(), objects);
}

// A ground large enough to be unpacked in bands, kept as it is in the archive as the shipped
// styles keep theirs: it loads as the general reader reads it, and damage to its bytes, which
// no inflating would notice, still makes the style unreadable.
TEST_F(StyleTest, StoredLargeGroundLoadsWholeAndItsDamageIsNoticed) {
    addStyles({2});
    // Every pixel depends on x and y, so a row or column out of place during banded unpacking
    // changes the image.
    QImage picture(1100, 700, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    QByteArray groundFile;
    {
        QBuffer buffer(&groundFile);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "BMP"));
    }
    // A layout width other than 0 marks the ground as a file the style unpacks itself in bands,
    // not one handed to the general reader.
    ASSERT_EQ(stylebitmap::PlainLayoutOf(groundFile).width, 1100); // the kind unpacked in bands
    Archive a;
    a.omitted = {"ground.bmp"};
    // StoredFile keeps the ground uncompressed. It replaces the omitted generated ground, so only
    // one ground.bmp is present.
    a.extras = {testzip::StoredFile("ground.bmp", groundFile)};
    ASSERT_TRUE(Write(archive(1), a));

    CStyle style(program.path());
    style.SetStyleIndex(1);
    EXPECT_EQ(style.GetStyleIndex(), 1);
    EXPECT_TRUE(style.m_bmpGround.Image() == QImage::fromData(groundFile));

    ASSERT_TRUE(testzip::DamageEntryData(archive(1), "ground.bmp"));
    // Without the newer time, the style read before would come back from memory and the damage
    // would never be read.
    ASSERT_TRUE(MarkChanged(archive(1)));
    // Switching to 2 first makes the next SetStyleIndex(1) a real switch to archive 1 rather than
    // a call for the style already loaded.
    style.SetStyleIndex(2);
    EXPECT_FALSE(style.CanLoadStyle(1));
    ErrorBoxCloser closer;
    style.SetStyleIndex(1);
    EXPECT_EQ(closer.shown(), 1);
    // The failed reload falls back to style 2, the only other readable archive.
    EXPECT_EQ(style.GetStyleIndex(), 2);
    EXPECT_EQ(loadedStyle(style), 2);
}

// The ground is read apart from the rest of its archive, yet the archive's rules hold as
// for one reader: a later entry of the same name wins, and both readers' bytes together stay
// within the one limit.
TEST_F(StyleTest, GroundReadApartFollowsTheRulesOfTheWholeArchive) {
    const QByteArray bigGround = Bmp(QSize(900, 700), qRgb(200, 0, 0)); // decoded in bands
    const qint64 limit = ArchiveLimits().maxUnpackedBytes;
    // Just over half the limit, so the ground with filler appended, or the filler alone, fits
    // within the limit, but both together do not. The appended bytes follow the ground's rows,
    // where decoding ignores them.
    const QByteArray filler(int(limit / 2 + 1024), '\0'); // just over half the limit
    struct Case {
        const char* what;
        std::vector<testzip::Item> extras;
        bool loads;
        int groundRed;
    };
    const std::vector<Case> cases = {
        {"two grounds, the second wins",
         {testzip::StoredFile("ground.bmp", bigGround),
          testzip::File("ground.bmp", Bmp(QSize(3, 2), qRgb(9, 0, 0)))},
         true, 9},
        {"the second ground cannot be read",
         {testzip::File("ground.bmp", bigGround), testzip::File("ground.bmp", "broken")}, true,
         -1},
        {"ground and the rest each within the limit, together past it",
         {testzip::StoredFile("ground.bmp", bigGround + filler),
          testzip::StoredFile("notes.txt", filler)},
         false, 0},
        {"ground and the rest together within the limit",
         {testzip::StoredFile("ground.bmp", bigGround + filler), testzip::File("notes.txt", "n")},
         true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archive a;
        a.style = 1;
        a.omitted = {"ground.bmp"};
        a.extras = c.extras;
        ASSERT_TRUE(Write(archive(1), a));
        CStyle style(program.path());
        EXPECT_EQ(style.CanLoadStyle(1), c.loads);
        if (!c.loads)
            continue;
        style.SetStyleIndex(1);
        const QImage& ground = style.m_bmpGround.Image();
        if (c.groundRed < 0) {
            EXPECT_TRUE(ground.isNull());
        } else {
            ASSERT_FALSE(ground.isNull());
            EXPECT_EQ(qRed(ground.pixel(0, 0)), c.groundRed);
        }
    }
}

int openFileCount() {
    // Counts this process's open descriptors from /proc. The listing's own descriptor is counted
    // the same way each time, so counts taken at two points can be compared.
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

TEST_F(StyleTest, SwitchingStylesKeepsNothingOfTheOldOne) {
    addStyles({1, 2});
    CStyle style(program.path());
    style.SetStyleIndex(1);
    style.SetStyleIndex(2);
    const int objects = CGdiObject::LiveObjectCount();
    const int files = openFileCount();
    CBitmap* const ground = &style.m_bmpGround;
    // 200 switches alternating 1, 2, 1, and so on. Equal object and file counts afterwards mean no
    // switch kept anything of the style it replaced.
    for (int i = 0; i < 200; ++i) {
        style.SetStyleIndex(1 + i % 2);
        ASSERT_EQ(loadedStyle(style), 1 + i % 2);
    }
    EXPECT_EQ(CGdiObject::LiveObjectCount(), objects);
    EXPECT_EQ(openFileCount(), files);
    // The members are reloaded in place, so pointers to them, such as the context's current
    // bitmap, stay valid across switches.
    EXPECT_EQ(&style.m_bmpGround, ground);
    EXPECT_EQ(style.m_dcGround.GetCurrentBitmap(), ground);
    EXPECT_EQ(leftInStyleFolder(), (QStringList{"style1.data", "style2.data"}));
}

// A style read before comes back from memory, as it was, even after the loaded bitmaps were
// drawn into; an archive changed on disk since is read again.
TEST_F(StyleTest, SwitchingBackUsesTheStyleReadBeforeUnlessItsArchiveChanged) {
    addStyles({1, 2});
    CStyle style(program.path());
    style.SetStyleIndex(1);
    // A QImage copy shares its data until one side is written to, so drawing through the context
    // below must leave this copy's red at 1.
    const QImage first = style.m_bmpGround.Image();
    style.m_dcGround.FillSolidRect(0, 0, 1, 1, RGB(7, 7, 7)); // drawn into while loaded
    EXPECT_EQ(qRed(first.pixel(0, 0)), 1);                    // the kept pixels stay apart
    style.SetStyleIndex(2);
    style.SetStyleIndex(1);
    EXPECT_EQ(loadedStyle(style), 1);
    // The same cache key shows the kept image came back. That kept image is the undrawn one, since
    // first was never drawn into, so it was neither decoded again nor left with the drawing.
    EXPECT_EQ(style.m_bmpGround.Image().cacheKey(), first.cacheKey()); // not decoded again

    Archive changed;
    changed.style = 11;
    changed.ini = "[frame]\nblw=11\n";
    // Rewritten as style 11 with blw 11, so loadedStyle tells the new contents from the kept style
    // 1.
    ASSERT_TRUE(Write(archive(1), changed));
    ASSERT_TRUE(MarkChanged(archive(1)));
    style.SetStyleIndex(2);
    EXPECT_TRUE(style.CanLoadStyle(1));
    style.SetStyleIndex(1);
    EXPECT_EQ(loadedStyle(style), 11);
}

TEST_F(StyleTest, DestructionReleasesEverything) {
    addStyles({1});
    const int before = CGdiObject::LiveObjectCount();
    {
        CStyle style(program.path());
        style.SetStyleIndex(1);
        // Loading style 1 adds exactly 37 live objects, the number of bitmap files, and destroying
        // the CStyle must release every one of them.
        EXPECT_EQ(CGdiObject::LiveObjectCount(), before + 37);
    }
    EXPECT_EQ(CGdiObject::LiveObjectCount(), before);
}

} // namespace
