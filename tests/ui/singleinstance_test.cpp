#include "ui/singleinstance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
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

}  // namespace
}  // namespace tamsel
