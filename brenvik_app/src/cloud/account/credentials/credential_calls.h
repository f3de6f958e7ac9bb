#pragma once

#include "brenvik_environment/api_exception.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <typeinfo>

namespace harlune::ui {
class SnackController;
}

namespace brenvik {

Q_DECLARE_LOGGING_CATEGORY(lcAccountCredentials)

// A failure the cloud did not explain, noted once in the log by its kind (never its text, which may quote
// what was sent); the person sees the generic sentence.
void noteUnexplainedFailure(const char* action, const std::exception_ptr& failure);

// Runs a one-off action of the account panels: its result, or nothing after `show` was given the refusal's
// message, or the generic failure sentence (logged once) for anything but an ApiException. Nothing escapes.
template <typename T>
QCoro::Task<std::optional<T>> answerOrShow(QCoro::Task<T> action, std::function<void(QString)> show,
                                           QString genericText, const char* name) {
    QString shown;
    try {
        T result = co_await std::move(action);
        co_return result;
    } catch (const ApiException& refused) {
        shown = refused.message();
    } catch (...) {
        noteUnexplainedFailure(name, std::current_exception());
        shown = genericText;
    }
    if (show)
        show(shown);
    co_return std::nullopt;
}

// The same for an action without a result: whether it succeeded.
QCoro::Task<bool> succeedOrShow(QCoro::Task<void> action, std::function<void(QString)> show,
                                QString genericText, const char* name);

// The snack bars of one panel: a new one replaces whatever shows, and the panel may hide the one it showed.
class PanelSnacks {
public:
    void show(QQuickItem* page, const QString& text);
    void hide();

private:
    QPointer<harlune::ui::SnackController> _shown{};
};

} // namespace brenvik
