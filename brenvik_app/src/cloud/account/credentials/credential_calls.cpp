/*
 * Turns failures of the account panels' requests into a message for the person or a log line, and
 * keeps track of a panel's snack bar.
 */
#include "brenvik_app/src/cloud/account/credentials/credential_calls.h"

#include "harlune_ui/ui/widgets/snack_messenger.h"

namespace brenvik {

Q_LOGGING_CATEGORY(lcAccountCredentials, "brenvik.account.credentials")

void noteUnexplainedFailure(const char* action, const std::exception_ptr& failure) {
    // Stays "unknown" for a thrown value that does not derive from std::exception. The failure
    // must not be null, as it is rethrown to learn its type.
    const char* kind = "unknown";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        kind = typeid(error).name();
    } catch (...) {
    }
    qCWarning(lcAccountCredentials) << action << "failed without an answer of the cloud:" << kind;
}

QCoro::Task<bool> succeedOrShow(QCoro::Task<void> action, std::function<void(QString)> show,
                                QString genericText, const char* name) {
    QString shown;
    try {
        co_await std::move(action);
        co_return true;
    } catch (const ApiException& refused) {
        shown = refused.message();
    } catch (...) {
        noteUnexplainedFailure(name, std::current_exception());
        shown = genericText;
    }
    if (show)
        show(shown);
    co_return false;
}

void PanelSnacks::show(QQuickItem* page, const QString& text) {
    if (page)
        _shown = harlune::ui::showSnack(page, text);
}

void PanelSnacks::hide() {
    // The pointer clears itself when the snack bar is destroyed, so hiding late or twice does
    // nothing.
    if (_shown)
        _shown->close();
    _shown.clear();
}

} // namespace brenvik
