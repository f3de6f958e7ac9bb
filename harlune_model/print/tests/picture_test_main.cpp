#include <QGuiApplication>

#include <gmock/gmock.h>

// Ticket pictures lay text out with Qt's fonts, which need a QGuiApplication; it draws offscreen so the
// tests run anywhere (test discovery at build time included).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
