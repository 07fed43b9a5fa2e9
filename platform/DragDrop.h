#pragma once
// Drag and drop between windows. A drag carries a payload in a format of this program's own,
// tied to this process: text or a payload from another program or another instance is never
// taken. Files dragged from a file manager are offered to targets as local paths.
//
// Target: derive from CDropTarget, Register it on a window, and answer the On... calls (client
// coordinates of that window). Source: start only when DragDistanceReached says the pointer has
// moved far enough, then DoDragDrop (modal until the drop or the cancel).
#include "platform/Geometry.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <vector>

class CWnd;
class QMimeData;
class QObject;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;

// The MIME type of the private payload.
extern const char* const kDragPayloadFormat;

// The payload's bytes: a marker of this process, then the values. Decoding fails for bytes of
// another process or of any other shape.
QByteArray EncodeDragPayload(const std::vector<int>& values);
bool DecodeDragPayload(const QByteArray& bytes, std::vector<int>* values);

// Whether the pointer has gone the platform's drag distance from the press (manhattan length,
// as the platform measures it); the second form takes the distance.
bool DragDistanceReached(CPoint press, CPoint now);
bool DragDistanceReached(CPoint press, CPoint now, int distance);

// The data of a drag, as a target sees it.
class COleDataObject {
public:
    explicit COleDataObject(const QMimeData* data) : m_data(data) {}
    bool HasPayload() const; // a payload of this process
    bool GetPayload(std::vector<int>* values) const;
    bool HasFiles() const; // at least one local file
    QStringList GetFiles() const;

private:
    const QMimeData* m_data;
};

class CDropTarget {
public:
    CDropTarget();
    virtual ~CDropTarget();
    CDropTarget(const CDropTarget&) = delete;
    CDropTarget& operator=(const CDropTarget&) = delete;

    // The window takes drops from now on; one window per target. Revoke (or destroying either)
    // ends it.
    BOOL Register(CWnd* wnd);
    void Revoke();
    CWnd* GetWindow() const; // null once the window is gone

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                   CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                  CPoint point);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);
    virtual void OnDragLeave(CWnd* wnd);

private:
    friend class DropFilter;
    CWnd* m_wnd = nullptr;
    QObject* m_filter = nullptr; // lives on the window's widget
};

// Runs a drag from the window with the payload; gives the effect the target chose, or
// DROPEFFECT_NONE when the drag was cancelled or refused.
DROPEFFECT DoDragDrop(CWnd* source, const std::vector<int>& payload, DROPEFFECT allowed);

// Tests replace the modal drag loop (which needs a real pointer) with a function that plays
// the drag, for instance by sending drop events to a target; an empty function restores it.
using DragRunner = std::function<DROPEFFECT(CWnd* source, QMimeData* data, DROPEFFECT allowed)>;
void SetDragRunnerForTests(DragRunner runner);

// The data a drag from this program carries; the caller owns it.
QMimeData* MakeDragData(const std::vector<int>& payload);
