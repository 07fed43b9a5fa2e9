/*
 * Keeps a password as a 27-byte record: byte 0 is zero for none, kHashMark for a hash and anything
 * else for legacy text; a hash record holds the cost in byte 1, a random salt in bytes 2 to 13 and
 * the first 13 bytes of a PBKDF2-HMAC-SHA-256 key in bytes 14 to 26. FromPassword builds a hash
 * record, Matches checks typed text against each of the three kinds, and Upgraded turns legacy
 * text into a hash.
 */
#include "library/PasswordRecord.h"

#include "outside/utilo/Utilo.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>

namespace {
// Byte 0 of a hash record; never the first byte of a GB18030 text.
constexpr unsigned char kHashMark = 0xFF;
constexpr int kCostAt = 1;
constexpr int kSaltAt = 2, kSaltSize = 12;
constexpr int kKeyAt = kSaltAt + kSaltSize, kKeySize = PasswordRecord::kSize - kKeyAt;
constexpr int kLegacyField = 21;

// Shared by every thread that makes a record; atomic so SetHashCost and FromPassword may run on
// different threads.
std::atomic<int> s_hashCost{PasswordRecord::kDefaultCost};

QByteArray passwordBytes(const QString& password) {
    QString text = password;
    // Only the first kTextBytes bytes in the file encoding count, both when a record is made and
    // when text is checked.
    CutText(text, PasswordRecord::kTextBytes);
    return ToFileText(text);
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Every byte pair is compared even after a difference, so the time taken depends on the
    // length, not on where the texts differ.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations,
                            int keyLength) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    for (quint32 block = 1; key.size() < keyLength; ++block) {
        // The block index goes in as a 32-bit big-endian number counting from 1; one SHA-256 block
        // gives 32 bytes, so the 13-byte key needs only block 1.
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        key += t;
    }
    key.truncate(keyLength);
    return key;
}

void PasswordRecord::SetHashCost(int cost) {
    // Out-of-range costs are clamped: 0 becomes 1 and 500 becomes 80.
    s_hashCost = std::clamp(cost, 1, kMaxCost);
}

int PasswordRecord::HashCost() {
    return s_hashCost;
}

PasswordRecord PasswordRecord::FromPassword(const QString& password, int cost) {
    PasswordRecord record;
    const QByteArray text = passwordBytes(password);
    if (text.isEmpty())
        return record;
    // The default cost of 20 gives 200000 iterations; the cost never exceeds 80, so it fits the
    // single byte it is stored in.
    cost = std::clamp(cost == 0 ? HashCost() : cost, 1, kMaxCost);
    QByteArray salt(kSaltSize, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = Pbkdf2HmacSha256(text, salt, cost * kIterationsPerCost, kKeySize);
    record.m_bytes[0] = kHashMark;
    record.m_bytes[kCostAt] = static_cast<unsigned char>(cost);
    std::copy(salt.begin(), salt.end(), record.m_bytes.begin() + kSaltAt);
    std::copy(key.begin(), key.end(), record.m_bytes.begin() + kKeyAt);
    return record;
}

PasswordRecord PasswordRecord::FromBytes(const unsigned char* bytes) {
    PasswordRecord record;
    if (bytes[0] != 0)
        std::copy(bytes, bytes + kSize, record.m_bytes.begin());
    return record;
}

void PasswordRecord::ToBytes(unsigned char* bytes) const {
    std::copy(m_bytes.begin(), m_bytes.end(), bytes);
}

bool PasswordRecord::IsEmpty() const {
    return m_bytes[0] == 0;
}

bool PasswordRecord::IsLegacyText() const {
    return !IsEmpty() && m_bytes[0] != kHashMark;
}

bool PasswordRecord::IsDamaged() const {
    return m_bytes[0] == kHashMark && (m_bytes[kCostAt] == 0 || m_bytes[kCostAt] > kMaxCost);
}

PasswordRecord PasswordRecord::Upgraded() const {
    if (!IsLegacyText())
        return *this;
    // Each call draws a fresh salt, so two upgrades of the same record hold the same password yet
    // do not compare equal.
    return FromPassword(FromFileText(reinterpret_cast<const char*>(m_bytes.data()), kLegacyField));
}

bool PasswordRecord::Matches(const QString& typed) const {
    const QByteArray text = passwordBytes(typed);
    if (IsEmpty())
        return text.isEmpty();
    if (IsLegacyText()) {
        const char* stored = reinterpret_cast<const char*>(m_bytes.data());
        return equalInConstantTime(text, QByteArray(stored, qstrnlen(stored, kLegacyField)));
    }
    const int cost = m_bytes[kCostAt];
    // A damaged cost is refused before any hashing, so a stored 255 never starts 2550000
    // iterations.
    if (IsDamaged() || text.isEmpty())
        return false;
    const QByteArray salt(reinterpret_cast<const char*>(m_bytes.data()) + kSaltAt, kSaltSize);
    const QByteArray stored(reinterpret_cast<const char*>(m_bytes.data()) + kKeyAt, kKeySize);
    return equalInConstantTime(Pbkdf2HmacSha256(text, salt, cost * kIterationsPerCost, kKeySize),
                               stored);
}
