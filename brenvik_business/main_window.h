#pragma once

#include <QQuickView>
#include <QRect>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace brenvik {

/**
 * @brief The application's one window: 1320 by 860 centred on the main screen, at least 420 by 560. The root
 * view gets `rootProperties` (the engine's state as "appState", the host's additions as "hostExtras").
 */
class MainWindow : public QQuickView {
    Q_OBJECT
public:
    static constexpr QSize frameSize{1320, 860};
    static constexpr QSize smallestSize{420, 560};
    static inline const QString windowTitle = QStringLiteral("Brenvik");

    /** @brief Root properties made in the window's engine (views the host adds), before the root loads. */
    using EngineProperties = std::function<QVariantMap(QQmlEngine& engine)>;

    explicit MainWindow(const QVariantMap& rootProperties = {},
                        const EngineProperties& engineProperties = {});

    /**
     * @brief The frame for a screen's available area, or for 1440 by 900 at the origin without a screen.
     * The size is kept even when the area is smaller.
     */
    static QRect frameFor(std::optional<QRect> available);

Q_SIGNALS:
    /** @brief The person closed the window: the program ends once the engine has shut down. */
    void closeRequested();

protected:
    bool event(QEvent* event) override;
};

} // namespace brenvik
