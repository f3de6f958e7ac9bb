#include <QGuiApplication>

#include <gmock/gmock.h>

// Toasts land in a snack bar messenger, a Qt Quick item: the tests need a QGuiApplication, offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("BRENVIK_TEST_HARNESS", "1");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
