#include "library/LibraryFormat.h"

#include "library/Album.h"
#include "library/PhotoItem.h"
#include "outside/utilo/Utilo.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace LibraryFormat {
namespace {
void putInt(QByteArray& block, int offset, qint32 value) {
    qToLittleEndian<qint32>(value, block.data() + offset);
}
void putFloat(QByteArray& block, int offset, float value) {
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint32>(bits, block.data() + offset);
}
// At most field − 1 bytes, cut at a whole character, so the text stays zero-terminated.
void putText(QByteArray& block, int offset, int field, const QString& text) {
    QByteArray bytes = ToFileText(text);
    if (bytes.size() > field - 1) {
        QString kept = text;
        CutText(kept, field - 1);
        bytes = ToFileText(kept);
    }
    std::memcpy(block.data() + offset, bytes.constData(), std::size_t(bytes.size()));
}
void putCutText(QByteArray& block, int offset, int limit, const QString& text) {
    putText(block, offset, limit + 1, text);
}
QByteArray encoded(QByteArray&& block) {
    EncodeBlock(reinterpret_cast<unsigned char*>(block.data()), std::size_t(block.size()));
    return std::move(block);
}
} // namespace

QByteArray MakeHeaderBlock(const QString& userName, const PasswordRecord& password,
                           int albumCount) {
    QByteArray block(kHeaderSize, '\0');
    putInt(block, 0, kHeaderSize);
    putFloat(block, 8, 1.0f);
    putInt(block, kHeaderAlbumCount, albumCount);
    putText(block, kHeaderUserName, kUserNameField, userName);
    password.ToBytes(reinterpret_cast<unsigned char*>(block.data()) + kHeaderPassword);
    return encoded(std::move(block));
}

QByteArray MakeAlbumBlock(const CAlbum& album, int photoCount) {
    QByteArray block(kAlbumRecordSize, '\0');
    putInt(block, 0, kAlbumRecordSize);
    putInt(block, kAlbumLength, kAlbumRecordSize + kPhotoRecordSize * photoCount);
    putInt(block, kAlbumYear, album.GetYear());
    putInt(block, kAlbumMonth, album.GetMonth());
    putInt(block, kAlbumDay, album.GetDay());
    putInt(block, kAlbumCover, album.GetCover());
    putInt(block, kAlbumBackground, album.GetPageBackground());
    putInt(block, kAlbumLayout, album.GetLayout());
    putInt(block, kAlbumPhotoCount, photoCount);
    putInt(block, kAlbumNameColor, qint32(album.GetNameColor()));
    putInt(block, kAlbumCreatorColor, qint32(album.GetCreatorColor()));
    putInt(block, kAlbumDescriptionColor, qint32(album.GetDescriptionColor()));
    putText(block, kAlbumNameFont, kFontField, album.GetNameFont());
    putText(block, kAlbumCreatorFont, kFontField, album.GetCreatorFont());
    putText(block, kAlbumDescriptionFont, kFontField, album.GetDescriptionFont());
    putCutText(block, kAlbumName, CAlbum::kNameBytes, album.GetName());
    putCutText(block, kAlbumCreator, CAlbum::kCreatorBytes, album.GetCreator());
    putCutText(block, kAlbumDescription, CAlbum::kDescriptionBytes, album.GetDescription());
    return encoded(std::move(block));
}

QByteArray MakePhotoBlock(const CPhotoItem& item, const QString& fileName) {
    QByteArray block(kPhotoRecordSize, '\0');
    putInt(block, 0, kPhotoRecordSize);
    putInt(block, kPhotoFontHeight, item.GetCaptionFont().lfHeight);
    putInt(block, kPhotoColor, qint32(item.GetCaptionColor()));
    putFloat(block, kPhotoX, item.GetCaptionX());
    putFloat(block, kPhotoY, item.GetCaptionY());
    putInt(block, kPhotoFrame, item.GetFrame());
    putText(block, kPhotoFileName, kFileNameField, fileName);
    putCutText(block, kPhotoCaption, CPhotoItem::kCaptionBytes, item.GetCaption());
    putCutText(block, kPhotoFontFace, kPhotoFontFaceBytes, item.GetCaptionFont().lfFaceName);
    return encoded(std::move(block));
}

bool IsPhotoFileName(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    if (dot <= 0 || name.indexOf(u'.', dot + 1) >= 0 || name[0] == u'0')
        return false;
    for (qsizetype i = 0; i < dot; ++i) {
        if (name[i] < u'0' || name[i] > u'9')
            return false;
    }
    return IsPlainFileName(name);
}

bool IsLibraryTemporaryName(const QString& name) {
    if (name.size() != 14 || !name.startsWith(u"tmp") || !name.endsWith(u".vl"))
        return false;
    for (qsizetype i = 3; i < 11; ++i) {
        const QChar c = name[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}
} // namespace LibraryFormat

bool ReadLibraryHeader(const QString& path, LibraryHeader& header) {
    using namespace LibraryFormat;
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray block = file.read(kHeaderSize);
    if (block.size() != kHeaderSize)
        return false;
    auto* bytes = reinterpret_cast<unsigned char*>(block.data());
    DecodeBlock(bytes, kHeaderSize);
    if (qFromLittleEndian<qint32>(bytes) != kHeaderSize)
        return false;
    header.userName = FromFileText(block.constData() + kHeaderUserName, kUserNameField);
    header.password = PasswordRecord::FromBytes(bytes + kHeaderPassword);
    return !header.password.IsDamaged();
}
