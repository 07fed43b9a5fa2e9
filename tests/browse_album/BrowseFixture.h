#pragma once
// The album screens on their own: the shipped style and pictures from a private program folder,
// a library in memory, and hosts that record what the screens ask of the program.
#include "browse/BrowseHost.h"
#include "controls/FrameMessages.h"
#include "controls/SkinHost.h"
#include "library/PictureSets.h"
#include "library/VelloraDoc.h"
#include "photoedit/sets/LayoutPictogramSet.h"
#include "res/Resources.h"
#include "style/Style.h"
#include "tests/app_frame/AppTestSupport.h"
#include "tests/support/ScreenHosts.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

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

// A book of `leaves` photo leaves in the layout, open at page `current`, added to the document
// as its current album.
inline CAlbum* AddBook(CVelloraDoc& doc, int leaves, int layout, int current, int cover = 0) {
    auto album = std::make_unique<CAlbum>();
    album->SetName("Book");
    album->SetCover(cover);
    album->SetLayout(layout);
    album->AddCoverPages();
    for (int i = 0; i < leaves; ++i) {
        album->SetCurrentPage(1);
        album->AddLeaf();
    }
    album->SetCurrentPage(current);
    CAlbum* raw = album.get();
    doc.AddAlbum(std::move(album));
    doc.SetCurrentAlbum(doc.GetAlbumCount() - 1);
    return raw;
}

// A photo of the file at path in a slot of a photo page; null when it did not go in.
inline CPhotoItem* PutPhoto(CAlbum* album, int page, int slot, const QString& path) {
    auto item = std::make_unique<CPhotoItem>();
    item->SetImagePath(path);
    CPhotoItem* raw = item.get();
    EXPECT_TRUE(album->GetPage(page)->IsPhotoPage()) << page;
    album->GetPage(page)->SetSlot(slot, std::move(item));
    return album->GetPage(page)->GetSlot(slot) == raw ? raw : nullptr;
}

inline QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Where screenshots go when the run asks for them (VELLORA_SHOT_DIR).
inline void Shoot(const QImage& image, const QString& name) {
    const QString dir = QString::fromLocal8Bit(qgetenv("VELLORA_SHOT_DIR"));
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
}

// What a view draws at its client size; View makes OnDraw public.
template <class View> QImage Render(View& view) {
    CRect client;
    view.GetClientRect(&client);
    CBitmap bitmap;
    bitmap.CreateBitmap(client.Width(), client.Height());
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    view.OnDraw(&dc);
    dc.SelectObject(old);
    return bitmap.Image().copy();
}

// Stands in for the main frame: records the commands, full-screen requests and context-menu
// requests the screen's panes send it.
class FrameStandIn : public CWnd {
public:
    FrameStandIn() { MapMessage(WM_TOGGLE_FULLSCREEN, &FrameStandIn::OnToggle); }
    int toggles = 0;
    int contextMenus = 0;
    std::vector<UINT> commands;

protected:
    LRESULT OnToggle(WPARAM, LPARAM) {
        ++toggles;
        return 0;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    void OnContextMenu(CWnd*, CPoint) override { ++contextMenus; }
};

} // namespace browsetest
