/*
 * Declares the state object behind the ordering screen, which joins three parts: the form, the
 * loaded Ordering and the saving state. QML sets the engine, wording and context, calls load(),
 * and then reads the rest through properties that mostly share the changed() signal.
 */
#pragma once

#include "brenvik_app/src/cloud/business/details/ordering.h"
#include "brenvik_app/src/cloud/business/details/ordering_form.h"
#include "brenvik_app/src/cloud/business/details/panel_saving.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// Declaring the name is enough here, since it appears only as the return type of api().
class RpcBusinessApi;

// "Collection and delivery": the ordering form over the engine's settings, loaded once when first shown,
// saved whole (all six values, shown or not) under the one save key "ordering".
class OrderingScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OrderingScreenState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    // "loading", "error" or "ready".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(brenvik::OrderingFormState* form READ form CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // title, loading.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit OrderingScreenState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context; }
    void setContext(QQuickItem* context);

    QString state() const;
    // Empty until a load fails.
    QString loadError() const { return _loadError.value_or(QString()); }
    // Made in the constructor and never replaced, which is what lets the property be CONSTANT.
    OrderingFormState* form() const { return _form; }
    // Empty until the load succeeds; afterwards it holds the form's latest edits, saved or not.
    const std::optional<Ordering>& ordering() const { return _ordering; }
    QString saveLabel() const { return _saving.label(_wording, QStringLiteral("ordering")); }
    bool saving() const { return _saving.busy(); }
    QVariantMap words() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void save();

    // The coroutines behind load() and save(), which start them without waiting. Awaiting _load()
    // directly passes by the _loadStarted check.
    QCoro::Task<void> _load();
    QCoro::Task<void> _save();

signals:
    void engineChanged();
    void changed();

private:
    RpcBusinessApi api() const;

    // A QPointer turns null when the engine is destroyed, so the screen does not own it or keep it
    // alive.
    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    bool _loadStarted = false;
    std::optional<Ordering> _ordering{};
    std::optional<QString> _loadError{};
    // Its address is lent to PanelSaving::run() for the length of a save, so it has to remain a
    // member of the object passed as the owner.
    PanelSaving _saving{};
    // A child of this object, deleted by Qt along with it.
    OrderingFormState* _form = nullptr;
};

} // namespace brenvik
