#pragma once

#include "brenvik_app/src/cloud/pages/menu/menu_availability_page.h"
// Complete, so the view's inline session() compiles wherever this header is read first.
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// The card of the dishes sold out now: puts one back with one tap and opens the full menu page. Shown only
// to a person who may hold dishes; loads once when it first finds the engine model and again after the full
// page closed. A failed load leaves the card as it was. Everything the view shows is in `view`.
class MenuShortcutState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuShortcutState)
    // The card's staff section; empty for none.
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit MenuShortcutState(QObject* parent = nullptr);

    const QString& section() const { return _section; }
    void setSection(const QString& section);
    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    QVariantMap view() const { return _view; }

    const std::optional<MenuAvailabilityAnswer>& answer() const { return _answer; }
    const std::optional<qint64>& backingOn() const { return _backingOn; }
    bool loading() const { return _loads > 0; }
    bool allowed() const;

    Q_INVOKABLE void backOn(const QString& id, QQuickItem* context);
    // The full page was closed: read the menu again.
    Q_INVOKABLE void reload();

    QCoro::Task<void> _load();
    QCoro::Task<void> _backOn(qint64 id, QPointer<QQuickItem> context);

signals:
    void sectionChanged();
    void engineChanged();
    void viewChanged();

protected:
    void sessionMoved() override;

private:
    harlune::ui::AppModel* model() const;
    void attach();
    void rebuild();
    QVariantMap buildView() const;

    QString _section{};
    QPointer<QObject> _engine{};
    QPointer<harlune::ui::AppModel> _attached{};
    std::optional<MenuAvailabilityAnswer> _answer{};
    std::optional<qint64> _backingOn{};
    int _loads = 0;
    int _run = 0;
    QVariantMap _view{};
};

} // namespace brenvik
