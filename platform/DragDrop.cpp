/*
 * Carries drags between windows as MIME data holding a private byte payload, and turns Qt's drag
 * events into CDropTarget calls. A source calls DoDragDrop, which wraps the values with
 * MakeDragData and runs either a QDrag or the test runner; either way the effect is masked to the
 * allowed set. On the target side, Register installs a DropFilter on the window's widget. The
 * filter reports enter, move, leave and drop to the target in client coordinates, and
 * COleDataObject gives the target the decoded values or the local file paths. The filter's
 * m_inside flag records whether an enter was delivered, so a leave is reported only after an
 * enter, and a drop without one gets an enter first.
 */
#include "platform/DragDrop.h"

#include "platform/Window.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIODevice>
#include <QMimeData>
#include <QRandomGenerator>
#include <QUrl>
#include <QWidget>
#include <cstdlib>

// The MIME type that MakeDragData writes and COleDataObject::GetPayload looks for; both must use
// the same string.
const char* const kDragPayloadFormat = "application/x-vellora-drag";

namespace {
// Every payload starts with this word; DecodeDragPayload refuses bytes that start with any other
// value.
constexpr quint32 kPayloadMagic = 0x564C4447; // "VLDG"
// The largest count a payload may declare. Decoding checks it before allocating, so a corrupt
// count cannot ask for a huge vector. A payload encoded with more values is refused when decoded.
constexpr quint32 kMaxValues = 64;

// Unique to this process, so that a payload of another instance is not taken for ours.
quint64 processToken() {
    // The token is drawn once, on the first call, from the system random source; a function-local
    // static is initialized thread-safely, and the value stays the same for the life of the
    // process.
    static const quint64 token = QRandomGenerator::system()->generate64();
    return token;
}

// Empty until SetDragRunnerForTests sets it; DoDragDrop checks it on every call.
DragRunner& testRunner() {
    static DragRunner runner;
    return runner;
}

// Maps Qt's button and modifier state to the MK_ bits the target callbacks receive; any other
// buttons and modifiers are dropped.
DWORD keyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    DWORD state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    return state;
}

// Only the copy and move bits translate, so DROPEFFECT_NONE gives an empty action set.
Qt::DropActions toActions(DROPEFFECT effect) {
    Qt::DropActions actions;
    if (effect & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effect & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    return actions;
}

// TargetMoveAction counts as a move as well; every other action, including IgnoreAction, gives
// DROPEFFECT_NONE.
DROPEFFECT fromAction(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return DROPEFFECT_MOVE;
    default:
        return DROPEFFECT_NONE;
    }
}

// Takes ownership of `data`: it is deleted here when the source has no widget, and otherwise
// handed to the QDrag. exec blocks until the drop or the cancel and proposes a move. The result is
// masked with `allowed`: with allowed = COPY (1) and a target that answers Move, fromAction gives
// MOVE (2), and 2 & 1 = 0 gives none.
DROPEFFECT defaultRun(CWnd* source, QMimeData* data, DROPEFFECT allowed) {
    QWidget* widget = source ? source->GetSafeHwnd() : nullptr;
    if (!widget) {
        delete data;
        return DROPEFFECT_NONE;
    }
    auto* drag = new QDrag(widget);
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(toActions(allowed), Qt::MoveAction);
    // The drag object, and the data it now owns, are freed later by the event loop.
    drag->deleteLater();
    return fromAction(done) & allowed;
}
} // namespace

// The layout is the marker (32 bits), the process token (64 bits), the count (32 bits), then each
// value as a signed 32-bit integer. For values {7, 9} that gives 4 + 8 + 4 + 4 + 4 = 24 bytes.
QByteArray EncodeDragPayload(const std::vector<int>& values) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kPayloadMagic << processToken() << quint32(values.size());
    for (int v : values)
        out << qint32(v);
    return bytes;
}

// The header is checked first: a short read, a wrong marker, another process's token or a count
// above kMaxValues fails before any value is read. Then exactly `count` values are read, and the
// stream must end there, so trailing bytes fail too. `values` is written only on success, and
// passing null only tests validity.
bool DecodeDragPayload(const QByteArray& bytes, std::vector<int>* values) {
    QDataStream in(bytes);
    quint32 magic = 0, count = 0;
    quint64 token = 0;
    in >> magic >> token >> count;
    if (in.status() != QDataStream::Ok || magic != kPayloadMagic || token != processToken() ||
        count > kMaxValues)
        return false;
    std::vector<int> read(count);
    for (int& v : read) {
        qint32 value = 0;
        in >> value;
        v = value;
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    if (values)
        *values = std::move(read);
    return true;
}

// For example, press (10, 10) and now (13, 12) give 3 + 2 = 5, which reaches a distance of 5.
bool DragDistanceReached(CPoint press, CPoint now, int distance) {
    return std::abs(now.x - press.x) + std::abs(now.y - press.y) >= distance;
}

bool DragDistanceReached(CPoint press, CPoint now) {
    return DragDistanceReached(press, now, QApplication::startDragDistance());
}

// The caller owns the returned object until it passes it to a QDrag or deletes it.
QMimeData* MakeDragData(const std::vector<int>& payload) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kDragPayloadFormat), EncodeDragPayload(payload));
    return data;
}

