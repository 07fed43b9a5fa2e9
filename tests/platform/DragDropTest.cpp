// Drag and drop: the private payload, the drag distance, and a drop target fed the events a
// real drag delivers (the drag loop itself needs a pointer the offscreen platform has not).
#include "platform/DragDrop.h"
#include "platform/Window.h"

#include <QApplication>
#include <QDataStream>
#include <QDropEvent>
#include <QIODevice>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A window with a 6-pixel frame on every side, so that client points differ from widget points.
class FramedWnd : public CWnd {
protected:
    // Shrinks the client rectangle by 6 on each side. The fixture adds 6 to client points to get
    // widget points.
    void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* p) override {
        p->rgrc[0].left += 6;
        p->rgrc[0].top += 6;
        p->rgrc[0].right -= 6;
        p->rgrc[0].bottom -= 6;
    }
};

// Takes drops only in the left half of the client area and records every call.
class HalfTarget : public CDropTarget {
public:
    std::vector<std::string> calls;
    std::vector<int> dropped;
    QStringList files;
    CPoint lastPoint;
    DWORD lastKeys = 0;
    BOOL takeDrop = TRUE;

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint p) override {
        calls.push_back("enter");
        return answer(wnd, data, keys, p);
    }
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint p) override {
        calls.push_back("over");
        return answer(wnd, data, keys, p);
    }
    // Records the payload and local files the data object offers, and answers with takeDrop.
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint p) override {
        calls.push_back(effect == DROPEFFECT_MOVE ? "drop-move" : "drop-copy");
        data->GetPayload(&dropped);
        files = data->GetFiles();
        lastPoint = p;
        return takeDrop;
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }

private:
    // The window is 212 pixels wide, so the client area is 200 wide after the frame. Points with x
    // below 100 get a move, and points at 100 or more are refused.
    DROPEFFECT answer(CWnd* wnd, COleDataObject*, DWORD keys, CPoint p) {
        lastPoint = p;
        lastKeys = keys;
        CRect client;
        wnd->GetClientRect(&client);
        return p.x < client.Width() / 2 ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
};

// Writes the fields in order (magic, token, count, then the values) with QDataStream. The count is
// passed separately, so tests can forge payloads whose count disagrees with the values.
QByteArray payloadWith(quint32 magic, quint64 token, const std::vector<qint32>& values,
                       qint32 count) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << magic << token << quint32(count);
    for (qint32 v : values)
        out << v;
    return bytes;
}

// The token of this process, read back from a payload we made.
quint64 ourToken() {
    // An empty payload is encoded, and only its first two fields are read back. This relies on the
    // same field layout that payloadWith writes.
    QDataStream in(EncodeDragPayload({}));
    quint32 magic = 0;
    quint64 token = 0;
    in >> magic >> token;
    return token;
}

class DropFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The widget is 212 x 112, which leaves a 200 x 100 client area inside the 6-pixel frame.
        ASSERT_TRUE(wnd.Create(WS_POPUP | WS_VISIBLE, CRect(20, 20, 232, 132), nullptr, 0));
        // Registering makes the widget accept drops, which the first drop test checks.
        ASSERT_TRUE(target.Register(&wnd));
    }
    QWidget* widget() { return wnd.GetSafeHwnd(); }

    // Sends one event; widget coordinates are client + 6.
    template <class Event> std::pair<bool, Qt::DropAction> send(Event&& e) {
        QApplication::sendEvent(widget(), &e);
        return {e.isAccepted(), e.dropAction()};
    }
    std::pair<bool, Qt::DropAction> enter(CPoint client, const QMimeData* data,
                                          Qt::DropActions actions = Qt::MoveAction) {
        // The left button and the Control modifier reach the target as MK_LBUTTON | MK_CONTROL.
        return send(QDragEnterEvent(QPoint(client.x + 6, client.y + 6), actions, data,
                                    Qt::LeftButton, Qt::ControlModifier));
    }
    std::pair<bool, Qt::DropAction> move(CPoint client, const QMimeData* data,
                                         Qt::DropActions actions = Qt::MoveAction) {
        return send(QDragMoveEvent(QPoint(client.x + 6, client.y + 6), actions, data,
                                   Qt::LeftButton, Qt::NoModifier));
    }
    std::pair<bool, Qt::DropAction> drop(CPoint client, const QMimeData* data,
                                         Qt::DropActions actions = Qt::MoveAction) {
        return send(QDropEvent(QPointF(client.x + 6, client.y + 6), actions, data,
                               Qt::NoButton, Qt::NoModifier));
    }

    // Members are destroyed in reverse order, so target goes before wnd and unregisters while the
    // window still exists.
    FramedWnd wnd;
    HalfTarget target;
};

} // namespace

TEST(DragPayload, RoundTripsItsValues) {
    // The cases cover an empty list and both ends of the 32-bit integer range.
    const std::vector<std::vector<int>> cases = {{}, {4, 1}, {-1, 0, 2147483647, -2147483647 - 1}};
    for (const auto& values : cases) {
        // back starts non-empty to show that decoding replaces its contents rather than appending.
        std::vector<int> back{99};
        ASSERT_TRUE(DecodeDragPayload(EncodeDragPayload(values), &back));
        EXPECT_EQ(back, values);
    }
}

