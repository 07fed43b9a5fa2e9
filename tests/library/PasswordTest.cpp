/*
 * Checks the PBKDF2-HMAC-SHA256 helper against fixed key vectors, and checks PasswordRecord, which
 * keeps a password in a block of kSize bytes. Records come from FromPassword, from FromBytes on
 * stored bytes or from default construction, and ToBytes writes them back out, wrapped here by the
 * Bytes helper. The tests edit single bytes to build empty, damaged and clear-text records: byte 0
 * set to zero marks a record with no password, and byte 1 holds the hash cost. SetHashCost changes
 * a static cost, so the test that changes it puts the old value back.
 */
#include "library/PasswordRecord.h"

#include <QString>
#include <array>
#include <utility>
#include <gtest/gtest.h>

namespace {
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Each case derives a key of `length` bytes and compares its lowercase hex with the expected
// string. The last case asks for 40 bytes, more than one 32-byte SHA-256 block, so it also covers
// joining a second block and cutting it short.
TEST(Pbkdf2, MatchesThePublishedVectors) {
    struct Case {
        const char *password, *salt;
        int iterations, length;
        const char* key;
    };
    const Case cases[] = {
        {"password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, 32,
         "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length).toHex(),
                  QByteArray(c.key));
}

// The array starts zeroed and receives the record through ToBytes, so whole records can be
// compared and single bytes edited.
std::array<unsigned char, PasswordRecord::kSize> Bytes(const PasswordRecord& record) {
    std::array<unsigned char, PasswordRecord::kSize> bytes{};
    record.ToBytes(bytes.data());
    return bytes;
}

// An empty QString gives an empty record whose bytes are all zero, and that record matches only
// empty text.
TEST(PasswordRecord, EmptyPasswordStaysEmpty) {
    const PasswordRecord record = PasswordRecord::FromPassword(QString());
    EXPECT_TRUE(record.IsEmpty());
    EXPECT_EQ(Bytes(record), (std::array<unsigned char, PasswordRecord::kSize>{}));
    EXPECT_TRUE(record.Matches(QString()));
    EXPECT_FALSE(record.Matches(u8("x")));
}

TEST(PasswordRecord, KeepsASaltedHashThatOnlyTheRightTextMatches) {
    // The explicit cost of 1 keeps both hashes cheap. Equal text and cost must still give unequal
    // records.
    const PasswordRecord a = PasswordRecord::FromPassword(u8("密码Ab1"), 1);
    const PasswordRecord b = PasswordRecord::FromPassword(u8("密码Ab1"), 1);
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_FALSE(a.IsLegacyText());
    EXPECT_NE(a, b); // a fresh salt each time
    // The serialized bytes must not contain any part of the clear text.
    const QByteArray stored(reinterpret_cast<const char*>(Bytes(a).data()), PasswordRecord::kSize);
    EXPECT_FALSE(stored.contains("Ab1"));

    for (const PasswordRecord& record : {a, b}) {
        EXPECT_TRUE(record.Matches(u8("密码Ab1")));
        // Each wrong text changes the case, drops or adds a character, is empty, or lacks the
        // Chinese prefix, and none may match either record.
        for (const char* wrong : {"密码ab1", "密码Ab", "密码Ab12", "", "Ab1"})
            EXPECT_FALSE(record.Matches(u8(wrong))) << wrong;
    }
    // Survives the trip through the file's bytes, including the cost.
    EXPECT_TRUE(PasswordRecord::FromBytes(Bytes(a).data()).Matches(u8("密码Ab1")));
    // The round trip through the bytes gives an equal record, and Upgraded returns an already
    // hashed record unchanged.
    EXPECT_EQ(PasswordRecord::FromBytes(Bytes(a).data()), a);
    EXPECT_EQ(a.Upgraded(), a);

    auto damaged = Bytes(a);
    damaged[1] = 0; // no cost: nothing can match
    EXPECT_FALSE(PasswordRecord::FromBytes(damaged.data()).Matches(u8("密码Ab1")));
}

TEST(PasswordRecord, NewHashesTakeTheCostInForceWithinTheBound) {
    // Saves the static cost so that later tests see it unchanged.
    const int kept = PasswordRecord::HashCost();
    // Each pair is the cost set and the cost byte expected. 3 stays 3, 0 is raised to 1 and 1000
    // is cut to kMaxCost, so the stored cost stays between 1 and kMaxCost.
    for (auto [set, stored] : {std::pair{3, 3}, {0, 1}, {1000, PasswordRecord::kMaxCost}}) {
        PasswordRecord::SetHashCost(set);
        // A cost argument of 0 takes the cost in force, which byte 1 of the serialized record
        // shows.
        EXPECT_EQ(Bytes(PasswordRecord::FromPassword(u8("pw"), 0))[1], stored) << set;
        if (stored == 3) {
            EXPECT_TRUE(PasswordRecord::FromPassword(u8("pw")).Matches(u8("pw")));
        }
    }
    PasswordRecord::SetHashCost(kept);
    // The upper bound is tied to the default, at four times kDefaultCost.
    EXPECT_EQ(PasswordRecord::kMaxCost, 4 * PasswordRecord::kDefaultCost);
}

TEST(PasswordRecord, AHashCostOfZeroOrBeyondTheBoundIsDamage) {
    const auto good = Bytes(PasswordRecord::FromPassword(u8("pw"), 1));
    // Zero, one past the bound and the largest byte value are each taken as damage when the bytes
    // are read.
    for (int cost : {0, PasswordRecord::kMaxCost + 1, 255}) {
        auto bytes = good;
        bytes[1] = static_cast<unsigned char>(cost);
        const PasswordRecord record = PasswordRecord::FromBytes(bytes.data());
        EXPECT_TRUE(record.IsDamaged()) << cost;
        EXPECT_FALSE(record.Matches(u8("pw"))) << cost; // at once, no hashing
    }
    // The unchanged bytes and a default-constructed record are not damaged.
    EXPECT_FALSE(PasswordRecord::FromBytes(good.data()).IsDamaged());
    EXPECT_FALSE(PasswordRecord().IsDamaged());
}

TEST(PasswordRecord, ANoPasswordRecordWithStaleBytesBecomesAllZeros) {
    auto bytes = Bytes(PasswordRecord::FromPassword(u8("old"), 1));
    // FromBytes must drop the leftover hash bytes, so the record equals a default one and writes
    // back as zeros.
    bytes[0] = 0; // marked empty, the rest of an old hash still there
    const PasswordRecord record = PasswordRecord::FromBytes(bytes.data());
    EXPECT_TRUE(record.IsEmpty());
    EXPECT_EQ(Bytes(record), (std::array<unsigned char, PasswordRecord::kSize>{}));
    EXPECT_EQ(record, PasswordRecord());
}

TEST(PasswordRecord, RecognisesAnOlderClearTextFieldAndReplacesIt) {
    std::array<unsigned char, PasswordRecord::kSize> bytes{};
    const QByteArray text = QByteArray::fromHex("c3dcc2eb") + "9x"; // 密码9x in GB18030
    // The text goes into a zeroed field with zero bytes after it, the shape FromBytes must
    // recognise as the older clear-text field.
    std::copy(text.begin(), text.end(), bytes.begin());
    const PasswordRecord legacy = PasswordRecord::FromBytes(bytes.data());
    EXPECT_TRUE(legacy.IsLegacyText());
    EXPECT_TRUE(legacy.Matches(u8("密码9x")));
    // The legacy comparison is exact, so a change of case in one character fails.
    EXPECT_FALSE(legacy.Matches(u8("密码9X")));

    // Upgraded hashes the legacy text. std::search then confirms that the clear-text bytes no
    // longer appear anywhere in the stored block.
    const PasswordRecord upgraded = legacy.Upgraded();
    EXPECT_FALSE(upgraded.IsLegacyText());
    EXPECT_TRUE(upgraded.Matches(u8("密码9x")));
    const auto stored = Bytes(upgraded);
    EXPECT_FALSE(std::search(stored.begin(), stored.end(), text.begin(), text.end()) !=
                 stored.end());
}

TEST(PasswordRecord, LongPasswordsCountTheirFirstTwentyBytes) {
    // At two bytes a character, as the count of 22 shows, the first ten characters fill exactly
    // the twenty bytes that count. Any eleventh character is ignored, and nine characters give
    // only eighteen bytes and fail.
    const PasswordRecord record =
        PasswordRecord::FromPassword(u8("一二三四五六七八九十壹"), 1); // 22 bytes
    EXPECT_TRUE(record.Matches(u8("一二三四五六七八九十")));
    EXPECT_TRUE(record.Matches(u8("一二三四五六七八九十贰")));
    EXPECT_FALSE(record.Matches(u8("一二三四五六七八九")));
}
} // namespace
