#pragma once

#include "harlune_ui/ui/address_picker/address_spot.h"
#include "harlune_ui/ui/map_picker/picked_place.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class PlaceFinder;

/**
 * @brief The business address picker's own part: "Use my location" puts the business pin where the
 * device is and fills the address from a reverse look-up. A run is numbered like every change of the
 * spot: any change the picker did not make itself (the owner typing, choosing, moving the pin, or the
 * caller) drops what the run would still write.
 */
class BusinessAddressPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(harlune::ui::AddressSpot* spot READ spot WRITE setSpot NOTIFY spotChanged)
    /** @brief "en", "fa" or "faDigits". */
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool locating READ locating NOTIFY changed)
    /** @brief The explanation under the button; empty without one. */
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    /** @brief Raised by every run: the embedded address picker is made afresh. */
    Q_PROPERTY(int pickerKey READ pickerKey NOTIFY changed)

public:
    using PointLookup =
        std::function<QCoro::Task<std::optional<harlune::ui::PickedPlace>>(double lat, double lng)>;

    explicit BusinessAddressPickerState(QObject* parent = nullptr);
    ~BusinessAddressPickerState() override;

    harlune::ui::AddressSpot* spot() const { return _spot; }
    void setSpot(harlune::ui::AddressSpot* spot);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool locating() const { return _locating; }
    QString problem() const;
    int pickerKey() const { return _pickerKey; }

    /** @brief Where the device's position comes from; the desktop's location service when none is set. */
    void setPlaceFinder(std::shared_ptr<PlaceFinder> finder) { _places = std::move(finder); }
    /** @brief Replaces the reverse look-up (a Nominatim of its own by default). */
    void setReverseLookup(PointLookup lookup) { _reverse = std::move(lookup); }

    Q_INVOKABLE void useMyLocation();
    /** @brief Nothing a run still holds changes the spot afterwards. */
    Q_INVOKABLE void close();

Q_SIGNALS:
    void spotChanged();
    void changed();

private:
    QCoro::Task<void> locate();
    QCoro::Task<std::optional<harlune::ui::PickedPlace>> lookUp(double lat, double lng);
    void edited();
    // Whether run number `run` may still change the view.
    bool current(int run) const;
    // Writes to the spot that are the picker's own, not the owner's.
    void writeSpot(const std::function<void()>& write);
    void stopListening();

    QPointer<harlune::ui::AddressSpot> _spot{};
    platform::Notifier::ListenerId _listener = 0;
    std::shared_ptr<PlaceFinder> _places{};
    PointLookup _reverse{};
    QString _wording = QStringLiteral("en");
    int _generation = 0;
    int _pickerKey = 0;
    bool _locating = false;
    bool _ignoreEdits = false;
    bool _closed = false;
    // Kept in English; shown in the wording.
    std::optional<QString> _problem{};
};

} // namespace brenvik
