#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief The state of a PasswordField: whether the text is shown; it starts hidden. */
class PasswordReveal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY shownChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY shownChanged)

public:
    using QObject::QObject;

    bool shown() const { return _shown; }
    QString tooltip() const {
        return _shown ? QStringLiteral("Hide password") : QStringLiteral("Show password");
    }
    QString icon() const { return _shown ? QStringLiteral("eye_off") : QStringLiteral("eye"); }

    /** @brief Flips between hidden and shown. */
    Q_INVOKABLE void toggle() {
        _shown = !_shown;
        Q_EMIT shownChanged();
    }

Q_SIGNALS:
    void shownChanged();

private:
    bool _shown{false};
};

} // namespace harlune::ui
