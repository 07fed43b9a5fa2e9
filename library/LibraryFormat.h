#pragma once
// The library file: a 64-byte header, then per album a 308-byte album record followed by
// one 196-byte photo record per slot. Every block is encoded on its own (EncodeBlock);
// integers are 32-bit little-endian, texts GB18030, zero-terminated in their field.
#include "library/PasswordRecord.h"

#include <QByteArray>
#include <QString>

class CAlbum;
class CPhotoItem;

namespace LibraryFormat {
constexpr int kHeaderSize = 64;
constexpr int kAlbumRecordSize = 308;
constexpr int kPhotoRecordSize = 196;

// Header
constexpr int kHeaderAlbumCount = 12;
constexpr int kHeaderUserName = 16, kUserNameField = 21;
constexpr int kHeaderPassword = 37; // PasswordRecord::kSize bytes up to the end
// Album record
constexpr int kAlbumLength = 4, kAlbumYear = 8, kAlbumMonth = 12, kAlbumDay = 16;
constexpr int kAlbumCover = 20, kAlbumBackground = 24, kAlbumLayout = 28, kAlbumPhotoCount = 32;
constexpr int kAlbumNameColor = 36, kAlbumCreatorColor = 40, kAlbumDescriptionColor = 44;
constexpr int kAlbumNameFont = 48, kAlbumCreatorFont = 81, kAlbumDescriptionFont = 114;
constexpr int kFontField = 33;
constexpr int kAlbumName = 147, kAlbumCreator = 168, kAlbumTextField = 21;
constexpr int kAlbumDescription = 189, kDescriptionField = 119;
// Photo record
constexpr int kPhotoFontHeight = 4, kPhotoColor = 8, kPhotoX = 12, kPhotoY = 16, kPhotoFrame = 20;
constexpr int kPhotoFileName = 24, kFileNameField = 21;
constexpr int kPhotoCaption = 45, kCaptionField = 101;
constexpr int kPhotoFontFace = 146, kPhotoFontFaceField = 50, kPhotoFontFaceBytes = 31;

// The records written in place into zeroed memory of their size, not yet encoded. Blocks
// are multiples of four bytes long, so encoding a run of them at once equals encoding each.
void PutHeaderRecord(char* record, const QString& userName, const PasswordRecord& password,
                     int albumCount);
void PutAlbumRecord(char* record, const CAlbum& album, int photoCount);
void PutPhotoRecord(char* record, const CPhotoItem& item, QStringView fileName);

// Encoded blocks, ready to be written.
QByteArray MakeHeaderBlock(const QString& userName, const PasswordRecord& password, int albumCount);
QByteArray MakeAlbumBlock(const CAlbum& album, int photoCount);
// fileName is the photo's name in the library folder; empty for an empty slot.
QByteArray MakePhotoBlock(const CPhotoItem& item, const QString& fileName);

// A plain name of the form <positive number>.<extension>: a photo of the store.
bool IsPhotoFileName(const QString& name);
// The name of a temporary library file (tmp, eight hex digits, ".vl"), as a save makes one.
bool IsLibraryTemporaryName(const QString& name);
} // namespace LibraryFormat

// What the login needs before the library is read.
struct LibraryHeader {
    QString userName;
    PasswordRecord password;
};
// Reads and decodes the first 64 bytes only; false when the file is missing, shorter than
// a header or not a library file.
bool ReadLibraryHeader(const QString& path, LibraryHeader& header);
