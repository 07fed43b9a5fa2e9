#include "style/Style.h"

#include "outside/bundlo/Bundlo.h"
#include "platform/Cursor.h" // ProgramFolder
#include "style/BitmapFile.h"
#include "style/PrivateProfile.h"
#include "style/StylePool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

// What one style archive gives, decoded, before it replaces the loaded style.
struct StagedStyle {
    std::array<QImage, 37> bitmaps; // in load order; null: missing or unreadable
    QByteArray ini;                 // empty: no style.ini
};

// The last few styles read, with the size and time of their archives then: a changed
// archive is read again. A handful of styles of a few megabytes each at most.
struct StagedStyleCache {
    static constexpr std::size_t kStyles = 4;
    struct Entry {
        QString archive;
        qint64 size = 0;
        QDateTime modified;
        StagedStyle staged;
    };
    std::vector<Entry> entries; // the most recently used last

    const StagedStyle* find(const QString& archive, const QFileInfo& info) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->archive == archive && it->size == info.size() &&
                it->modified == info.lastModified()) {
                std::rotate(it, it + 1, entries.end());
                return &entries.back().staged;
            }
        }
        return nullptr;
    }
    void keep(const QString& archive, const QFileInfo& info, const StagedStyle& staged) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const Entry& e) { return e.archive == archive; }),
                      entries.end());
        if (entries.size() >= kStyles)
            entries.erase(entries.begin());
        entries.push_back({archive, info.size(), info.lastModified(), staged});
    }
};

namespace {

// The 37 bitmap files in load order: the faces by state, the ground, then the bars.
const std::array<QString, 37>& bitmapFileNames() {
    static const std::array<QString, 37> names = [] {
        std::array<QString, 37> all;
        std::size_t i = 0;
        for (const char* face : {"small", "middle", "big", "exit", "return", "full", "min", "help"})
            for (const char* state : {"_u", "_f", "_d", "_x"})
                all[i++] = QString::fromLatin1(face) + QLatin1String(state) + ".bmp";
        for (const char* name : {"ground.bmp", "title_bar.bmp", "tool_bar.bmp", "bottom_bar.bmp",
                                 "photo_edit_bar.bmp"})
            all[i++] = QLatin1String(name);
        return all;
    }();
    return names;
}

// Rows of a plain picture are handed out in bands of about this many pixels.
constexpr qint64 kPixelsPerBand = 256 * 1024;

// Starts decoding a bitmap file into target on the pool; each task started counts on done.
void startDecoding(QByteArray&& file, QImage& target, stylepool::Countdown& done) {
    const stylebitmap::PlainLayout layout = stylebitmap::PlainLayoutOf(file);
    target = layout.width ? stylebitmap::NewImage(layout) : QImage();
    if (target.isNull()) {
        done.Add(1);
        stylepool::Start([&target, &done, bytes = std::move(file)] {
            target = QImage::fromData(bytes);
            done.Done();
        });
        return;
    }
    // A large picture (the ground) is unpacked in bands, so that it takes no longer than the
    // smaller ones beside it.
    uchar* pixels = target.bits(); // detaches here, never on the pool
    const qsizetype bytesPerLine = target.bytesPerLine();
    const qint64 pixelCount = qint64(layout.width) * layout.height;
    const int bands =
        int(std::clamp<qint64>(pixelCount / kPixelsPerBand, 1, stylepool::ThreadCount()));
    const QByteArray shared = std::move(file);
    done.Add(bands);
    for (int band = 0; band < bands; ++band) {
        const int first = int(qint64(layout.height) * band / bands);
        const int end = int(qint64(layout.height) * (band + 1) / bands);
        stylepool::Start([shared, layout, pixels, bytesPerLine, first, end, &done] {
            stylebitmap::UnpackRows(shared, layout, pixels, bytesPerLine, first, end);
            done.Done();
        });
    }
}

constexpr QLatin1String kGroundName("ground.bmp");

// What one reader of a style archive gets: the settings file and its pictures, each decoding
// on the pool into a slot of its own, so that a later entry of the same name (which replaces
// an earlier one, as unpacking would) never races with the earlier one's tasks.
struct PictureReading {
    struct Slot {
        std::size_t bitmap; // in load order
        QImage image;
    };
    std::deque<Slot> pictures; // in archive order; a deque keeps them in place as it grows
    QByteArray ini;
    bool hasIni = false;
    qint64 bytes = 0; // unpacked
    stylepool::Countdown decoded;

    bool read(const QString& archive, const ArchiveNameFilter& wanted) {
        const auto& names = bitmapFileNames();
        return ReadArchive(archive, wanted, [&](const QString& name, QByteArray&& data) {
            bytes += data.size();
            if (name == QLatin1String("style.ini")) {
                ini = std::move(data);
                hasIni = true;
                return true;
            }
            const auto found = std::find(names.begin(), names.end(), name);
            if (found == names.end())
                return true;
            pictures.push_back({std::size_t(found - names.begin()), QImage()});
            startDecoding(std::move(data), pictures.back().image, decoded);
            return true;
        });
    }
    // Waits for every task started; the slots may be read then.
    void finish() { decoded.Wait(); }
    void moveInto(StagedStyle& staged) {
        for (Slot& slot : pictures)
            staged.bitmaps[slot.bitmap] = std::move(slot.image);
        if (hasIni)
            staged.ini = std::move(ini);
    }
};

} // namespace

CStyle::CStyle() : m_cache(std::make_unique<StagedStyleCache>()) {}

