#pragma once
// The photo-editing screen on its own: the shipped style and frames from a private program
// folder, a library in a folder of its own with photos on a page of one album, hosts that
// record what the screen asks of the program, and a stand-in for the main frame holding the
// operation bar, the edit panel and the view as the frame lays them out.
#include "controls/DialogResources.h"
#include "controls/FrameMessages.h"
#include "controls/SkinHost.h"
#include "library/VelloraDoc.h"
#include "photoedit/PhotoEditHost.h"
#include "photoedit/PhotoEditPanel.h"
#include "photoedit/PhotoToolBar.h"
#include "photoedit/PhotoView.h"
#include "photoedit/sets/FrameSet.h"
#include "res/Resources.h"
#include "style/Style.h"
#include "tests/app_frame/AppTestSupport.h"
#include "tests/support/ScreenHosts.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace phototest {

struct Pictures : screentest::LoadedOnce<Pictures> {
    apptest::ProgramFolder folder;
    CStyle style{folder.Path()};
    FrameSet frames;
    Pictures() {
        UseResourceDialogTemplates();
        style.SetStyleIndex(1);
        frames.Load(folder.Path());
    }
};

using PicturesEnvironment = screentest::ReleasedAtEnd<Pictures>;

class Hosts : public screentest::SkinHostRecorder, public IPhotoEditHost {
public:
    Hosts() { m_photoBefore = SetPhotoEditHost(this); }
    ~Hosts() override { SetPhotoEditHost(m_photoBefore); }

    CVelloraDoc doc;
    int redraws = 0;
    int language = Res::kChinese;
    CStyle* style = nullptr;

    CStyle* Style() override { return style ? style : &Pictures::Get().style; }

    CVelloraDoc* Document() override { return &doc; }
    const FrameSet* Frames() override { return &Pictures::Get().frames; }
    int GetLanguage() override { return language; }
    void RedrawCurrentView() override { ++redraws; }

private:
    IPhotoEditHost* m_photoBefore = nullptr;
};

// A photo whose pixel (x, y) is RGB(x % 256, y % 256, 40 + (x / 256) % 200): every pixel
// tells where it came from.
inline ImagePtr Pattern(int w, int h) {
    ImagePtr image(CreateImage(w, h, 0xFFFFFFFF));
    QImage pixels = WrapImage(image.get());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb(x % 256, y % 256, 40 + (x / 256) % 200);
    }
    return image;
}
inline QRgb PatternAt(int x, int y) {
    return qRgb(x % 256, y % 256, 40 + (x / 256) % 200);
}
inline QRgb PixelOf(ImageHandle image, int x, int y) {
    return WrapImage(image).pixel(x, y) | 0xFF000000u;
}

class TestView : public CPhotoView {
public:
    using CPhotoView::OnDraw;
};

// The frame stand-in: it records full-screen toggles and commands, and lays its panes out as
// the main frame does in photo-editing mode.
class FrameStandIn : public CWnd {
public:
    FrameStandIn() { MapMessage(WM_TOGGLE_FULLSCREEN, &FrameStandIn::OnToggle); }
    int toggles = 0;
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
};

class ScreenTest : public ::testing::Test {
protected:
    static constexpr int kFrameWidth = 1200, kFrameHeight = 800;

    void SetUp() override {
        Pictures::Get();
        ASSERT_TRUE(library.isValid());
        hosts.doc.SetLibraryPath(library.filePath("Vellora.vl"));
        hosts.doc.SetDisplayCopyParent(library.path());
        hosts.doc.SetDisplayCopyBound(QSize(200, 200));
        auto album = std::make_unique<CAlbum>();
        album->SetName("Sea");
        album->AddCoverPages();
        album->SetCurrentPage(1);
        album->AddLeaf();
        hosts.doc.AddAlbum(std::move(album));
        hosts.doc.SetCurrentAlbum(0);
        Album()->SetCurrentPage(2);

        ASSERT_TRUE(frame.CreateEx(0, WS_POPUP | WS_VISIBLE, CRect(0, 0, kFrameWidth, kFrameHeight),
                                   nullptr, 0));
        ASSERT_TRUE(bar.Create(&frame));
        ASSERT_TRUE(panel.Create(&frame));
        ASSERT_TRUE(view.Create(WS_CHILD | WS_BORDER, CRect(), &frame, 0xE902));
        panel.SetPhotoView(&view);
        view.SetEditPanel(&panel);
        bar.SetShortcutTarget(&view);
        CRect barRect, panelRect;
        bar.GetWindowRect(&barRect);
        panel.GetWindowRect(&panelRect);
        barHeight = barRect.Height();
        panelWidth = panelRect.Width();
        bar.MoveWindow(0, 0, kFrameWidth, barHeight, TRUE);
        panel.MoveWindow(0, barHeight, panelWidth, kFrameHeight - barHeight, TRUE);
        view.MoveWindow(panelWidth, barHeight, kFrameWidth - panelWidth, kFrameHeight - barHeight,
                        TRUE);
    }
    void TearDown() override {
        view.History().WaitForWrites();
        hosts.doc.StopDisplayCopyWorker();
    }

    CAlbum* Album() { return hosts.doc.GetCurrentAlbumPtr(); }
    CPhotoItem* Slot(int page, int slot) { return Album()->GetPage(page)->GetSlot(slot); }

    // Writes a photo into the library and puts it into a slot of a page.
    CPhotoItem* PutPhoto(int page, int slot, ImageHandle image, const QString& name = "1.png") {
        const QString path = QDir(library.path()).filePath(name);
        EXPECT_TRUE(SaveImageFile(image, path));
        CPhotoItem* item = Slot(page, slot);
        item->SetImagePath(path);
        return item;
    }
    void SelectSlot(int page, int slot) {
        Album()->SetCurrentPage(page);
        Album()->GetPage(page)->SetSelectedSlot(slot);
    }
    // Entering the screen as the main frame does it.
    void Enter() {
        frame.ShowWindow(SW_SHOW);
        bar.ShowWindow(SW_SHOW);
        panel.ShowWindow(SW_SHOW);
        view.ShowWindow(SW_SHOW);
        view.LoadPhoto();
        panel.SendMessage(WM_EDIT_OPERATION, 0);
        view.SendMessage(WM_EDIT_OPERATION, 0);
        view.RedrawNow();
    }
    // An operation of the bar, as the main frame passes it on.
    void Operation(int op) {
        panel.SendMessage(WM_EDIT_OPERATION, WPARAM(op));
        view.SendMessage(WM_EDIT_OPERATION, WPARAM(op));
    }
    // A button of the panel, pressed by the mouse.
    void PressButton(UINT id) {
        CWnd* button = panel.Control(id);
        ASSERT_TRUE(button && button->IsWindowVisible()) << id;
        apptest::ModalDriver::Click(button);
    }
    QImage Render() {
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
    QWidget* ViewWidget() { return view.GetSafeHwnd(); }
    QPoint ViewPoint(int x, int y) { return apptest::ClientPoint(&view, x, y); }
    QStringList HistoryFiles() {
        const QString folder = view.History().GetFolder();
        return folder.isEmpty() ? QStringList() : QDir(folder).entryList(QDir::Files);
    }

    Hosts hosts;
    QTemporaryDir library;
    FrameStandIn frame;
    CPhotoToolBar bar;
    CPhotoEditPanel panel;
    TestView view;
    int barHeight = 0, panelWidth = 0;
};

} // namespace phototest
