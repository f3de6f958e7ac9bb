#pragma once

#include "brenvik_web_place/web_place.h"
#include "platform/async/clock_timers.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

// Keeps how far its page (the child laid out inside it) was scrolled, so the page comes back there: the
// page's outermost vertical scrollable is followed, and the offset is written 250 ms after a movement stops.
// When made, and again when the page id changes, the kept offset is restored once the page can scroll that
// far, retrying every 100 ms for about five seconds while the page's content loads.
class ScrollMemory : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Where the offset is kept; the application's place when unset.
    Q_PROPERTY(brenvik::WebPlace* place READ place WRITE setPlace NOTIFY placeChanged)
    // The page's id (`id` itself is QML's own): the offset is kept under "scroll." followed by it.
    Q_PROPERTY(QString pageId READ pageId WRITE setPageId NOTIFY pageIdChanged)
    // Where the waits are measured (a platform::ClockTimers); the system clock when unset.
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY timersChanged)

public:
    static constexpr std::chrono::milliseconds saveAfter{250};
    static constexpr std::chrono::milliseconds retryAfter{100};
    // Restore attempts for one id; the one after the last gives up.
    static constexpr int attemptsAllowed = 50;

    explicit ScrollMemory(QQuickItem* parent = nullptr);
    ~ScrollMemory() override;

    WebPlace* place() const { return _place; }
    void setPlace(WebPlace* place);
    QString pageId() const { return _pageId; }
    void setPageId(const QString& id);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    // Restore attempts made for the current id.
    int attempts() const { return _attempts; }

Q_SIGNALS:
    void placeChanged();
    void pageIdChanged();
    void timersChanged();

protected:
    void componentComplete() override;
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private Q_SLOTS:
    void pageScrolled();

private:
    // A wait on the timers it was started on, so it is cancelled there.
    struct Wait {
        QPointer<platform::ClockTimers> on{};
        platform::ClockTimers::Id id = 0;

        void start(platform::ClockTimers& timers, std::chrono::milliseconds after,
                   std::function<void()> fire);
        void cancel();
    };

    std::optional<QString> readEntry(const QString& key) const;
    void writeEntry(const QString& key, const QString& value);
    platform::ClockTimers& clockTimers();
    void restore();
    void attempt(quint64 round);
    void save();
    void watchPage();
    void watchBelow(QQuickItem* item);
    void rewatchLater();

    QPointer<WebPlace> _place{};
    QString _pageId{};
    QPointer<QObject> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};

    Wait _save{};
    // The last offset seen and the entry it belongs to (the id may change before it is written).
    qreal _offset = 0;
    QString _offsetKey{};

    int _attempts = 0;
    std::optional<qreal> _restoreTo{};
    // Counts restores, so an attempt queued for an earlier one does nothing.
    quint64 _round = 0;
    bool _restoreAfterFrame = false;
    Wait _retry{};

    bool _rewatch = false;
    QList<QMetaObject::Connection> _watching{};
};

} // namespace brenvik
