// Each skin archive holds the settings file and the 37 bitmaps, and the colours it names
// read well on the pictures it ships.
#include "tests/assetgen/AssetSupport.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace assetgen_test;

namespace {

// Eight button sets in four states each give 32 names, plus five band pictures, 37 in all, which
// the archive test expects besides style.ini.
const QStringList kBitmaps = [] {
    QStringList names;
    for (const char* set : {"small", "middle", "big", "exit", "return", "full", "min", "help"})
        for (const char* state : {"_u", "_f", "_d", "_x"})
            names << QString(set) + state + ".bmp";
    names << "ground.bmp"
          << "title_bar.bmp"
          << "tool_bar.bmp"
          << "bottom_bar.bmp"
          << "photo_edit_bar.bmp";
    return names;
}();

// Section and key of every setting the style loader reads; a colour is three keys.
struct Setting {
    const char* section;
    const char* key;
    // When true, the key names a colour stored as three keys with r, g and b appended, which is
    // how Style::colour reads them.
    bool colour;
};
// 46 entries are colours and 19 are single values, so 46 × 3 + 19 = 157 keys, the total the
// settings test checks.
const std::vector<Setting> kSettings = {
    {"frame", "blw", false},
    {"frame", "brw", false},
    {"frame", "bth", false},
    {"frame", "bbh", false},
    {"frame", "bround", false},
    {"frame", "bc", true},
    {"frame", "fbw", false},
    {"frame", "fbh", false},
    {"frame", "fbround", false},
    {"frame", "ftc", true},
    {"frame", "fth", false},
    {"button", "tcu", true},
    {"button", "tcf", true},
    {"button", "tcd", true},
    {"button", "tcx", true},
    {"button", "sw", false},
    {"button", "mw", false},
    {"button", "bw", false},
    {"button", "h", false},
    {"button", "round", false},
    {"property", "pbc", true},
    {"property", "ptc", true},
    {"dialog", "dbc", true},
    {"dialog", "dtc", true},
    {"menu", "mw", false},
    {"menu", "mh", false},
    {"menu", "msh", false},
    {"menu", "mnbc", true},
    {"menu", "mntc", true},
    {"menu", "msbc", true},
    {"menu", "mstc", true},
    {"menu", "mdbc", true},
    {"menu", "mdtc", true},
    {"menu", "msc", true},
    {"menu", "mcs", false},
    {"menu", "mscs", false},
    {"slider", "sbc", true},
    {"slider", "sblc", true},
    {"slider", "slc", true},
    {"slider", "stc", true},
    {"slider", "sfc", true},
    {"listbox", "lbbc", true},
    {"listbox", "lbbodyc", true},
    {"listbox", "lbsbc", true},
    {"listbox", "lbsc", true},
    {"listbox", "lbsic", true},
    {"listbox", "lbtc", true},
    {"helpwnd", "hwbc", true},
    {"helpwnd", "hwcc", true},
    {"helpwnd", "hwtc", true},
    {"edit", "ebc", true},
    {"edit", "ebodyc", true},
    {"edit", "etc", true},
    {"comboxwnd", "cwbc", true},
    {"comboxwnd", "cwcc", true},
    {"comboxwnd", "cwsic", true},
    {"comboxwnd", "cwtc", true},
    {"comboxwnd", "cwsdc", true},
    {"comboxwnd", "cwsec", true},
    {"photoeditbar", "petbc", true},
    {"photoeditbar", "peslc", true},
    {"photoeditbar", "pefc", true},
    {"photoeditbar", "pehsic", true},
    {"lookbar", "lfc", true},
    {"bookend", "bec", true},
};

using Ini = std::map<QString, std::map<QString, QString>>;

Ini parseIni(const QByteArray& text) {
    Ini ini;
    QString section;
    // Reads the text as Latin-1 and splits it on newlines. Trimming each line also drops a
    // trailing carriage return.
    for (const QString& raw : QString::fromLatin1(text).split('\n')) {
        const QString line = raw.trimmed();
        // A bracketed line sets the section for the lines after it, and keys before any header go
        // under the empty section name. A line with = is split at its first =, so "bcr = 12"
        // stores key "bcr" with value "12". A later duplicate key overwrites the earlier one, and
        // all other lines are ignored.
        if (line.startsWith('[') && line.endsWith(']'))
            section = line.mid(1, line.size() - 2);
        else if (line.contains('='))
            ini[section][line.section('=', 0, 0).trimmed()] = line.section('=', 1).trimmed();
    }
    return ini;
}

struct Style {
    std::map<QString, QByteArray> entries;
    Ini ini;
    int value(const char* section, const QString& key) const {
        // std::map::at throws std::out_of_range for a missing section or key, and toInt turns a
        // non-number into 0.
        return ini.at(section).at(key).toInt();
    }
    QColor colour(const char* section, const char* prefix) const {
        // A prefix such as "bc" reads the keys bcr, bcg and bcb as red, green and blue.
        return QColor(value(section, QString(prefix) + "r"), value(section, QString(prefix) + "g"),
                      value(section, QString(prefix) + "b"));
    }
    // Throws through at() if the archive has no entry of that name.
    QImage bitmap(const QString& name) const { return decode(entries.at(name), "BMP"); }
};

Style loadStyle(int n) {
    Style s;
    const auto entries = readZip(QString("style/style%1.data").arg(n));
    // An unreadable archive, or one without style.ini, leaves entries or ini empty instead of
    // failing here, and the tests then fail on the names they cannot find.
    if (entries) {
        s.entries = *entries;
        if (entries->count("style.ini"))
            s.ini = parseIni(entries->at("style.ini"));
    }
    return s;
}

// The parameter is the number n of the archive style/style<n>.data.
class StyleArchive : public ::testing::TestWithParam<int> {};

TEST_P(StyleArchive, HoldsTheSettingsAndEveryBitmapAtTheTopLevel) {
    const QString path = QString("style/style%1.data").arg(GetParam());
    const auto names = zipNames(path);
    QStringList expected = kBitmaps;
    expected << "style.ini";
    // The count check catches a repeated entry, which the set comparison below would merge into
    // one.
    EXPECT_EQ(names.size(), std::size_t(expected.size())) << "no extra and no repeated entries";
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              QSet<QString>(expected.begin(), expected.end()));
    const Style s = loadStyle(GetParam());
    for (const QString& name : kBitmaps) {
        ASSERT_TRUE(s.entries.count(name)) << name.toStdString();
        EXPECT_FALSE(s.bitmap(name).isNull()) << name.toStdString() << " is not a readable bitmap";
    }
}

