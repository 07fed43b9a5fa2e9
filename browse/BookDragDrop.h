#pragma once
// The open book as a drop target: photos dragged from its own slots, image files dragged from a
// file manager. It hands every call to the book view, which knows the spread and the slots.
#include "platform/DragDrop.h"

class CBookView;

class CBookDropTarget : public CDropTarget {
public:
    explicit CBookDropTarget(CBookView* view) : m_view(view) {}

    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState,
                          CPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;

private:
    CBookView* m_view;
};
