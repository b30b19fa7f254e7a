#include "ui/singleinstance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>

#include "../support/eventwait.h"
#include <QFileInfo>

namespace tamsel {
namespace {

// A closed instance takes its socket file with it: the program ends without
// destructors, and a file left in the temporary folder would outlive it.
TEST(SingleInstance, AnsweredWhileListeningAndLeavesNoSocketFileWhenClosed) {
    const QString name = QStringLiteral("tamsel-test-instance-%1").arg(getpid());
    const QString socketFile = QDir(QDir::tempPath()).filePath(name);
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    EXPECT_TRUE(QFileInfo::exists(socketFile));
    EXPECT_TRUE(SingleInstance(name).askRunningInstance());
    first.close();
    EXPECT_FALSE(QFileInfo::exists(socketFile));
    EXPECT_FALSE(SingleInstance(name).askRunningInstance());
}

// A second start hands its game files over, as absolute paths, to the
// window of the first.
TEST(SingleInstance, HandsTheFilesOfALaterStartToTheRunningOne) {
    const QString name = QStringLiteral("tamsel-test-files-%1").arg(getpid());
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    int raised = 0;
    QStringList opened;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raised; });
    QObject::connect(&first, &SingleInstance::fileOpenRequested,
                     [&](const QString& path) { opened << path; });
    ASSERT_TRUE(SingleInstance(name).askRunningInstance({"对局.pgn", "/tmp/b c.xqf"}));
    ASSERT_TRUE(test::waitFor([&] { return opened.size() == 2; }));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(opened, (QStringList{QDir::current().absoluteFilePath("对局.pgn"), "/tmp/b c.xqf"}));
    first.close();
}

}  // namespace
}  // namespace tamsel
