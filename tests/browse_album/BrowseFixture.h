#pragma once
// The album screens on their own: the shipped style and pictures from a private program folder,
// a library in memory, and hosts that record what the screens ask of the program.
#include "browse/BrowseHost.h"
#include "controls/SkinHost.h"
#include "library/PictureSets.h"
#include "library/VelloraDoc.h"
#include "photoedit/sets/LayoutPictogramSet.h"
#include "res/Resources.h"
#include "style/Style.h"
#include "tests/app_frame/AppTestSupport.h"
#include "tests/support/ScreenHosts.h"

#include <gtest/gtest.h>
#include <memory>

namespace browsetest {

// Everything the album screens read, loaded once per test program.
struct Pictures : screentest::LoadedOnce<Pictures> {
    apptest::ProgramFolder folder;
    CStyle style{folder.Path()};
    CoverSet covers;
    PageBackgroundSet pages;
    LayoutPictogramSet pictograms;
    Pictures() {
        style.SetStyleIndex(1);
        LoadCoverSet(covers, folder.Path());
        LoadPageBackgroundSet(pages, folder.Path());
        pictograms.Load(folder.Path());
    }
};

// Releases the pictures while the application still exists.
using PicturesEnvironment = screentest::ReleasedAtEnd<Pictures>;

class Hosts : public screentest::SkinHostRecorder, public IBrowseHost {
public:
    Hosts() { m_browseBefore = SetBrowseHost(this); }
    ~Hosts() override { SetBrowseHost(m_browseBefore); }

    CVelloraDoc doc;
    int barRefreshes = 0;
    int redraws = 0;
    int language = Res::kChinese;
    std::function<bool(unsigned)> enabled = [](unsigned) { return true; };
    std::function<void()> onRefreshBar;

    // ISkinHost
    CStyle* Style() override { return &Pictures::Get().style; }

    // IBrowseHost
    CVelloraDoc* Document() override { return &doc; }
    const CoverSet* Covers() override { return &Pictures::Get().covers; }
    const PageBackgroundSet* PageBackgrounds() override { return &Pictures::Get().pages; }
    CBitmap* LayoutPictogram(int index) override {
        return Pictures::Get().pictograms.GetPictogram(index);
    }
    int GetLanguage() override { return language; }
    void RefreshAlbumBar() override {
        ++barRefreshes;
        if (onRefreshBar)
            onRefreshBar();
    }
    void RedrawCurrentView() override { ++redraws; }
    bool IsCommandEnabled(unsigned command) override { return enabled(command); }

private:
    IBrowseHost* m_browseBefore = nullptr;
};

// An album as the dialog makes it.
inline std::unique_ptr<CAlbum> MakeAlbum(const QString& name, int leaves = 0, int cover = 0) {
    auto album = std::make_unique<CAlbum>();
    album->SetName(name);
    album->SetCover(cover);
    album->AddCoverPages();
    for (int i = 0; i < leaves; ++i) {
        album->SetCurrentPage(1);
        album->AddLeaf();
    }
    album->SetCurrentPage(0);
    return album;
}

} // namespace browsetest