CStyle::CStyle(const QString& programFolder)
    : m_programFolder(programFolder), m_cache(std::make_unique<StagedStyleCache>()) {}

CStyle::~CStyle() {
    DeleteBitmap();
}

void CStyle::SetStyleIndex(int index) {
    m_nStyleIndex = index < 1 ? 1 : index;
    const int count = CountStyles();
    if (m_nStyleIndex > count)
        m_nStyleIndex = count;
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

bool CStyle::CanLoadStyle(int index) const {
    return index >= 1 && index <= CountStyles() && Stage(index, nullptr);
}

void CStyle::InitBitmap() {
    StagedStyle staged;
    if (!Stage(m_nStyleIndex, &staged)) {
        ShowFailureMessage();
        const int fallback = StageFallback(m_nStyleIndex, staged);
        if (fallback < 1) {
            DeleteBitmap();
            std::exit(EXIT_FAILURE);
        }
        m_nStyleIndex = fallback;
    }
    DeleteBitmap();
    Apply(staged);
}

std::array<CBitmap*, 37> CStyle::BitmapsInLoadOrder() {
    std::array<CBitmap*, 37> all{};
    std::size_t i = 0;
    for (CBitmap* faces : {m_bmpSmall, m_bmpMiddle, m_bmpBig, m_bmpExit, m_bmpReturn, m_bmpFull,
                           m_bmpMin, m_bmpHelp}) {
        for (int state = 0; state < 4; ++state)
            all[i++] = &faces[state];
    }
    for (CBitmap* bitmap :
         {&m_bmpGround, &m_bmpTitleBar, &m_bmpToolBar, &m_bmpBottomBar, &m_bmpPhotoEditBar})
        all[i++] = bitmap;
    return all;
}

bool CStyle::Stage(int index, StagedStyle* staged) const {
    const QString archive = ArchivePath(index);
    const QFileInfo info(archive);
    if (index < 1 || !info.exists())
        return false;
    if (const StagedStyle* cached = m_cache->find(archive, info)) {
        if (staged)
            *staged = *cached;
        return true;
    }
    StagedStyle checked;
    if (!staged)
        staged = &checked;
    *staged = StagedStyle();
    // The ground, most of a style's bytes, is read on the pool by a reader of its own while
    // this thread reads the rest; its bytes are skipped by this one and counted by the other.
    const auto isGround = [](const QString& name) { return name == kGroundName; };
    const auto notGround = [](const QString& name) { return name != kGroundName; };
    PictureReading ground;
    PictureReading rest;
    bool groundRead = false;
    stylepool::Countdown groundReader;
    groundReader.Add(1);
    stylepool::Start([&] {
        groundRead = ground.read(archive, isGround);
        groundReader.Done();
    });
    const bool restRead = rest.read(archive, notGround);
    groundReader.Wait();
    ground.finish();
    rest.finish();
    // Together the two may unpack no more than one reader of the whole archive could.
    const bool read = groundRead && restRead &&
                      ground.bytes + rest.bytes <= ArchiveLimits().maxUnpackedBytes;
    if (!read)
        return false;
    ground.moveInto(*staged);
    rest.moveInto(*staged);
    m_cache->keep(archive, info, *staged);
    return true;
}

int CStyle::StageFallback(int index, StagedStyle& staged) const {
    const int count = CountStyles();
    for (int step = 1; step <= count; ++step) {
        const int candidate = (std::max(index, 0) + step - 1) % count + 1;
        if (candidate != index && Stage(candidate, &staged))
            return candidate;
    }
    return 0;
}

void CStyle::Apply(StagedStyle& staged) {
    const std::array<CBitmap*, 37> bitmaps = BitmapsInLoadOrder();
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        if (!staged.bitmaps[i].isNull()) // a missing or unreadable picture leaves it empty
            bitmaps[i]->ShareImage(staged.bitmaps[i]);
        staged.bitmaps[i] = QImage();
    }
    m_dcGround.CreateCompatibleDC(nullptr);
    m_dcGround.SelectObject(&m_bmpGround);
    m_dcPhotoEditBar.CreateCompatibleDC(nullptr);
    m_dcPhotoEditBar.SelectObject(&m_bmpPhotoEditBar);
    ReadSettings(staged.ini);
}

void CStyle::DeleteBitmap() {
    m_dcGround.DeleteDC();
    m_dcPhotoEditBar.DeleteDC();
    for (CBitmap* bitmap : BitmapsInLoadOrder())
        bitmap->DeleteObject();
}

void CStyle::ReadSettings(const QByteArray& iniText) {
    const CPrivateProfile ini = CPrivateProfile::FromText(iniText);
    for (const StyleKey& key : kStyleKeys) {
        const QString section = QLatin1String(key.section);
        const QString name = QLatin1String(key.name);
        if (key.kind == StyleKey::Size) {
            SizeOf(*this, key) = ini.GetInt(section, name, key.defaults[0]);
            continue;
        }
        ColourOf(*this, key) = RGB(ini.GetInt(section, name + QLatin1Char('r'), key.defaults[0]),
                                   ini.GetInt(section, name + QLatin1Char('g'), key.defaults[1]),
                                   ini.GetInt(section, name + QLatin1Char('b'), key.defaults[2]));
    }
}

void CStyle::ShowFailureMessage() {
    const QString caption = QStringLiteral("Error");
    const QString text = QStringLiteral("Fail to read style config file. This file maybe lost or "
                                        "its content has been destroyed.");
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
        box.exec();
    } else {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
}
