/*
 * Tests the library file: a CVelloraDoc is written to its .vl path and read back, and the decoded
 * image is checked field by field at fixed byte offsets. The image is a 64-byte header, then per
 * album a 308-byte record followed by one 196-byte record per photo slot. The tests cover round
 * trips, missing photo files, damaged or odd fields, failed writes, passwords, and which photo
 * files a write removes from the folder. The helpers decode or encode the whole image and read or
 * patch little-endian fields. The fixture gives each test its own temporary folder.
 */
#include "library/LibraryFormat.h"
#include "outside/utilo/Utilo.h"
#include "tests/library/LibraryTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LibraryFormat;

namespace {
// Takes a copy by value so the caller's bytes stay as read. DecodeBlock changes the whole buffer
// in place, and every field offset in the tests refers to its result.
QByteArray Decoded(QByteArray data) {
    DecodeBlock(reinterpret_cast<unsigned char*>(data.data()), std::size_t(data.size()));
    return data;
}
// Tests patch a decoded image and pass it through here before writing it, so the reader gets the
// file in its on-disk form again.
QByteArray Encoded(QByteArray data) {
    EncodeBlock(reinterpret_cast<unsigned char*>(data.data()), std::size_t(data.size()));
    return data;
}
// Fields are little-endian 32-bit integers at byte offsets. The offset is not checked, so callers
// keep it at least four bytes inside the array.
qint32 IntAt(const QByteArray& data, int offset) {
    return qFromLittleEndian<qint32>(data.constData() + offset);
}
void SetInt(QByteArray& data, int offset, qint32 value) {
    qToLittleEndian<qint32>(value, data.data() + offset);
}
// Copies the raw bits into a float with memcpy rather than a pointer cast, so caption positions
// compare bit for bit with what the writer stored.
float FloatAt(const QByteArray& data, int offset) {
    quint32 bits = qFromLittleEndian<quint32>(data.constData() + offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
// The same bit copy in the other direction, used to plant values such as NaN and 1e30 in a record.
void SetFloat(QByteArray& data, int offset, float value) {
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint32>(bits, data.data() + offset);
}
// field is the width in bytes of a fixed text field, and FromFileText gets all of it, padding and
// any terminator included.
QString TextAt(const QByteArray& data, int offset, int field) {
    return FromFileText(data.constData() + offset, std::size_t(field));
}

// The library lives at folder/Vellora.vl. Photo files are created next to it, so a photo record
// needs to hold only the file name.
class LibraryFileTest : public ::testing::Test {
protected:
    // ASSERT_TRUE here stops the test before its body runs if the temporary folder could not be
    // made.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.path();
        path = folder + u8("/Vellora.vl");
    }
    // Creates folder/name with the name itself as content and returns the full path. A failed
    // write marks the test but does not stop it.
    QString PhotoFile(const QString& name) {
        const QString file = folder + u8("/") + name;
        EXPECT_TRUE(WriteFile(file, name.toUtf8()));
        return file;
    }
    // "2 X 2" with 5 photos on two pages, the empty slots in between.
    std::unique_ptr<CAlbum> FivePhotoAlbum() {
        auto album = MakeAlbum(u8("海边 2024"), Layout2x2, 2);
        album->SetCreator(u8("小明"));
        album->SetDescription(u8("Summer by the sea 😀"));
        album->SetYear(2024);
        album->SetMonth(7);
        album->SetDay(14);
        album->SetCover(2);
        album->SetPageBackground(5);
        album->SetNameFont(u8("楷体_GB2312"));
        album->SetCreatorFont(u8("Hei"));
        album->SetDescriptionFont(u8("宋体"));
        album->SetNameColor(RGB(1, 2, 3));
        album->SetCreatorColor(RGB(4, 5, 6));
        album->SetDescriptionColor(RGB(7, 8, 9));
        // In slot order, page 2 gets 1.jpg, empty, 2.png, 3.jpg and page 3 gets empty, 14.tif,
        // empty, 5.bmp, so the file holds eight photo records.
        FillPhotos(*album, {PhotoFile(u8("1.jpg")), QString(), PhotoFile(u8("2.png")),
                            PhotoFile(u8("3.jpg")), QString(), PhotoFile(u8("14.tif")), QString(),
                            PhotoFile(u8("5.bmp"))});
        // Page 2 slot 2 holds 2.png, the third of the eight records, whose fields the second test
        // reads at their offsets.
        CPhotoItem* item = album->GetPage(2)->GetSlot(2);
        // CR LF and Han characters check that line breaks and both encodings survive the 101-byte
        // caption field.
        item->SetCaption(u8("第一行\r\nsecond line"));
        item->SetCaptionColor(RGB(200, 100, 50));
        item->SetCaptionX(0.125f);
        item->SetCaptionY(0.75f);
        item->SetFrame(3);
        LOGFONT font = item->GetCaptionFont();
        font.lfHeight = -24;
        font.lfFaceName = u8("楷体_GB2312");
        item->SetCaptionFont(font);
        return album;
    }
    static void ExpectSameSlot(const CPhotoItem& a, const CPhotoItem& b) {
        EXPECT_EQ(a.GetImagePath(), b.GetImagePath());
        EXPECT_EQ(a.GetCaption(), b.GetCaption());
        EXPECT_EQ(a.GetCaptionColor(), b.GetCaptionColor());
        EXPECT_EQ(a.GetCaptionX(), b.GetCaptionX());
        EXPECT_EQ(a.GetCaptionY(), b.GetCaptionY());
        EXPECT_EQ(a.GetFrame(), b.GetFrame());
        EXPECT_EQ(a.GetCaptionFont(), b.GetCaptionFont());
    }
    // An ASSERT_EQ inside a void helper returns only from the helper. A page or slot count
    // mismatch ends the comparison without ending the calling test.
    static void ExpectSameAlbum(const CAlbum& a, const CAlbum& b) {
        EXPECT_EQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.GetCreator(), b.GetCreator());
        EXPECT_EQ(a.GetDescription(), b.GetDescription());
        EXPECT_EQ(a.GetYear(), b.GetYear());
        EXPECT_EQ(a.GetMonth(), b.GetMonth());
        EXPECT_EQ(a.GetDay(), b.GetDay());
        EXPECT_EQ(a.GetCover(), b.GetCover());
        EXPECT_EQ(a.GetPageBackground(), b.GetPageBackground());
        EXPECT_EQ(a.GetLayout(), b.GetLayout());
        EXPECT_EQ(a.GetNameFont(), b.GetNameFont());
        EXPECT_EQ(a.GetCreatorFont(), b.GetCreatorFont());
        EXPECT_EQ(a.GetDescriptionFont(), b.GetDescriptionFont());
        EXPECT_EQ(a.GetNameColor(), b.GetNameColor());
        EXPECT_EQ(a.GetCreatorColor(), b.GetCreatorColor());
        EXPECT_EQ(a.GetDescriptionColor(), b.GetDescriptionColor());
        ASSERT_EQ(a.GetPageCount(), b.GetPageCount());
        for (int p = 0; p < a.GetPageCount(); ++p) {
            ASSERT_EQ(a.GetPage(p)->IsPhotoPage(), b.GetPage(p)->IsPhotoPage());
            EXPECT_EQ(a.GetPage(p)->GetCoverNumber(), b.GetPage(p)->GetCoverNumber());
            ASSERT_EQ(a.GetPage(p)->GetSlotCount(), b.GetPage(p)->GetSlotCount());
            for (int s = 0; s < a.GetPage(p)->GetSlotCount(); ++s)
                ExpectSameSlot(*a.GetPage(p)->GetSlot(s), *b.GetPage(p)->GetSlot(s));
        }
    }
    // Hidden and system entries are listed too, so a hidden leftover from a write would show.
    // Sorting makes lists comparable whatever the directory order is. The sort is case-sensitive,
    // so Vellora.vl comes before notes.txt.
    QStringList FolderEntries() const {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                   QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString folder, path;
};

TEST_F(LibraryFileTest, OneEmptyAlbumIsAHeaderAndOneRecord) {
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    doc.SetUserName(u8("小明"));
    auto album = MakeAlbum(u8("相册"), Layout3x2, 0);
    album->SetYear(2003);
    album->SetMonth(12);
    album->SetDay(31);
    // 53 bytes are kept in memory as given and cut only in the file.
    album->SetNameFont(u8("A font face name that is longer than thirty-two bytes"));
    doc.AddAlbum(std::move(album));
    doc.SetModified();
    ASSERT_TRUE(doc.WriteLibraryFile());
    // A successful write clears the modified flag.
    EXPECT_FALSE(doc.IsModified());

    const QByteArray data = Decoded(ReadFile(path));
    // 64 header bytes plus one 308-byte album record. An album with no photo pages gets no photo
    // records.
    ASSERT_EQ(data.size(), 64 + 308);
    // Header: 0 header length, 4 zero, 8 the float 1.0, 12 album count, 16 user name in 21 bytes,
    // 37 password field of 27 bytes.
    EXPECT_EQ(IntAt(data, 0), 64);
    EXPECT_EQ(IntAt(data, 4), 0);
    EXPECT_EQ(FloatAt(data, 8), 1.0f);
    EXPECT_EQ(IntAt(data, 12), 1);
    EXPECT_EQ(data.mid(16, 21), ToFileText(u8("小明")) + QByteArray(17, '\0'));
    EXPECT_EQ(data.mid(37, 27), QByteArray(27, '\0')); // no password
    const QByteArray record = data.mid(64);
    // Album record: 0 record length, 4 album length including its photo records (308 + 0 × 196
    // here), 8 year, 12 month, 16 day, 20 and 24 the cover and page background (-1 when unset), 28
    // layout (3 for Layout3x2), 32 number of photo records.
    const std::pair<int, qint32> ints[] = {{0, 308}, {4, 308}, {8, 2003}, {12, 12}, {16, 31},
                                           {20, -1}, {24, -1}, {28, 3},   {32, 0},  {36, 0}};
    for (auto [offset, value] : ints)
        EXPECT_EQ(IntAt(record, offset), value) << offset;
    // The 33-byte name font field holds the first 32 bytes of the face and a terminator. "A font
    // face name that is longer " is exactly 32 characters.
    EXPECT_EQ(record.mid(48, 33), QByteArray("A font face name that is longer ") + '\0');
    // 相册 takes four bytes in the file encoding, which leaves 17 zero bytes in the 21-byte field.
    EXPECT_EQ(record.mid(147, 21), ToFileText(u8("相册")) + QByteArray(17, '\0'));

    CVelloraDoc back;
    ASSERT_TRUE(back.ReadLibraryFile(path));
    ASSERT_EQ(back.GetAlbumCount(), 1);
    EXPECT_EQ(back.GetCurrentAlbum(), 0);
    EXPECT_FALSE(back.IsModified()); // closing an untouched library writes nothing
    EXPECT_EQ(back.GetUserName(), u8("小明"));
    EXPECT_EQ(back.GetLibraryPath(), path);
    EXPECT_EQ(back.GetLibraryFolder(), folder);
    const CAlbum& read = *back.GetAlbum(0);
    // An album with no photo records reads back as its four cover pages, with the first one
    // current.
    EXPECT_EQ(read.GetPageCount(), 4);
    EXPECT_EQ(read.GetCurrentPage(), 0);
    EXPECT_EQ(read.GetName(), u8("相册"));
    // The cut face is what comes back.
    EXPECT_EQ(read.GetNameFont(), u8("A font face name that is longer "));
    EXPECT_EQ(read.GetMonth(), 12);
}

TEST_F(LibraryFileTest, TwoByTwoAlbumWithFivePhotosWritesEightRecordsAndReadsBack) {
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    doc.AddAlbum(FivePhotoAlbum());
    // A 1 X 1 album with two photo pages adds two more records, both for empty slots.
    doc.AddAlbum(MakeAlbum(u8("second"), Layout1x1, 2));
    ASSERT_TRUE(doc.WriteLibraryFile());

    const QByteArray data = Decoded(ReadFile(path));
    // 64 + 308 + 8 × 196 + 308 + 2 × 196 = 2640 bytes. Empty slots are written as records too, one
    // per slot.
    ASSERT_EQ(data.size(), 64 + 308 + 8 * 196 + 308 + 2 * 196);
    EXPECT_EQ(IntAt(data, 12), 2);
    // The album length covers the album record and its photo records: 308 + 8 × 196 = 1876.
    EXPECT_EQ(IntAt(data, 64 + 4), 308 + 8 * 196);
    EXPECT_EQ(IntAt(data, 64 + 32), 8);
    const char* names[] = {"1.jpg", "", "2.png", "3.jpg", "", "14.tif", "", "5.bmp"};
    for (int i = 0; i < 8; ++i) {
        // Each photo record starts with its length 196 and holds only the file name, without the
        // folder, in 21 bytes at offset 24. Empty slots have an empty name.
        const QByteArray photo = data.mid(64 + 308 + 196 * i, 196);
        EXPECT_EQ(IntAt(photo, 0), 196);
        EXPECT_EQ(TextAt(photo, 24, 21), u8(names[i])) << i;
    }
    const QByteArray third = data.mid(64 + 308 + 196 * 2, 196);
    // Photo record fields: 4 caption font height, 8 caption color, 12 and 16 caption X and Y as
    // floats, 20 frame, 45 caption in 101 bytes, 146 caption face in 50 bytes, which ends the
    // record at 196.
    EXPECT_EQ(IntAt(third, 4), -24);
    EXPECT_EQ(IntAt(third, 8), qint32(RGB(200, 100, 50)));
    EXPECT_EQ(FloatAt(third, 12), 0.125f);
    EXPECT_EQ(FloatAt(third, 16), 0.75f);
    EXPECT_EQ(IntAt(third, 20), 3);
    EXPECT_EQ(TextAt(third, 45, 101), u8("第一行\r\nsecond line"));
    EXPECT_EQ(TextAt(third, 146, 50), u8("楷体_GB2312"));

    CVelloraDoc back;
    ASSERT_TRUE(back.ReadLibraryFile(path));
    ASSERT_EQ(back.GetAlbumCount(), 2);
    ExpectSameAlbum(*back.GetAlbum(0), *doc.GetAlbum(0));
    ExpectSameAlbum(*back.GetAlbum(1), *doc.GetAlbum(1));
    // Two covers, two photo pages and two covers make 6 pages.
    EXPECT_EQ(back.GetAlbum(0)->GetPageCount(), 6);
}

TEST_F(LibraryFileTest, AMissingPhotoFileReadsAsAnEmptySlot) {
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    doc.AddAlbum(FivePhotoAlbum());
    ASSERT_TRUE(doc.WriteLibraryFile());
    // The file is removed after the write, so the library still names 2.png and the slot must be
    // dropped on reading.
    ASSERT_TRUE(QFile::remove(folder + u8("/2.png")));

    CVelloraDoc back;
    ASSERT_TRUE(back.ReadLibraryFile(path));
    // This is the slot that held 2.png. Its record's caption and frame give way to the defaults of
    // an empty slot.
    const CPhotoItem& slot = *back.GetAlbum(0)->GetPage(2)->GetSlot(2);
    EXPECT_FALSE(slot.HasPhoto());
    EXPECT_EQ(slot.GetCaption(), QString()); // the record's other fields are dropped
    EXPECT_EQ(slot.GetFrame(), -1);
    EXPECT_EQ(back.GetAlbum(0)->GetPage(2)->GetSlot(3)->GetImagePath(), folder + u8("/3.jpg"));

    // Writing back stores the dropped slot as a record with an empty name at the same place. The
    // next record still names 3.jpg.
    ASSERT_TRUE(back.WriteLibraryFile());
    const QByteArray data = Decoded(ReadFile(path));
    EXPECT_EQ(TextAt(data, 64 + 308 + 196 * 2 + 24, 21), QString());
    EXPECT_EQ(TextAt(data, 64 + 308 + 196 * 3 + 24, 21), u8("3.jpg"));
}

// A library large enough to be written and read in parts on several threads: every slot
// must come back as the one written, and the names of missing files must be dropped both
// when writing and when reading.
TEST_F(LibraryFileTest, ALargeLibraryComesBackWholeFromItsParts) {
    // 300 albums cycle through all six layouts with two photo pages each. That is 2 ×
    // (1+2+4+6+8+16) = 74 slots per cycle, 3700 slots in all.
    constexpr int kAlbums = 300;
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    int number = 0;
    for (int a = 0; a < kAlbums; ++a) {
        auto album = MakeAlbum(u8("相册 %1").arg(a), a % kPhotoLayoutCount, 2);
        QStringList photos;
        const int slotCount = album->CountPhotoSlots();
        for (int s = 0; s < slotCount; ++s) {
            // number runs across all albums. Every fifth slot stays empty, and every multiple of 3
            // gets the Han prefix and .png, so both name forms appear.
            ++number;
            if (number % 5 == 0)
                photos << QString(); // an empty slot
            else
                photos << PhotoFile((number % 3 ? u8("%1.jpg") : u8("照片%1.png")).arg(number));
        }
        FillPhotos(*album, photos);
        doc.AddAlbum(std::move(album));
    }
    // Reads the number from a file name or path, skipping the two-character 照片 prefix. For
    // example, 照片21.png gives 21, which counts as gone for divisor 7. For Vellora.vl, toInt gives
    // 0, so the library is never removed.
    auto gone = [](const QString& file, int divisor) {
        const QString name = GetPathFileName(file);
        const int n = name.mid(name.startsWith(u8("照片")) ? 2 : 0).split(u'.')[0].toInt();
        return n > 0 && n % divisor == 0; // never the library itself
    };
    // Multiples of 7 are removed before the write, so their names must not reach the file.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (gone(name, 7)) {
            ASSERT_TRUE(QFile::remove(folder + u8("/") + name));
        }
    }
    ASSERT_TRUE(doc.WriteLibraryFile());
    // Multiples of 11 are removed only after the write, so their names stay in the file and must
    // be dropped on reading. 77 was already removed in the first step.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (gone(name, 11)) {
            ASSERT_TRUE(QFile::remove(folder + u8("/") + name));
        }
    }

    CVelloraDoc back;
    ASSERT_TRUE(back.ReadLibraryFile(path));
    ASSERT_EQ(back.GetAlbumCount(), kAlbums);
    int kept = 0, dropped = 0;
    for (int a = 0; a < kAlbums; ++a) {
        const CAlbum& written = *doc.GetAlbum(a);
        const CAlbum& read = *back.GetAlbum(a);
        ASSERT_EQ(read.GetName(), written.GetName());
        ASSERT_EQ(read.GetPageCount(), written.GetPageCount());
        for (int p = 0; p < written.GetPageCount(); ++p) {
            for (int s = 0; s < written.GetPage(p)->GetSlotCount(); ++s) {
                const CPhotoItem& before = *written.GetPage(p)->GetSlot(s);
                const CPhotoItem& after = *read.GetPage(p)->GetSlot(s);
                const QString file = before.GetImagePath();
                // A slot is expected intact only if it had a photo whose file survived both
                // removals. Any other slot must read as empty.
                if (!file.isEmpty() && !gone(file, 7) && !gone(file, 11)) {
                    ExpectSameSlot(before, after);
                    ++kept;
                } else {
                    EXPECT_EQ(after.GetImagePath(), QString()) << file.toStdString();
                    EXPECT_EQ(after.GetCaption(), QString()) << file.toStdString();
                    dropped += file.isEmpty() ? 0 : 1;
                }
            }
        }
    }
    // These lower bounds show that the data really exercised both paths.
    EXPECT_GT(kept, 1000);
    EXPECT_GT(dropped, 100);
    // A name dropped on writing is not in the file at all; one dropped on reading still is.
    const QByteArray data = Decoded(ReadFile(path));
    QStringList names;
    // Walks the albums by hand. The photo count at offset 32 tells how many 196-byte records
    // follow each 308-byte album record, and ending exactly at the file size shows nothing else
    // was written.
    qint64 at = 64;
    for (int a = 0; a < kAlbums; ++a) {
        const int photos = IntAt(data, int(at) + 32);
        for (int i = 0; i < photos; ++i)
            names << TextAt(data, int(at) + 308 + 196 * i + 24, 21);
        at += 308 + 196 * photos;
    }
    EXPECT_EQ(at, data.size());
    for (const QString& name : names)
        EXPECT_TRUE(name.isEmpty() || !gone(name, 7)) << name.toStdString();
    // 11 is no multiple of 3, 5 or 7, so 11.jpg was written and only then removed. 33 is a
    // multiple of 3, hence 照片33.png, and it survives the write the same way.
    EXPECT_TRUE(names.contains(u8("11.jpg")));
    EXPECT_TRUE(names.contains(u8("照片33.png")));
}

