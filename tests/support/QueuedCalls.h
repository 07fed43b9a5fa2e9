#pragma once
// "Nothing arrived" is only a fact once everything already on its way has been delivered.
#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <memory>

namespace testsupport {

// Waits until every call queued to the main thread before this one has run; false when the
// deadline passes first.
inline bool DeliverQueuedCalls(int deadlineMs = 10000) {
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return *reached; }, deadlineMs);
}

} // namespace testsupport
