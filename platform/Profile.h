#pragma once
// The user's settings: QSettings("Vellora", "Vellora"), one section per name.
#include <QString>

namespace Profile {
int GetInt(const QString& section, const QString& key, int defaultValue);
bool WriteInt(const QString& section, const QString& key, int value);
QString GetString(const QString& section, const QString& key, const QString& defaultValue);
bool WriteString(const QString& section, const QString& key, const QString& value);
} // namespace Profile
