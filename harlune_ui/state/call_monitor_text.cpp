/*
 * Turns an exception from a live call into words for the owner. callFailureText has it rethrown so
 * that its type picks the wording, then trims the end so the text fits inside a longer sentence.
 * Errors that are neither the monitor's own, a time-out nor a media failure also lose a leading
 * type name.
 */
#include "harlune_ui/state/call_monitor_text.h"

#include "platform/async/timeout_error.h"
#include "platform/media/media_room.h"

#include <QRegularExpression>

namespace harlune::ui {

namespace {

// The pattern is tied to the start, so at most one prefix goes: "Error: Bad state: closed" becomes
// "Bad state: closed". A text of nothing but a prefix or spaces gives the general sentence instead
// of an empty one.
QString withoutTypePrefix(const QString& text) {
    static const QRegularExpression prefix(
        QStringLiteral("^(?:Exception|Bad state|RpcFailure|RpcError|Error): ?"));
    QString rest = text;
    rest.remove(prefix);
    rest = rest.trimmed();
    if (rest.isEmpty())
        return QStringLiteral("something went wrong. Please try again");
    return rest;
}

// The failure must hold an exception, as rethrowing a null one is undefined. CallMonitorError
// derives from UserError, so its handler has to stay above that one, or its sentence would go
// through the prefix remover.
QString sortedFailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CallMonitorError& own) {
        return own.message();
    } catch (const platform::TimeoutError&) {
        return QStringLiteral("the call didn’t answer in time. Check the internet connection and try again");
    } catch (const platform::MediaError& media) {
        switch (media.kind()) {
        case platform::MediaFailure::timeout:
            return QStringLiteral(
                "the call didn’t answer in time. Check the internet connection and try again");
        case platform::MediaFailure::publish:
            return QStringLiteral("your microphone couldn’t be added to the call (%1)").arg(media.message());
        case platform::MediaFailure::connect:
            return QStringLiteral("the call’s audio couldn’t be reached from here (%1). Check the internet "
                                  "connection, or try another network, and try again")
                .arg(media.message());
        case platform::MediaFailure::other:
            break;
        }
        return media.message();
    } catch (const platform::UserError& other) {
        return withoutTypePrefix(other.message());
    } catch (const std::exception& other) {
        return withoutTypePrefix(QString::fromUtf8(other.what()));
    } catch (...) {
        return withoutTypePrefix(QString());
    }
}

} // namespace

QString callFailureText(const std::exception_ptr& failure) {
    static const QRegularExpression trailing(QStringLiteral("[.\\s]+$"));
    QString text = sortedFailureText(failure);
    text.remove(trailing);
    return text;
}

} // namespace harlune::ui
