#pragma once

#include "brenvik_app/src/cloud/business/details/business_profile.h"
#include "brenvik_app/src/cloud/business/details/hours_editor.h"
#include "brenvik_app/src/cloud/business/details/opening_hours.h"
#include "brenvik_app/src/cloud/business/setup/setup_body.h"
#include "harlune_ui/ui/address_picker/address_spot.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class SetupAddressFinder;

// The hours a new business of this kind most likely keeps, offered until it has hours of its own.
OpeningHours defaultHoursFor(const QString& kind);

// An address typed without a pin gets the pin of the geocoder's first hit. Nothing happens once `shown`
// answers false, and any failure leaves the spot as it was.
QCoro::Task<void> fillPinFromAddress(harlune::ui::AddressSpot* spot, std::function<bool()> shown);

// What the details and place steps share: the business's profile, the address being edited with its pin,
// and the set-up's address finder, made on first use from the flow's cloud session.
class SetupAddressBodyState : public SetupLoadingBodyState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the details and place steps")
    Q_PROPERTY(harlune::ui::AddressSpot* spot READ spot CONSTANT)

public:
    explicit SetupAddressBodyState(QObject* parent = nullptr);
    ~SetupAddressBodyState() override;

    harlune::ui::AddressSpot* spot() const { return _spot; }
    const std::optional<BusinessProfile>& profile() const { return _profile; }
    // The finder of the set-up (cloud addresses before the Overpass API); none without a session.
    std::shared_ptr<SetupAddressFinder> finder();
    // Gives the finder to the address picker's state (the picker is made afresh on "Use my location").
    Q_INVOKABLE void useFinderIn(QObject* pickerState);
    // Replaces the pin fill after the read (tests).
    void setPinFill(std::function<QCoro::Task<void>(harlune::ui::AddressSpot*, std::function<bool()>)> fill) {
        _pinFill = std::move(fill);
    }

protected:
    QString wording() const;
    // Reads the profile, then fills the spot from its address (or the partner record's) and its pin.
    QCoro::Task<void> loadData() override;
    // Between the profile read and the spot: the details step's own inputs.
    virtual QCoro::Task<void> fillFrom(const BusinessProfile& profile);

private:
    harlune::ui::AddressSpot* _spot;
    std::optional<BusinessProfile> _profile{};
    std::shared_ptr<SetupAddressFinder> _finder{};
    std::function<QCoro::Task<void>(harlune::ui::AddressSpot*, std::function<bool()>)> _pinFill{};
};

// The "details" step: phone, e-mail, a line about the business, its address and social media links.
class SetupDetailsState : public SetupAddressBodyState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(harlune::ui::TextController* phone READ phone CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* email READ email CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* about READ about CONSTANT)
    // Network id to its TextController, one for every network the social fields offer.
    Q_PROPERTY(QVariantMap socials READ socialControllers CONSTANT)
    // The "about" counter under the field: Persian digits in Persian.
    Q_PROPERTY(QString aboutCounter READ aboutCounter NOTIFY changed)
    Q_PROPERTY(int aboutLimit READ limitOfAbout CONSTANT)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr int aboutLimit = 300;

    explicit SetupDetailsState(QObject* parent = nullptr);

    harlune::ui::TextController* phone() const { return _phone; }
    harlune::ui::TextController* email() const { return _email; }
    harlune::ui::TextController* about() const { return _about; }
    QVariantMap socialControllers() const { return _socials; }
    harlune::ui::TextController* social(const QString& network) const;
    QString aboutCounter() const;
    int limitOfAbout() const { return aboutLimit; }
    QVariantMap words() const;

    QCoro::Task<bool> save() override;

protected:
    QCoro::Task<void> fillFrom(const BusinessProfile& profile) override;

private:
    harlune::ui::TextController* _phone;
    harlune::ui::TextController* _email;
    harlune::ui::TextController* _about;
    QVariantMap _socials{};
};

// The "place" step: the address and the pin customers find the business by; Next needs the pin.
class SetupPlaceState : public SetupAddressBodyState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    explicit SetupPlaceState(QObject* parent = nullptr);

    QString note() const;
    QCoro::Task<bool> save() override;
};

// The "hours" step: the days and times the business opens, its own or those of its kind when it has none.
class SetupHoursState : public SetupLoadingBodyState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brenvik::HoursEditorState* editor READ editor CONSTANT)

public:
    explicit SetupHoursState(QObject* parent = nullptr);

    HoursEditorState* editor() const { return _editor; }
    const std::optional<OpeningHours>& hours() const { return _hours; }

    QCoro::Task<bool> save() override;

protected:
    QCoro::Task<void> loadData() override;

private:
    HoursEditorState* _editor;
    std::optional<OpeningHours> _hours{};
};

// The "photos" step: the logo and cover tiles, which send each picture as it is chosen; Next always goes on.
class SetupPhotosState : public SetupLoadingBodyState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    Q_PROPERTY(QString cover READ cover NOTIFY changed)
    // Where picture references resolve: the business's address from the flow's overview.
    Q_PROPERTY(QString pictureBase READ pictureBase NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit SetupPhotosState(QObject* parent = nullptr);

    QString logo() const;
    QString cover() const;
    QString pictureBase() const;
    QVariantMap words() const;

protected:
    QCoro::Task<void> loadData() override;

private:
    std::optional<BusinessProfile> _profile{};
};

} // namespace brenvik
