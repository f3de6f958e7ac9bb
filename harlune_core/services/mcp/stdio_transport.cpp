/*
 * Runs a shell command as a child process and exchanges JSON messages with it, one per line.
 * Requests are registered in _pending and written to standard input; onOutput() cuts standard
 * output into lines and delivers replies by id. onError() collects text that onExit() uses when it
 * fails the requests still waiting. start() has to come before request() or notify(), which
 * otherwise throw.
 */
#include "harlune_core/services/mcp/stdio_transport.h"

#include "harlune_core/services/mcp/json_rpc.h"
#include "harlune_core/services/mcp/mcp_error.h"
#include "platform/process/child_process.h"

#include <QProcessEnvironment>

#include <csignal>

namespace harlune {

namespace {

// Standard error is kept only to word the exit message.
constexpr qsizetype stderrKeep = 4000;

QString notConnected() {
    return QStringLiteral("stdio is not connected");
}

// Trims first, so a final line end does not count: "warn\nboom\n" gives "boom", and blank text
// gives an empty string.
QString lastLine(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype end = trimmed.lastIndexOf(QLatin1Char('\n'));
    return (end < 0 ? trimmed : trimmed.mid(end + 1)).trimmed();
}

} // namespace

QString commandSearchPath() {
    const QProcessEnvironment engine = QProcessEnvironment::systemEnvironment();
    // Earlier entries win, so a tool found on the engine's own PATH is preferred to one in the
    // added folders.
    return QStringList{engine.value(QStringLiteral("PATH")), QStringLiteral("/opt/homebrew/bin"),
                       QStringLiteral("/usr/local/bin"),
                       engine.value(QStringLiteral("HOME")) + QStringLiteral("/.local/bin")}
        .join(QLatin1Char(':'));
}

StdioTransport::StdioTransport(QString command, QMap<QString, QString> env, McpLimits limits)
    : _command(std::move(command))
    , _env(std::move(env))
    , _limits(limits)
    , _lines(limits.maxMessageBytes) {}

// Defined here because the header only declares ChildProcess, and deleting it needs the full type.
// Requests still waiting are failed by the destructor of _pending.
StdioTransport::~StdioTransport() = default;

qint64 StdioTransport::pid() const {
    return _process ? _process->pid() : 0;
}

QCoro::Task<void> StdioTransport::start() {
    // The process object stays after a failed start too, so a transport can be started once.
    if (_process)
        throw McpError(QStringLiteral("The command was already started."));
    platform::ProcessCommand shell;
    shell.program = QStringLiteral("/bin/sh");
    // The command line is the server row's own target, written by the business: it is meant for a shell.
    shell.arguments = QStringList{QStringLiteral("-c"), _command};
    shell.environment = _env;
    // Inserted after the given variables, so a PATH among them is replaced.
    shell.environment.insert(QStringLiteral("PATH"), commandSearchPath());
    // The shell may keep running beside the server it started: close() must reach both.
    shell.ownProcessGroup = true;
    _process = std::make_unique<platform::ChildProcess>();
    _process->keepInputOpen();
    // Both handlers are in place before the start, so that early output or a quick exit is not
    // missed.
    _process->setOutputHandler([this](platform::OutputChannel channel, const QByteArray& piece) {
        if (channel == platform::OutputChannel::standardOutput)
            onOutput(piece);
        else
            onError(piece);
    });
    QObject::connect(_process.get(), &platform::ChildProcess::exited, _process.get(), [this] { onExit(); });
    try {
        co_await _process->start(shell);
    } catch (const platform::ProcessError& error) {
        throw McpError(error.message());
    }
}

void StdioTransport::onOutput(const QByteArray& piece) {
    // A piece may hold half a line or several; _lines keeps the unfinished rest for the next
    // piece.
    for (const MessageLines::Line& line : _lines.feed(piece)) {
        if (line.tooLong || line.text.trimmed().isEmpty())
            continue;
        // Lines that are not JSON objects are the server's log output.
        if (std::optional<Json> message = platform::parseJson(line.text); message && message->is_object())
            _pending.deliver(*message);
    }
}

void StdioTransport::onError(const QByteArray& piece) {
    // The size is checked before adding, so the text can pass the limit by part of one piece: 3990
    // characters plus 500 gives 4490, and later pieces are dropped.
    if (_stderrText.size() < stderrKeep)
        _stderrText += QString::fromUtf8(piece);
}

void StdioTransport::onExit() {
    // Completes a last line that had no line end, so a final reply is delivered before the
    // remaining requests are failed below. If nothing was left over, this makes a blank line,
    // which is skipped.
    onOutput(QByteArray("\n"));
    const platform::ProcessExit exit = *_process->exit();
    // A command ended by a signal reports it the way a shell does.
    const int code = exit.signalled() ? 128 + exit.signal : exit.code;
    // The outer trim removes the space left at the end when standard error was empty.
    _pending.failAll(std::make_exception_ptr(McpError(
        QStringLiteral("The command stopped (exit %1). %2").arg(code).arg(lastLine(_stderrText)).trimmed())));
}

void StdioTransport::write(const Json& message) {
    QByteArray line = QByteArray::fromStdString(platform::dumpJson(message));
    // The line end marks where the message stops; a server reading by lines would keep waiting
    // without it.
    line.append('\n');
    if (!_process || !_process->writeInput(line))
        throw McpError(notConnected());
}

QCoro::Task<Json> StdioTransport::request(QString method, Json params) {
    const qint64 id = ++_nextId;
    // Registered before writing; if the write throws, the entry is dropped again so that it does
    // not linger.
    PendingReplies::Waiting waiting = _pending.add(id);
    try {
        write(jsonrpc::request(id, method, std::move(params)));
    } catch (...) {
        _pending.drop(id);
        throw;
    }
    const Json reply = co_await _pending.wait(std::move(waiting), id, method, _limits.reply);
    co_return jsonrpc::resultOf(reply);
}

QCoro::Task<void> StdioTransport::notify(QString method, Json params) {
    // This is a coroutine, so a failed write reaches the caller when the task is awaited.
    write(jsonrpc::notification(method, std::move(params)));
    co_return;
}

QCoro::Task<void> StdioTransport::close() {
    // Asks the command to stop without waiting for it. Requests still waiting are failed later by
    // onExit(), once the exit is reported.
    if (_process && _process->running())
        _process->sendSignal(SIGTERM);
    co_return;
}

} // namespace harlune
