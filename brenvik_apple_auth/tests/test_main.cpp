#include <QGuiApplication>

#include <gmock/gmock.h>

// The plug-in looks for the application's windows, which need a GUI application.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("BRENVIK_TEST_HARNESS", "1");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
