#pragma once

#include <QQuickView>
#include <QRect>
#include <QVariantMap>
#include <optional>

namespace brenvik {

/**
 * @brief The application's one window: 1320 by 860 centred on the main screen, at least 420 by 560, holding
 * the root view the start-up places in it.
 */
class MainWindow : public QQuickView {
    Q_OBJECT
public:
    static constexpr QSize frameSize{1320, 860};
    static constexpr QSize smallestSize{420, 560};
    static inline const QString windowTitle = QStringLiteral("Brenvik");

    /** @brief An empty window: the caller places its root with showRoot(). */
    MainWindow();

    /**
     * @brief Replaces the root view by a new one made from `source` with `properties` set before it
     * completes; an empty source leaves the window empty. Nothing of the old root survives.
     */
    void showRoot(const QUrl& source, const QVariantMap& properties);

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
