#pragma once
// One photo slot of a photo page.
#include "outside/pixwerk/Pixwerk.h"
#include "platform/Types.h"

#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class LibraryWatch;

class CPhotoItem {
public:
    static constexpr int kCaptionBytes = 100;
    static constexpr COLORREF kDefaultCaptionColor = RGB(0, 255, 128);

    CPhotoItem();
    // Starts with the given caption font: a reader making many items asks for the default once.
    explicit CPhotoItem(const LOGFONT& captionFont);
    // Removes the display copy from the disk; the photo file stays.
    virtual ~CPhotoItem();
    CPhotoItem(const CPhotoItem&) = delete;
    CPhotoItem& operator=(const CPhotoItem&) = delete;

    // Same photo file, frame, caption, colour, font height and face, position; other font
    // fields keep their defaults. The display copy is not shared: each item deletes its own.
    std::unique_ptr<CPhotoItem> Clone() const;

    // The document this slot belongs to (null when none); it learns of every photo file the
    // slot lets go of.
    void Attach(LibraryWatch* watch);

    // The two paths may be written by the display-copy worker while the user-interface
    // thread reads them; they are read and written under a lock.
    QString GetImagePath() const;
    void SetImagePath(const QString& path);
    QString GetDisplayCopyPath() const;
    void SetDisplayCopyPath(const QString& path);
    bool HasPhoto() const { return !GetImagePath().isEmpty(); }

    const QString& GetCaption() const { return m_strCaption; }
    void SetCaption(const QString& caption); // cut to 100 bytes
    // A caption already known to fit (read from its field), so it needs no measuring.
    void SetCaptionWithinLimit(QString caption) { m_strCaption = std::move(caption); }
    COLORREF GetCaptionColor() const { return m_crCaption; }
    void SetCaptionColor(COLORREF color) { m_crCaption = color; }
    const LOGFONT& GetCaptionFont() const { return m_lfCaption; }
    void SetCaptionFont(const LOGFONT& font) { m_lfCaption = font; }
    float GetCaptionX() const { return m_fCaptionX; }
    void SetCaptionX(float x) { m_fCaptionX = x; }
    float GetCaptionY() const { return m_fCaptionY; }
    void SetCaptionY(float y) { m_fCaptionY = y; }
    int GetFrame() const { return m_nFrame; }
    void SetFrame(int frame) { m_nFrame = frame; }

    // Makes the display copy in the folder, no larger than the bound, from the given image
    // or, when null, from the photo file. A vanished photo file empties the slot. Stops early
    // (without a copy) when cancel becomes true. True when a copy was made; unreadable, when
    // given, tells whether the photo file itself could not be decoded.
    bool MakeDisplayCopy(const QString& folder, ImageHandle image, QSize bound,
                         const std::atomic<bool>* cancel = nullptr, bool* unreadable = nullptr);

    // Unique for the whole run; never reused, so a stale reference cannot match a new item.
    std::uint64_t GetSerial() const { return m_nSerial; }

    // Empties the slot because its photo file vanished; the one path change the display-copy
    // worker makes.
    void ForgetVanishedPhoto();

private:
    mutable std::mutex m_pathLock;
    QString m_strImagePath;
    QString m_strDisplayCopyPath;
    QString m_strCaption;
    COLORREF m_crCaption = kDefaultCaptionColor;
    LOGFONT m_lfCaption;
    float m_fCaptionX = 0;
    float m_fCaptionY = 0;
    int m_nFrame = -1;
    std::uint64_t m_nSerial;
    LibraryWatch* m_pWatch = nullptr;
};
