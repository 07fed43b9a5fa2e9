#pragma once
// Small builders shared by the library tests.
#include "library/VelloraDoc.h"
#include "tests/utilo/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <memory>

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

inline std::unique_ptr<CPhotoItem> Photo(const QString& path, const QString& caption = {}) {
    auto item = std::make_unique<CPhotoItem>();
    item->SetImagePath(path);
    item->SetCaption(caption);
    return item;
}

// An album with its covers and photoPages empty photo pages between them.
inline std::unique_ptr<CAlbum> MakeAlbum(const QString& name, int layout, int photoPages) {
    auto album = std::make_unique<CAlbum>();
    album->SetName(name);
    album->SetLayout(layout);
    album->AddCoverPages();
    for (int i = 0; i < photoPages; ++i)
        album->InsertPage(2, CAlbumPage::NewPhotoPage(album->GetLayout()));
    return album;
}

// Fills slots in page and slot order with the given image paths ("" leaves a slot empty).
inline void FillPhotos(CAlbum& album, const QStringList& paths) {
    int next = 0;
    for (int p = 0; p < album.GetPageCount() && next < paths.size(); ++p) {
        CAlbumPage* page = album.GetPage(p);
        for (int s = 0; page->IsPhotoPage() && s < page->GetSlotCount() && next < paths.size();
             ++s, ++next) {
            if (!paths[next].isEmpty())
                page->SetSlot(s, Photo(paths[next], u8("caption ") + paths[next]));
        }
    }
}

// The image paths of all slots in page and slot order; "-" for a cover page.
inline QStringList Layout(const CAlbum& album) {
    QStringList out;
    for (int p = 0; p < album.GetPageCount(); ++p) {
        const CAlbumPage* page = album.GetPage(p);
        if (!page->IsPhotoPage()) {
            out << u8("-");
            continue;
        }
        QStringList items;
        for (int s = 0; s < page->GetSlotCount(); ++s)
            items << page->GetSlot(s)->GetImagePath();
        out << items.join(u8(","));
    }
    return out;
}

inline bool WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
