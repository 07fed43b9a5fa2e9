#pragma once
// Reads integers from an initialisation file the way the classic private-profile reader
// does: "[section]" lines, "key=value" lines, ';' comments, names without regard to case.
#include <QByteArray>
#include <QHash>
#include <QString>

class CPrivateProfile {
public:
    // A missing or unreadable file reads as empty.
    explicit CPrivateProfile(const QString& path);
    // The same, from the file's bytes.
    static CPrivateProfile FromText(const QByteArray& text);

    // Missing section or key, or an empty value, gives defaultValue. Otherwise the value's
    // leading decimal integer (optional sign, surrounding blanks and quotes ignored), wrapped
    // to 32 bits; a value without digits gives 0.
    int GetInt(const QString& section, const QString& key, int defaultValue) const;

    static int ParseInt(const QByteArray& value, int defaultValue);

private:
    CPrivateProfile() = default;
    void Parse(const QByteArray& text);

    // section (lower case) -> key (lower case) -> raw value; the first occurrence wins.
    QHash<QString, QHash<QString, QByteArray>> m_sections;
};
