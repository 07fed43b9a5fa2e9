/*
 * Tests the helpers of Utilo one group at a time: GB18030 file text and its byte-bounded cutting,
 * the reversible block transform, path splitting and joining, unique file names, colour shading
 * and the user's documents folder. Expected values come from Qt's own GB18030 converter, from
 * hand-written tables, or from a byte-by-byte reference formula. Several groups run twice or over
 * random input, so that remembered results and every character width are both covered.
 */
#include "outside/utilo/Utilo.h"
#include "platform/Types.h" // the colours the program hands over

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "tests/utilo/EnvOverride.h"
#include "tests/utilo/QtPrint.h"

namespace {
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

TEST(FileText, UsesGb18030AndStopsAtZeroOrFieldEnd) {
    // The two Chinese characters take two bytes each, four bytes in all.
    EXPECT_EQ(ToFileText(u8("宋体")).toHex(), QByteArray("cbcecce5"));
    EXPECT_EQ(ToFileText(u8("😀")).size(), 4); // outside code page 936, still kept
    EXPECT_EQ(FileTextLength(u8("a宋😀")), 1 + 2 + 4);

    // A zero byte ends the text even though the field goes on, so the bytes after it are ignored.
    const char field[] = {'\xcb', '\xce', 'x', 0, 'y', 'z'};
    EXPECT_EQ(FromFileText(field, sizeof field), u8("宋x"));
    // A length of 2 stops after the first character, before the x.
    EXPECT_EQ(FromFileText(field, 2), u8("宋"));
    const char full[] = {'a', 'b', 'c'}; // no terminator inside the field
    EXPECT_EQ(FromFileText(full, sizeof full), u8("abc"));
    // A null field reads as empty, whatever length is given.
    EXPECT_EQ(FromFileText(nullptr, 5), QString());

    const QString mixed = u8("相册 Album 😀 ü");
    QByteArray bytes = ToFileText(mixed);
    EXPECT_EQ(FromFileText(bytes.constData(), std::size_t(bytes.size())), mixed);
}

// Remembered characters must give exactly what the converter gives, twice over (the second
// time from the tables), and whatever the tables cannot answer must still be converted.
TEST(FileText, RememberedCharactersConvertAsTheConverterDoes) {
    // Both converters are stateless, so no text carries a pending surrogate or byte over into the
    // next one.
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    const QString texts[] = {
        u8("照片 12 at the beach"), u8("€ ü é ß ¥ © — “quotes”"), u8("相册😀a"),
        u8("\u0080\u00ff\u3000\uffff\ue5e5\ue000"), u8("Ω漢字かなカナ한글"),
        QString(QChar(0xD800)) + u8("x"), // a lone surrogate
    };
    for (int round = 0; round < 2; ++round) {
        for (const QString& text : texts) {
            const QByteArray expected = encoder.encode(text);
            EXPECT_EQ(ToFileText(text), expected) << text.toStdString();
            EXPECT_EQ(FileTextLength(text), expected.size()) << text.toStdString();
            // Written in place: the same bytes when they fit (always, without surrogates),
            // nothing claimed when they do not, and never a byte past the room.
            const bool surrogates = std::any_of(text.begin(), text.end(),
                                                [](QChar c) { return c.isSurrogate(); });
            const int size = int(expected.size());
            // The test tries exactly enough room and then one byte short. For example, a 6-byte
            // result is tried in rooms of 6 and 5.
            for (int room : {size, size - 1}) {
                // The eight guard bytes past the largest room expose any write beyond the limit.
                QByteArray out(size + 8, '#');
                const int written = ToFileTextIn(text, out.data(), room);
                // Everything from the room onward must still be the guard byte.
                EXPECT_EQ(out.mid(room), QByteArray(size + 8 - room, '#'));
                if (room < size || surrogates) {
                    EXPECT_EQ(written, -1) << text.toStdString() << " in " << room;
                } else {
                    EXPECT_EQ(written, size) << text.toStdString();
                    EXPECT_EQ(out.left(size), expected) << text.toStdString();
                }
            }
        }
    }
    // These are well-formed and malformed byte runs alike; whatever Qt's decoder makes of each one
    // is the expected text.
    const QByteArray bytes[] = {
        QByteArray("\xd5\xd5\xc6\xac x"), QByteArray("\x81\x30\x81\x30 four"),
        QByteArray("\x81\x7f bad trail"), QByteArray("cut \xd5"), QByteArray("\x80 \xff"),
        QByteArray("\xa1\xa1\xfe\xfe\xa2\xe3"),
    };
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray& b : bytes) {
            EXPECT_EQ(FromFileText(b.constData(), std::size_t(b.size())), decoder.decode(b))
                << b.toHex().toStdString();
        }
    }
}

