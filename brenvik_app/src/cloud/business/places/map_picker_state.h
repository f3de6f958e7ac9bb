#pragma once

#include "harlune_ui/ui/map_picker/map_hit.h"
#include "harlune_ui/ui/map_picker/picked_place.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QList>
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
}

namespace brenvik {

/**
 * @brief The cloud client's map picker: the owner searches or moves the map under a fixed pin onto the
 * business's door and edits the address beside it. Once the pin has rested far from where the address was
 * written for, the spot is looked up and its address offered. Every action is numbered: an answer changes
 * the view only while it is the latest and the picker is open.
 */
class MapPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The TileMap it moves and follows. */
    Q_PROPERTY(QObject* map READ map WRITE setMap NOTIFY mapChanged)
    /** @brief Where the look-up delay is measured (a platform::ClockTimers); the system clock when unset. */
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY timersChanged)
    /** @brief "en", "fa" or "faDigits". */
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* searchText READ searchText CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* addressText READ addressText CONSTANT)
    Q_PROPERTY(double spotLat READ spotLat NOTIFY changed)
    Q_PROPERTY(double spotLng READ spotLng NOTIFY changed)
    Q_PROPERTY(bool chosen READ chosen NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool lookingUp READ lookingUp NOTIFY changed)
    /** @brief The hits on show, each {"address", "label"}. */
    Q_PROPERTY(QVariantList results READ resultRows NOTIFY changed)
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY changed)
    /** @brief The panel's one line when it lists no hits. */
    Q_PROPERTY(QString panelMessage READ panelMessage NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool hasSuggestion READ hasSuggestion NOTIFY changed)
    Q_PROPERTY(QString suggestedAddress READ suggestedAddress NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds lookUpDelay{700};
    /** @brief The pin must move further than this from the address's point before it is looked up. */
    static constexpr int lookUpBeyondMetres = 300;
    static constexpr double defaultLat = 54.0;
    static constexpr double defaultLng = -2.5;
    static constexpr double defaultZoom = 5.5;
    static constexpr double placeZoom = 17.0;

    explicit MapPickerState(QObject* parent = nullptr);
    ~MapPickerState() override;

    QObject* map() const;
    void setMap(QObject* map);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    harlune::ui::TextController* searchText() const { return _searchText; }
    harlune::ui::TextController* addressText() const { return _addressText; }
    double spotLat() const { return _spot.x(); }
    double spotLng() const { return _spot.y(); }
    bool chosen() const { return _chosen; }
    bool searching() const { return _searching; }
    bool lookingUp() const { return _lookingUp; }
    QVariantList resultRows() const;
    bool panelShown() const { return _message.has_value() || _results.has_value(); }
    QString panelMessage() const;
    QString hint() const;
    bool hasSuggestion() const { return _suggestion.has_value(); }
    QString suggestedAddress() const { return _suggestion ? _suggestion->address : QString(); }
    const std::optional<QPointF>& anchor() const { return _anchor; }
    bool lookUpPending() const { return _lookUpTimer.has_value(); }
    /** @brief The place taken as {"address", "lat", "lng"}; empty when none was. */
    Q_INVOKABLE QVariantMap pickedPlace() const;
    /** @brief The place taken with use(), or none. */
    const std::optional<harlune::ui::PickedPlace>& picked() const { return _picked; }

    /** @brief A fixed text of the pickers in `wording`. */
    Q_INVOKABLE QString word(const QString& wording, const QString& english) const;

    /** @brief Great-circle metres by the haversine formula, rounded; 0 when not a finite number. */
    static int distanceMetres(QPointF from, QPointF to);

    /** @brief What the picker opens with; a start point needs both coordinates. Call before start(). */
    void configure(const QString& address, std::optional<double> lat, std::optional<double> lng);
    /** @brief configure() and start() from a view: a start point needs both numbers (null: none). */
    Q_INVOKABLE void open(const QString& address, const QVariant& lat, const QVariant& lng);
    /** @brief The map's first view, and the search of the given address when there was no start point. */
    Q_INVOKABLE void start();
    /** @brief Puts the pin there, moving the camera when `move`. */
    Q_INVOKABLE void placePin(double lat, double lng, bool move = true);
    Q_INVOKABLE void search();
    Q_INVOKABLE void goToResult(int row);
    /** @brief The owner changed the address field (not the picker's own writes). */
    Q_INVOKABLE void addressEdited();
    Q_INVOKABLE void updateAddress();
    Q_INVOKABLE void keepAddress();
    /** @brief Takes the chosen place; placeUsed() tells the view to close. */
    Q_INVOKABLE void use();
    /** @brief Later answers change nothing; finished() tells the opener. */
    Q_INVOKABLE void close();

Q_SIGNALS:
    void mapChanged();
    void timersChanged();
    void changed();
    void focusDropped();
    void placeUsed();
    void finished();

private:
    QCoro::Task<void> runSearch(bool first);
    QCoro::Task<void> lookUp();
    // By value: the place may be one of the results it clears.
    void goTo(harlune::ui::PickedPlace place, bool keepAddress);
    void moveCamera(double lat, double lng, double zoom);
    void cancelLookUp();
    platform::ClockTimers& clockTimers();

    QPointer<harlune::ui::TileMap> _map{};
    QPointer<platform::ClockTimers> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    std::shared_ptr<platform::http::HttpClient> _client{};
    QString _wording = QStringLiteral("en");
    harlune::ui::TextController* _searchText = nullptr;
    harlune::ui::TextController* _addressText = nullptr;
    QString _givenAddress{};
    bool _givenPoint = false;
    QPointF _spot{defaultLat, defaultLng};
    bool _chosen = false;
    std::optional<QList<harlune::ui::MapHit>> _results{};
    bool _searching = false;
    bool _lookingUp = false;
    // Kept in English; shown in the wording.
    std::optional<QString> _message{};
    std::optional<platform::ClockTimers::Id> _lookUpTimer{};
    int _generation = 0;
    std::optional<QPointF> _anchor{};
    std::optional<harlune::ui::PickedPlace> _suggestion{};
    bool _closed = false;
    std::optional<harlune::ui::PickedPlace> _picked{};
};

} // namespace brenvik
