#pragma once
// The opening every busy skinned control paints with: the paint context, the style, the client
// rectangle and one off-screen buffer of its size, copied to the window in one step by Show.
#include "controls/BackBuffer.h"
#include "controls/SkinHost.h"
#include "platform/Window.h"

#include <optional>

class SkinPaintScope {
public:
    explicit SkinPaintScope(CWnd* wnd) : m_paint(wnd), m_style(SkinStyle()) {
        wnd->GetClientRect(&m_client);
        if (m_style)
            m_buffer.emplace(m_client.Width(), m_client.Height());
    }
    // Without a style there is nothing to paint with.
    CStyle* Style() const { return m_style; }
    const CRect& Client() const { return m_client; }
    CDC& Buffer() { return m_buffer->dc; }
    void Show() {
        m_paint.BitBlt(0, 0, m_client.Width(), m_client.Height(), &m_buffer->dc, 0, 0, SRCCOPY);
    }

private:
    CPaintDC m_paint;
    CStyle* m_style;
    CRect m_client;
    std::optional<BackBuffer> m_buffer;
};
