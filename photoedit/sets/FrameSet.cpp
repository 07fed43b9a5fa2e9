/*
 * Reads decorative frames from numbered archives and turns them into bitmaps the first time they
 * are needed. decodeArchives does the part that needs no drawing objects. It counts frame1.data,
 * frame2.data and so on up to the first missing number, unpacks each one through readArchive and
 * placeOf, and packs the frames of every archive read whole one after another into a
 * DecodedFrames. It runs on the std::async worker that LoadInBackground starts, or inline in
 * EnsureLoaded, which then passes the result to Adopt to build the bitmaps on the calling thread.
 * Until Load, and again after Release, the set counts as loaded and empty.
 */
#include "photoedit/sets/FrameSet.h"

#include "outside/bundlo/Bundlo.h"
#include "platform/DC.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <array>

// The pictures of every archive, decoded off the user-interface thread if need be.
struct DecodedFrames {
    int capacity = 0; // 15 for each archive found
    int count = 0;    // 15 for each archive read whole
    // Indexed by frame number. Slots from count up to capacity would have held frames of archives
    // that did not read whole, and they stay null images.
    std::vector<QImage> andOverlays, orOverlays, thumbnails;
    // Comes from the first archive read whole that has frame.bmp.
    QImage noFrame;
};

namespace {

// One archive's pictures by their place: 0 .. 14 AND overlays, 15 .. 29 OR overlays,
// 30 .. 44 thumbnails, 45 the "no frame" thumbnail.
using ArchivePictures = std::array<QImage, 3 * FrameSet::kFramesPerArchive + 1>;

// Maps an archive entry name to its place in ArchivePictures, and any other name to -1. The match
// is exact, so a name that differs only in case is ignored. The list is built once, and a
// function-local static is initialised only once even when the worker thread and the calling
// thread both reach it.
int placeOf(const QString& name) {
    static const QStringList names = [] {
        QStringList all;
        for (const char* stem : {"frame", "framem", "frames"})
            for (int j = 1; j <= FrameSet::kFramesPerArchive; ++j)
                all << QStringLiteral("%1%2.bmp").arg(QLatin1String(stem)).arg(j);
        all << QStringLiteral("frame.bmp");
        return all;
    }();
    return int(names.indexOf(name));
}

// All or nothing: an archive that fails part-way gives no pictures at all.
bool readArchive(const QString& path, ArchivePictures& pictures) {
    // Names placeOf does not know are skipped. A picture that fails to decode stays a null image,
    // which Adopt later turns into an empty bitmap.
    return ReadArchive(path, [&pictures](const QString& name, QByteArray&& data) {
        const int place = placeOf(name);
        if (place >= 0)
            pictures[std::size_t(place)] = QImage::fromData(data);
        return true;
    });
}

std::unique_ptr<DecodedFrames> decodeArchives(const QString& programFolder) {
    auto decoded = std::make_unique<DecodedFrames>();
    const QDir folder(QDir(programFolder).filePath(QStringLiteral("frame")));
    auto archive = [&](int number) {
        return folder.filePath(QStringLiteral("frame%1.data").arg(number));
    };
    // Counts from 1 up to the first missing number. With frame1.data, frame2.data and frame4.data
    // present, archives is 2 and frame4.data is never read.
    int archives = 0;
    while (QFileInfo::exists(archive(archives + 1)))
        ++archives;
    // Room is made for every archive found, and the archives that fail leave their slots at the
    // end. With three archives and the second failing, capacity is 45 and count is 30, and the
    // third archive's frames land at 15 .. 29.
    decoded->capacity = FrameSet::kFramesPerArchive * archives;
    for (auto* list : {&decoded->andOverlays, &decoded->orOverlays, &decoded->thumbnails})
        list->resize(std::size_t(decoded->capacity));

    constexpr int n = FrameSet::kFramesPerArchive;
    for (int a = 1; a <= archives; ++a) {
        ArchivePictures pictures;
        if (!readArchive(archive(a), pictures))
            continue;
        // A null picture from this archive leaves the slot open for the next archive read whole.
        if (decoded->noFrame.isNull())
            decoded->noFrame = std::move(pictures[3 * n]);
        for (int j = 0; j < n; ++j) {
            // count is the number of frames packed so far, so each archive read whole starts right
            // after the one before.
            const std::size_t k = std::size_t(decoded->count + j);
            decoded->andOverlays[k] = std::move(pictures[std::size_t(j)]);
            decoded->orOverlays[k] = std::move(pictures[std::size_t(n + j)]);
            decoded->thumbnails[k] = std::move(pictures[std::size_t(2 * n + j)]);
        }
        decoded->count += n;
    }
    return decoded;
}

} // namespace

