#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>

#include <gmock/gmock.h>

// Views need a QGuiApplication; they render offscreen with the software backend so tests run anywhere
// (test discovery at build time included).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
