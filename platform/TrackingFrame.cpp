/*
 * Shows and hides screen-level outline windows for a drag in progress, keyed by the normalized
 * rectangle. DrawTrackingFrame toggles: a rectangle not in the list gets an entry and, when
 * possible, a frameless window shaped as a ring of the given width; the same rectangle again
 * deletes the first matching entry and its window. The list is the only state and stays until the
 * application's post routine removes every remaining window.
 */
#include "platform/TrackingFrame.h"

#include "platform/Gdi.h"

#include <QCoreApplication>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Outline {
    CRect rect;
    QWidget* window = nullptr;
};

// The vector is never destroyed, so calls made late in shutdown still find it.
std::vector<Outline>& Outlines() {
    static auto* outlines = new std::vector<Outline>();
    return *outlines;
}

void RemoveAll() {
    for (Outline& o : Outlines())
        delete o.window;
    Outlines().clear();
}

QWidget* MakeOutlineWindow(const CRect& rect, int width, COLORREF color) {
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        // Windows must go before the application does.
        qAddPostRoutine(RemoveAll);
        cleanupRegistered = true;
    }
    auto* w =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(ToQRgb(color)));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
    w->setGeometry(rect.ToQRect());
    const QRect outer(0, 0, rect.Width(), rect.Height());
    // The ring is the rectangle minus an inset of `width` on each side: for 100x50 and width 4 the
    // hole is 92x42 at (4,4). When the inset leaves nothing, the whole rectangle stays filled.
    const QRect inner = outer.adjusted(width, width, -width, -width);
    QRegion ring(outer);
    if (inner.isValid() && !inner.isEmpty())
        ring = ring.subtracted(QRegion(inner));
    w->setMask(ring);
    w->show();
    return w;
}

} // namespace

void DrawTrackingFrame(const RECT& r, int width, COLORREF color) {
    CRect rect(r);
    rect.NormalizeRect();
    auto& outlines = Outlines();
    const auto it = std::find_if(outlines.begin(), outlines.end(),
                                 [&](const Outline& o) { return o.rect == rect; });
    // Drawing a shown rectangle again removes it, so each move in a drag draws the old rectangle
    // and then the new one.
    if (it != outlines.end()) {
        delete it->window;
        outlines.erase(it);
        return;
    }
    Outline o;
    o.rect = rect;
    // An empty rectangle, or no application, still records an entry with no window, so a later
    // draw of the same rectangle pairs with it and removes it.
    if (!rect.IsRectEmpty() && QCoreApplication::instance())
        o.window = MakeOutlineWindow(rect, std::max(1, width), color);
    outlines.push_back(o);
}

int TrackingFrameCount() {
    return int(Outlines().size());
}

bool IsTrackingFrameShown(const RECT& r) {
    CRect rect(r);
    rect.NormalizeRect();
    return std::any_of(Outlines().begin(), Outlines().end(),
                       [&](const Outline& o) { return o.rect == rect; });
}
