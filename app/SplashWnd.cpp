/*
 * Loads the language's splash picture when the dialog initialises, sizes the window to it and
 * centres it on the primary screen, then stretches the picture over the client at each paint. Show
 * creates the window visible and handles pending non-input events, so the window appears before
 * start-up goes on loading.
 */
#include "app/SplashWnd.h"

#include "outside/utilo/Utilo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kBareWidth = 400;
constexpr int kBareHeight = 300;
} // namespace

// Any language other than 1 takes splash_ch.bmp.
CSplashWnd::CSplashWnd(const QString& programFolder, int language)
    : CDialog(kTemplateId, nullptr),
      m_strPath(JoinPath(programFolder, language == 1 ? QStringLiteral("splash_en.bmp")
                                                      : QStringLiteral("splash_ch.bmp"))) {}

CSplashWnd::~CSplashWnd() {
    DestroyWindow();
}

BOOL CSplashWnd::Show() {
    if (!CreateFromTemplate(nullptr, WS_VISIBLE))
        return FALSE;
    UpdateWindow();
    // The window system shows the window only once it has had its events.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return TRUE;
}

BOOL CSplashWnd::OnInitDialog() {
    m_picture.LoadFromFile(m_strPath);
    // A picture that failed to load leaves the bitmap without a handle, so the window takes the
    // bare size.
    const CSize size = HasPicture() ? m_picture.GetSize() : CSize(kBareWidth, kBareHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Centring example: a 1920-wide screen and a 600-wide picture put the left edge at (1920 -
    // 600) / 2 = 660.
    MoveWindow(area.x() + (area.width() - size.cx) / 2, area.y() + (area.height() - size.cy) / 2,
               size.cx, size.cy, TRUE);
    return TRUE;
}

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    if (!HasPicture()) {
        ShowWindow(SW_HIDE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&m_picture);
    const CSize size = m_picture.GetSize();
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, size.cx, size.cy, SRCCOPY);
    mem.SelectObject(old);
}

BOOL CSplashWnd::PreTranslateMessage(MSG* msg) {
    // Returning true for key-down marks it handled, so no key reaches the dialog; every other
    // message goes on as usual.
    return msg->message == WM_KEYDOWN;
}
