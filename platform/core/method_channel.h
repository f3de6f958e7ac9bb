#pragma once

#include "platform/core/user_error.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

namespace platform {

// One method call on a named channel: the method name and its arguments (maps, lists, texts, numbers,
// booleans or null as an invalid QVariant).
struct MethodCall {
    QString method;
    QVariant arguments;
};

// What a handler answers: a value, an error with a code, or "not implemented".
class MethodAnswer {
public:
    enum class Kind { success, error, notImplemented };

    static MethodAnswer success(QVariant value = {});
    static MethodAnswer error(QString code, QString message = {}, QVariant details = {});
    static MethodAnswer notImplemented();

    Kind kind() const { return _kind; }
    const QVariant& value() const { return _value; }
    const QString& code() const { return _code; }
    const QString& message() const { return _message; }
    const QVariant& details() const { return _details; }

private:
    Kind _kind = Kind::success;
    QVariant _value;
    QString _code;
    QString _message;
    QVariant _details;
};

// The handler answered with an error.
class PlatformException : public UserError {
public:
    PlatformException(QString code, QString message, QVariant details = {});
    const QString& code() const { return _code; }
    const QVariant& details() const { return _details; }

private:
    QString _code;
    QVariant _details;
};

// No handler is registered for the channel, or the handler does not implement the method.
class MissingPluginException : public UserError {
public:
    explicit MissingPluginException(const QString& channel, const QString& method);
};

// The named method channels that the application and its plug-ins share. A plug-in registers one handler
// per channel name; the application invokes methods by channel name. Calls run on the event loop's thread.
class MethodChannels {
public:
    using Handler = std::function<MethodAnswer(const MethodCall&)>;
    // Takes the answer of a call, once.
    using Reply = std::function<void(MethodAnswer)>;
    // A handler whose answer may come later (a system sheet the person answers): it calls `reply` once, at
    // once or on a later turn of the event loop.
    using DeferredHandler = std::function<void(const MethodCall&, Reply)>;

    // The process-wide registry.
    static MethodChannels& instance();

    // Replaces any handler of that channel.
    void setHandler(const QString& channel, Handler handler);
    void setDeferredHandler(const QString& channel, DeferredHandler handler);
    void removeHandler(const QString& channel);
    bool hasHandler(const QString& channel) const;

    // Answers the handler's value; raises PlatformException for an error answer and
    // MissingPluginException when there is no handler or it does not implement the method.
    // A deferred handler must answer within the call here, else PlatformException "pending".
    QVariant invokeMethod(const QString& channel, const QString& method, const QVariant& arguments = {});
    // Hands the handler's answer to `reply` when it comes (a missing handler answers "not implemented" at
    // once); see platform/async/awaited_method.h for awaiting it.
    void invokeMethodDeferred(const QString& channel, const QString& method, const QVariant& arguments,
                              Reply reply);
    // The answer's value; raises as invokeMethod does.
    static QVariant valueOf(const MethodAnswer& answer, const QString& channel, const QString& method);

private:
    QHash<QString, DeferredHandler> _handlers;
};

} // namespace platform
