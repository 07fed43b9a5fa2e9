// Each operation of the photo-editing screen on a 24-megapixel photo, through the real view in
// an offscreen window: the time until its result shows (the user-interface thread's share,
// history record made and queued), and the time until the record's file is complete. The
// anchor is a plain copy of the photo (DuplicateImage) timed in the same run; the ratio is
// ours / anchor. Also: a live-preview step of a slider, and the History folder's disk use for
// 11 records against 11 uncompressed 24-bit images.
//
// Run: QT_QPA_PLATFORM=offscreen build-dev/bench/bench_photoedit [rounds]
#include "controls/FrameMessages.h"
#include "library/VelloraDoc.h"
#include "photoedit/PhotoEditHost.h"
#include "photoedit/PhotoView.h"
#include "photoedit/sets/FrameSet.h"
#include "platform/Application.h"
#include "res/FontFamily.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

class Host : public IPhotoEditHost {
public:
    CVelloraDoc doc;
    FrameSet frames;
    CVelloraDoc* Document() override { return &doc; }
    const FrameSet* Frames() override { return &frames; }
    int GetLanguage() override { return 0; }
    void RedrawCurrentView() override {}
};

ImagePtr MakePhoto() {
    ImagePtr image(CreateImage(kWidth, kHeight));
    auto* p = reinterpret_cast<std::uint32_t*>(ImagePixels(image.get()));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p[std::size_t(y) * kWidth + x] = 0xFF000000u | std::uint32_t((x * 7) & 255) << 16 |
                                              std::uint32_t((y * 3) & 255) << 8 |
                                              std::uint32_t((x + y) & 255);
    return image;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double TimeMs(const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e6;
}

qint64 FolderBytes(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// A program folder of links to the build's frame archives (they are unpacked beside themselves).
QString LinkFrames(const QTemporaryDir& dir) {
    const QString bin = QStringLiteral(VELLORA_BIN_DIR);
    QDir().mkpath(dir.filePath("frame"));
    for (const QString& name : QDir(bin + "/frame").entryList(QDir::Files))
        QFile::link(bin + "/frame/" + name, dir.filePath("frame/" + name));
    return dir.path();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetFontFamilyResolver(Res::FontFamilyForFace); // the fonts the program uses
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir library, program;
    Host host;
    SetPhotoEditHost(&host);
    host.frames.Load(LinkFrames(program));
    host.doc.SetLibraryPath(library.filePath("Vellora.vl"));
    host.doc.SetDisplayCopyParent(library.path());
    host.doc.SetDisplayCopyBound(QSize(400, 560));
    auto album = std::make_unique<CAlbum>();
    album->AddCoverPages();
    album->SetCurrentPage(1);
    album->AddLeaf();
    album->SetCurrentPage(2);
    host.doc.AddAlbum(std::move(album));
    host.doc.SetCurrentAlbum(0);
    ImagePtr photo = MakePhoto();
    const QString photoPath = library.filePath("1.bmp");
    SaveImageFile(photo.get(), photoPath);
    CAlbumPage* page = host.doc.GetCurrentAlbumPtr()->GetPage(2);
    page->GetSlot(0)->SetImagePath(photoPath);
    page->SetSelectedSlot(0);

    CWnd frame;
    frame.CreateEx(0, WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr, 0);
    CPhotoView view;
    view.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(150, 60, 1280, 800), &frame, 0xE902);
    view.LoadPhoto();
    view.SendMessage(WM_EDIT_OPERATION, 0);
    view.RedrawNow();

    // The anchor: one plain copy of the photo.
    std::vector<double> anchorRuns;
    for (int r = 0; r < rounds; ++r)
        anchorRuns.push_back(TimeMs([&] { ImagePtr copy(DuplicateImage(view.GetImage())); }));
    const double anchor = Median(anchorRuns);

    struct Op {
        const char* name;
        std::function<void()> prepare; // untimed
        std::function<void()> act;     // timed: until the result shows
    };
    auto op = [&](int n) { view.SendMessage(WM_EDIT_OPERATION, WPARAM(n)); };
    auto command = [&](UINT id) { view.SendMessage(WM_COMMAND, id); };
    // Every round starts from the photo as loaded: scaling or turning the result of the last
    // round would measure ever larger (or smaller) images.
    auto original = [&] {
        op(0);
        view.SendMessage(WM_HISTORY_SELECT, 0);
    };
    const std::vector<Op> ops = {
        {"rotate +90", [&] { original(); op(1); }, [&] { command(640); }},
        {"rotate 7 degrees", [&] { original(); op(1); view.SendMessage(WM_EDIT_VALUE, 644, 7); },
         [&] { command(642); }},
        {"flip", [&] { original(); op(2); }, [&] { command(650); }},
        {"scale 150 %", [&] { original(); op(3); view.SendMessage(WM_SLIDER_VALUE, 660, 150); },
         [&] { command(661); }},
        {"scale 50 %", [&] { original(); op(3); view.SendMessage(WM_SLIDER_VALUE, 660, 50); },
         [&] { command(661); }},
        {"brightness +40", [&] { original(); op(4); view.SendMessage(WM_SLIDER_VALUE, 670, 40); },
         [&] { command(671); }},
        {"contrast +40", [&] { original(); op(5); view.SendMessage(WM_SLIDER_VALUE, 680, 40); },
         [&] { command(681); }},
        {"black and white", [&] { original(); }, [&] { op(6); }},
        {"negative", [&] { original(); op(7); }, [&] { op(7); }},
        {"frame (on leaving)",
         [&] {
             original();
             op(11);
             // Another frame each round, so that leaving always records.
             view.SendMessage(WM_FRAME_SELECT, WPARAM(view.GetFrameIndex() == 3 ? 4 : 3));
         },
         [&] { op(0); }},
        {"text (on leaving)", [&] { original(); op(10); }, [&] { op(14); }},
        {"history: choose a record", [&] { op(14); },
         [&] { view.SendMessage(WM_HISTORY_SELECT, 0); }},
    };

    std::printf("24-megapixel photo (%d x %d), %d rounds, medians in ms\n", kWidth, kHeight, rounds);
    std::printf("anchor: plain copy of the photo %.1f ms\n\n", anchor);
    std::printf("%-26s %10s %8s %14s %8s   %s\n", "operation", "shown", "ratio", "record done",
                "ratio", "result");
    for (const Op& o : ops) {
        std::vector<double> shown, done;
        for (int r = 0; r < rounds; ++r) {
            o.prepare();
            view.History().WaitForWrites();
            QElapsedTimer t;
            t.start();
            o.act();
            shown.push_back(double(t.nsecsElapsed()) / 1e6);
            view.History().WaitForWrites();
            done.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("%-26s %10.1f %8.2f %14.1f %8.2f   %d x %d\n", o.name, Median(shown),
                    Median(shown) / anchor, Median(done), Median(done) / anchor,
                    GetImageWidth(view.GetImage()), GetImageHeight(view.GetImage()));
    }

    // A live-preview step: what one slider movement costs while dragging.
    original();
    op(4);
    std::vector<double> preview;
    for (int v = -50; v <= 50; v += 5)
        preview.push_back(
            TimeMs([&] { view.SendMessage(WM_SLIDER_VALUE, 670, LPARAM(v)); }));
    original();
    op(3);
    std::vector<double> scalePreview;
    for (int v = 60; v <= 190; v += 10)
        scalePreview.push_back(
            TimeMs([&] { view.SendMessage(WM_SLIDER_VALUE, 660, LPARAM(v)); }));
    std::printf("\nlive preview step: brightness %.1f ms (ratio %.2f), scale %.1f ms (ratio %.2f)\n",
                Median(preview), Median(preview) / anchor, Median(scalePreview),
                Median(scalePreview) / anchor);

    // Disk use of a full history.
    op(0);
    view.SendMessage(WM_HISTORY_SELECT, 0);
    for (int i = 0; i < 12; ++i)
        op(7);
    view.History().WaitForWrites();
    const qint64 used = FolderBytes(view.History().GetFolder());
    const qint64 rowBytes = (qint64(kWidth) * 3 + 3) / 4 * 4;
    const qint64 raw = 11 * (54 + rowBytes * kHeight);
    std::printf("History folder, %d records: %.1f MB; 11 uncompressed 24-bit images: %.1f MB; "
                "ratio %.3f\n",
                view.History().Count(), double(used) / 1e6, double(raw) / 1e6,
                double(used) / double(raw));

    SetPhotoEditHost(nullptr);
    return 0;
}