// A file larger than the stretches it is read in, texts at and around their limits in both
// encodings, every number different from slot to slot, and an album without slots.
TEST_F(LibraryFileTest, TextsAtTheirLimitsComeBackFromAFileReadInStretches) {
    const QString photos[] = {PhotoFile(u8("1.jpg")), PhotoFile(u8("2.png")),
                              PhotoFile(u8("3.jpg"))};
    const QChar han(0x7167); // two bytes in the file
    // Captions around the 100-byte text limit: 100 and 101 letters, 50, 49 plus one and 51
    // two-byte characters, one letter before fifty of them, and other non-ASCII text. The
    // comparison is against what the setters kept, so any cutting happens before the write.
    const QString captions[] = {
        QString(100, u'a'), QString(101, u'b'), QString(50, han), QString(49, han) + u8("x"),
        QString(51, han), u8("a") + QString(50, han), u8("€ ü é"), u8("😀 four bytes"),
        QString(),
    };
    // Faces of 31 bytes in each encoding, as in 15 Han plus x, and short ones.
    const QString faces[] = {QString(31, u'F'), QString(15, han) + u8("x"), u8("宋体"),
                             u8("Hei")};
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    // Eleven Han characters are 22 bytes, and the 21-byte name field leaves room for ten.
    auto empty = std::make_unique<CAlbum>();
    empty->SetName(QString(11, han)); // cut to ten
    empty->AddCoverPages();
    doc.AddAlbum(std::move(empty));
    int n = 0;
    for (int a = 0; a < 12; ++a) {
        // Twelve 1 X 1 albums of 1000 photo pages each. Their names grow from 20 to 42 bytes, so
        // all but the first are cut.
        auto album = MakeAlbum(QString(a, han) + QString(20, u'n'), Layout1x1, 1000);
        album->SetDescription(captions[a % std::size(captions)]);
        album->SetNameFont(faces[a % std::size(faces)]);
        // p runs over photo pages 2 to 1001, and n counts slots over all albums, 12000 in all.
        for (int p = 2; p < 1002; ++p, ++n) {
            auto item = Photo(photos[n % 3], captions[n % std::size(captions)]);
            // Every value depends on n. X = n / 16384 and Y = -n / 32768 are exact in float, the
            // frame n % 9 - 1 runs from -1 to 7, and the height n % 97 - 48 from -48 to 48.
            item->SetCaptionColor(COLORREF(n));
            item->SetCaptionX(float(n) / 16384);
            item->SetCaptionY(-float(n) / 32768);
            item->SetFrame(n % 9 - 1);
            LOGFONT font = item->GetCaptionFont();
            font.lfHeight = n % 97 - 48;
            font.lfFaceName = faces[n % std::size(faces)];
            item->SetCaptionFont(font);
            album->GetPage(p)->SetSlot(0, std::move(item));
        }
        doc.AddAlbum(std::move(album));
    }
    ASSERT_TRUE(doc.WriteLibraryFile());
    // The 12000 photo records alone make 2,352,000 bytes, more than the 2,097,152 checked here.
    EXPECT_GT(QFileInfo(path).size(), qint64(2) << 20);

    CVelloraDoc back;
    ASSERT_TRUE(back.ReadLibraryFile(path));
    ASSERT_EQ(back.GetAlbumCount(), doc.GetAlbumCount());
    EXPECT_EQ(back.GetAlbum(0)->GetName(), QString(10, han));
    for (int a = 0; a < doc.GetAlbumCount(); ++a)
        ExpectSameAlbum(*doc.GetAlbum(a), *back.GetAlbum(a));
}

