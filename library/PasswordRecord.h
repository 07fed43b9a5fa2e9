#pragma once
// The library's password as the file keeps it: a salted, slow hash (PBKDF2-HMAC-SHA-256),
// never the password itself. All bytes zero means no password. Files of older versions hold
// the password as text; such a record is still checked and is rewritten as a hash.
#include <QByteArray>
#include <QString>
#include <array>

class PasswordRecord {
public:
    static constexpr int kSize = 27;      // header bytes 37 to 63
    static constexpr int kTextBytes = 20; // longest password kept, in file-encoding bytes
    static constexpr int kDefaultCost = 20;
    static constexpr int kIterationsPerCost = 10000;
    // A stored cost beyond this is damage (or an attempt to make every login hang).
    static constexpr int kMaxCost = 4 * kDefaultCost;

    PasswordRecord() = default; // no password

    // The cost of new hashes. Only tests lower it, so that they need not wait for it.
    static void SetHashCost(int cost);
    static int HashCost();

    // An empty password gives the empty record. cost × 10000 iterations (1 to kMaxCost);
    // 0 takes HashCost().
    static PasswordRecord FromPassword(const QString& password, int cost = 0);
    // kSize bytes. A record marked empty comes back all zeros, whatever else it held.
    static PasswordRecord FromBytes(const unsigned char* bytes);
    void ToBytes(unsigned char* bytes) const;

    bool IsEmpty() const;
    bool IsLegacyText() const;
    // A hash record whose cost is 0 or above kMaxCost: no file of ours holds one.
    bool IsDamaged() const;
    // A legacy record becomes a hash of its text; others stay as they are.
    PasswordRecord Upgraded() const;
    // True when the typed text is the password; an empty record matches only empty text.
    bool Matches(const QString& typed) const;

    bool operator==(const PasswordRecord&) const = default;

private:
    std::array<unsigned char, kSize> m_bytes{};
};

// PBKDF2 with HMAC-SHA-256 (RFC 8018).
QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations,
                            int keyLength);
