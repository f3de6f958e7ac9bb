/*
 * Turns the QML engine's error list into one exception: the texts are joined with "; " as its
 * message, and the places become stack frames.
 */
#include "brenvik_crash_guard/view_error.h"

#include <QStringList>

namespace brenvik {
namespace {

QString describe(const QList<QQmlError>& errors) {
    QStringList texts;
    for (const QQmlError& error : errors)
        texts << error.toString();
    if (texts.isEmpty())
        return QStringLiteral("The view could not be built.");
    return texts.join(QStringLiteral("; "));
}

} // namespace

ViewError::ViewError(const QList<QQmlError>& errors)
    : platform::UserError(describe(errors)) {
    for (const QQmlError& error : errors) {
        // Such an error still has its text in the message, so the stack can be shorter than the
        // list.
        if (!error.url().isValid())
            continue;
        StackFrame frame;
        frame.filename = error.url().toString();
        frame.lineno = error.line();
        _stack.push_back(std::move(frame));
    }
}

} // namespace brenvik
