#pragma once

#include "harlune_ui/ui/map_picker/map_hit.h"
#include "harlune_ui/ui/map_picker/picked_place.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace harlune::ui {

class TileMap;

/**
 * @brief The full map picker: a search over the map service, a pin the owner places by tapping or by moving
 * the map, the address of the pin's spot looked up once the pin has rested, and the place the owner takes.
 * Reverse look-ups are numbered: only the latest may change the address.
 */
class MapPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The map it moves and follows. */
    Q_PROPERTY(QObject* map READ map WRITE setMap NOTIFY mapChanged)
    /** @brief Where the look-up delay is measured (a platform::ClockTimers); the system clock when unset. */
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY timersChanged)
    Q_PROPERTY(harlune::ui::TextController* searchText READ searchText CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* addressText READ addressText CONSTANT)
    Q_PROPERTY(double spotLat READ spotLat NOTIFY stateChanged)
    Q_PROPERTY(double spotLng READ spotLng NOTIFY stateChanged)
    Q_PROPERTY(bool chosen READ chosen NOTIFY stateChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY stateChanged)
    Q_PROPERTY(bool lookingUp READ lookingUp NOTIFY stateChanged)
    /** @brief The result rows on show: each {"address", "label"}. */
    Q_PROPERTY(QVariantList results READ resultRows NOTIFY stateChanged)
    /** @brief The card under the search field: a failure, nothing found, or the rows. */
    Q_PROPERTY(bool cardShown READ cardShown NOTIFY stateChanged)
    /** @brief The card's one line when it holds no rows. */
    Q_PROPERTY(QString cardMessage READ cardMessage NOTIFY stateChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY stateChanged)

public:
    static constexpr std::chrono::milliseconds lookUpDelay{700};
    static constexpr double defaultLat = 54.0;
    static constexpr double defaultLng = -2.5;
    static constexpr double defaultZoom = 5.5;
    static constexpr double placeZoom = 17.0;

    explicit MapPickerModel(QObject* parent = nullptr);
    ~MapPickerModel() override;

    QObject* map() const;
    void setMap(QObject* map);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    TextController* searchText() const { return _searchText; }
    TextController* addressText() const { return _addressText; }
    double spotLat() const { return _spot.x(); }
    double spotLng() const { return _spot.y(); }
    bool chosen() const { return _chosen; }
    bool searching() const { return _searching; }
    bool lookingUp() const { return _lookingUp; }
    QVariantList resultRows() const;
    bool cardShown() const { return _message.has_value() || _results.has_value(); }
    QString cardMessage() const;
    QString hint() const;
    const std::optional<QList<MapHit>>& results() const { return _results; }
    /** @brief Counts the reverse look-ups started. */
    int counter() const { return _counter; }

    /** @brief What the picker was opened with; call before start(). */
    void configure(QString address, std::optional<PickedPlace> point);
    /** @brief Sets the map's first view, and searches the given address when there was no point. */
    Q_INVOKABLE void start();
    /** @brief Puts the pin there (moving the map when `move`) and looks up its address once it rests. */
    Q_INVOKABLE void placePin(double lat, double lng, bool move = true);
    Q_INVOKABLE void search();
    Q_INVOKABLE void goToResult(int index);
    /** @brief Takes the place when one is chosen: the picker closes with it. */
    Q_INVOKABLE void use();
    /** @brief The picker closed: later answers change nothing, and finished() tells the opener. */
    Q_INVOKABLE void close();
    /** @brief Opens the map data's licence page through `app` (an AppModel; nothing for anything else). */
    Q_INVOKABLE void openLicence(QObject* app);
    /** @brief The place taken with use(), or none. */
    const std::optional<PickedPlace>& picked() const { return _picked; }

Q_SIGNALS:
    void mapChanged();
    void timersChanged();
    void stateChanged();
    /** @brief The keyboard focus leaves the fields. */
    void focusDropped();
    /** @brief use() took a place; the view closes. */
    void placeUsed();
    /** @brief Look-up `number` came back, whether or not it was still the latest. */
    void lookUpFinished(int number);
    /** @brief The picker closed, with or without a place. */
    void finished();

private:
    QCoro::Task<void> runSearch(QString text, bool first);
    QCoro::Task<void> lookUp();
    void goTo(const MapHit& hit, bool keepAddress);
    void moveMap(double lat, double lng, double zoom);
    void onOwnerMoved();
    platform::ClockTimers& clockTimers();

    QPointer<TileMap> _map{};
    QPointer<platform::ClockTimers> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    std::shared_ptr<platform::http::HttpClient> _client{};
    TextController* _searchText = nullptr;
    TextController* _addressText = nullptr;
    QString _givenAddress{};
    std::optional<PickedPlace> _givenPoint{};
    QPointF _spot{defaultLat, defaultLng};
    bool _chosen = false;
    std::optional<QList<MapHit>> _results{};
    bool _searching = false;
    bool _lookingUp = false;
    std::optional<QString> _message{};
    std::optional<platform::ClockTimers::Id> _lookUpTimer{};
    int _counter = 0;
    bool _closed = false;
    std::optional<PickedPlace> _picked{};
};

} // namespace harlune::ui
