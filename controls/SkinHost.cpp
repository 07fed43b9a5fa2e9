/*
 * Keeps the one installed host in a file-level pointer and forwards each shorthand to it; with no
 * host installed they return null or false, or do nothing. SetSkinHost swaps the pointer and
 * returns the previous one.
 */
#include "controls/SkinHost.h"

namespace {
ISkinHost* g_host = nullptr;
}

ISkinHost* GetSkinHost() {
    return g_host;
}

ISkinHost* SetSkinHost(ISkinHost* host) {
    ISkinHost* before = g_host;
    g_host = host;
    return before;
}

CStyle* SkinStyle() {
    return g_host ? g_host->Style() : nullptr;
}

void SkinPlayButtonSound() {
    if (g_host)
        g_host->PlayButtonSound();
}

void SkinPlayDialogSound() {
    if (g_host)
        g_host->PlayDialogSound();
}

bool SkinIsHelpMode() {
    return g_host && g_host->IsHelpMode();
}

void SkinShowHelpText(const QString& text) {
    if (g_host)
        g_host->ShowHelpText(text);
}

void SkinEndHelpMode() {
    if (g_host)
        g_host->EndHelpMode();
}

CWnd* SkinMainWindow() {
    return g_host ? g_host->MainWindow() : nullptr;
}