TEST_P(StyleArchive, SettingsGiveEveryKeyAnIntegerThatFitsTheBitmaps) {
    const Style s = loadStyle(GetParam());
    int keys = 0;
    for (const Setting& k : kSettings) {
        // A colour setting expands into its three channel keys; any other setting keeps its key as
        // it is.
        const QStringList names =
            k.colour ? QStringList{QString(k.key) + "r", QString(k.key) + "g", QString(k.key) + "b"}
                     : QStringList{k.key};
        for (const QString& name : names) {
            ++keys;
            // ASSERT stops the test at the first missing key, because at() on the next line would
            // throw for it.
            ASSERT_TRUE(s.ini.count(k.section) && s.ini.at(k.section).count(name))
                << k.section << "/" << name.toStdString() << " is missing";
            bool ok = false;
            const int v = s.ini.at(k.section).at(name).toInt(&ok);
            EXPECT_TRUE(ok) << k.section << "/" << name.toStdString();
            // Colour channels may be 0 to 255, while every other setting must be positive.
            if (k.colour)
                EXPECT_TRUE(v >= 0 && v <= 255) << k.section << "/" << name.toStdString();
            else
                EXPECT_GT(v, 0) << k.section << "/" << name.toStdString();
        }
    }
    // Checks the table itself: dropping or adding a setting changes this total.
    EXPECT_EQ(keys, 157);

    // Caption buttons are copied at their own size into a caption-button-sized region; the
    // caption and bottom bands are only stretched sideways.
    const int fbw = s.value("frame", "fbw"), fbh = s.value("frame", "fbh");
    // Twenty caption-button bitmaps, five sets in four states, must each measure exactly fbw by
    // fbh.
    for (const char* set : {"exit", "return", "full", "min", "help"})
        for (const char* state : {"_u", "_f", "_d", "_x"}) {
            const QImage img = s.bitmap(QString(set) + state + ".bmp");
            EXPECT_EQ(img.size(), QSize(fbw, fbh)) << set << state;
        }
    EXPECT_EQ(s.bitmap("title_bar.bmp").height(), s.value("frame", "bth"));
    EXPECT_EQ(s.bitmap("bottom_bar.bmp").height(), s.value("frame", "bbh"));
    // The caption buttons must fit within the height of the title band.
    EXPECT_LE(fbh, s.value("frame", "bth"));
}

