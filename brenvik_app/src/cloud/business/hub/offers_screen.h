#pragma once

#include "brenvik_app/src/cloud/business/hub/offers_view.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The business's offers with their on/off switches, the ready-made templates and the points programme.
// Loads when it first finds the engine; again on "Retry", after each switch change and after an editor
// closes. Loads may overlap: only the answer of the last one started counts.
class OffersScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OffersScreenState)
    // The business's engine model (the remote one); nothing loads without it.
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit OffersScreenState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariantMap view() const { return _view; }

    const std::optional<OffersView>& offers() const { return _offers; }
    const std::optional<QString>& loadError() const { return _loadError; }
    const std::optional<QString>& actionError() const { return _actionError; }
    bool busy(const QString& id) const { return _busy.contains(id); }

    Q_INVOKABLE void load();
    // The row's switch.
    Q_INVOKABLE void toggle(const QString& id, bool on);
    // What an editor page gets: the offer's object as JSON text (every key as sent), empty when unknown.
    Q_INVOKABLE QString offerJson(const QString& id) const;
    // The object a new offer starts from: the template's at `index`, or a blank one for -1; as JSON text.
    Q_INVOKABLE QString newOfferJson(int index) const;
    Q_INVOKABLE QString loyaltyJson() const;
    Q_INVOKABLE QString currency() const;

    QCoro::Task<void> _load();
    QCoro::Task<void> _toggle(QString id, bool on);

signals:
    void engineChanged();
    void wordingChanged();
    void viewChanged();

private:
    EngineRpc rpc() const;
    void rebuild();
    QVariantMap buildView() const;

    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    std::optional<OffersView> _offers{};
    std::optional<QString> _loadError{};
    std::optional<QString> _actionError{};
    QSet<QString> _busy{};
    // Counts the loads started; an answer counts only while its number is the last.
    int _loads = 0;
    QVariantMap _view{};
};

} // namespace brenvik
