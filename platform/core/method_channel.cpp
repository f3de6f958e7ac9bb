/*
 * Routes method calls by channel name to registered handlers and turns their answers into values
 * or exceptions. Every handler is stored in the deferred form, so immediate and deferred ones
 * share a single call path. invokeMethodDeferred finds the handler and passes it the reply;
 * invokeMethod builds on it and needs the reply before the handler returns. valueOf is the step
 * where an answer becomes a return value or a throw.
 */
#include "platform/core/method_channel.h"

#include <memory>
#include <optional>

namespace platform {

// The kind keeps its default, success, so an invalid QVariant is still a successful answer.
MethodAnswer MethodAnswer::success(QVariant value) {
    MethodAnswer answer;
    answer._value = std::move(value);
    return answer;
}

MethodAnswer MethodAnswer::error(QString code, QString message, QVariant details) {
    MethodAnswer answer;
    answer._kind = Kind::error;
    answer._code = std::move(code);
    answer._message = std::move(message);
    answer._details = std::move(details);
    return answer;
}

MethodAnswer MethodAnswer::notImplemented() {
    MethodAnswer answer;
    answer._kind = Kind::notImplemented;
    return answer;
}

PlatformException::PlatformException(QString code, QString message, QVariant details)
    : UserError(std::move(message))
    , _code(std::move(code))
    , _details(std::move(details)) {}

MissingPluginException::MissingPluginException(const QString& channel, const QString& method)
    : UserError(QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel)) {}

MethodChannels& MethodChannels::instance() {
    static MethodChannels channels;
    return channels;
}

// Wraps the handler so that it replies before it returns, which is why invokeMethod always finds
// an answer from a handler set here, unless the handler throws.
void MethodChannels::setHandler(const QString& channel, Handler handler) {
    _handlers.insert(channel, [handler = std::move(handler)](const MethodCall& call, const Reply& reply) {
        reply(handler(call));
    });
}

void MethodChannels::setDeferredHandler(const QString& channel, DeferredHandler handler) {
    _handlers.insert(channel, std::move(handler));
}

void MethodChannels::removeHandler(const QString& channel) {
    _handlers.remove(channel);
}

bool MethodChannels::hasHandler(const QString& channel) const {
    return _handlers.contains(channel);
}

QVariant MethodChannels::invokeMethod(const QString& channel, const QString& method,
                                      const QVariant& arguments) {
    // Shared with the reply because a deferred handler may keep the reply and call it after this
    // function has thrown; a reference to a local would dangle by then.
    auto answer = std::make_shared<std::optional<MethodAnswer>>();
    invokeMethodDeferred(channel, method, arguments, [answer](MethodAnswer given) {
        // The first answer counts; a second reply is ignored.
        if (!*answer)
            *answer = std::move(given);
    });
    // Still empty when the handler returned without replying. An answer that comes later is stored
    // in the shared slot and read by nobody.
    if (!*answer)
        throw PlatformException(QStringLiteral("pending"), QStringLiteral("This method answers later."));
    return valueOf(**answer, channel, method);
}

void MethodChannels::invokeMethodDeferred(const QString& channel, const QString& method,
                                          const QVariant& arguments, Reply reply) {
    const auto found = _handlers.constFind(channel);
    if (found == _handlers.constEnd()) {
        reply(MethodAnswer::notImplemented());
        return;
    }
    // A copy: the handler may replace or remove itself while it runs.
    const DeferredHandler handler = found.value();
    handler(MethodCall{method, arguments}, std::move(reply));
}

QVariant MethodChannels::valueOf(const MethodAnswer& answer, const QString& channel, const QString& method) {
    switch (answer.kind()) {
    case MethodAnswer::Kind::success:
        return answer.value();
    case MethodAnswer::Kind::error:
        throw PlatformException(answer.code(), answer.message(), answer.details());
    case MethodAnswer::Kind::notImplemented:
        // A missing handler and an unknown method both arrive here as notImplemented, so they end
        // in the same exception.
        break;
    }
    throw MissingPluginException(channel, method);
}

} // namespace platform
