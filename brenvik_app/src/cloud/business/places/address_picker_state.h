#pragma once

#include "harlune_ui/ui/address_picker/address_hit.h"
#include "harlune_ui/ui/address_picker/address_spot.h"
#include "harlune_ui/ui/map_picker/picked_place.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui {
class AddressFinder;
}

namespace brenvik {

/**
 * @brief The cloud client's address picker: the business address the customers see and its pin, edited in
 * the caller's spot, with a search box that finds a postcode's houses, an address, or a point typed as
 * coordinates. The search starts 450 ms after the last keystroke; every action is numbered and only the
 * latest search may change what is shown.
 */
class AddressPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(harlune::ui::AddressSpot* spot READ spot WRITE setSpot NOTIFY spotChanged)
    /** @brief Where the typing delay is measured (a platform::ClockTimers); the system clock when unset. */
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY timersChanged)
    /** @brief "en", "fa" or "faDigits". */
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* searchText READ searchText CONSTANT)
    /** @brief The rows on show: kind, icon, index, title, subtitle and key ("hit-" + title). */
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    /** @brief "Show all N" while only the first rows are shown; empty otherwise. */
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString busyLine READ busyLine NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY changed)
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds typingDelay{450};
    static constexpr int cutAt = 8;

    /** @brief Opens the map picker with the address and pin; the place taken, none when left without. */
    using MapOpener = std::function<QCoro::Task<std::optional<harlune::ui::PickedPlace>>(
        QString address, std::optional<double> lat, std::optional<double> lng)>;
    /** @brief The address at a typed point; none when nothing is found. */
    using PointLookup =
        std::function<QCoro::Task<std::optional<harlune::ui::PickedPlace>>(double lat, double lng)>;

    explicit AddressPickerState(QObject* parent = nullptr);
    ~AddressPickerState() override;

    harlune::ui::AddressSpot* spot() const { return _spot; }
    void setSpot(harlune::ui::AddressSpot* spot);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    harlune::ui::TextController* searchText() const { return _searchText; }

    QVariantList rows() const;
    QString moreLabel() const;
    bool busy() const { return _busy.has_value(); }
    QString busyLine() const;
    QString error() const;
    bool nothingFound() const { return _results && _results->empty() && !_error; }
    bool hasPin() const { return _spot && _spot->hasPin(); }
    const std::optional<std::vector<harlune::ui::AddressHit>>& results() const { return _results; }

    /** @brief The caller's finder (not closed here); without one a finder of its own is made on first use. */
    void setFinder(std::shared_ptr<harlune::ui::AddressFinder> finder) { _finder = std::move(finder); }
    void setMapOpener(MapOpener opener) { _mapOpener = std::move(opener); }
    /** @brief Replaces the reverse look-up of a typed point (a Nominatim of its own by default). */
    void setPointLookup(PointLookup lookup) { _pointLookup = std::move(lookup); }

    /** @brief A latitude and a longitude written as two decimals, by a comma or a space; none otherwise. */
    static std::optional<QPointF> coordinatesIn(const QString& text);

    /** @brief After every change of the search box. */
    Q_INVOKABLE void searchTyped();
    Q_INVOKABLE void pick(int row);
    /** @brief The owner changed the address field (not the picker's own writes). */
    Q_INVOKABLE void addressEdited();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void showAll();
    Q_INVOKABLE void takePinOff();
    /** @brief Opens the map through the opener given in C++; a view without one opens it itself. */
    Q_INVOKABLE void openMap();
    /** @brief The map picker's place: the pin, and the address unless it is empty. */
    Q_INVOKABLE void placeChosen(const QString& address, double lat, double lng);
    Q_INVOKABLE bool opensMapItself() const { return !_mapOpener; }

Q_SIGNALS:
    void spotChanged();
    void timersChanged();
    void changed();
    /** @brief The fields should give up the keyboard focus. */
    void focusDropped();

private:
    QCoro::Task<void> find(QString text, int g);
    QCoro::Task<void> fillFromPoint(QPointF point);
    QCoro::Task<void> chooseOnMap();
    std::shared_ptr<harlune::ui::AddressFinder> finder();
    platform::ClockTimers& clockTimers();
    void cancelTyping();
    void dropResults();

    QPointer<harlune::ui::AddressSpot> _spot{};
    QPointer<platform::ClockTimers> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    std::shared_ptr<harlune::ui::AddressFinder> _finder{};
    MapOpener _mapOpener{};
    PointLookup _pointLookup{};
    QString _wording = QStringLiteral("en");
    harlune::ui::TextController* _searchText = nullptr;
    std::optional<std::vector<harlune::ui::AddressHit>> _results{};
    // Empty: an address search runs; otherwise the postcode being looked up, in capitals.
    std::optional<QString> _busy{};
    // Kept in English; shown in the wording.
    std::optional<QString> _error{};
    bool _showAll = false;
    int _generation = 0;
    std::optional<platform::ClockTimers::Id> _typingTimer{};
    bool _closed = false;
};

} // namespace brenvik
