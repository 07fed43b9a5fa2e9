/*
 * Reads and writes integer and string values in one persistent settings store, addressing each
 * value by a section and a key joined as "section/key". Each write syncs the store at once and
 * reports whether the store had no error afterwards.
 */
#include "platform/Profile.h"

#include <QSettings>

namespace {
// Created on first use and shared by all four functions for the rest of the run.
QSettings& settings() {
    static QSettings s(QStringLiteral("Vellora"), QStringLiteral("Vellora"));
    return s;
}
QString fullKey(const QString& section, const QString& key) {
    return section + '/' + key;
}
} // namespace

namespace Profile {
int GetInt(const QString& section, const QString& key, int defaultValue) {
    bool ok = false;
    // A stored value that does not convert to an integer, such as "abc", makes ok false, so the
    // caller's default comes back instead of 0.
    int v = settings().value(fullKey(section, key), defaultValue).toInt(&ok);
    return ok ? v : defaultValue;
}
bool WriteInt(const QString& section, const QString& key, int value) {
    settings().setValue(fullKey(section, key), value);
    settings().sync();
    return settings().status() == QSettings::NoError;
}
QString GetString(const QString& section, const QString& key, const QString& defaultValue) {
    return settings().value(fullKey(section, key), defaultValue).toString();
}
bool WriteString(const QString& section, const QString& key, const QString& value) {
    settings().setValue(fullKey(section, key), value);
    settings().sync();
    return settings().status() == QSettings::NoError;
}
} // namespace Profile
