#pragma once

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QQuickItem>
#include <QTest>

#include <memory>
#include <optional>

namespace harlune::ui::testing {

// A task started without waiting, as a click starts one; the test waits for its end.
template <typename T>
struct Started {
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
    bool done() const { return result->has_value(); }
};

template <typename T>
Started<T> startTask(QCoro::Task<T> task) {
    Started<T> started;
    auto result = started.result;
    auto drive = [](QCoro::Task<T> inner, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<void> {
        T value = co_await std::move(inner);
        *out = std::move(value);
    };
    QCoro::connect(drive(std::move(task), result), qApp, [] {});
    return started;
}

inline Started<bool> startVoid(QCoro::Task<void> task) {
    auto drive = [](QCoro::Task<void> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    return startTask(drive(std::move(task)));
}

// Something shown anywhere in the window, dialogs included.
inline QQuickItem* shown(ViewHarness& view, const QString& name) {
    QQuickItem* item = findItem(view.window()->contentItem(), name);
    return item && item->isVisible() ? item : nullptr;
}

inline bool waitShown(ViewHarness& view, const QString& name) {
    return QTest::qWaitFor([&] { return shown(view, name) != nullptr; }, 5000);
}

// Clicks a control shown anywhere in the window once it is there.
inline bool press(ViewHarness& view, const QString& name) {
    if (!waitShown(view, name))
        return false;
    view.grab();
    clickItem(view.window(), shown(view, name));
    return true;
}

} // namespace harlune::ui::testing
