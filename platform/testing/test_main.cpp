#include <QCoreApplication>

#include <gmock/gmock.h>

#include <csignal>
#include <execinfo.h>
#include <unistd.h>

namespace {

// A crash, also one after the last test while the program winds down, leaves its stack in the test log:
// the run on a clean machine keeps no core file.
void printStackAndDie(int signal) {
    static const char header[] = "\n*** fatal signal; stack:\n";
    (void)!::write(STDERR_FILENO, header, sizeof header - 1);
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

// Test programs share one QCoreApplication, which owns the event loop that coroutines and sockets need.
int main(int argc, char** argv) {
#ifndef __SANITIZE_ADDRESS__ // the sanitizers report crashes better themselves
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, printStackAndDie);
#endif
    // Tells the product it runs under tests: the token vault then keeps to the test's own preferences.
    qputenv("BRENVIK_TEST_HARNESS", "1");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
