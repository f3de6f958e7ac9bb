#pragma once

#include "harlune_core/services/voice_engine/tests/voice_fixture.h"
#include "harlune_core/services/voice_engine/voice_install_error.h"
#include "platform/testing/checkout_paths.h"

#include <QUdpSocket>

namespace harlune::testing {

// A voice engine whose Go builds use the Go tests' build cache (only the first run ever compiles
// for long) and a temporary folder of the test's own.
class GoProgramsTest : public VoiceTest {
protected:
    GoProgramsTest() {
        qputenv("GOCACHE", QFile::encodeName(platform::testing::buildPath(QStringLiteral(GO_CACHE_DIR))));
        qputenv("GOFLAGS", "-mod=mod");
        qputenv("GOPROXY", "off");
        QDir().mkpath(tempDir());
        engine.setTempDir(tempDir());
    }

    QString tempDir() const { return dir.filePath(QStringLiteral("tmp")); }
    QStringList tempEntries() const {
        return QDir(tempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QString buildError(QCoro::Task<void> build) {
        try {
            platform::testing::runTask(std::move(build), std::chrono::seconds(240));
        } catch (const VoiceInstallError& error) {
            return error.message();
        }
        return {};
    }
};

// A UDP port on loopback that nobody holds at the moment.
inline quint16 freeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

} // namespace harlune::testing
