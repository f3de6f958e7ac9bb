#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QEvent;
class QJSEngine;
class QQmlEngine;

namespace brenvik {

/**
 * @brief Whether focus is shown right now: after keyboard or mouse input it is (the traditional mode), after
 * touch it is not, as a finger needs no ring. One watcher per process follows the application's input.
 */
class FocusHighlight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    /** @brief Keyboard or mouse input came last: focus rings are drawn. */
    Q_PROPERTY(bool traditional READ traditional NOTIFY modeChanged)
    Q_PROPERTY(QColor ringColor READ ringColor CONSTANT)
    Q_PROPERTY(qreal ringWidth READ ringWidth CONSTANT)

public:
    enum class Mode { Traditional, Touch };
    Q_ENUM(Mode)

    /** @brief The process's watcher, made and installed on the application on first use. */
    static FocusHighlight* instance();
    static FocusHighlight* create(QQmlEngine* engine, QJSEngine* script);

    Mode mode() const { return _mode; }
    bool traditional() const { return _mode == Mode::Traditional; }
    void setMode(Mode mode);
    static QColor ringColor() { return QColor::fromRgba(0xFFF2A93B); }
    static qreal ringWidth() { return 2.5; }

    /** @brief The mode an input event leads to; none for events that say nothing about the input. */
    static std::optional<Mode> modeAfter(const QEvent& event);

Q_SIGNALS:
    void modeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusHighlight(QObject* parent = nullptr);

    Mode _mode{Mode::Traditional};
};

} // namespace brenvik
