#pragma once

#include "brenvik_app/src/theme/cloud_theme.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace harlune::ui {
class Theme;
}

namespace brenvik {

/**
 * @brief The business application's theme as QML sees it. It follows the engine UI's `Theme` singleton's
 * brightness, so switching the appearance there repaints the kit and the cloud views together.
 */
class CloudStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(brenvik::CloudTheme theme READ theme NOTIFY changed)

public:
    /** @brief Follows `follows` when given, else stays light; QML makes its own through create(). */
    explicit CloudStyle(harlune::ui::Theme* follows, QObject* parent = nullptr);
    /** @brief One per engine, following that engine's `Theme` singleton. */
    static CloudStyle* create(QQmlEngine* engine, QJSEngine* script);

    bool dark() const { return _theme.isDark(); }
    const CloudTheme& theme() const { return _theme; }

    /** @brief Whether the amber ring marks this item when it holds keyboard focus: every kind of button. */
    Q_INVOKABLE bool ringsFocus(QObject* item) const;

Q_SIGNALS:
    void changed();

private:
    void follow();

    QPointer<harlune::ui::Theme> _follows{};
    CloudTheme _theme{cloudTheme(false)};
};

} // namespace brenvik
