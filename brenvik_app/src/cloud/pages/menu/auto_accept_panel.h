#pragma once

// Complete, so the view's inline session() compiles wherever this header is read first.
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// One business app as the auto-accept answer gives it.
struct AutoAcceptApp {
    qint64 id = 0;
    QString name{};
    QStringList kinds{};
    QStringList automatic{};
    bool hideUnavailable = false;

    // Read leniently: ids from numbers or numeric texts, texts by their text form, the flag only when
    // exactly true, missing lists empty. A value of the wrong JSON type fails the whole answer.
    static std::vector<AutoAcceptApp> listFrom(const Json& answer);
};

// Which kinds of paid online orders each business app accepts by itself, and whether it hides sold-out
// dishes. Loads once when it first finds the engine model (again only for another model); a failed load
// leaves it empty. Managers change one setting at a time; every answer replaces the whole list. Everything
// the view shows is in `view`.
class AutoAcceptPanelState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(AutoAcceptPanelState)
    // The engine model; the session's when not given.
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit AutoAcceptPanelState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    QVariantMap view() const { return _view; }

    const std::optional<std::vector<AutoAcceptApp>>& apps() const { return _apps; }
    bool busy() const { return _busy; }
    bool loading() const { return _loading; }
    bool mayChange() const;

    // The switch of `kind` of the app at `index` was turned.
    Q_INVOKABLE void setKind(int index, const QString& kind, bool on, QQuickItem* context);
    // Its "Hide dishes that are sold out" switch was turned.
    Q_INVOKABLE void setHide(int index, bool on, QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _save(qint64 app, std::optional<bool> hide, std::optional<QStringList> kinds,
                            QPointer<QQuickItem> context);

signals:
    void engineChanged();
    void viewChanged();

protected:
    void sessionMoved() override;

private:
    harlune::ui::AppModel* model() const;
    void attach();
    void rebuild();
    QVariantMap buildView() const;

    QPointer<QObject> _engine{};
    // The model the list was loaded from; another one starts over.
    QPointer<harlune::ui::AppModel> _attached{};
    std::optional<std::vector<AutoAcceptApp>> _apps{};
    bool _busy = false;
    bool _loading = false;
    int _run = 0;
    QVariantMap _view{};
};

} // namespace brenvik