TEST(CutText, KeepsTheLongestWholeCharacterPrefix) {
    // The field bytes is the limit in file-text bytes, and expected is what must remain after
    // cutting.
    struct Case {
        const char* text;
        int bytes;
        const char* expected;
    };
    // For example, "宋体" cut to 3 bytes keeps only the first two-byte character. "😀x" cut to 3
    // keeps nothing, since the emoji needs four bytes.
    const Case cases[] = {
        {"abcdef", 3, "abc"}, {"abc", 3, "abc"},
        {"abc", 10, "abc"},   {"宋体", 3, "宋"},
        {"宋体", 4, "宋体"},  {"a宋体", 2, "a"},
        {"a宋体", 3, "a宋"},  {"😀x", 3, ""},
        {"x😀", 4, "x"},       {"x😀y", 5, "x😀"},
        {"abc", 0, ""},       {"abc", -5, ""},
        {"", 3, ""},          {"一二三四五六七八九十壹", 20, "一二三四五六七八九十"},
    };
    for (const Case& c : cases) {
        QString text = u8(c.text);
        CutText(text, c.bytes);
        EXPECT_EQ(text, u8(c.expected)) << c.text << " to " << c.bytes;
    }
}

TEST(CutText, NeverSplitsACharacterOfAnyWidth) {
    const QString alphabet = u8("aZ-宋体相册ü€😀𠀀");
    auto* random = QRandomGenerator::global();
    for (int round = 0; round < 200; ++round) {
        QString text;
        for (int i = 0; i < 12; ++i) {
            // A draw that lands on the low half of a surrogate pair steps back to its high half,
            // so only whole characters are appended.
            qsizetype at = random->bounded(alphabet.size());
            if (alphabet[at].isLowSurrogate())
                --at;
            text += alphabet.mid(at, alphabet[at].isHighSurrogate() ? 2 : 1);
        }
        // Every limit from zero to one past the full length is tried, so the case where nothing is
        // cut is tested too.
        for (int limit = 0; limit <= FileTextLength(text) + 1; ++limit) {
            QString cut = text;
            CutText(cut, limit);
            ASSERT_TRUE(text.startsWith(cut));
            ASSERT_LE(FileTextLength(cut), limit);
            // A dangling high surrogate at the end would mean a split character.
            ASSERT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate());
            // This checks the cut is as long as it can be: when something was cut, adding the next
            // whole character must exceed the limit.
            if (cut.size() < text.size()) {
                // One more whole character would not have fitted.
                qsizetype next = text[cut.size()].isHighSurrogate() ? 2 : 1;
                ASSERT_GT(FileTextLength(text.left(cut.size() + next)), limit);
            }
        }
    }
}

TEST(BlockTransform, BlocksEncodedOneByOneDecodeAsAWholeFile) {
    std::vector<std::vector<unsigned char>> blocks;
    // Every length here is a multiple of four, and the first 64 bytes form a header that is
    // decoded on its own later.
    for (int length : {64, 308, 196, 196, 308, 196}) {
        std::vector<unsigned char> block(static_cast<std::size_t>(length));
        for (auto& b : block)
            b = static_cast<unsigned char>(QRandomGenerator::global()->bounded(256));
        blocks.push_back(block);
    }
    std::vector<unsigned char> plain, file;
    // Each block is copied, encoded in place and appended, so plain keeps the original bytes in
    // file order.
    for (auto block : blocks) {
        plain.insert(plain.end(), block.begin(), block.end());
        EncodeBlock(block.data(), block.size());
        file.insert(file.end(), block.begin(), block.end());
    }
    // With random data, an unchanged result is practically impossible.
    EXPECT_NE(file, plain);
    std::vector<unsigned char> header(file.begin(), file.begin() + 64);
    // Decoding the whole file in one call must match encoding it block by block. Since each block
    // length is a multiple of four, every block starts in the same lane it occupies in the file.
    DecodeBlock(file.data(), file.size());
    EXPECT_EQ(file, plain);
    // The login reads the header alone.
    DecodeBlock(header.data(), header.size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), plain.begin()));
}

TEST(BlockTransform, ChangesEveryByteValueReversibly) {
    // Four positions cover each lane of the four-entry per-lane constants.
    for (int position = 0; position < 4; ++position) {
        std::vector<int> seen(256, 0);
        for (int value = 0; value < 256; ++value) {
            unsigned char block[4] = {0, 0, 0, 0};
            block[position] = static_cast<unsigned char>(value);
            EncodeBlock(block, 4);
            // Encoded values are counted, and each value appearing exactly once proves that no two
            // inputs collide.
            ++seen[block[position]];
            DecodeBlock(block, 4);
            EXPECT_EQ(block[position], value);
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256); // a permutation
    }
}

// Whole words at a time must equal the transform byte by byte, whatever the length.
TEST(BlockTransform, WordsAtATimeEqualTheTransformByteByByte) {
    // These are the per-lane constants of the reference formula, where the lane is the position
    // modulo four.
    const unsigned char mask[4] = {0x5A, 0xC3, 0x96, 0x3C};
    const unsigned char shift[4] = {0x17, 0x71, 0x2B, 0xB5};
    // The lengths sit just below, at and above multiples of eight, so the bytes left over after
    // whole words are tested as well as the empty case.
    for (std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 196, 308, 1001, 2048}) {
        std::vector<unsigned char> plain(length);
        for (std::size_t i = 0; i < length; ++i)
            plain[i] = static_cast<unsigned char>((i >> 3) + (i & 7) * 29); // every value, every lane
        std::vector<unsigned char> expected = plain;
        for (std::size_t i = 0; i < length; ++i)
            expected[i] = static_cast<unsigned char>((expected[i] ^ mask[i & 3]) + shift[i & 3]);
        std::vector<unsigned char> block = plain;
        EncodeBlock(block.data(), block.size());
        EXPECT_EQ(block, expected) << length;
        DecodeBlock(block.data(), block.size());
        EXPECT_EQ(block, plain) << length;
    }
}

