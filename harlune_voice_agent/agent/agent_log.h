#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstdio>

namespace harlune::voice {

// The agent's output lines. The voice engine shows lines with "TIMING" and "ERROR" in its panel and keeps
// all in its log file, so lines carry lengths, timings and short call ids, never what a caller said, their
// number or a secret.
class AgentLog {
public:
    explicit AgentLog(std::FILE* out = stdout)
        : _out(out) {}

    void info(const QString& text);
    // "TIMING call=<id> name=value ..." in the order given.
    void timing(const QString& call, const QList<QPair<QString, qint64>>& values);
    // "ERROR call=<id> <stage>: <what>"; `what` is cut to one short line.
    void error(const QString& call, const QString& stage, const QString& what);

    // A short id for a room that does not show its name (which holds the caller's number).
    static QString callId(const QString& room);

private:
    void write(const QString& line);

    std::FILE* _out = stdout;
};

} // namespace harlune::voice
