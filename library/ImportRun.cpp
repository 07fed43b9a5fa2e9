/*
 * Imports photo files into the current album in two phases. Every readable file is copied into the
 * library first, with progress reported through step, which may cancel. Only then is the album
 * changed, under a WorkerPause. The first copy may go into an empty target slot, and the rest go
 * on new photo pages inserted as whole leaves at an even index.
 */
#include "library/ImportRun.h"

#include "library/PhotoProbe.h"
#include "library/VelloraDoc.h"
#include "library/WorkerPause.h"
#include "outside/utilo/Utilo.h"

#include <QFile>
#include <algorithm>

namespace {
// The target slot when it is an empty slot of a photo page of the album, else null.
CPhotoItem* EmptyTargetSlot(const CAlbum& album, ImportTarget target) {
    const CAlbumPage* page = album.GetPage(target.page);
    CPhotoItem* item = page && page->IsPhotoPage() ? page->GetSlot(target.slot) : nullptr;
    return item && !item->HasPhoto() ? item : nullptr;
}
} // namespace

ImportReport CVelloraDoc::ImportPhotosStepwise(const QStringList& paths, const ImportStep& step,
                                               ImportTarget target) {
    ImportReport report;
    CAlbum* album = GetAlbum(m_nCurrentAlbum);
    if (!album)
        return report;
    // Sorted as the file-encoding bytes compare; equal paths keep their order.
    std::vector<std::pair<QByteArray, QString>> photos;
    // Unsupported or unreadable files are listed in the report and take no part in the count or
    // the copies.
    for (const QString& path : paths) {
        if (!IsImageFileSupported(path) || ProbePhotoFile(path).isEmpty()) {
            report.unreadable << path;
            continue;
        }
        photos.emplace_back(ToFileText(path), path);
    }
    std::stable_sort(photos.begin(), photos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    report.total = int(photos.size());

    // The copies first: the album changes only once it is known what arrived.
    QStringList copies;
    for (const auto& photo : photos) {
        // A cancel stops further copies, but those already made still go into the album.
        if (step && !step(report.taken, report.total)) {
            report.cancelled = true;
            break;
        }
        const QString target = MakePhotoFileName(photo.second);
        // A failed copy keeps its place as an empty string, so the copies stay in the order of the
        // sorted files.
        copies << (QFile::copy(photo.second, target) ? target : QString());
        report.copied += copies.back().isEmpty() ? 0 : 1;
        ++report.taken;
    }
    // A final call reports completion, such as 5 of 5, after the last copy.
    if (!report.cancelled && step)
        step(report.taken, report.total);
    if (copies.isEmpty())
        return report;

    WorkerPause pause(*this);
    int at = 0;
    if (EmptyTargetSlot(*album, target)) {
        album->SetCurrentPage(target.page);
        if (!copies.constFirst().isEmpty()) {
            auto item = std::make_unique<CPhotoItem>();
            item->SetImagePath(copies.constFirst());
            album->GetPage(target.page)->SetSlot(target.slot, std::move(item));
        }
        // The first copy is used up even when it failed, which leaves the target slot empty.
        copies.removeFirst();
        report.intoTarget = true;
        if (copies.isEmpty())
            return report;
        // The others follow the dropped one, after its leaf.
        at = target.page - target.page % 2 + 2;
    } else {
        const int current = album->GetCurrentPage();
        const CAlbumPage* page = album->GetPage(current);
        // When the current page is the cover at either end of the album, turnToPage is called with
        // 2 first, so the new pages go inside the covers.
        if (page && !page->IsPhotoPage() &&
            (current == 0 || current == album->GetPageCount() - 1))
            turnToPage(*album, 2);
        at = std::max(album->GetCurrentPage(), 0);
        // Rounded up to an even index so the pages start a leaf: current page 3 gives 4, and no
        // current page gives 0.
        at += at % 2;
    }
    // Kept within the page count, so InsertPage does not reject the index.
    at = std::min(at, album->GetPageCount());

    const int k = album->PhotosPerPage();
    const int n = int(copies.size());
    int pages = (n - 1) / k + 1;
    // n is at least 1 here; 3 copies at 4 per page give 1 page, rounded up to 2.
    pages += pages % 2;
    int next = 0;
    for (int j = 0; j < pages; ++j) {
        auto newPage = CAlbumPage::NewPhotoPage(album->GetLayout());
        // A failed copy leaves its slot empty.
        for (int i = 0; i < k && next < n; ++i, ++next) {
            if (!copies[next].isEmpty())
                newPage->GetSlot(i)->SetImagePath(copies[next]);
        }
        // Inserting at at + j keeps the new pages in order, one after another.
        album->InsertPage(at + j, std::move(newPage));
    }
    report.pagesAdded = pages;
    return report;
}