// A path with no file reads as success: the library is empty, the path is taken on, and no file is
// created.
TEST_F(LibraryFileTest, NoFileIsAnEmptyLibrary) {
    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(path));
    EXPECT_EQ(doc.GetAlbumCount(), 0);
    EXPECT_EQ(doc.GetCurrentAlbum(), -1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetLibraryPath(), path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LibraryFileTest, TidyRemovesOnlyOwnedPhotosThatNothingNamesAnyMore) {
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    // Layout2x1 with two photo pages gives four slots. 1.jpg and 2.PNG fill page 2, and 7.jpg
    // takes page 3 slot 0.
    auto album = MakeAlbum(u8("a"), Layout2x1, 2);
    FillPhotos(*album, {PhotoFile(u8("1.jpg")), PhotoFile(u8("2.PNG")), PhotoFile(u8("7.jpg"))});
    doc.AddAlbum(std::move(album));
    // A cut photo waiting for Paste keeps its file.
    doc.AppendToClipboard(Photo(PhotoFile(u8("6.jpg"))));
    doc.SetClipboardKind(1);
    // An edit replaced 7.jpg by 8.jpg: the earlier version is the library's to remove.
    doc.GetAlbum(0)->GetPage(3)->GetSlot(0)->SetImagePath(PhotoFile(u8("8.jpg")));
    // Numbered or not, files no slot ever named are not the library's.
    for (const char* name : {"3.jpg", "4.", "10.png", "notes.txt", "12", "x7.jpg"})
        PhotoFile(u8(name));
    // A folder with a photo-like name must be left, together with the file inside it.
    QDir(folder).mkpath(u8("9.jpg"));
    ASSERT_TRUE(WriteFile(folder + u8("/9.jpg/11.jpg"), "inside"));

    ASSERT_TRUE(doc.WriteLibraryFile());
    // Only 7.jpg is gone. 1.jpg, 2.PNG and 8.jpg are in slots, 6.jpg is on the clipboard, and the
    // other names, photo-like or not, were never in a slot.
    EXPECT_EQ(FolderEntries(),
              (QStringList{u8("1.jpg"), u8("10.png"), u8("12"), u8("2.PNG"), u8("3.jpg"),
                           u8("4."), u8("6.jpg"), u8("8.jpg"), u8("9.jpg"), u8("Vellora.vl"),
                           u8("notes.txt"), u8("x7.jpg")}));
    EXPECT_TRUE(QFile::exists(folder + u8("/9.jpg/11.jpg")));

    // Clearing the undo store leaves the cut photo waiting for Paste, with its file.
    doc.ClearUndo();
    ASSERT_TRUE(doc.WriteLibraryFile());
    EXPECT_TRUE(QFile::exists(folder + u8("/6.jpg")));

    // Once the clipboard is discarded, the next write removes the cut photo, and only it.
    doc.DiscardClipboard();
    // This list already lacks 7.jpg, so 6.jpg is the only difference expected.
    const QStringList before = FolderEntries();
    ASSERT_TRUE(doc.WriteLibraryFile());
    QStringList expected = before;
    expected.removeAll(u8("6.jpg"));
    expected.sort();
    EXPECT_EQ(FolderEntries(), expected);
}