QColor centre(const QImage& img) {
    // Halving uses integer division, so a 61 by 21 bitmap is sampled at (30, 10).
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

QColor average(const QImage& img) {
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    const double n = double(img.width()) * img.height();
    // int() truncates each channel's mean, so a mean of 127.9 becomes 127.
    return QColor(int(r / n), int(g / n), int(b / n));
}

// ShadeColor as the controls use it: each channel moved by the step within 5..255.
QColor shaded(QColor c, int step) {
    // With a step of -40, (100, 30, 200) becomes (60, 5, 160), because green is held at the floor
    // of 5.
    auto ch = [&](int v) { return std::clamp(v + step, 5, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

TEST_P(StyleArchive, TextColoursReadOnWhatTheyAreDrawnOn) {
    const Style s = loadStyle(GetParam());
    struct Pair {
        const char* what;
        QColor text, ground;
        double minimum;
    };
    // The menu colours are darkened by (mh / 2 - 1) × mcs. With mh 24 and mcs 3, that is 11 × 3 =
    // 33, and the text is checked against that darker ground.
    const int menuBands = s.value("menu", "mh") / 2 - 1;
    const int menuStep = s.value("menu", "mcs");
    // The caption text is checked against the title band's pixel at its horizontal middle and two
    // thirds of its height down.
    const QImage title = s.bitmap("title_bar.bmp");
    // Each pair has its own minimum contrast, the lowest being 2.6 for the _f button and 1.8 for
    // the _x button. Grounds drawn from bitmaps use the middle button's centre pixel or the
    // average of a whole bar.
    const std::vector<Pair> pairs = {
        {"button up", s.colour("button", "tcu"), centre(s.bitmap("middle_u.bmp")), 3.0},
        {"button hover", s.colour("button", "tcf"), centre(s.bitmap("middle_f.bmp")), 2.6},
        {"button down", s.colour("button", "tcd"), centre(s.bitmap("middle_d.bmp")), 3.0},
        {"button disabled", s.colour("button", "tcx"), centre(s.bitmap("middle_x.bmp")), 1.8},
        {"caption", s.colour("frame", "ftc"),
         title.pixelColor(title.width() / 2, title.height() * 2 / 3), 3.0},
        {"dialog", s.colour("dialog", "dtc"), s.colour("dialog", "dbc"), 4.5},
        {"settings page", s.colour("property", "ptc"), s.colour("property", "pbc"), 4.5},
        {"menu item", s.colour("menu", "mntc"),
         shaded(s.colour("menu", "mnbc"), -menuBands * menuStep), 4.5},
        {"selected menu item", s.colour("menu", "mstc"),
         shaded(s.colour("menu", "msbc"), -menuBands * menuStep), 3.0},
        {"list", s.colour("listbox", "lbtc"), s.colour("listbox", "lbbodyc"), 4.5},
        {"list selection", s.colour("listbox", "lbsic"), s.colour("listbox", "lbbodyc"), 3.0},
        {"help", s.colour("helpwnd", "hwtc"), s.colour("helpwnd", "hwcc"), 4.5},
        {"edit", s.colour("edit", "etc"), s.colour("edit", "ebodyc"), 4.5},
        {"combo", s.colour("comboxwnd", "cwtc"), s.colour("comboxwnd", "cwcc"), 4.5},
        {"slider", s.colour("slider", "sfc"), s.colour("slider", "sbc"), 4.5},
        {"edit panel", s.colour("photoeditbar", "pefc"), average(s.bitmap("photo_edit_bar.bmp")),
         4.5},
        {"edit panel highlight", s.colour("photoeditbar", "pehsic"),
         average(s.bitmap("photo_edit_bar.bmp")), 3.0},
        {"result bar", s.colour("lookbar", "lfc"), average(s.bitmap("tool_bar.bmp")), 3.0},
    };
    // A failure message names the pair and gives both colours as #rrggbb through QColor::name().
    for (const Pair& p : pairs)
        EXPECT_GE(contrast(p.text, p.ground), p.minimum)
            << p.what << ": " << p.text.name().toStdString() << " on "
            << p.ground.name().toStdString();
}

TEST_P(StyleArchive, ButtonStatesLookDifferent) {
    const Style s = loadStyle(GetParam());
    // QImage inequality compares pixels, so each set's _f, _d and _x pictures must each differ
    // from its _u picture.
    for (const char* set : {"small", "middle", "big", "exit", "return", "full", "min", "help"}) {
        const QImage up = s.bitmap(QString(set) + "_u.bmp");
        for (const char* state : {"_f", "_d", "_x"})
            EXPECT_NE(up, s.bitmap(QString(set) + state + ".bmp")) << set << state;
    }
}

// Runs every StyleArchive test for styles 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Styles, StyleArchive, ::testing::Values(1, 2, 3));

TEST(StyleArchives, StyleTwoShadesItsSideBordersWithoutRunningIntoTheFloor) {
    // Its borders are lines of the border colour darkened by 20 per pixel inwards.
    const Style s = loadStyle(2);
    const QColor border = s.colour("frame", "bc");
    // The innermost of blw lines is darkened by 20 × (blw - 1). With blw 4 that is 60, so the
    // border's smallest channel must exceed 65 to stay above the floor of 5 used by shaded().
    const int innermost = -20 * (s.value("frame", "blw") - 1);
    EXPECT_GT(std::min({border.red(), border.green(), border.blue()}) + innermost, 5);
    // The side border must be at least four lines wide.
    EXPECT_GE(s.value("frame", "blw"), 4);
}

TEST(StyleArchives, ThereAreAtLeastThreeInAnUnbrokenRun) {
    // Checks only that archives 1 to 3 can be read; the parameterised tests check their contents.
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(readZip(QString("style/style%1.data").arg(n)).has_value()) << n;
}

} // namespace
