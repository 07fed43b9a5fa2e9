#include "style/Style.h"

#include "outside/bundlo/Bundlo.h"
#include "platform/Cursor.h" // ProgramFolder
#include "style/PrivateProfile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kStateSuffixes[4] = {"_u", "_f", "_d", "_x"};

} // namespace

CStyle::CStyle() = default;

CStyle::CStyle(const QString& programFolder) : m_programFolder(programFolder) {}

CStyle::~CStyle() {
    DeleteBitmap();
}

void CStyle::SetStyleIndex(int index) {
    m_nStyleIndex = index < 1 ? 1 : index;
    const int count = CountStyles();
    if (m_nStyleIndex > count)
        m_nStyleIndex = count;
    DeleteBitmap();
    InitBitmap();
}

int CStyle::GetStyleIndex() {
    return m_nStyleIndex;
}

QString CStyle::StyleFolder() const {
    const QString base = m_programFolder.isEmpty() ? ProgramFolder() : m_programFolder;
    return QDir(base).filePath(QStringLiteral("style"));
}

QString CStyle::ArchivePath(int number) const {
    return QDir(StyleFolder()).filePath(QStringLiteral("style%1.data").arg(number));
}

int CStyle::CountStyles() const {
    int count = 0;
    while (QFileInfo::exists(ArchivePath(count + 1)))
        ++count;
    return count;
}

void CStyle::InitBitmap() {
    DeleteBitmap();
    // A private folder per load: two running programs (or a read-only install) must not
    // collide over the unpacked files.
    QTemporaryDir unpacked(QDir(QDir::tempPath()).filePath(QStringLiteral("vellora-style-XXXXXX")));
    const QString folder = unpacked.path();
    const QString archive = ArchivePath(m_nStyleIndex);
    if (!unpacked.isValid() || !QFileInfo::exists(archive) || !ExtractArchive(archive, folder, 0)) {
        unpacked.remove(); // the exit skips destructors
        FailAndExit();
    }

    struct Faces {
        const char* name;
        CBitmap* bitmaps;
    };
    const Faces faces[] = {{"small", m_bmpSmall}, {"middle", m_bmpMiddle}, {"big", m_bmpBig},
                           {"exit", m_bmpExit},   {"return", m_bmpReturn}, {"full", m_bmpFull},
                           {"min", m_bmpMin},     {"help", m_bmpHelp}};
    for (const Faces& f : faces) {
        for (int state = 0; state < 4; ++state)
            LoadBitmap(f.bitmaps[state], folder,
                       QString::fromLatin1(f.name) + kStateSuffixes[state] + ".bmp");
    }
    LoadBitmap(m_bmpGround, folder, QStringLiteral("ground.bmp"));
    m_dcGround.CreateCompatibleDC(nullptr);
    m_dcGround.SelectObject(&m_bmpGround);

    LoadBitmap(m_bmpTitleBar, folder, QStringLiteral("title_bar.bmp"));
    LoadBitmap(m_bmpToolBar, folder, QStringLiteral("tool_bar.bmp"));
    LoadBitmap(m_bmpBottomBar, folder, QStringLiteral("bottom_bar.bmp"));
    LoadBitmap(m_bmpPhotoEditBar, folder, QStringLiteral("photo_edit_bar.bmp"));
    m_dcPhotoEditBar.CreateCompatibleDC(nullptr);
    m_dcPhotoEditBar.SelectObject(&m_bmpPhotoEditBar);

    const QString ini = QDir(folder).filePath(QStringLiteral("style.ini"));
    ReadSettings(ini);
    QFile::remove(ini);
}

void CStyle::LoadBitmap(CBitmap& bitmap, const QString& folder, const QString& fileName) {
    const QString path = QDir(folder).filePath(fileName);
    bitmap.LoadFromFile(path); // a missing file leaves the bitmap empty
    QFile::remove(path);
}

void CStyle::DeleteBitmap() {
    m_dcGround.DeleteDC();
    m_dcPhotoEditBar.DeleteDC();
    for (CBitmap* faces : {m_bmpSmall, m_bmpMiddle, m_bmpBig, m_bmpExit, m_bmpReturn, m_bmpFull,
                           m_bmpMin, m_bmpHelp}) {
        for (int state = 0; state < 4; ++state)
            faces[state].DeleteObject();
    }
    for (CBitmap* bitmap :
         {&m_bmpGround, &m_bmpTitleBar, &m_bmpToolBar, &m_bmpBottomBar, &m_bmpPhotoEditBar})
        bitmap->DeleteObject();
}