// Decodes the whole payload with a null output, so it is true exactly when GetPayload would
// succeed.
bool COleDataObject::HasPayload() const {
    return GetPayload(nullptr);
}

bool COleDataObject::GetPayload(std::vector<int>* values) const {
    const QString format = QString::fromLatin1(kDragPayloadFormat);
    return m_data && m_data->hasFormat(format) && DecodeDragPayload(m_data->data(format), values);
}

bool COleDataObject::HasFiles() const {
    return !GetFiles().isEmpty();
}

// Keeps only URLs that name local files with a non-empty path; remote URLs are skipped, and
// without URLs the list is empty.
QStringList COleDataObject::GetFiles() const {
    QStringList files;
    if (!m_data || !m_data->hasUrls())
        return files;
    for (const QUrl& url : m_data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    }
    return files;
}

// Turns the widget's drag events into the target's calls.
class DropFilter : public QObject {
public:
    // The widget is the filter's parent, so Qt deletes the filter with the widget; that fires the
    // destroyed hook set up in Register.
    DropFilter(CDropTarget* target, QWidget* widget) : QObject(widget), m_target(target) {}

    // Every drag event is consumed, so the widget never handles drags itself; all other events
    // pass through. Enter and move share one path, because QDragEnterEvent derives from
    // QDragMoveEvent.
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            over(static_cast<QDragMoveEvent*>(e), e->type() == QEvent::DragEnter);
            return true;
        case QEvent::DragLeave:
            // A leave is reported only after a delivered enter. The flag is cleared even when the
            // window is gone and no call is made.
            if (m_inside) {
                m_inside = false;
                if (CWnd* wnd = m_target->GetWindow())
                    m_target->OnDragLeave(wnd);
            }
            return true;
        case QEvent::Drop:
            drop(static_cast<QDropEvent*>(e));
            return true;
        default:
            return QObject::eventFilter(watched, e);
        }
    }

private:
    // Only our own payload and files from a file manager are offered to the target.
    static bool acceptable(const QMimeData* data) {
        // Decoding the payload here means bytes from another process never reach the target.
        const COleDataObject object(data);
        return object.HasPayload() || object.HasFiles();
    }
    // Data that passed `acceptable` without a valid payload can only be files.
    static bool isFileDrag(const QMimeData* data) { return !COleDataObject(data).HasPayload(); }

    // The event's position is in widget coordinates, so the origin of the client area within the
    // window is subtracted: (20, 30) with an origin of (2, 22) gives (18, 8). Callers check that
    // GetWindow is non-null first.
    CPoint clientPoint(const QDropEvent* e) const {
        const QPoint p = e->position().toPoint();
        const CPoint origin = m_target->GetWindow()->GetClientRectInWindow().TopLeft();
        return CPoint(p.x() - origin.x, p.y() - origin.y);
    }

    // The action given back to the source. A file manager is never told "move": it would
    // delete the user's originals once we have copied them.
    static Qt::DropAction actionFor(const QDropEvent* e, DROPEFFECT effect) {
        if (effect == DROPEFFECT_NONE)
            return Qt::IgnoreAction;
        const Qt::DropActions possible = e->possibleActions();
        // For files the target's answer only decides between taking and refusing: a target that
        // answers move still gets a copy.
        if (isFileDrag(e->mimeData()))
            return (possible & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
        // When the target allows both and the source offers both, the move wins.
        if ((effect & DROPEFFECT_MOVE) && (possible & Qt::MoveAction))
            return Qt::MoveAction;
        if ((effect & DROPEFFECT_COPY) && (possible & Qt::CopyAction))
            return Qt::CopyAction;
        return Qt::IgnoreAction;
    }

    // The action set on an accepted event is what the source gets back; an ignored event shows the
    // no-drop cursor.
    static void answer(QDropEvent* e, Qt::DropAction action) {
        if (action == Qt::IgnoreAction) {
            e->setDropAction(Qt::IgnoreAction);
            e->ignore();
        } else {
            e->setDropAction(action);
            e->accept();
        }
    }

    void over(QDragMoveEvent* e, bool enter) {
        CWnd* wnd = m_target->GetWindow();
        if (!wnd || !acceptable(e->mimeData())) {
            answer(e, Qt::IgnoreAction);
            return;
        }
        COleDataObject data(e->mimeData());
        const DWORD keys = keyState(e->buttons(), e->modifiers());
        const CPoint point = clientPoint(e);
        DROPEFFECT effect;
        // A move that comes while no enter has been delivered is reported as an enter, so the
        // target always sees OnDragEnter first.
        if (enter || !m_inside) {
            m_inside = true;
            effect = m_target->OnDragEnter(wnd, &data, keys, point);
        } else {
            effect = m_target->OnDragOver(wnd, &data, keys, point);
        }
        const Qt::DropAction action = actionFor(e, effect);
        answer(e, action);
        // An entry refused here would keep the rest of the drag from reaching the window;
        // the moves decide where a drop is taken.
        if (enter)
            e->accept();
    }

    void drop(QDropEvent* e) {
        CWnd* wnd = m_target->GetWindow();
        const bool wasInside = m_inside;
        // Cleared before anything else, so the next drag starts fresh whatever this drop does.
        m_inside = false;
        if (!wnd || !acceptable(e->mimeData())) {
            answer(e, Qt::IgnoreAction);
            return;
        }
        COleDataObject data(e->mimeData());
        const CPoint point = clientPoint(e);
        if (!wasInside)
            m_target->OnDragEnter(wnd, &data, keyState(e->buttons(), e->modifiers()), point);
        // The effect at the drop point itself decides, as the last move may lie elsewhere.
        const DROPEFFECT effect =
            m_target->OnDragOver(wnd, &data, keyState(e->buttons(), e->modifiers()), point);
        const Qt::DropAction action = actionFor(e, effect);
        // A refused drop ends with OnDragLeave, so every OnDragEnter the target saw is closed by
        // either a leave or a drop.
        if (action == Qt::IgnoreAction) {
            m_target->OnDragLeave(wnd);
            answer(e, Qt::IgnoreAction);
            return;
        }
        // The target gets the single chosen effect, copy or move, rather than the set it answered
        // with; a FALSE return is answered as ignored.
        const BOOL taken = m_target->OnDrop(wnd, &data, fromAction(action), point);
        answer(e, taken ? action : Qt::IgnoreAction);
    }

    // Not owned: the target deletes this filter through Revoke.
    CDropTarget* m_target;
    bool m_inside = false;
};