TEST(DragPayload, RefusesBytesOfAnotherProcessOrShape) {
    const quint64 token = ourToken();
    const QByteArray good = payloadWith(0x564C4447, token, {3, 1}, 2);
    // A null output pointer is accepted, so decoding can serve as a plain check.
    ASSERT_TRUE(DecodeDragPayload(good, nullptr));
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"another process", payloadWith(0x564C4447, token + 1, {3, 1}, 2)},
        {"another magic", payloadWith(0x564C4448, token, {3, 1}, 2)},
        {"plain text", QByteArray("3\n1")},
        {"empty", QByteArray()},
        {"cut short", good.left(good.size() - 1)},
        {"trailing bytes", good + QByteArray(1, '\0')},
        {"count beyond the values", payloadWith(0x564C4447, token, {3, 1}, 3)},
        {"absurd count", payloadWith(0x564C4447, token, {}, 0x7FFFFFFF)},
    };
    // On every failure the output must stay {7}, so decoding writes nothing until the whole
    // payload has checked out.
    for (const Case& c : cases) {
        std::vector<int> values{7};
        EXPECT_FALSE(DecodeDragPayload(c.bytes, &values)) << c.what;
        EXPECT_EQ(values, std::vector<int>{7}) << c.what << ": output touched";
    }
}

TEST(DragDistance, StartsOnlyOnceThePointerHasGoneTheDistance) {
    struct Case {
        CPoint now;
        int distance;
        bool reached;
    } cases[] = {
        {CPoint(10, 10), 4, false}, {CPoint(13, 10), 4, false}, {CPoint(14, 10), 4, true},
        {CPoint(12, 12), 4, true},  {CPoint(8, 9), 4, false},   {CPoint(6, 10), 4, true},
        {CPoint(10, 20), 10, true}, {CPoint(10, 19), 10, false},
    };
    // The pointer must travel |dx| + |dy| of at least the distance. (12, 12) is 2 + 2 = 4 and
    // starts, while (8, 9) is 2 + 1 = 3 and does not.
    for (const Case& c : cases)
        EXPECT_EQ(DragDistanceReached(CPoint(10, 10), c.now, c.distance), c.reached)
            << c.now.x << "," << c.now.y << " / " << c.distance;

    const int saved = QApplication::startDragDistance();
    QApplication::setStartDragDistance(7);
    // Without a distance argument the application's drag distance applies. With 7, a move of 3 + 3
    // = 6 falls short and 4 + 3 = 7 reaches it.
    EXPECT_FALSE(DragDistanceReached(CPoint(0, 0), CPoint(3, 3)));
    EXPECT_TRUE(DragDistanceReached(CPoint(0, 0), CPoint(4, 3)));
    // Restores the global setting for later tests.
    QApplication::setStartDragDistance(saved);
}

TEST_F(DropFixture, OurPayloadEntersMovesAndDropsInClientCoordinates) {
    EXPECT_TRUE(widget()->acceptDrops());
    std::unique_ptr<QMimeData> data(MakeDragData({5, 2}));
    EXPECT_EQ(enter(CPoint(10, 20), data.get()), std::make_pair(true, Qt::MoveAction));
    EXPECT_EQ(target.lastPoint, CPoint(10, 20));
    EXPECT_EQ(target.lastKeys, DWORD(MK_LBUTTON | MK_CONTROL));
    // Right half: refused there, accepted again back on the left.
    EXPECT_EQ(move(CPoint(150, 20), data.get()), std::make_pair(false, Qt::IgnoreAction));
    EXPECT_EQ(move(CPoint(30, 40), data.get()), std::make_pair(true, Qt::MoveAction));
    EXPECT_EQ(drop(CPoint(31, 41), data.get()), std::make_pair(true, Qt::MoveAction));
    EXPECT_EQ(target.dropped, (std::vector<int>{5, 2}));
    EXPECT_EQ(target.lastPoint, CPoint(31, 41));
    // The drop produces one more "over" before "drop-move". The target is asked again at the drop
    // point before OnDrop runs.
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"enter", "over", "over", "over", "drop-move"}));
}

