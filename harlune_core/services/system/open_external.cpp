/*
 * Passes a target to the desktop's opener, waits for it and turns a failure into a log warning.
 * openExternalWith only borrows its commands object, so whoever calls it must keep that object
 * alive until the task ends.
 */
#include "harlune_core/services/system/open_external.h"

#include "platform/async/start_guarded.h"
#include "platform/desktop/system_desktop_commands.h"

#include <QLoggingCategory>

#include <exception>
#include <memory>
#include <utility>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcSystem, "harlune.system")

} // namespace

QCoro::Task<void> openExternalWith(platform::DesktopCommands& commands, QString target) {
    try {
        auto opening = commands.open(std::move(target));
        // Awaited inside the try, so a failure that surfaces during the wait is logged too.
        co_await std::move(opening);
    } catch (const std::exception&) {
        qCWarning(lcSystem) << "Could not open a link:" << platform::failureMessage(std::current_exception());
    }
}

QCoro::Task<void> openExternal(QString target) {
    // Held in this frame: the opener may still run when the caller has gone.
    const std::shared_ptr<platform::DesktopCommands> commands = platform::systemDesktopCommands();
    auto opening = openExternalWith(*commands, std::move(target));
    co_await std::move(opening);
}

} // namespace harlune
