/*
 * Holds two hooks that the program installs: one maps face names to installed families, the other
 * decides whether a positive height is a character size. Without them, names come back trimmed and
 * the rule answers false.
 */
#include "platform/FontFace.h"

#include "platform/Application.h"

namespace {
std::function<QString(const QString&)>& Resolver() {
    // Allocated once and never destroyed, so the hook outlives every static object.
    static auto* resolver = new std::function<QString(const QString&)>();
    return *resolver;
}

std::function<bool(const QString&)>& CellRule() {
    static auto* rule = new std::function<bool(const QString&)>();
    return *rule;
}
} // namespace

void SetCellHeightRule(std::function<bool(const QString&)> isCharacterSize) {
    CellRule() = std::move(isCharacterSize);
}

bool CellHeightIsCharacterSize(const QString& faceName) {
    return CellRule() && CellRule()(faceName);
}

void SetFontFamilyResolver(std::function<QString(const QString&)> resolver) {
    Resolver() = std::move(resolver);
}

QString ResolveFontFamily(const QString& faceName) {
    return Resolver() ? Resolver()(faceName) : faceName.trimmed();
}
