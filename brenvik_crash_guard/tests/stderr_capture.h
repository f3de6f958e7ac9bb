#pragma once

#include "brenvik_crash_guard/crash_guard.h"

#include "platform/async/start_guarded.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <exception>
#include <unistd.h>
#include <vector>

namespace brenvik::testing {

// What the process writes to stderr while it lives: the guard's notice is meant for the real stream.
class StderrCapture {
public:
    StderrCapture() {
        _file.open();
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        ::dup2(_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written so far; the stream stays captured.
    QString text() {
        std::fflush(stderr);
        _file.seek(0);
        return QString::fromUtf8(_file.readAll());
    }
    // The lines that carry the guard's notice.
    QStringList notices() {
        QStringList out;
        for (const QString& line : text().split(u'\n')) {
            if (line.startsWith(QString::fromLatin1(CrashGuard::noticePrefix)))
                out << line;
        }
        return out;
    }

private:
    void restore() {
        if (_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
        _saved = -1;
    }

    QTemporaryFile _file;
    int _saved = -1;
};

// A report hook that keeps what it was given.
struct Reports {
    struct Entry {
        QString message;
        StackTrace stack;
    };
    std::vector<Entry> entries;

    CrashGuard::ReportHook hook() {
        return [this](std::exception_ptr error, StackTrace stack) {
            entries.push_back({platform::failureMessage(error), std::move(stack)});
        };
    }
};

} // namespace brenvik::testing
