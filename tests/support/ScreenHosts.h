#pragma once
// What the offscreen tests of one screen share: pictures loaded once per test program and
// released while the application still exists, and the skin half of the hosts that record what
// the screen asks of the program.
#include "controls/SkinHost.h"

#include <gtest/gtest.h>
#include <memory>

namespace screentest {

// Loaded on first use, once per test program: struct Pictures : LoadedOnce<Pictures> {...}.
template <class T> struct LoadedOnce {
    static std::unique_ptr<T>& Instance() {
        static std::unique_ptr<T> loaded;
        return loaded;
    }
    static T& Get() {
        if (!Instance())
            Instance() = std::make_unique<T>();
        return *Instance();
    }
};

// Releases what LoadedOnce<T> holds at the end of the test program.
template <class T> class ReleasedAtEnd : public ::testing::Environment {
public:
    void TearDown() override { T::Instance().reset(); }
};

// The skin host for the time of a test: silent, help mode recorded; the style comes from the
// hosts that derive from it.
class SkinHostRecorder : public ISkinHost {
public:
    SkinHostRecorder() { m_before = SetSkinHost(this); }
    ~SkinHostRecorder() override { SetSkinHost(m_before); }

    bool helpMode = false;
    int helpEnds = 0;

    void PlayButtonSound() override {}
    void PlayDialogSound() override {}
    bool IsHelpMode() override { return helpMode; }
    void ShowHelpText(const QString&) override {}
    void EndHelpMode() override {
        helpMode = false;
        ++helpEnds;
    }
    CWnd* MainWindow() override { return nullptr; }

private:
    ISkinHost* m_before = nullptr;
};

} // namespace screentest
