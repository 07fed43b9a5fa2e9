/*
 * Builds the library file's fixed-size records field by field in zeroed memory and encodes each
 * block on its own, recognises photo and temporary file names, and reads just the header for
 * login. Integers and floats go in little-endian; every text goes through putText, which never
 * writes a field's last byte, so each text stays zero-terminated.
 */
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
void putInt(char* record, int offset, qint32 value) {
    qToLittleEndian<qint32>(value, record + offset);
}
// The float's bits are copied into an integer, so it goes in as the same four little-endian bytes
// an int would.
void putFloat(char* record, int offset, float value) {
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint32>(bits, record + offset);
}
// Font faces repeat from record to record: their bytes are converted once.
const QByteArray& encodedFace(const QString& face) {
    // One cache entry per thread, so parts written at once need no lock; a run of records with the
    // same face converts it only once.
    thread_local QString last;
    thread_local QByteArray bytes;
    if (face != last) {
        last = face;
        bytes = ToFileText(face);
    }
    return bytes;
}
// At most field − 1 bytes, cut at a whole character, so the text stays zero-terminated.
void putBytes(char* record, int offset, int field, const QString& text, QByteArray bytes) {
    // Only text whose bytes do not fit is cut, on the QString so no character is split, and
    // converted again; a shorter text leaves the field's tail zero.
    if (bytes.size() > field - 1) {
        QString kept = text;
        CutText(kept, field - 1);
        bytes = ToFileText(kept);
    }
    std::memcpy(record + offset, bytes.constData(), std::size_t(bytes.size()));
}
void putText(char* record, int offset, int field, QStringView text, bool repeats = false) {
    // Plain ASCII, the common case, goes in as it is.
    const qsizetype room = field - 1;
    // ASCII goes in one byte per character; past room the characters are only counted, so an
    // all-ASCII text is cut at room bytes: 25 letters in a 21-byte field give 20 bytes and a zero.
    qsizetype i = 0;
    for (; i < text.size() && text[i].unicode() < 0x80; ++i) {
        if (i < room)
            record[offset + i] = char(text[i].unicode());
    }
    if (i == text.size())
        return;
    // Remembered characters that fit go straight in; the rest needs the converter or a cut.
    if (ToFileTextIn(text, record + offset, int(room)) >= 0)
        return;
    // The ASCII loop and the failed ToFileTextIn may have left bytes here, and putBytes copies
    // only the text's own bytes, so the field is cleared first.
    std::memset(record + offset, 0, std::size_t(room));
    const QString whole = text.toString();
    putBytes(record, offset, field, whole, repeats ? encodedFace(whole) : ToFileText(whole));
}
void putCutText(char* record, int offset, int limit, QStringView text, bool repeats = false) {
    // A caption limit of 100 bytes becomes a 101-byte field, one byte for the terminator.
    putText(record, offset, limit + 1, text, repeats);
}
QByteArray encoded(QByteArray&& block) {
    EncodeBlock(reinterpret_cast<unsigned char*>(block.data()), std::size_t(block.size()));
    return std::move(block);
}
} // namespace

void PutHeaderRecord(char* record, const QString& userName, const PasswordRecord& password,
                     int albumCount) {
    // Offset 0 holds the header size, which ReadLibraryHeader checks after decoding; bytes 4 to 7
    // stay zero.
    putInt(record, 0, kHeaderSize);
    putFloat(record, 8, 1.0f);
    putInt(record, kHeaderAlbumCount, albumCount);
    putText(record, kHeaderUserName, kUserNameField, userName);
    password.ToBytes(reinterpret_cast<unsigned char*>(record) + kHeaderPassword);
}

