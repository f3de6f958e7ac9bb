#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace harlune::ui {

/** @brief The visible texts of the chat input; a default-made value holds the English ones. */
struct ChatLabels {
    Q_GADGET
    QML_VALUE_TYPE(chatLabels)
    Q_PROPERTY(QString remove MEMBER remove)
    Q_PROPERTY(QString stopAnswer MEMBER stopAnswer)
    Q_PROPERTY(QString send MEMBER send)

public:
    QString remove{QStringLiteral("Remove")};
    QString stopAnswer{QStringLiteral("Stop the answer")};
    QString send{QStringLiteral("Send")};
    /** Formats a message time; absent in English (the chat page uses its own format then). */
    std::function<QString(const QDateTime&)> messageTime{};
    /** Seconds text for a number text ("1.2" gives "1.2 s"). */
    std::function<QString(const QString&)> secondsText{&ChatLabels::englishSeconds};

    /** @brief The seconds text of a number text. */
    Q_INVOKABLE QString seconds(const QString& number) const {
        return secondsText ? secondsText(number) : englishSeconds(number);
    }
    static QString englishSeconds(const QString& number) { return number + QStringLiteral(" s"); }
};

} // namespace harlune::ui
