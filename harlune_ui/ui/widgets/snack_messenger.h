#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace harlune::ui {

/** @brief One shown snack bar; it closes by itself after the messenger's duration unless it has an action. */
class SnackController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString text READ text CONSTANT)
    /** @brief The label of the bar's one action; empty without one. */
    Q_PROPERTY(QString actionLabel READ actionLabel CONSTANT)
public:
    SnackController(const QString& text, QObject* parent)
        : QObject(parent)
        , _text(text) {}
    SnackController(const QString& text, const QString& actionLabel, std::function<void()> action,
                    QObject* parent);
    QString text() const { return _text; }
    QString actionLabel() const { return _actionLabel; }
    Q_INVOKABLE void close() { Q_EMIT closed(); }
    /** @brief Closes the bar, then runs its action (once). */
    Q_INVOKABLE void act();
Q_SIGNALS:
    void closed();

private:
    QString _text{};
    QString _actionLabel{};
    std::function<void()> _action{};
};

/** @brief Shows one-line messages in a snack bar over the pages placed inside it. */
class SnackMessenger : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY snackChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY snackChanged)
    /** @brief The shown bar's action label; empty when it has none. */
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY snackChanged)
    /** @brief How long a snack bar stays, in milliseconds. */
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)

public:
    explicit SnackMessenger(QQuickItem* parent = nullptr);

    QString text() const { return _current ? _current->text() : QString(); }
    bool showing() const { return _current != nullptr; }
    QString actionLabel() const { return _current ? _current->actionLabel() : QString(); }
    int duration() const { return _timer.interval(); }
    void setDuration(int ms);

    /** @brief Replaces whatever shows with this text; returns its controller. */
    Q_INVOKABLE harlune::ui::SnackController* show(const QString& text);
    /** @brief The same with an action; such a bar stays until it is used or dismissed. */
    SnackController* show(const QString& text, const QString& actionLabel, std::function<void()> action);
    /** @brief Runs the shown bar's action (the bar closes). */
    Q_INVOKABLE void act();
    /** @brief Closes the shown bar. */
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void snackChanged();
    void durationChanged();

private:
    SnackController* put(SnackController* snack);
    void closeCurrent();

    QPointer<SnackController> _current{};
    QTimer _timer{};
};

/** @brief The nearest snack bar messenger at or above the item; null without one. */
SnackMessenger* snackMessengerAbove(QQuickItem* item);
/** @brief Shows the text in the nearest snack bar messenger above the page; nothing without one. */
SnackController* showSnack(QQuickItem* page, const QString& text);

} // namespace harlune::ui
