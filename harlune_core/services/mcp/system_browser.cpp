/*
 * Opens a link by running an external opener program and watching it for a short time.
 * systemBrowser() packs the program name and the time into a callable, and each call starts a
 * separate openLink() task. An opener that ends in time is judged by its exit, while one still
 * running is handed to keepUntilExit().
 */
#include "harlune_core/services/mcp/system_browser.h"

#include "harlune_core/services/mcp/mcp_auth_error.h"
#include "platform/async/start_guarded.h"
#include "platform/process/child_process.h"

#include <QStandardPaths>

#include <memory>

namespace harlune {

namespace {

// Keeps the opener's process object until the opener ends: destroying it would kill the opener.
QCoro::Task<void> keepUntilExit(std::shared_ptr<platform::ChildProcess> opener) {
    co_await opener->waitForExit();
}

QCoro::Task<void> openLink(QString program, std::chrono::milliseconds settle, QString link) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        throw McpAuthError(
            QStringLiteral("The browser could not be opened for sign-in: %1 was not found (it comes with "
                           "the xdg-utils package).")
                .arg(program));
    auto opener = std::make_shared<platform::ChildProcess>();
    platform::ProcessCommand command;
    command.program = path;
    // Passed directly, without a shell, so "&" and "?" in the link need no quoting.
    command.arguments = QStringList{link};
    // The opener may be the browser itself, or wait for it: the sign-in page stays open if we end.
    command.outlivesApplication = true;
    co_await opener->start(std::move(command));
    // Empty when the opener is still running after `settle`; that counts as success.
    const std::optional<platform::ProcessExit> exit = co_await opener->waitForExit(settle);
    if (!exit) {
        // Runs detached, so the caller's sign-in goes on while the opener's process object stays
        // alive.
        platform::startGuarded(nullptr, keepUntilExit(std::move(opener)));
        co_return;
    }
    // With exit code 3 the message ends in "xdg-open ended with code 3."
    if (!exit->succeeded())
        throw McpAuthError(QStringLiteral("The browser could not be opened for sign-in: %1 %2.")
                               .arg(program, exit->signalled()
                                                 ? QStringLiteral("was ended by signal %1").arg(exit->signal)
                                                 : QStringLiteral("ended with code %1").arg(exit->code)));
}

} // namespace

OpenLink systemBrowser(QString program, std::chrono::milliseconds settle) {
    return [program = std::move(program), settle](QString link) {
        // The program name is copied for each call, so the callable can be used repeatedly and a
        // running task does not depend on it.
        return openLink(program, settle, std::move(link));
    };
}

} // namespace harlune