void PutAlbumRecord(char* record, const CAlbum& album, int photoCount) {
    putInt(record, 0, kAlbumRecordSize);
    // Covers the album record and the photo records that follow it: 3 photos give 308 + 196 × 3 =
    // 896 bytes.
    putInt(record, kAlbumLength, kAlbumRecordSize + kPhotoRecordSize * photoCount);
    putInt(record, kAlbumYear, album.GetYear());
    putInt(record, kAlbumMonth, album.GetMonth());
    putInt(record, kAlbumDay, album.GetDay());
    putInt(record, kAlbumCover, album.GetCover());
    putInt(record, kAlbumBackground, album.GetPageBackground());
    putInt(record, kAlbumLayout, album.GetLayout());
    putInt(record, kAlbumPhotoCount, photoCount);
    putInt(record, kAlbumNameColor, qint32(album.GetNameColor()));
    putInt(record, kAlbumCreatorColor, qint32(album.GetCreatorColor()));
    putInt(record, kAlbumDescriptionColor, qint32(album.GetDescriptionColor()));
    putText(record, kAlbumNameFont, kFontField, album.GetNameFont(), true);
    putText(record, kAlbumCreatorFont, kFontField, album.GetCreatorFont(), true);
    putText(record, kAlbumDescriptionFont, kFontField, album.GetDescriptionFont(), true);
    putCutText(record, kAlbumName, CAlbum::kNameBytes, album.GetName());
    putCutText(record, kAlbumCreator, CAlbum::kCreatorBytes, album.GetCreator());
    putCutText(record, kAlbumDescription, CAlbum::kDescriptionBytes, album.GetDescription());
}

void PutPhotoRecord(char* record, const CPhotoItem& item, QStringView fileName) {
    const LOGFONT& font = item.GetCaptionFont();
    putInt(record, 0, kPhotoRecordSize);
    // Of the caption font only height and face are stored; the other LOGFONT fields are not in the
    // record.
    putInt(record, kPhotoFontHeight, font.lfHeight);
    putInt(record, kPhotoColor, qint32(item.GetCaptionColor()));
    putFloat(record, kPhotoX, item.GetCaptionX());
    putFloat(record, kPhotoY, item.GetCaptionY());
    putInt(record, kPhotoFrame, item.GetFrame());
    putText(record, kPhotoFileName, kFileNameField, fileName);
    putCutText(record, kPhotoCaption, CPhotoItem::kCaptionBytes, item.GetCaption());
    // The face takes at most 31 bytes and a terminator, bytes 146 to 177 of its 50-byte field; the
    // rest stay zero.
    putCutText(record, kPhotoFontFace, kPhotoFontFaceBytes, font.lfFaceName, true);
}

QByteArray MakeHeaderBlock(const QString& userName, const PasswordRecord& password,
                           int albumCount) {
    QByteArray block(kHeaderSize, '\0');
    PutHeaderRecord(block.data(), userName, password, albumCount);
    return encoded(std::move(block));
}

QByteArray MakeAlbumBlock(const CAlbum& album, int photoCount) {
    QByteArray block(kAlbumRecordSize, '\0');
    PutAlbumRecord(block.data(), album, photoCount);
    return encoded(std::move(block));
}

QByteArray MakePhotoBlock(const CPhotoItem& item, const QString& fileName) {
    QByteArray block(kPhotoRecordSize, '\0');
    PutPhotoRecord(block.data(), item, fileName);
    return encoded(std::move(block));
}

bool IsPhotoFileName(const QString& name) {
    // One dot, digits before it, the first not 0: 12.jpg passes, while 012.jpg, 1.2.jpg and .jpg
    // fail.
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
    // tmp, eight lowercase hex digits and .vl make 14 characters, as in tmp0a1b2c3d.vl; uppercase
    // digits fail.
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
    // The size field must decode to 64, as PutHeaderRecord writes it; any other value means the
    // file is not a library file.
    if (qFromLittleEndian<qint32>(bytes) != kHeaderSize)
        return false;
    header.userName = FromFileText(block.constData() + kHeaderUserName, kUserNameField);
    header.password = PasswordRecord::FromBytes(bytes + kHeaderPassword);
    return !header.password.IsDamaged();
}