FrameSet::FrameSet() = default;

FrameSet::~FrameSet() {
    Release();
}

void FrameSet::Release() {
    if (m_pending.valid())
        m_pending.wait(); // the worker reads into its own data; let it finish before leaving
    // Resetting the future drops whatever the worker decoded, so a later Load starts from nothing.
    m_pending = {};
    m_programFolder.clear();
    // Marking the set loaded makes EnsureLoaded return at once, so an emptied set stays empty
    // instead of decoding the cleared folder.
    m_loaded = true;
    m_count = 0;
    m_andOverlays.clear();
    m_orOverlays.clear();
    m_thumbnails.clear();
    m_noFrameThumbnail.DeleteObject();
}

void FrameSet::Load(const QString& programFolder) {
    Release();
    m_programFolder = programFolder;
    m_loaded = false;
}

void FrameSet::LoadInBackground() {
    if (m_loaded || m_pending.valid())
        return;
    // std::async copies m_programFolder for the worker, so the worker never reads a member.
    m_pending = std::async(std::launch::async, decodeArchives, m_programFolder);
}

void FrameSet::EnsureLoaded() const {
    if (m_loaded)
        return;
    // get blocks until the worker is done and passes on any exception it threw. Without a worker,
    // the archives are decoded here on the calling thread.
    std::unique_ptr<DecodedFrames> decoded =
        m_pending.valid() ? m_pending.get() : decodeArchives(m_programFolder);
    m_pending = {};
    Adopt(*decoded);
    m_loaded = true;
}

// Appends to the member lists, which the Release inside Load emptied before m_loaded could become
// false. Each list gets one bitmap per slot up to capacity, and a null image gives an empty
// bitmap. Each image is dropped as soon as it is converted.
void FrameSet::Adopt(DecodedFrames& decoded) const {
    auto adopt = [&decoded](std::vector<QImage>& from, std::vector<std::unique_ptr<CBitmap>>& to) {
        to.reserve(std::size_t(decoded.capacity));
        for (QImage& image : from) {
            to.push_back(std::make_unique<CBitmap>());
            if (!image.isNull())
                to.back()->CreateFromImage(image);
            image = QImage();
        }
    };
    adopt(decoded.andOverlays, m_andOverlays);
    adopt(decoded.orOverlays, m_orOverlays);
    adopt(decoded.thumbnails, m_thumbnails);
    if (!decoded.noFrame.isNull())
        m_noFrameThumbnail.CreateFromImage(decoded.noFrame);
    m_count = decoded.count;
}

int FrameSet::GetCount() const {
    EnsureLoaded();
    return m_count;
}

CBitmap* FrameSet::At(const std::vector<std::unique_ptr<CBitmap>>& list, int index, int count) {
    // A frame exists only below count. Slots past it are never handed out.
    if (index < 0 || index >= count || index >= int(list.size()))
        return nullptr;
    return list[std::size_t(index)].get();
}

CBitmap* FrameSet::GetAndOverlay(int index) const {
    EnsureLoaded();
    return At(m_andOverlays, index, m_count);
}
CBitmap* FrameSet::GetOrOverlay(int index) const {
    EnsureLoaded();
    return At(m_orOverlays, index, m_count);
}
CBitmap* FrameSet::GetThumbnail(int index) const {
    EnsureLoaded();
    return At(m_thumbnails, index, m_count);
}
CBitmap* FrameSet::GetNoFrameThumbnail() {
    EnsureLoaded();
    return &m_noFrameThumbnail;
}

// Where the photo shows through, ORing black and ANDing white both leave the destination pixel as
// it was. An OR overlay without a handle gives FALSE. An AND overlay that cannot be selected
// leaves only the OR pass drawn.
BOOL FrameSet::DrawFrame(CDC* dc, const RECT& rect, int index) const {
    CBitmap* orOverlay = GetOrOverlay(index);
    CBitmap* andOverlay = GetAndOverlay(index);
    if (!dc || !orOverlay || !andOverlay || !orOverlay->GetSafeHandle())
        return FALSE;
    const CSize source = orOverlay->GetSize();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    if (!memory.SelectObject(orOverlay))
        return FALSE;
    dc->StretchBlt(rect.left, rect.top, width, height, &memory, 0, 0, source.cx, source.cy,
                   SRCPAINT);
    if (andOverlay->GetSafeHandle() && memory.SelectObject(andOverlay))
        dc->StretchBlt(rect.left, rect.top, width, height, &memory, 0, 0, source.cx, source.cy,
                       SRCAND);
    // Deselects the overlay, because SelectObject refuses a bitmap still selected into another
    // context.
    memory.DeleteDC();
    return TRUE;
}