TEST_F(DropFixture, LeavingTellsTheTargetOnce) {
    std::unique_ptr<QMimeData> data(MakeDragData({1, 0}));
    enter(CPoint(10, 10), data.get());
    QDragLeaveEvent leave;
    QApplication::sendEvent(widget(), &leave);
    // The second leave finds no drag in progress and is not passed on.
    QApplication::sendEvent(widget(), &leave);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(DropFixture, ForeignDataNeverReachesTheTarget) {
    QMimeData text;
    text.setText(QStringLiteral("0\n1"));
    QMimeData otherInstance;
    otherInstance.setData(QString::fromLatin1(kDragPayloadFormat),
                          payloadWith(0x564C4447, ourToken() ^ 1, {0, 1}, 2));
    QMimeData remoteFile;
    remoteFile.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    // None of these is accepted at any step, and the target is never called, not even for enter.
    for (const QMimeData* data : {&text, &otherInstance, &remoteFile}) {
        EXPECT_FALSE(enter(CPoint(10, 10), data).first);
        EXPECT_FALSE(move(CPoint(10, 10), data).first);
        EXPECT_FALSE(drop(CPoint(10, 10), data).first);
    }
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(DropFixture, FilesFromAFileManagerAreCopiedNeverMoved) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/photos/a.jpg")),
                   QUrl(QStringLiteral("https://example.org/b.jpg")),
                   QUrl::fromLocalFile(QStringLiteral("/photos/c.png"))});
    const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
    // Local files are taken as a copy even when a move is offered. The web address is left out of
    // the file list.
    EXPECT_EQ(enter(CPoint(10, 10), &files, both), std::make_pair(true, Qt::CopyAction));
    EXPECT_EQ(drop(CPoint(10, 10), &files, both), std::make_pair(true, Qt::CopyAction));
    EXPECT_EQ(target.files,
              (QStringList{QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/c.png")}));
    EXPECT_EQ(target.calls.back(), "drop-copy");
    // A source that offers only a move is refused: the originals stay where they are.
    target.calls.clear();
    // When only a move is offered, file drags are refused even though the target would allow one.
    // The drop ends with a leave instead of OnDrop.
    EXPECT_EQ(enter(CPoint(10, 10), &files, Qt::MoveAction).second, Qt::IgnoreAction);
    EXPECT_FALSE(drop(CPoint(10, 10), &files, Qt::MoveAction).first);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "leave"}));
}

TEST_F(DropFixture, ADropWhereTheTargetSaysNoIsRefusedWithoutOnDrop) {
    std::unique_ptr<QMimeData> data(MakeDragData({1, 1}));
    enter(CPoint(10, 10), data.get());
    // Over the right half the target answers none, so the drop becomes a leave and OnDrop never
    // runs.
    EXPECT_FALSE(drop(CPoint(150, 10), data.get()).first);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "leave"}));
    EXPECT_TRUE(target.dropped.empty());
}

TEST_F(DropFixture, ADropTheTargetDeclinesIsReportedAsRefused) {
    target.takeDrop = FALSE;
    std::unique_ptr<QMimeData> data(MakeDragData({1, 1}));
    enter(CPoint(10, 10), data.get());
    // OnDrop still runs, but its FALSE leaves the event unaccepted.
    EXPECT_FALSE(drop(CPoint(10, 10), data.get()).first);
    EXPECT_EQ(target.calls.back(), "drop-move");
}

TEST_F(DropFixture, RevokedOrDestroyedTargetsTakeNothing) {
    std::unique_ptr<QMimeData> data(MakeDragData({1, 1}));
    // Revoking stops the widget accepting drops, and no target method is called.
    target.Revoke();
    EXPECT_FALSE(widget()->acceptDrops());
    EXPECT_FALSE(enter(CPoint(10, 10), data.get()).first);
    EXPECT_TRUE(target.calls.empty());

    {
        HalfTarget shortLived;
        // The short-lived target unregisters when it is destroyed. After that nothing is
        // registered on wnd, since target was already revoked.
        ASSERT_TRUE(shortLived.Register(&wnd));
    }
    EXPECT_FALSE(enter(CPoint(10, 10), data.get()).first);

    // The window going first leaves the target unregistered, not dangling.
    auto other = std::make_unique<CWnd>();
    ASSERT_TRUE(other->Create(WS_POPUP, CRect(0, 0, 40, 40), nullptr, 0));
    HalfTarget outlives;
    ASSERT_TRUE(outlives.Register(other.get()));
    // Destroying the window first clears the target's window.
    other.reset();
    EXPECT_EQ(outlives.GetWindow(), nullptr);
}

TEST_F(DropFixture, DoDragDropGivesTheTargetsEffect) {
    CWnd source;
    ASSERT_TRUE(source.Create(WS_POPUP, CRect(300, 20, 340, 60), nullptr, 0));
    CPoint at(10, 10);
    // The test runner stands in for the real drag loop. It feeds enter and drop events to the
    // fixture's widget at the point `at`, and turns the accepted action back into a drop effect.
    SetDragRunnerForTests([&](CWnd* from, QMimeData* data, DROPEFFECT allowed) {
        EXPECT_EQ(from, &source);
        const Qt::DropActions actions =
            (allowed & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction;
        enter(at, data, actions);
        const auto [accepted, action] = drop(at, data, actions);
        if (!accepted)
            return DROPEFFECT_NONE;
        return action == Qt::MoveAction ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    });
    // In the left half the target moves, and it receives the payload {7, 3}.
    EXPECT_EQ(DoDragDrop(&source, {7, 3}, DROPEFFECT_MOVE), DROPEFFECT_MOVE);
    EXPECT_EQ(target.dropped, (std::vector<int>{7, 3}));
    at = CPoint(150, 10);
    // In the right half the target refuses, so the effect is none.
    EXPECT_EQ(DoDragDrop(&source, {7, 3}, DROPEFFECT_MOVE), DROPEFFECT_NONE);
    // Removes the runner so later drags use the real loop.
    SetDragRunnerForTests({});
}
