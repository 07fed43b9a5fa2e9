#pragma once
// The pictures of one page turn: the spread under the leaf (painted once, the leaf's pages
// hidden), both faces of the leaf, and the frame composed from them for a leaf position.
#include "browse/BookPainter.h"
#include "controls/BackBuffer.h"

class CAlbum;

class CLeafTurn {
public:
    // `page` is the page the turn starts from, moved to (0, 0); `low` and `high` are the faces'
    // pages; the pages under the leaf must already be hidden.
    CLeafTurn(CBookPainter& painter, CAlbum& album, const CRect& client, const CRect& page,
              int low, int high, int span);
    CLeafTurn(const CLeafTurn&) = delete;
    CLeafTurn& operator=(const CLeafTurn&) = delete;

    // Composes the frame with the leaf's outer edge at spine + x into the work buffer and gives
    // the part of the client area that changed.
    CRect Compose(int x);
    CDC& Work() { return m_work.dc; }

private:
    void DrawLeaf(int x, int w, int h);

    CBookPainter& m_painter;
    CAlbum& m_album;
    CRect m_client;
    int m_width, m_height, m_span, m_spine, m_half;
    BackBuffer m_snapshot, m_work, m_lowFace, m_highFace;
};
