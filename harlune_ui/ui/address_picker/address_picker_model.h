#pragma once

#include "harlune_ui/ui/address_picker/address_hit.h"
#include "harlune_ui/ui/address_picker/address_spot.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QQuickItem;

namespace harlune::ui {

class AddressFinder;

/**
 * @brief The address picker's state: type-ahead over the address finder, the candidate list, the pin.
 * Look-ups are numbered: only the latest change of the text (or a pick or a clear after it) may change
 * what is shown, and nothing changes once the picker is gone.
 */
class AddressPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(harlune::ui::AddressSpot* spot READ spot WRITE setSpot NOTIFY spotChanged)
    /** @brief The AppModel of the view tree: the map opens its licence page through it. */
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    /** @brief Where the type-ahead delay and the finder's waits are measured (a platform::ClockTimers). */
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY timersChanged)
    /** @brief The rows on show: kind, icon, title, subtitle and key ("hit-" + title) of each. */
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool listShown READ listShown NOTIFY changed)
    Q_PROPERTY(int hitCount READ hitCount NOTIFY changed)
    /** @brief "Show all N" while the list is cut to its first rows; empty otherwise. */
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    /** @brief The line under the field while a postcode is looked up with no list shown. */
    Q_PROPERTY(QString busyLine READ busyLine NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY changed)
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY changed)
    Q_PROPERTY(QString pinKey READ pinKey NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds typeAhead{450};
    static constexpr int cutAt = 8;

    /** @brief The address at a point (the map's reverse look-up), none when nothing was found. */
    using PinLookup = std::function<QCoro::Task<std::optional<PickedPlace>>(double lat, double lng)>;
    /** @brief Opens the full map; the chosen place, none when closed without choosing. */
    using MapOpener = std::function<QCoro::Task<std::optional<PickedPlace>>(
        QQuickItem* context, QString address, std::optional<double> lat, std::optional<double> lng)>;

    explicit AddressPickerModel(QObject* parent = nullptr);
    ~AddressPickerModel() override;

    AddressSpot* spot() const { return _spot; }
    void setSpot(AddressSpot* spot);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    QObject* model() const { return _app; }
    void setModel(QObject* model);

    QVariantList rows() const;
    bool listShown() const { return _hits.has_value() && !_hits->empty(); }
    int hitCount() const { return _hits ? int(_hits->size()) : 0; }
    QString moreLabel() const;
    bool busy() const { return _busy.has_value(); }
    QString busyLine() const;
    QString error() const { return _error.value_or(QString()); }
    bool nothingFound() const { return _hits.has_value() && _hits->empty() && !_error; }
    bool hasPin() const { return _spot && _spot->hasPin(); }
    /** @brief The pin as "lat,lng" with six decimals: a new pin makes a new small map. */
    QString pinKey() const;

    const std::optional<std::vector<AddressHit>>& hits() const { return _hits; }
    bool showingAll() const { return _showAll; }
    int counter() const { return _counter; }

    /** @brief Replaces the finder (made on first use otherwise). */
    void setFinder(std::shared_ptr<AddressFinder> finder);
    void setPinLookup(PinLookup lookup) { _pinLookup = std::move(lookup); }
    void setMapOpener(MapOpener opener) { _mapOpener = std::move(opener); }

    /** @brief A latitude and longitude typed into the field, when the text is one. */
    static std::optional<std::pair<double, double>> coordinatePair(const QString& text);
    static QString iconOf(const QString& kind);

    /** @brief The person changed the field's text. */
    Q_INVOKABLE void edit(const QString& text);
    /** @brief After a change of the text: the type-ahead. */
    Q_INVOKABLE void typed(const QString& text);
    Q_INVOKABLE void pick(int row);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void showAll();
    Q_INVOKABLE void openMap(QObject* context);
    Q_INVOKABLE void takePinOff();

    /** @brief The look-up of text `q` started by change number `n`. */
    QCoro::Task<void> search(QString q, int n);
    QCoro::Task<void> lookUpPin(double lat, double lng);
    QCoro::Task<void> chooseOnMap(QPointer<QQuickItem> context);

Q_SIGNALS:
    void spotChanged();
    void modelChanged();
    void timersChanged();
    void changed();
    /** @brief The field should give up the keyboard focus. */
    void releaseFocus();

private:
    platform::ClockTimers& clockTimers();
    std::shared_ptr<AddressFinder> finder();
    void cancelTimer();
    void dropResults();

    QPointer<AddressSpot> _spot{};
    platform::Notifier::ListenerId _listening{0};
    QPointer<QObject> _timers{};
    QPointer<QObject> _app{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    QPointer<platform::ClockTimers> _armedOn{};
    platform::ClockTimers::Id _timer{0};
    std::shared_ptr<AddressFinder> _finder{};
    PinLookup _pinLookup{};
    MapOpener _mapOpener{};

    std::optional<std::vector<AddressHit>> _hits{};
    // Empty text: a typed search runs; a postcode: that postcode is looked up.
    std::optional<QString> _busy{};
    std::optional<QString> _error{};
    bool _showAll{false};
    int _counter{0};
};

} // namespace harlune::ui
