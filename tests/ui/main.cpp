// Widget tests need one QApplication; they run on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Qt 6.4's sound-effect cache can deadlock in its static destructor when
    // the program ends while a sound is still being loaded; the tests end
    // quickly, so skip the static destructors altogether.
    std::fflush(nullptr);
    std::_Exit(result);
}