// 4.vl is a number, a dot and an extension like a photo name, yet the library keeps its own file.
TEST_F(LibraryFileTest, ALibraryFileWithANumberedNameKeepsItself) {
    CVelloraDoc doc;
    doc.SetLibraryPath(folder + u8("/4.vl"));
    doc.AddAlbum(MakeAlbum(u8("a"), 0, 0));
    ASSERT_TRUE(doc.WriteLibraryFile());
    // The second write leaves the previous file as 4.vl.bak beside the new one, and that stays
    // too.
    ASSERT_TRUE(doc.WriteLibraryFile());
    EXPECT_EQ(FolderEntries(), (QStringList{u8("4.vl"), u8("4.vl.bak")}));
}

// Byte edits of a valid library file (decoded image) that make it damaged.
struct Damage {
    // Printed with each failed expectation.
    const char* what;
    // Edits the decoded image in place. It is encoded again before being written.
    std::function<void(QByteArray&)> apply;
};

TEST_F(LibraryFileTest, DamagedFilesAreRefusedWithoutChangingAnything) {
    {
        CVelloraDoc writer;
        writer.SetLibraryPath(path);
        writer.AddAlbum(FivePhotoAlbum());
        ASSERT_TRUE(writer.WriteLibraryFile());
    }
    const QByteArray good = Decoded(ReadFile(path));
    // Offsets of the only album record and of its first photo record in the written image.
    const int album = 64, photos = 64 + 308;
    const Damage damages[] = {
        {"empty file", [](QByteArray& d) { d.clear(); }},
        {"shorter than a header", [](QByteArray& d) { d.truncate(63); }},
        {"cut inside the album record", [](QByteArray& d) { d.truncate(64 + 100); }},
        {"cut inside a photo record", [](QByteArray& d) { d.truncate(photos + 196 * 3 + 50); }},
        {"last byte missing", [](QByteArray& d) { d.chop(1); }},
        {"header length", [](QByteArray& d) { SetInt(d, 0, 65); }},
        {"album record length", [=](QByteArray& d) { SetInt(d, album, 300); }},
        {"album length", [=](QByteArray& d) { SetInt(d, album + 4, 308 + 196 * 8 + 1); }},
        {"more albums than present", [](QByteArray& d) { SetInt(d, 12, 2); }},
        {"negative album count", [](QByteArray& d) { SetInt(d, 12, -1); }},
        {"negative photo count",
         [=](QByteArray& d) {
             // Count -1 with an album length of 308 - 196 = 112 that fits the count, so only the
             // sign is wrong.
             SetInt(d, album + 32, -1);
             SetInt(d, album + 4, 308 - 196);
         }},
        {"photo count that overflows",
         [=](QByteArray& d) {
             // In 32 bits, 196 × 0x7FFFFFFF wraps to -196, so the length field holds 112. A reader
             // that multiplies in 32 bits would find the length matching the count.
             SetInt(d, album + 32, 0x7FFFFFFF);
             SetInt(d, album + 4, qint32(308u + 196u * 0x7FFFFFFFu));
         }},
        {"photo count beyond the file",
         [=](QByteArray& d) {
             // Nine records are claimed with a matching length of 2072, but only eight follow.
             SetInt(d, album + 32, 9);
             SetInt(d, album + 4, 308 + 196 * 9);
         }},
        {"photo record length", [=](QByteArray& d) { SetInt(d, photos + 196 * 5, 195); }},
    };
    // Each damage starts from the same good image. The file and folder listing are taken after
    // writing it, so any change by the refused read shows.
    for (const Damage& damage : damages) {
        QByteArray data = good;
        damage.apply(data);
        const QByteArray onDisk = Encoded(data);
        ASSERT_TRUE(WriteFile(path, onDisk));
        const QStringList entries = FolderEntries();

        CVelloraDoc doc;
        // A library is already loaded elsewhere. A refused read must keep its album, its path and
        // its unmodified flag.
        doc.SetLibraryPath(u8("/elsewhere/keep.vl"));
        doc.AddAlbum(MakeAlbum(u8("keep"), 0, 2));
        doc.SetModified(false);
        EXPECT_FALSE(doc.ReadLibraryFile(path)) << damage.what;
        EXPECT_EQ(doc.GetAlbumCount(), 1) << damage.what;
        EXPECT_EQ(doc.GetAlbum(0)->GetName(), u8("keep"));
        EXPECT_EQ(doc.GetLibraryPath(), u8("/elsewhere/keep.vl"));
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(ReadFile(path), onDisk) << damage.what;
        EXPECT_EQ(FolderEntries(), entries) << damage.what;
    }
}

