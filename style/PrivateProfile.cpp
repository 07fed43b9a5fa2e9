/*
 * Parses initialisation text once into a lower-cased section-to-key map of raw values; GetInt then
 * looks a value up and ParseInt turns it into an integer. The path constructor and FromText both
 * go through Parse, so a file and its bytes read the same.
 */
#include "style/PrivateProfile.h"

#include <QFile>

#include <cstdint>

CPrivateProfile::CPrivateProfile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        Parse(file.readAll());
}

CPrivateProfile CPrivateProfile::FromText(const QByteArray& text) {
    CPrivateProfile profile;
    profile.Parse(text);
    return profile;
}

// Splitting on '\n' and trimming also drops a trailing '\r'. Key lines before the first section,
// and lines whose '=' is missing or first, are skipped.
void CPrivateProfile::Parse(const QByteArray& text) {
    QHash<QString, QByteArray>* current = nullptr;
    QString currentName;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            // A header without ']' takes the rest of the line, so "[Colors" names section
            // "colors".
            int close = line.indexOf(']');
            currentName =
                QString::fromLatin1(line.mid(1, close < 0 ? -1 : close - 1).trimmed()).toLower();
            // operator[] creates the section even when it has no keys, and a repeated header adds
            // to the same section.
            current = &m_sections[currentName];
            continue;
        }
        int equals = line.indexOf('=');
        if (!current || equals <= 0)
            continue;
        const QString key = QString::fromLatin1(line.left(equals).trimmed()).toLower();
        if (!current->contains(key))
            current->insert(key, line.mid(equals + 1).trimmed());
    }
}

int CPrivateProfile::GetInt(const QString& section, const QString& key, int defaultValue) const {
    auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return defaultValue;
    auto k = s->constFind(key.toLower());
    if (k == s->constEnd())
        return defaultValue;
    return ParseInt(*k, defaultValue);
}

// Quotes are removed only as a matching pair around the value.
int CPrivateProfile::ParseInt(const QByteArray& rawValue, int defaultValue) {
    QByteArray value = rawValue.trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    if (value.isEmpty())
        return defaultValue;

    qsizetype i = 0;
    while (i < value.size() && quint8(value[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    std::uint32_t result = 0;
    // Reads digits up to the first other character: "12px" gives 12, and "abc" gives 0.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = result * 10u + std::uint32_t(value[i] - '0');
    // Unsigned arithmetic wraps to 32 bits instead of overflowing, so "-5" comes back as −5.
    if (negative)
        result = 0u - result;
    return int(result);
}