void CStyle::ReadSettings(const QString& iniPath) {
    const CPrivateProfile ini(iniPath);
    auto n = [&](const char* section, const char* key, int defaultValue, int& member) {
        member = ini.GetInt(QLatin1String(section), QLatin1String(key), defaultValue);
    };
    // A colour is three keys: the prefix followed by r, g and b.
    auto cr = [&](const char* section, const char* prefix, int r, int g, int b, COLORREF& member) {
        const QString s = QLatin1String(section);
        const QString p = QLatin1String(prefix);
        member =
            RGB(ini.GetInt(s, p + 'r', r), ini.GetInt(s, p + 'g', g), ini.GetInt(s, p + 'b', b));
    };

    n("frame", "blw", 5, m_nBorderLeft);
    n("frame", "brw", 5, m_nBorderRight);
    n("frame", "bth", 40, m_nCaptionHeight);
    n("frame", "bbh", 10, m_nBorderBottom);
    n("frame", "bround", 30, m_nFrameRound);
    cr("frame", "bc", 215, 174, 174, m_crBorder);
    n("frame", "fbw", 25, m_nCaptionButtonWidth);
    n("frame", "fbh", 25, m_nCaptionButtonHeight);
    n("frame", "fbround", 20, m_nCaptionButtonRound);
    cr("frame", "ftc", 255, 255, 255, m_crCaptionText);
    n("frame", "fth", 18, m_nCaptionTextHeight);

    cr("button", "tcu", 255, 255, 255, m_crButtonText[0]);
    cr("button", "tcf", 255, 255, 255, m_crButtonText[1]);
    cr("button", "tcd", 255, 255, 255, m_crButtonText[2]);
    cr("button", "tcx", 255, 255, 255, m_crButtonText[3]);
    n("button", "sw", 40, m_nButtonSmallWidth);
    n("button", "mw", 60, m_nButtonMiddleWidth);
    n("button", "bw", 80, m_nButtonBigWidth);
    n("button", "h", 30, m_nButtonHeight);
    n("button", "round", 15, m_nButtonRound);

    cr("property", "pbc", 255, 225, 240, m_crPropertyBack);
    cr("property", "ptc", 113, 59, 108, m_crPropertyText);

    cr("dialog", "dbc", 255, 230, 255, m_crDialogBack);
    cr("dialog", "dtc", 113, 59, 108, m_crDialogText);

    n("menu", "mw", 90, m_nMenuWidth);
    n("menu", "mh", 25, m_nMenuItemHeight);
    n("menu", "msh", 6, m_nMenuSeparatorHeight);
    cr("menu", "mnbc", 149, 97, 142, m_crMenuBack);
    cr("menu", "mntc", 113, 59, 108, m_crMenuText);
    cr("menu", "msbc", 107, 164, 113, m_crMenuSelBack);
    cr("menu", "mstc", 9, 86, 17, m_crMenuSelText);
    cr("menu", "mdbc", 150, 150, 150, m_crMenuGrayBack);
    cr("menu", "mdtc", 150, 150, 150, m_crMenuGrayText);
    cr("menu", "msc", 195, 195, 225, m_crMenuSeparator);
    n("menu", "mcs", 12, m_nMenuShadeStep);
    n("menu", "mscs", 20, m_nMenuSeparatorShadeStep);

    cr("slider", "sbc", 255, 230, 255, m_crSliderBack);
    cr("slider", "sblc", 113, 59, 108, m_crSliderBorder);
    cr("slider", "slc", 113, 59, 108, m_crSliderTrack);
    cr("slider", "stc", 113, 59, 108, m_crSliderTick);
    cr("slider", "sfc", 113, 59, 108, m_crSliderText);

    cr("listbox", "lbbc", 250, 150, 150, m_crListBorder);
    cr("listbox", "lbbodyc", 250, 230, 255, m_crListBody);
    cr("listbox", "lbsbc", 240, 220, 240, m_crListScrollBack);
    cr("listbox", "lbsc", 250, 150, 150, m_crListScrollThumb);
    cr("listbox", "lbsic", 0, 200, 0, m_crListSelItem);
    cr("listbox", "lbtc", 113, 59, 108, m_crListText);

    cr("helpwnd", "hwbc", 249, 226, 68, m_crHelpBorder);
    cr("helpwnd", "hwcc", 255, 230, 255, m_crHelpClient);
    cr("helpwnd", "hwtc", 113, 59, 108, m_crHelpText);

    cr("edit", "ebc", 250, 150, 150, m_crEditBorder);
    cr("edit", "ebodyc", 255, 230, 255, m_crEditBody);
    cr("edit", "etc", 113, 59, 108, m_crEditText);

    cr("comboxwnd", "cwbc", 113, 59, 108, m_crComboBorder);
    cr("comboxwnd", "cwcc", 255, 230, 255, m_crComboClient);
    cr("comboxwnd", "cwsic", 0, 200, 0, m_crComboSelItem);
    cr("comboxwnd", "cwtc", 113, 59, 108, m_crComboText);
    cr("comboxwnd", "cwsdc", 100, 100, 100, m_crComboScrollOff);
    cr("comboxwnd", "cwsec", 113, 59, 108, m_crComboScrollOn);

    cr("photoeditbar", "petbc", 113, 59, 108, m_crPhotoEditBand);
    cr("photoeditbar", "peslc", 113, 59, 108, m_crPhotoEditLine);
    cr("photoeditbar", "pefc", 113, 59, 108, m_crPhotoEditText);
    cr("photoeditbar", "pehsic", 113, 59, 108, m_crPhotoEditHot);

    cr("lookbar", "lfc", 255, 255, 255, m_crLookText);

    cr("bookend", "bec", 113, 59, 108, m_crBookEdge);
}

void CStyle::FailAndExit() {
    const QString caption = QStringLiteral("Error");
    const QString text = QStringLiteral("Fail to read style config file. This file maybe lost or "
                                        "its content has been destroyed.");
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
        box.exec();
    } else {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
    std::exit(0);
}
