/*
 * Backs the cursor, icon and pointer calls with Qt. The program's cursors and its icon come from
 * files under ProgramFolder and are cached for the whole run; a missing cursor file gives the
 * standard cursor that FallbackFor picks. The windows report the pointer position and the widget
 * under it through NotePointer. GetCursorPos prefers that last position to the system's. SetCursor
 * always records the cursor that GetCursor returns, but it can change the shape on screen only
 * after a widget has been noted.
 */
#include "platform/Cursor.h"

#include "platform/CursorTarget.h"
#include "platform/DC.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace {

// Created on the heap and never deleted, so it outlives static destruction. Being a QPointer, it
// turns null when the widget is destroyed, and SetCursor then only records the cursor.
QPointer<QWidget>& CursorWidget() {
    static auto* widget = new QPointer<QWidget>();
    return *widget;
}

bool g_havePointer = false;
CPoint g_pointer;
HCURSOR g_current = nullptr;

Qt::CursorShape StandardShape(int idc) {
    switch (idc) {
    case IDC_IBEAM:
        return Qt::IBeamCursor;
    case IDC_WAIT:
        return Qt::WaitCursor;
    case IDC_CROSS:
        return Qt::CrossCursor;
    case IDC_SIZENWSE:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
        return Qt::SizeBDiagCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    case IDC_NO:
        return Qt::ForbiddenCursor;
    case IDC_HAND:
        return Qt::PointingHandCursor;
    case IDC_HELP:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// What a program cursor stands for when its picture is missing.
int FallbackFor(int resourceId) {
    // Any number not listed falls back to the arrow.
    switch (resourceId) {
    case 500:
    case 502:
        return IDC_SIZEALL;
    case 501:
        return IDC_IBEAM;
    case 503:
        return IDC_CROSS;
    case 504:
    case 505:
    case 506:
    case 507:
        return IDC_HAND;
    case 508:
        return IDC_HELP;
    default:
        return IDC_ARROW;
    }
}

QImage StandInIcon() {
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient cover(0, 0, 0, 32);
    cover.setColorAt(0, QColor(168, 92, 150));
    cover.setColorAt(1, QColor(104, 48, 96));
    p.setPen(QPen(QColor(70, 30, 64), 1));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(4.5, 2.5, 24, 27), 3, 3);
    p.setPen(QPen(QColor(250, 236, 246), 2.2));
    QPainterPath v;
    v.moveTo(11, 10);
    v.lineTo(16.5, 22);
    v.lineTo(22, 10);
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
    return icon;
}

} // namespace

namespace platform_detail {
void NotePointer(const CPoint& screen, QWidget* cursorWidget) {
    g_havePointer = true;
    g_pointer = screen;
    if (cursorWidget)
        CursorWidget() = cursorWidget;
}
} // namespace platform_detail

QString ProgramFolder() {
    const QDir bin(QCoreApplication::applicationDirPath());
    // A build tree keeps style beside the program. Otherwise ../share/vellora is used if it has
    // style, and the program's own folder is the answer when neither has it.
    if (!bin.exists(QStringLiteral("style"))) {
        const QString installed = bin.absoluteFilePath(QStringLiteral("../share/vellora"));
        if (QDir(installed).exists(QStringLiteral("style")))
            return QDir::cleanPath(installed);
    }
    return bin.absolutePath();
}

HCURSOR LoadStandardCursor(int idc) {
    // Keyed by Qt shape rather than by idc, so IDC_ARROW and every id StandardShape does not know
    // share one cursor. The cursors are never freed, so each returned pointer stays valid.
    static auto* cache = new QHash<int, QCursor*>();
    const Qt::CursorShape shape = StandardShape(idc);
    auto it = cache->find(int(shape));
    if (it == cache->end())
        it = cache->insert(int(shape), new QCursor(shape));
    return *it;
}

HCURSOR LoadAppCursor(int resourceId) {
    static auto* cache = new QHash<int, QCursor*>();
    const auto it = cache->constFind(resourceId);
    if (it != cache->cend())
        return *it;
    const QString path =
        QDir(ProgramFolder()).filePath(QStringLiteral("cursors/cursor%1.png").arg(resourceId));
    const QCursor* cursor = LoadCursorFile(path, FallbackFor(resourceId));
    // LoadCursorFile makes a new cursor on each call. Caching it makes every later call for this
    // number return the same pointer.
    cache->insert(resourceId, const_cast<QCursor*>(cursor));
    return cursor;
}

const QCursor* LoadCursorFile(const QString& path, int fallbackIdc) {
    const QImage image(path);
    if (image.isNull())
        return new QCursor(*LoadStandardCursor(fallbackIdc));
    bool okX = false, okY = false;
    // A missing or non-numeric hot-spot key puts the hot spot at 0 on that axis.
    const int hx = image.text(QStringLiteral("HotspotX")).toInt(&okX);
    const int hy = image.text(QStringLiteral("HotspotY")).toInt(&okY);
    return new QCursor(QPixmap::fromImage(image), okX ? hx : 0, okY ? hy : 0);
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR old = g_current;
    g_current = cursor;
    // The cursor is recorded even when no widget is known, so GetCursor still reports it.
    if (cursor && CursorWidget())
        CursorWidget()->setCursor(*cursor);
    return old;
}

HCURSOR GetCursor() {
    return g_current;
}

BOOL GetCursorPos(POINT* p) {
    if (!p)
        return FALSE;
    const CPoint c = GetCursorPos();
    p->x = c.x;
    p->y = c.y;
    return TRUE;
}

CPoint GetCursorPos() {
    // A position noted from mouse events wins; QCursor::pos is used only before the first one
    // arrives.
    if (g_havePointer)
        return g_pointer;
    const QPoint p = QCursor::pos();
    return CPoint(p.x(), p.y());
}

HICON LoadAppIcon(int resourceId) {
    static auto* cache = new QHash<int, QImage*>();
    const auto it = cache->constFind(resourceId);
    if (it != cache->cend())
        return *it;
    // Every resource number reads the same file, but each number caches its own copy. A picture of
    // another size is scaled to 32 x 32 without keeping its aspect ratio.
    QImage image(QDir(ProgramFolder()).filePath(QStringLiteral("icons/vellora.png")));
    if (image.isNull())
        image = StandInIcon();
    else if (image.size() != QSize(32, 32))
        image = image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto* icon = new QImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    cache->insert(resourceId, icon);
    return icon;
}

BOOL DrawIcon(CDC* dc, int x, int y, HICON icon) {
    if (!dc || !icon || icon->isNull())
        return FALSE;
    // PaintWith translates the painter by the context's origin, so x and y stay in logical
    // coordinates, and it reports the icon's rectangle as changed.
    dc->PaintWith([&](QPainter& p) { p.drawImage(x, y, *icon); },
                  QRect(x, y, icon->width(), icon->height()));
    return TRUE;
}

int CursorForHitTest(int hitTest) {
    switch (hitTest) {
    case HTLEFT:
    case HTRIGHT:
        return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return IDC_ARROW;
    }
}
