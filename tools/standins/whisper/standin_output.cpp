/*
 * Writes diagnostics to the error output and acts out the start-up faults. Faults that let the
 * program carry on are handled before those that end it, so ignore-sigterm and invalid-utf8 still
 * take effect when joined with garbage or exit-at-start.
 */
#include "tools/standins/whisper/standin_output.h"

#include <QRandomGenerator>

#include <csignal>
#include <cstdio>

namespace standin {

void printError(const QByteArray& text) {
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

std::optional<int> startFaults(const WhisperFaults& faults) {
    if (faults.ignoreSigterm)
        std::signal(SIGTERM, SIG_IGN);
    if (faults.invalidUtf8)
        printError("whisper_init: odd bytes \xff\xfe\xc3\x28 end\n");
    if (faults.garbage) {
        QByteArray junk(1024 * 1024, Qt::Uninitialized);
        // A fixed seed makes the junk the same in every run.
        QRandomGenerator generator(20);
        // The length counts 32-bit words: 1,048,576 bytes are 262,144 of them.
        generator.fillRange(reinterpret_cast<quint32*>(junk.data()), junk.size() / 4);
        for (int i = 0; i < 10; ++i) {
            std::fwrite(junk.constData(), 1, size_t(junk.size()), stdout);
            std::fwrite(junk.constData(), 1, size_t(junk.size()), stderr);
        }
        std::fflush(stdout);
        printError("\nerror: the stand-in spewed garbage as asked\n");
        return 1;
    }
    if (faults.exitAtStart) {
        printError("error: exiting at start as asked\n");
        return 1;
    }
    return std::nullopt;
}

} // namespace standin
