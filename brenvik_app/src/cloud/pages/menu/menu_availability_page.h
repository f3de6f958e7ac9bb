#pragma once

// Complete, so the view's inline session() compiles wherever this header is read first.
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// A dish or category hold as the availability answer gives it.
struct MenuHoldView {
    QString label{};
    QString kind{};
    std::optional<QString> by{};
};

struct MenuDish {
    qint64 id = 0;
    QString name{};
    std::optional<QString> category{};
    std::optional<qint64> pricePence{};
    bool off = false;
    std::optional<MenuHoldView> hold{};
};

struct MenuCategory {
    QString name{};
    bool off = false;
    std::optional<MenuHoldView> hold{};
};

struct MenuApp {
    qint64 id = 0;
    QString name{};
};

// The availability answer, read leniently; a value of the wrong JSON type fails the whole answer.
struct MenuAvailabilityAnswer {
    std::optional<qint64> app{};
    std::vector<MenuApp> apps{};
    std::vector<MenuDish> items{};
    std::vector<MenuCategory> categories{};

    static MenuAvailabilityAnswer fromJson(const Json& answer);
};

// What a hold button changes: one dish or a whole category.
struct MenuHoldTarget {
    std::optional<qint64> item{};
    std::optional<QString> category{};
    QString name{};
};

// The staff section as the engine calls take it: none for an empty one.
std::optional<QString> sectionOrNone(const QString& section);
// The menu of the engine for the staff section and the app (the engine picks one when none is given).
QCoro::Task<MenuAvailabilityAnswer> loadMenuAvailability(harlune::ui::AppModel* engine, QString section,
                                                         std::optional<qint64> app);
// Holds the target for `kind` (no kind puts it back on) and answers the menu after the change.
QCoro::Task<MenuAvailabilityAnswer> changeMenuAvailability(harlune::ui::AppModel* engine, QString section,
                                                           qint64 app, MenuHoldTarget target,
                                                           std::optional<QString> kind = std::nullopt,
                                                           std::optional<QString> until = std::nullopt);

// "Menu today": every dish by category with its state, and the controls that take dishes or whole
// categories off for a while and put them back, through the engine's remote link. Loads when it first
// finds the engine model and on refresh; a later answer wins. One change at a time: the busy key disables
// every hold button until the change answered. Everything the view shows is in `view`.
class MenuAvailabilityPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuAvailabilityPageState)
    // The staff section the person works in, sent with every call; empty for none.
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
    // The engine model; the session's when not given.
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit MenuAvailabilityPageState(QObject* parent = nullptr);

    const QString& section() const { return _section; }
    void setSection(const QString& section);
    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& query() const { return _query; }
    void setQuery(const QString& query);
    QVariantMap view() const { return _view; }

    // The clock of the pickers; the system's when null (not owned).
    void useClock(const platform::Clock* clock);

    const std::optional<MenuAvailabilityAnswer>& answer() const { return _answer; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<QString>& busyKey() const { return _busyKey; }
    const std::optional<qint64>& chosenApp() const { return _app; }
    bool loading() const { return _loads > 0; }
    bool changing() const { return _busyKey.has_value(); }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void chooseApp(const QVariant& id);
    // The hold buttons of a dish ("item-" + id) or a category ("cat-" + name): back on, sold out today,
    // until I turn it back on, until a "HH:MM" time or a "YYYY-MM-DD" day.
    Q_INVOKABLE void backOn(const QString& keyBase, QQuickItem* context);
    Q_INVOKABLE void soldOut(const QString& keyBase, QQuickItem* context);
    Q_INVOKABLE void offUntilBack(const QString& keyBase, QQuickItem* context);
    Q_INVOKABLE void untilTime(const QString& keyBase, int hour, int minute, QQuickItem* context);
    Q_INVOKABLE void untilDay(const QString& keyBase, const QString& day, QQuickItem* context);
    // The time picker starts two hours on from now, on the hour: {"hour", "minute"}.
    Q_INVOKABLE QVariantMap timeStart() const;
    // The days the date picker offers, tomorrow (now plus 24 hours) to 90 days on: [{"value", "label"}].
    Q_INVOKABLE QVariantList dayChoices() const;
    // The name shown in the hold sheet of that key.
    Q_INVOKABLE QString nameOf(const QString& keyBase) const;

    QCoro::Task<void> _load();
    QCoro::Task<void> _setAvailability(QString keyBase, QString confirmation, MenuHoldTarget target,
                                       std::optional<QString> kind, std::optional<QString> until,
                                       QPointer<QQuickItem> context);

signals:
    void sectionChanged();
    void engineChanged();
    void viewChanged();

protected:
    void sessionMoved() override;

private:
    harlune::ui::AppModel* model() const;
    void attach();
    void change(const QString& keyBase, std::optional<QString> kind, std::optional<QString> until,
                QQuickItem* context);
    void rebuild();
    QVariantMap buildView();
    QVariantMap holdButtons(const QString& keyBase, const QString& label, bool off, bool whole) const;
    QVariantMap dishRow(const MenuDish& dish) const;

    QString _section{};
    QPointer<QObject> _engine{};
    QPointer<harlune::ui::AppModel> _attached{};
    const platform::Clock* _clock = nullptr;
    QString _query{};
    std::optional<MenuAvailabilityAnswer> _answer{};
    std::optional<QString> _error{};
    std::optional<QString> _busyKey{};
    std::optional<qint64> _app{};
    int _loads = 0;
    int _run = 0;
    QHash<QString, MenuHoldTarget> _targets{};
    QVariantMap _view{};
};

} // namespace brenvik
