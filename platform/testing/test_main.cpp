#include <QCoreApplication>

#include <gmock/gmock.h>

// Test programs share one QCoreApplication, which owns the event loop that coroutines and sockets need.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
