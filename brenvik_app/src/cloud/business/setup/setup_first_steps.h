#pragma once

#include "brenvik_app/src/cloud/business/details/business_types.h"
#include "brenvik_app/src/cloud/business/setup/setup_body.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class ControlApi;

// The type step: the business types the service offers, the kinds of the chosen type and the ways of
// serving customers. A type not ready yet is offered as coming soon, with "Tell me when it’s ready".
class SetupTypeBodyState : public SetupBodyState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "failed" or "ready".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString wording READ wording NOTIFY changed)
    // {id, label, icon, note, selected}, one per offered type; shown only when more than one is offered.
    Q_PROPERTY(QVariantList typeTiles READ typeTiles NOTIFY changed)
    Q_PROPERTY(bool showTypes READ showTypes NOTIFY changed)
    // The chosen type is not ready: its heading, and whether the person asked already.
    Q_PROPERTY(bool comingSoon READ comingSoon NOTIFY changed)
    Q_PROPERTY(QString soonTitle READ soonTitle NOTIFY changed)
    Q_PROPERTY(bool asked READ askedSelected NOTIFY changed)
    Q_PROPERTY(bool asking READ asking NOTIFY changed)
    // {id, label, icon, selected}, the kinds of a ready chosen type.
    Q_PROPERTY(QVariantList kindTiles READ kindTiles NOTIFY changed)
    Q_PROPERTY(bool showKinds READ showKinds NOTIFY changed)
    // {id, title, line, on}, once a kind is chosen.
    Q_PROPERTY(QVariantList featureRows READ featureRows NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    using Loader = std::function<QCoro::Task<QList<BusinessType>>(ControlApi& api)>;

    explicit SetupTypeBodyState(QObject* parent = nullptr);

    // Replaces the cloud request for the type list (tests).
    void setLoader(Loader loader) { _loader = std::move(loader); }

    QString state() const;
    QString wording() const;
    QVariantList typeTiles() const;
    bool showTypes() const { return _types && _types->size() > 1; }
    bool comingSoon() const;
    QString soonTitle() const;
    bool askedSelected() const;
    bool asking() const { return _asking; }
    QVariantList kindTiles() const;
    bool showKinds() const;
    QVariantList featureRows() const;
    QVariantMap words() const;
    const std::optional<QList<BusinessType>>& types() const { return _types; }
    // The built-in type whose id the flow holds.
    const BusinessType* selectedType() const;

    Q_INVOKABLE void chooseType(const QString& id);
    Q_INVOKABLE void chooseKind(const QString& id);
    Q_INVOKABLE void setFeature(const QString& id, bool on);
    Q_INVOKABLE void tellMe();
    // Loads the list again after a failure.
    Q_INVOKABLE void retry();

    // Why Next may not go on yet; none when it may.
    std::optional<QString> refusal() const;
    QCoro::Task<bool> save() override;
    QCoro::Task<void> loadTypes();
    QCoro::Task<void> _tellMe();

protected:
    void started() override;

private:
    Loader _loader{};
    std::optional<QList<BusinessType>> _types{};
    bool _failed = false;
    bool _asking = false;
    QSet<QString> _asked{};
};

// The name step: country, company and brand names and the AI connector choices; Next creates the business.
class SetupNameBodyState : public SetupBodyState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording NOTIFY changed)
    // {value, label}: the sixteen countries by English name.
    Q_PROPERTY(QVariantList countries READ countries CONSTANT)
    // The company register is offered: before the business exists, in Great Britain, until dismissed.
    Q_PROPERTY(bool offerCompanies READ showCompanies NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit SetupNameBodyState(QObject* parent = nullptr);

    QString wording() const;
    QVariantList countries() const;
    bool showCompanies() const;
    QVariantMap words() const;

    Q_INVOKABLE void chooseCountry(const QString& code);
    Q_INVOKABLE void typeName(const QString& text);
    Q_INVOKABLE void typeBrand(const QString& text);
    Q_INVOKABLE void pickCompany(const QString& number, const QString& name);
    Q_INVOKABLE void dismissCompanies();

    QCoro::Task<bool> save() override;

private:
    bool _offerCompanies = true;
};

} // namespace brenvik
