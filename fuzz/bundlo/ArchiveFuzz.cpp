// Extracts arbitrary bytes as an archive into a fresh folder and checks that nothing appeared
// outside it (the sibling folder is the canary a hostile entry would reach) and that a failed
// extraction left nothing inside it; then reads the same bytes into memory and checks every
// name it hands over stays below the destination.
#include "outside/bundlo/Bundlo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
struct Place {
    QTemporaryDir root;
    QString archive = root.filePath(QStringLiteral("input.data"));
    QString dest = root.filePath(QStringLiteral("dest/inner"));
    QString canary = root.filePath(QStringLiteral("dest"));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Place place;
    {
        QFile file(place.archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QDir(place.canary).removeRecursively();
    QDir().mkpath(place.dest);
    const bool extracted = ExtractArchive(place.archive, place.dest, 0) != 0;
    // Only the destination folder itself may sit in its parent.
    const QStringList siblings =
        QDir(place.canary)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (siblings != QStringList{QStringLiteral("inner")})
        std::abort();
    const QStringList top =
        QDir(place.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (top.size() != 2)
        std::abort();
    const QStringList left =
        QDir(place.dest)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!extracted && !left.isEmpty()) {
        std::fprintf(stderr, "left behind: %s\n", qPrintable(left.join(QLatin1Char(' '))));
        std::abort();
    }

    std::int64_t total = 0;
    ReadArchive(place.archive, [&total](const QString& name, QByteArray&& bytes) {
        total += bytes.size();
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) ||
            name.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
            total > ArchiveLimits().maxUnpackedBytes)
            std::abort();
        return true;
    });
    return 0;
}
