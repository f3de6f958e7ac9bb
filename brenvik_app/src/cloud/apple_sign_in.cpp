#include "brenvik_app/src/cloud/apple_sign_in.h"

#include "brenvik_app/src/cloud/sign_in_texts.h"

#include "platform/async/awaited_method.h"
#include "platform/core/method_channel.h"

#include <QVariantMap>

namespace brenvik {

QCoro::Task<QMap<QString, QString>> appleAuthorize(QString nonce, QString state) {
    static const QString channel = QStringLiteral("com.brenvik/apple_sign_in");
    const QVariantMap arguments{{QStringLiteral("nonce"), nonce}, {QStringLiteral("state"), state}};
    QVariant answer;
    try {
        // The system's sheet answers when the person is done with it.
        auto asking = platform::invokeMethodAwaited(platform::MethodChannels::instance(), channel,
                                                    QStringLiteral("authorize"), arguments);
        answer = co_await std::move(asking);
    } catch (const platform::MissingPluginException&) {
        // No native sheet on this system: a platform error like any other, so the screen shows its sentence
        // rather than the plug-in message.
        const QString code = QStringLiteral("apple_unavailable");
        throw platform::PlatformException(code, signInErrorText(code));
    }
    if (answer.isNull() || !answer.canConvert<QVariantMap>()) {
        const QString code = QStringLiteral("apple_failed");
        throw platform::PlatformException(code, signInErrorText(code));
    }
    QMap<QString, QString> texts;
    const QVariantMap values = answer.toMap();
    for (auto value = values.constBegin(); value != values.constEnd(); ++value) {
        if (!value->isNull() && value->canConvert<QString>())
            texts.insert(value.key(), value->toString());
    }
    co_return texts;
}

} // namespace brenvik