TEST_F(LibraryFileTest, PathsThatAreNoRegularFileAreRefused) {
    CVelloraDoc doc;
    QDir(folder).mkpath(u8("dir.vl"));
    // A directory is refused, and so is a FIFO below, which a plain open for reading would block
    // on until a writer appears.
    EXPECT_FALSE(doc.ReadLibraryFile(folder + u8("/dir.vl")));
    const QString fifo = folder + u8("/fifo.vl");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(doc.ReadLibraryFile(fifo)); // must not block
    // Neither refused path becomes the library path.
    EXPECT_EQ(doc.GetLibraryPath(), QString());
}

TEST_F(LibraryFileTest, StrangeButReadableFieldsAreTamed) {
    CVelloraDoc writer;
    writer.SetLibraryPath(path);
    writer.AddAlbum(FivePhotoAlbum());
    ASSERT_TRUE(writer.WriteLibraryFile());
    // A real file one level above the library folder, reachable by a relative name.
    QFile::copy(folder + u8("/1.jpg"), folder + u8("/../outside.jpg"));
    QByteArray data = Decoded(ReadFile(path));
    const int album = 64, first = 64 + 308;
    // 21 name bytes with no terminator read back as 20 characters.
    data.replace(album + 147, 21, QByteArray(21, 'N'));   // no terminator in the name
    // The same way, 119 description bytes read back as 100.
    data.replace(album + 189, 119, QByteArray(119, 'D')); // nor in the description
    SetInt(data, album + 28, 77);                         // unknown layout
    SetInt(data, album + 12, 13);                         // month out of range
    // The third record is on page 4 after reading, with one photo per page.
    SetFloat(data, first + 196 * 2 + 12, std::nanf(""));
    SetFloat(data, first + 196 * 2 + 16, 1e30f);
    // The first record names ../outside.jpg, which exists, yet reading leaves the slot empty.
    data.replace(first + 24, 21, QByteArray("../outside.jpg").leftJustified(21, '\0'));
    // The fourth record's caption fills all 101 bytes with no terminator.
    data.replace(first + 196 * 3 + 45, 101, QByteArray(101, 'c'));
    ASSERT_TRUE(WriteFile(path, Encoded(data)));

    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(path));
    const CAlbum& read = *doc.GetAlbum(0);
    EXPECT_EQ(read.GetName(), QString(20, u'N'));
    EXPECT_EQ(read.GetDescription(), QString(100, u'D'));
    EXPECT_EQ(read.GetMonth(), 1);
    // With an unknown layout the 8 records fill "1 X 1" pages.
    EXPECT_EQ(read.GetLayout(), Layout1x1);
    // 8 photo records on 1 X 1 pages plus 4 covers.
    EXPECT_EQ(read.GetPageCount(), 8 + 4);
    EXPECT_FALSE(read.GetPage(2)->GetSlot(0)->HasPhoto()); // no way out of the folder
    // NaN reads back as 0, and 1e30 reads back as 2.
    EXPECT_EQ(read.GetPage(4)->GetSlot(0)->GetCaptionX(), 0.0f);
    EXPECT_EQ(read.GetPage(4)->GetSlot(0)->GetCaptionY(), 2.0f);
    EXPECT_EQ(read.GetPage(5)->GetSlot(0)->GetCaption(), QString(100, u'c'));
    QFile::remove(folder + u8("/../outside.jpg"));
}