TEST(Paths, SplitIntoFolderNameAndExtension) {
    struct Case {
        const char *path, *folder, *name, *extension;
    };
    // In these cases, a dot in a folder name is no extension, and a trailing dot gives an empty
    // one. A hidden file's name after its dot counts as the extension, and a trailing slash leaves
    // an empty name.
    const Case cases[] = {
        {"/home/u/Vellora/Vellora.vl", "/home/u/Vellora", "Vellora.vl", "vl"},
        {"/home/u/a.b/file", "/home/u/a.b", "file", ""},
        {"/home/u/archive.tar.gz", "/home/u", "archive.tar.gz", "gz"},
        {"/photo.", "/", "photo.", ""},
        {"/home/u/.hidden", "/home/u", ".hidden", "hidden"},
        {"name.JPG", "", "name.JPG", "JPG"},
        {"", "", "", ""},
        {"/home/u/", "/home/u", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPathFolder(u8(c.path)), u8(c.folder)) << c.path;
        EXPECT_EQ(GetPathFileName(u8(c.path)), u8(c.name)) << c.path;
        EXPECT_EQ(GetPathExtension(u8(c.path)), u8(c.extension)) << c.path;
    }
    // A separator is added only when the folder does not already end in one, and none is added to
    // an empty folder.
    EXPECT_EQ(JoinPath(u8("/a/b"), u8("1.jpg")), u8("/a/b/1.jpg"));
    EXPECT_EQ(JoinPath(u8("/"), u8("1.jpg")), u8("/1.jpg"));
    EXPECT_EQ(JoinPath(u8(""), u8("1.jpg")), u8("1.jpg"));
}

TEST(Paths, PlainFileNamesStayInTheirFolder) {
    // Names with dots but no separator stay plain, since "..x" and "a..b" are not the parent
    // folder.
    for (const char* name : {"1.jpg", "photo one.png", "宋.bmp", "..x", "a..b"})
        EXPECT_TRUE(IsPlainFileName(u8(name))) << name;
    // An empty name, a dot name or any name with either kind of slash could leave the folder or
    // name it.
    for (const char* name : {"", ".", "..", "../1.jpg", "/etc/passwd", "a/b", "a\\b"})
        EXPECT_FALSE(IsPlainFileName(u8(name))) << name;
}

TEST(MakeUniqueFileName, NamesAFreshNonNumberedFileInTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList seen;
    for (int i = 0; i < 50; ++i) {
        // Each file is created before the next call, so uniqueness is checked against files on
        // disk as well as against earlier results.
        QString path = MakeUniqueFileName(dir.path(), u8("bmp"));
        EXPECT_EQ(GetPathFolder(path), dir.path());
        EXPECT_EQ(GetPathExtension(path), u8("bmp"));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(GetPathFileName(path)[0].isDigit()); // never a photo store name
        EXPECT_FALSE(seen.contains(path));
        seen << path;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // An empty extension gives a name without one.
    EXPECT_EQ(GetPathExtension(MakeUniqueFileName(dir.path(), QString())), QString());
}

TEST(ShadeColor, MovesEachChannelWithinItsBounds) {
    struct Case {
        COLORREF color;
        // The step moves all three channels, and low and high clamp each result.
        int step, low, high, r, g, b;
    };
    const Case cases[] = {
        {RGB(100, 150, 200), 0, 5, 255, 100, 150, 200},
        {RGB(100, 150, 200), -40, 5, 255, 60, 110, 160},
        {RGB(100, 150, 200), 80, 5, 255, 180, 230, 255},
        {RGB(10, 0, 255), -20, 5, 255, 5, 5, 235},
        {RGB(10, 20, 30), 0, 15, 25, 15, 20, 25},
    };
    for (const Case& c : cases) {
        // The outputs start at -1, so any output the call leaves untouched fails.
        int r = -1, g = -1, b = -1;
        ShadeColor(c.color, r, g, b, c.step, c.low, c.high);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
}

TEST(GetUserFilesFolder, GivesTheDocumentsFolderAndCreatesIt) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    EnvOverride homeEnv("HOME", home.path());
    // The config folder holds a user-dirs.dirs that names Dokumente, and the $HOME in that file
    // must be expanded to the temporary home.
    EnvOverride configEnv("XDG_CONFIG_HOME", home.path() + u8("/config"));
    QDir().mkpath(home.path() + u8("/config"));
    QFile dirs(home.path() + u8("/config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    dirs.close();

    QString folder;
    EXPECT_TRUE(GetUserFilesFolder(folder));
    EXPECT_EQ(folder, home.path() + u8("/Dokumente"));
    // The folder did not exist before the call, so it must have been created.
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
} // namespace
