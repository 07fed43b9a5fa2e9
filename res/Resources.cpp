/*
 * Keeps the built-in Chinese resource set and at most one English set copied from a language
 * module, and answers lookups from whichever set is in force, with the built-in set behind it.
 * CopySet checks a pack's header and files, then copies every file and the parsed string table
 * into Qt containers the set owns. The one State is a function-local static, built on first use
 * from the built-in pack. UseLanguageModule and UseBuiltinResources only switch which set is in
 * force and record the language.
 */
#include "res/Resources.h"

#include "res/ResourcePack.h"
#include "res/StringTable.h"

#include <QFileInfo>
#include <QLibrary>
#include <QMap>
#include <optional>

namespace Res {
const VelloraResourcePack* BuiltinResourcePack(); // generated from res/zh/

namespace {

// Far above anything a language folder holds; a pack beyond it is not one of ours.
constexpr int kMaxFiles = 1000;
// 64 MiB per file; a single file above it rejects the whole pack.
constexpr std::size_t kMaxFileSize = 64u << 20;

struct ResourceSet {
    int language = kChinese;
    QMap<QString, QByteArray> files;
    QMap<int, QString> strings;
};

// Any bad header field, any bad file or a missing strings.txt gives nullopt, so a partly valid
// pack never goes in force. A pack whose language differs from the one asked for is rejected too.
std::optional<ResourceSet> CopySet(const VelloraResourcePack* pack, int language) {
    if (!pack || pack->magic != kResourcePackMagic || pack->version != kResourcePackVersion ||
        pack->language != language || pack->fileCount < 0 || pack->fileCount > kMaxFiles ||
        (pack->fileCount > 0 && !pack->files))
        return std::nullopt;
    ResourceSet set;
    set.language = language;
    for (int i = 0; i < pack->fileCount; ++i) {
        const VelloraResourceFile& f = pack->files[i];
        if (!f.name || f.size > kMaxFileSize || (f.size > 0 && !f.data))
            return std::nullopt;
        set.files.insert(QString::fromUtf8(f.name),
                         QByteArray(reinterpret_cast<const char*>(f.data), qsizetype(f.size)));
    }
    const auto strings = set.files.constFind(QStringLiteral("strings.txt"));
    if (strings == set.files.cend())
        return std::nullopt;
    // Lines in error are left out; their numbers fall back to the built-in texts.
    set.strings = ParseStringTable(*strings).strings;
    return set;
}

struct State {
    ResourceSet builtin;
    std::optional<ResourceSet> english;
    QString englishPath;
    bool englishInForce = false;
    int language = -1;

    // If the built-in pack fails CopySet, builtin stays empty and every lookup that reaches it
    // gives an empty result.
    State() {
        if (auto set = CopySet(BuiltinResourcePack(), kChinese))
            builtin = std::move(*set);
    }
    // Falls back to the built-in set when the English flag is set but no English copy exists.
    const ResourceSet& inForce() const { return englishInForce && english ? *english : builtin; }
};

State& state() {
    static State s;
    return s;
}

} // namespace

QString LanguageModuleFileName() {
    return QStringLiteral(VELLORA_LANGUAGE_MODULE_FILE);
}

QString LanguageModulePath(const QString& programFolder) {
    return programFolder + QLatin1Char('/') + LanguageModuleFileName();
}

ModuleStatus UseLanguageModule(const QString& programFolder) {
    State& s = state();
    const QString path = LanguageModulePath(programFolder);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ModuleStatus::Missing;
    const QString canonical = info.canonicalFilePath();
    // The library is loaded only when there is no copy yet or the canonical path differs. For the
    // same path the earlier copy is reused, even if the file has changed since.
    if (!s.english || s.englishPath != canonical) {
        QLibrary library(canonical);
        if (!library.load())
            return ModuleStatus::NotLoadable;
        const auto entry =
            reinterpret_cast<VelloraResourcePackFunction>(library.resolve(kResourcePackSymbol));
        std::optional<ResourceSet> set;
        if (entry)
            set = CopySet(entry(), kEnglish);
        // The library is unloaded whether or not the copy succeeded; the QByteArray and QString
        // copies hold their own bytes.
        library.unload();
        if (!set)
            return ModuleStatus::NotLoadable;
        s.english = std::move(set);
        s.englishPath = canonical;
    }
    s.englishInForce = true;
    s.language = kEnglish;
    return ModuleStatus::Loaded;
}

void UseBuiltinResources() {
    State& s = state();
    s.englishInForce = false;
    s.language = kChinese;
}

int CurrentLanguage() {
    return state().language;
}

QString LoadString(int id) {
    const State& s = state();
    // With the built-in set in force, both lookups search the same map; a miss gives an empty
    // QString.
    const auto it = s.inForce().strings.constFind(id);
    if (it != s.inForce().strings.cend())
        return *it;
    return s.builtin.strings.value(id);
}

bool HasString(int id) {
    const State& s = state();
    return s.inForce().strings.contains(id) || s.builtin.strings.contains(id);
}

QString LoadFormattedString(int id, const QStringList& args) {
    return FormatText(LoadString(id), args);
}

QByteArray LoadResourceFile(const QString& name) {
    const State& s = state();
    const auto it = s.inForce().files.constFind(name);
    if (it != s.inForce().files.cend())
        return *it;
    return s.builtin.files.value(name);
}

QList<int> BuiltinStringNumbers() {
    return state().builtin.strings.keys();
}

} // namespace Res
