/*
 * Holds one photo slot's photo and display-copy paths under a lock, together with its caption
 * settings, and reports to an attached LibraryWatch each photo file the slot stops naming, whether
 * through a new path, a new watch or destruction.
 */
#include "library/PhotoItem.h"

#include "library/CaptionFont.h"
#include "library/LibraryWatch.h"
#include "outside/utilo/Utilo.h"

#include <QFile>
#include <atomic>

namespace {
std::uint64_t nextSerial() {
    // Shared by all threads; the first item gets serial 1.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
} // namespace

CPhotoItem::CPhotoItem() : CPhotoItem(DefaultCaptionFont()) {}

CPhotoItem::CPhotoItem(const LOGFONT& captionFont)
    : m_lfCaption(captionFont), m_nSerial(nextSerial()) {}

CPhotoItem::~CPhotoItem() {
    if (m_pWatch && !m_strImagePath.isEmpty())
        m_pWatch->PhotoReleased(m_strImagePath);
    if (!m_strDisplayCopyPath.isEmpty())
        QFile::remove(m_strDisplayCopyPath);
}

std::unique_ptr<CPhotoItem> CPhotoItem::Clone() const {
    // The copy gets its own serial, no watch and no display-copy path, so destroying it deletes no
    // file of the original.
    auto copy = std::make_unique<CPhotoItem>();
    {
        std::lock_guard guard(m_pathLock);
        copy->m_strImagePath = m_strImagePath;
    }
    copy->m_nFrame = m_nFrame;
    copy->m_strCaption = m_strCaption;
    copy->m_crCaption = m_crCaption;
    copy->m_lfCaption.lfHeight = m_lfCaption.lfHeight;
    copy->m_lfCaption.lfFaceName = m_lfCaption.lfFaceName;
    copy->m_fCaptionX = m_fCaptionX;
    copy->m_fCaptionY = m_fCaptionY;
    return copy;
}

QString CPhotoItem::GetImagePath() const {
    std::lock_guard guard(m_pathLock);
    return m_strImagePath;
}

void CPhotoItem::Attach(LibraryWatch* watch) {
    // Moving to another watch, or to null, tells the old one the file is let go; attaching the
    // same watch again reports nothing.
    if (m_pWatch && m_pWatch != watch) {
        const QString path = GetImagePath();
        if (!path.isEmpty())
            m_pWatch->PhotoReleased(path);
    }
    m_pWatch = watch;
}

void CPhotoItem::SetImagePath(const QString& path) {
    QString old;
    if (m_pWatch) {
        // The watch is told before the lock is taken and the path changes, so the worker is
        // stopped first; the old file is released only when it differs from the new one.
        m_pWatch->BeforeStructureChange();
        old = GetImagePath();
    }
    {
        std::lock_guard guard(m_pathLock);
        m_strImagePath = path;
    }
    if (m_pWatch && !old.isEmpty() && old != path)
        m_pWatch->PhotoReleased(old);
}

void CPhotoItem::ForgetVanishedPhoto() {
    std::lock_guard guard(m_pathLock);
    m_strImagePath.clear();
}

QString CPhotoItem::GetDisplayCopyPath() const {
    std::lock_guard guard(m_pathLock);
    return m_strDisplayCopyPath;
}

void CPhotoItem::SetDisplayCopyPath(const QString& path) {
    std::lock_guard guard(m_pathLock);
    m_strDisplayCopyPath = path;
}

void CPhotoItem::SetCaption(const QString& caption) {
    m_strCaption = caption;
    CutText(m_strCaption, kCaptionBytes);
}
