// One running instance per user: the second acquire fails, releasing frees the mark, and the
// mark of a process that died does not block.
#include "platform/InstanceGuard.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(InstanceGuard, SecondAcquireFailsUntilTheFirstReleases) {
    QTemporaryDir dir;
    InstanceGuard first(QStringLiteral("VelloraEvent"), dir.path());
    InstanceGuard second(QStringLiteral("VelloraEvent"), dir.path());
    EXPECT_TRUE(first.Acquire());
    EXPECT_TRUE(first.Acquire()); // holding it already
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_TRUE(second.Acquire());
    // Another name is another mark.
    InstanceGuard other(QStringLiteral("OtherEvent"), dir.path());
    EXPECT_TRUE(other.Acquire());
}

TEST(InstanceGuard, DestructionReleases) {
    QTemporaryDir dir;
    {
        InstanceGuard g(QStringLiteral("VelloraEvent"), dir.path());
        ASSERT_TRUE(g.Acquire());
    }
    InstanceGuard next(QStringLiteral("VelloraEvent"), dir.path());
    EXPECT_TRUE(next.Acquire());
}

TEST(InstanceGuard, MarkOfADeadProcessDoesNotBlock) {
    QTemporaryDir dir;
    InstanceGuard probe(QStringLiteral("VelloraEvent"), dir.path());
    // Write a lock file as a crashed process would have left it: a process id that is not
    // running (a finished child's).
    QProcess child;
    child.start(QStringLiteral("true"), QStringList());
    ASSERT_TRUE(child.waitForFinished());
    const qint64 deadPid = child.processId() ? child.processId() : 999999;
    QFile f(probe.LockPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(deadPid) + "\n" + QCoreApplication::applicationName().toUtf8() +
            "\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    EXPECT_TRUE(probe.Acquire());
}
