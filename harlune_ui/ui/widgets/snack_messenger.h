#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief One shown snack bar; it closes by itself after the messenger's duration. */
class SnackController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString text READ text CONSTANT)
public:
    SnackController(const QString& text, QObject* parent)
        : QObject(parent)
        , _text(text) {}
    QString text() const { return _text; }
    Q_INVOKABLE void close() { Q_EMIT closed(); }
Q_SIGNALS:
    void closed();

private:
    QString _text{};
};

/** @brief Shows one-line messages in a snack bar over the pages placed inside it. */
class SnackMessenger : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY snackChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY snackChanged)
    /** @brief How long a snack bar stays, in milliseconds. */
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)

public:
    explicit SnackMessenger(QQuickItem* parent = nullptr);

    QString text() const { return _current ? _current->text() : QString(); }
    bool showing() const { return _current != nullptr; }
    int duration() const { return _timer.interval(); }
    void setDuration(int ms);

    /** @brief Replaces whatever shows with this text; returns its controller. */
    Q_INVOKABLE harlune::ui::SnackController* show(const QString& text);

Q_SIGNALS:
    void snackChanged();
    void durationChanged();

private:
    void closeCurrent();

    QPointer<SnackController> _current{};
    QTimer _timer{};
};

/** @brief Shows the text in the nearest snack bar messenger above the page; nothing without one. */
SnackController* showSnack(QQuickItem* page, const QString& text);

} // namespace harlune::ui
