#pragma once
// The regular files of a folder (links to files included), listed once, so that a library
// of many photos needs no file-system query per slot and no text conversion per lookup.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

class FolderListing {
public:
    explicit FolderListing(const QString& folder);

    // A plain name, as text or as the file system's bytes.
    bool Contains(QStringView name) const;
    bool ContainsBytes(std::string_view name) const;
    // Whether a regular file is at the path; paths in the listed folder are looked up here,
    // others asked of the file system.
    bool HasFile(const QString& path) const;
    // The part of the path after the listed folder and a separator, or empty when the path
    // does not lie directly in it.
    QStringView NameInFolder(const QString& path) const;

private:
    void add(std::string_view name);
    void buildIndex();
    std::string_view nameAt(std::uint32_t entry) const;

    QString m_folder;
    // All names back to back, and an open-addressing table of their starts (+1; 0 is free):
    // a hundred thousand names cost two allocations, and a lookup touches little memory.
    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_starts;
    std::vector<std::uint32_t> m_table;
};
