#pragma once

#include "brenvik_observability/stack_trace.h"
#include "platform/core/user_error.h"

#include <QList>
#include <QQmlError>

namespace brenvik {

// What the view engine reported about a view: its errors, each with its place in the view's file.
class ViewError : public platform::UserError {
public:
    // The errors' texts, one after the other ("qrc:/Page.qml:4:5: ..."; "...").
    explicit ViewError(const QList<QQmlError>& errors);
    explicit ViewError(QString message)
        : platform::UserError(std::move(message)) {}

    // One frame for each error that names its place, in the order reported.
    const StackTrace& stack() const noexcept { return _stack; }

private:
    StackTrace _stack;
};

} // namespace brenvik
