#pragma once
// Builds small ZIP archives for tests with the archive library's own writer.
#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace testzip {

struct Item {
    enum class Type { File, Folder, Symlink, Hardlink };
    std::string name;
    QByteArray data;
    Type type = Type::File;
    std::string link; // target of a link
    bool stored = false; // kept as it is instead of deflated
};

inline Item File(std::string name, QByteArray data) {
    return {std::move(name), std::move(data), Item::Type::File, {}};
}
inline Item StoredFile(std::string name, QByteArray data) {
    return {std::move(name), std::move(data), Item::Type::File, {}, true};
}
inline Item Folder(std::string name) {
    return {std::move(name), {}, Item::Type::Folder, {}};
}
inline Item Symlink(std::string name, std::string target) {
    return {std::move(name), {}, Item::Type::Symlink, std::move(target)};
}
inline Item Hardlink(std::string name, std::string target) {
    return {std::move(name), {}, Item::Type::Hardlink, std::move(target)};
}

bool WriteZip(const QString& path, const std::vector<Item>& items);

// The writer refuses devices and pipes, so tests that need them rewrite the Unix mode that
// the central directory keeps for an entry.
bool SetEntryMode(const QString& path, const std::string& name, unsigned mode);

// Flips bytes in the middle of an entry's stored data.
bool DamageEntryData(const QString& path, const std::string& name);

} // namespace testzip
