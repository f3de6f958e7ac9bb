#include <QCoreApplication>

#include <gmock/gmock.h>

// Test programs share one QCoreApplication, which owns the event loop that coroutines and sockets need.
int main(int argc, char** argv) {
    // Tells the product it runs under tests: the token vault then keeps to the test's own preferences.
    qputenv("BRENVIK_TEST_HARNESS", "1");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
