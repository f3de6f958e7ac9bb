#pragma once

#include "brenvik_app/src/cloud/business/details/business_types.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The business's feature switches on the general settings tab. The list and every change go through the
// engine; a feature is switched off only after the person agreed, and one change is saved at a time.
class FeaturesPanelState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // False once a load gave no features: the panel then shows nothing at all.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The sentence of a failed load, shown with "Try again"; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)
    // {"id", "key", "title", "line", "on"} per feature, in the engine's order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString saving READ saving NOTIFY changed)
    Q_PROPERTY(bool switchesEnabled READ switchesEnabled NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QString loadingLabel READ loadingLabel NOTIFY changed)

public:
    explicit FeaturesPanelState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

    bool loaded() const { return _features.has_value(); }
    bool shown() const { return !_features || !_features->isEmpty(); }
    const QString& error() const { return _error; }
    QString retryLabel() const;
    const std::optional<QList<BusinessFeature>>& features() const { return _features; }
    QVariantList rows() const;
    const QString& saving() const { return _saving; }
    bool switchesEnabled() const { return _saving.isEmpty(); }
    QString title() const;
    QString intro() const;
    QString loadingLabel() const;

    // The first showing loads the list; later ones do not (the settings screen rebuilds the panel).
    Q_INVOKABLE void start();
    // "Try again" after a failed load; nothing while a load runs.
    Q_INVOKABLE void retry();
    // The person moved a switch: off asks first over `context`; the failure of a save shows above it.
    Q_INVOKABLE void toggle(QQuickItem* context, const QString& id, bool on);

    [[nodiscard]] QCoro::Task<void> load();
    [[nodiscard]] QCoro::Task<void> switching(QQuickItem* context, QString id, bool on);

signals:
    // A change was saved: the settings screen reloads the business overview.
    void changeSaved();

private:
    QPointer<QObject> _engine;
    QString _wording = QStringLiteral("en");
    std::optional<QList<BusinessFeature>> _features{};
    QString _saving{};
    QString _error{};
    bool _started = false;
    bool _loading = false;
};

} // namespace brenvik