// Runs a write in a child process whose files may not grow beyond limit bytes, as on a
// full disk; returns whether the write reported success.
bool WriteWithFileSizeLimit(CVelloraDoc& doc, rlim_t limit) {
    pid_t child = fork();
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit cap{limit, limit};
        // Soft and hard limits are both set to limit. Only the child gets them, and the write
        // works on the child's copy of doc, so the parent's document is untouched.
        setrlimit(RLIMIT_FSIZE, &cap);
        // Exit code 1 means the write succeeded. _exit skips atexit handlers and static
        // destructors, so the child does not run the test framework's teardown.
        _exit(doc.WriteLibraryFile() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that ends abnormally counts as success, so a crash makes the caller's EXPECT_FALSE
    // fail instead of pass.
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

TEST_F(LibraryFileTest, AFailedWriteKeepsTheOldFileAndEveryPhoto) {
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    doc.AddAlbum(MakeAlbum(u8("old"), 0, 2));
    // 9.jpg is the only photo of the old library.
    FillPhotos(*doc.GetAlbum(0), {PhotoFile(u8("9.jpg"))});
    ASSERT_TRUE(doc.WriteLibraryFile());
    const QByteArray old = ReadFile(path);
    // The new library needs 64 + (308 + 2 × 196) + (308 + 8 × 196) = 2640 bytes, far past the
    // 1000-byte limit.
    doc.AddAlbum(FivePhotoAlbum());
    // 9.jpg is no longer named: only a successful write may remove it.
    doc.GetAlbum(0)->GetPage(2)->SetSlot(0, std::make_unique<CPhotoItem>());
    doc.SetModified();
    const QStringList entries = FolderEntries();

    // A full disk: the new file cannot grow past 1000 bytes.
    EXPECT_FALSE(WriteWithFileSizeLimit(doc, 1000));
    // The old file is left byte for byte.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(FolderEntries(), entries); // no temporary file left, no photo removed

    // A folder we may not write to (only when permissions apply to us).
    if (geteuid() != 0) {
        // 0555 takes away write permission on the folder, so nothing can be created in it.
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
        EXPECT_FALSE(doc.WriteLibraryFile());
        // Permissions are restored before any ASSERT can end the test, so the temporary folder can
        // still be removed.
        chmod(QFile::encodeName(folder).constData(), 0755);
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(FolderEntries(), entries);
        // A failed write keeps the modified flag set.
        EXPECT_TRUE(doc.IsModified());
    }

    // The same write succeeds when nothing is in the way.
    ASSERT_TRUE(doc.WriteLibraryFile());
    EXPECT_NE(ReadFile(path), old);
    // Only after this success is 9.jpg, which no slot names any more, removed.
    EXPECT_FALSE(QFile::exists(folder + u8("/9.jpg")));
}

TEST_F(LibraryFileTest, AFailedReplaceKeepsWhatIsThereAndSkipsTheTidy) {
    // The library path is taken by a folder: the new file cannot take its place.
    ASSERT_TRUE(QDir(folder).mkpath(u8("Vellora.vl")));
    PhotoFile(u8("9.jpg"));
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    doc.AddAlbum(MakeAlbum(u8("a"), 0, 0));
    doc.SetModified();
    const QStringList entries = FolderEntries();
    // 9.jpg is named by no slot and is still present afterwards, so the failed write removed
    // nothing.
    EXPECT_FALSE(doc.WriteLibraryFile());
    EXPECT_EQ(FolderEntries(), entries);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(LibraryFileTest, ThePasswordIsStoredAsAHashAndTheHeaderReadsAlone) {
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    doc.SetUserName(u8("owner"));
    doc.SetPassword(u8("s3cret"));
    doc.AddAlbum(FivePhotoAlbum());
    ASSERT_TRUE(doc.WriteLibraryFile());
    const QByteArray data = Decoded(ReadFile(path));
    // The clear text of the password appears nowhere in the decoded file.
    EXPECT_FALSE(data.contains("s3cret"));
    // Unlike the all-zero field of a library without password.
    EXPECT_EQ(quint8(data[37]), 0xFF);

    LibraryHeader header;
    // ReadLibraryHeader fills the user name and password without a document.
    ASSERT_TRUE(ReadLibraryHeader(path, header));
    EXPECT_EQ(header.userName, u8("owner"));
    EXPECT_TRUE(header.password.Matches(u8("s3cret")));
    EXPECT_FALSE(header.password.Matches(u8("S3cret")));

    CVelloraDoc back;
    ASSERT_TRUE(back.ReadLibraryFile(path));
    EXPECT_TRUE(back.HasPassword());
    EXPECT_TRUE(back.CheckPassword(u8("s3cret")));
    // The password record is carried over unchanged by a read.
    EXPECT_EQ(back.GetPasswordRecord(), doc.GetPasswordRecord());

    LibraryHeader none;
    // Refused cases: a missing file, an empty path, 63 bytes, and a header length of 63.
    EXPECT_FALSE(ReadLibraryHeader(folder + u8("/missing.vl"), none));
    EXPECT_FALSE(ReadLibraryHeader(QString(), none));
    ASSERT_TRUE(WriteFile(folder + u8("/short.vl"), ReadFile(path).left(63)));
    EXPECT_FALSE(ReadLibraryHeader(folder + u8("/short.vl"), none));
    QByteArray wrong = data.left(64);
    SetInt(wrong, 0, 63);
    ASSERT_TRUE(WriteFile(folder + u8("/wrong.vl"), Encoded(wrong)));
    EXPECT_FALSE(ReadLibraryHeader(folder + u8("/wrong.vl"), none));
}

TEST_F(LibraryFileTest, AClearTextPasswordOfAnOlderFileIsReplacedByAHashOnSave) {
    CVelloraDoc writer;
    writer.SetLibraryPath(path);
    writer.SetUserName(u8("owner"));
    writer.AddAlbum(MakeAlbum(u8("a"), 0, 0));
    ASSERT_TRUE(writer.WriteLibraryFile());
    QByteArray data = Decoded(ReadFile(path));
    // Writes clear text and a terminator into the password field at offset 37.
    data.replace(37, 6, QByteArray("abc12\0", 6));
    ASSERT_TRUE(WriteFile(path, Encoded(data)));

    LibraryHeader header;
    ASSERT_TRUE(ReadLibraryHeader(path, header));
    EXPECT_TRUE(header.password.IsLegacyText());
    EXPECT_TRUE(header.password.Matches(u8("abc12")));

    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(path));
    EXPECT_TRUE(doc.CheckPassword(u8("abc12")));
    // Saving replaces the clear text by a hash that still matches.
    ASSERT_TRUE(doc.WriteLibraryFile());
    const QByteArray saved = Decoded(ReadFile(path));
    EXPECT_FALSE(saved.contains("abc12"));
    ASSERT_TRUE(ReadLibraryHeader(path, header));
    EXPECT_FALSE(header.password.IsLegacyText());
    EXPECT_TRUE(header.password.Matches(u8("abc12")));
}

TEST_F(LibraryFileTest, ReadingReplacesTheLibraryAndTellsTheViews) {
    CVelloraDoc writer;
    writer.SetLibraryPath(path);
    writer.AddAlbum(FivePhotoAlbum());
    ASSERT_TRUE(writer.WriteLibraryFile());

    CVelloraDoc doc;
    int updates = 0;
    // Only the third hook is set, and it counts its calls.
    doc.SetViewHooks({nullptr, nullptr, [&] { ++updates; }});
    doc.AddAlbum(MakeAlbum(u8("before"), 0, 2));
    // Leaves search state that the read must clear: the result count must come back as 0.
    doc.FindPhotos(QString(), 1);
    ASSERT_TRUE(doc.ReadLibraryFile(path));
    // The whole read causes exactly one update.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(doc.GetAlbumCount(), 1);
    EXPECT_EQ(doc.GetAlbum(0)->GetName(), u8("海边 2024"));
    EXPECT_EQ(doc.GetResultCount(), 0);
}

TEST(LibraryFormatNames, PhotoFileNamesAreANumberADotAndAnExtension) {
    // Accepted: a positive decimal number without leading zero or sign, one dot, then an extension
    // in any case, possibly empty. A missing dot, a second dot or a slash is rejected.
    for (const char* name : {"1.jpg", "10.png", "7.", "123456.jpeg", "3.JPG"})
        EXPECT_TRUE(IsPhotoFileName(u8(name))) << name;
    for (const char* name : {"0.jpg", "01.jpg", "12", "a1.jpg", "1a.jpg", "1.tar.gz", ".1.jpg", "",
                             "1.j/p", "-1.jpg", "+1.jpg"})
        EXPECT_FALSE(IsPhotoFileName(u8(name))) << name;
}
} // namespace
