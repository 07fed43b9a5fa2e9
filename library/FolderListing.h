#pragma once
// The regular files of a folder (links to files included), listed once, so that a library
// of many photos needs no file-system query per slot and no text conversion per lookup.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class FolderListing {
public:
    // A large folder is read in several parts at once where its file system allows; parts
    // sets their number (0: as many as suit the folder and the machine).
    explicit FolderListing(const QString& folder, int parts = 0);
    qsizetype GetCount() const { return qsizetype(m_starts.empty() ? 0 : m_starts.size() - 1); }

    // A plain name, as text or as the file system's bytes.
    bool Contains(QStringView name) const;
    bool ContainsBytes(std::string_view name) const;
    // The same with the name's HashOf, worked out beforehand (while the folder was listed).
    bool ContainsBytes(std::string_view name, std::uint64_t hash) const;
    static std::uint64_t HashOf(std::string_view name);
    // Whether a regular file is at the path; paths in the listed folder are looked up here,
    // others asked of the file system.
    bool HasFile(const QString& path) const;
    void ForEachName(const std::function<void(std::string_view)>& visit) const;
    // The part of the path after the listed folder and a separator, or empty when the path
    // does not lie directly in it.
    QStringView NameInFolder(const QString& path) const { return NameIn(m_folder, path); }
    static QStringView NameIn(const QString& folder, const QString& path);

private:
    FolderListing() = default;
    static constexpr std::uint64_t kEndOfFolder = ~std::uint64_t(0);
    static constexpr long long kPartedFolderBytes = 256 * 1024; // about 8,000 names
    static int hashedPartsFor(int fd);
    static std::uint64_t rangeStart(int part, int parts);
    void listRange(int folderFd, std::uint64_t start, std::uint64_t end);
    void append(const FolderListing& other);
    void add(std::string_view name);
    void buildIndex();
    std::string_view nameAt(std::uint32_t entry) const;

    QString m_folder;
    // All names back to back, each ending in a zero, and an open-addressing table of their
    // starts with part of their hashes:
    // a hundred thousand names cost two allocations, and a lookup touches little memory.
    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_starts;
    std::vector<std::uint64_t> m_table;
    std::vector<std::uint64_t> m_hashes; // of each name, made in the parts; gone once indexed
};