CDropTarget::CDropTarget() = default;

CWnd* CDropTarget::GetWindow() const {
    // A destroyed window may leave its widget alive until the event in hand returns.
    auto* widget = m_filter ? qobject_cast<QWidget*>(m_filter->parent()) : nullptr;
    // The pointer is trusted only while the filter's widget still maps back to the registered
    // CWnd.
    return widget && CWnd::FromWidget(widget) == m_wnd ? m_wnd : nullptr;
}

CDropTarget::~CDropTarget() {
    Revoke();
}

BOOL CDropTarget::Register(CWnd* wnd) {
    // One window per target: any earlier registration is dropped first.
    Revoke();
    QWidget* widget = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (!widget)
        return FALSE;
    m_wnd = wnd;
    auto* filter = new DropFilter(this, widget);
    widget->installEventFilter(filter);
    widget->setAcceptDrops(true);
    m_filter = filter;
    // The filter goes with the widget; then this target is no longer registered.
    QObject::connect(filter, &QObject::destroyed, [this, filter] {
        // Compared with the current filter, so a filter that Revoke already replaced or cleared
        // does not clear a newer registration.
        if (m_filter == filter) {
            m_filter = nullptr;
            m_wnd = nullptr;
        }
    });
    return TRUE;
}

void CDropTarget::Revoke() {
    if (!m_filter)
        return;
    QObject* filter = m_filter;
    // The members are cleared before the delete, so the destroyed hook sees a different filter and
    // does nothing.
    m_filter = nullptr;
    m_wnd = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(filter->parent()))
        widget->setAcceptDrops(false);
    delete filter;
}

DROPEFFECT CDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                    CPoint point) {
    // By default an entry is answered like a move, so a target that overrides only OnDragOver
    // answers both.
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) {
    // The base target refuses every drag and every drop.
    return DROPEFFECT_NONE;
}

BOOL CDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) {
    return FALSE;
}

void CDropTarget::OnDragLeave(CWnd*) {}

void SetDragRunnerForTests(DragRunner runner) {
    testRunner() = std::move(runner);
}

DROPEFFECT DoDragDrop(CWnd* source, const std::vector<int>& payload, DROPEFFECT allowed) {
    QMimeData* data = MakeDragData(payload);
    if (testRunner()) {
        // The runner borrows the data; it is deleted here once the runner returns, and the
        // runner's answer is masked to the allowed effects as well.
        const DROPEFFECT effect = testRunner()(source, data, allowed);
        delete data;
        return effect & allowed;
    }
    return defaultRun(source, data, allowed);
}
