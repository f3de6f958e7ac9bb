#pragma once

#include "platform/process/end_with_application.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <memory>

namespace harlune::testing {

struct CurlAnswer {
    int status = 0;
    QByteArray body;
};

// One curl request started in the background; the servers in this thread answer while the test turns the
// event loop.
class CurlRun {
public:
    explicit CurlRun(const QStringList& arguments) {
        platform::endWithApplication(_process);
        _process.start(QStringLiteral("curl"),
                       QStringList{QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("20"),
                                   QStringLiteral("-w"), QStringLiteral("\n%{http_code}")} +
                           arguments);
    }

    bool finished() const { return _process.state() == QProcess::NotRunning; }

    // The status and body, turning the event loop until curl ends.
    CurlAnswer answer() {
        (void)QTest::qWaitFor([&] { return finished(); }, 30'000);
        const QByteArray out = _process.readAllStandardOutput();
        const qsizetype split = out.lastIndexOf('\n');
        return CurlAnswer{out.mid(split + 1).toInt(), out.left(std::max<qsizetype>(split, 0))};
    }

private:
    QProcess _process;
};

// Runs curl with `arguments` and the event loop meanwhile.
inline CurlAnswer curl(const QStringList& arguments) {
    return CurlRun(arguments).answer();
}

} // namespace harlune::testing
