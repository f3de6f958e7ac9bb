#pragma once

// The delivery map's state: what DeliveryMap.qml draws and where its camera goes. A page holds one, gives
// it to the view and feeds it on every rebuild:
//
//     auto* map = new DeliveryMapState(this);
//     map->setWording(wording);
//     map->setInputs({.focus = deliveryMapFitPoints(drivers, base, open), .pins = pins, .base = base, ...});
//     connect(map, &DeliveryMapState::pinPicked, this, &Page::pick);              // a pin was tapped
//     connect(map, &DeliveryMapState::pinLongPressed, this, &Page::askToFix);     // only open deliveries
//     connect(map, &DeliveryMapState::placed, this, &Page::locate);               // a tap while placing
//     connect(map, &DeliveryMapState::placeCancelled, this, &Page::stopFixing);
//
// and in QML: DeliveryMap { state: page.map }. Delivery ids are compared and reported as text.

#include "brenvik_app/src/cloud/deliveries/delivery_map_camera.h"
#include "brenvik_app/src/cloud/deliveries/delivery_map_inputs.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

class DeliveryMapRows;

// A route line as drawn: its valid points only, two or more.
struct DrawnMapLine {
    std::vector<LatLng> points;
    QRgb color = 0;
};

class DeliveryMapState : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("brenvik_app/src/cloud/deliveries/delivery_map_rows.h")
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY wordingChanged)
    // "showAll", "zoomIn", "zoomOut", "cancel" in the wording.
    Q_PROPERTY(QVariantMap words READ words NOTIFY wordingChanged)
    Q_PROPERTY(bool hasBase READ hasBase NOTIFY inputsChanged)
    Q_PROPERTY(double baseLat READ baseLat NOTIFY inputsChanged)
    Q_PROPERTY(double baseLng READ baseLng NOTIFY inputsChanged)
    // Location-check labels: key, lat, lng, text, tip, fill.
    Q_PROPERTY(DeliveryMapRows* checks READ checks CONSTANT)
    // Delivery pins, the selected one last: deliveryId, lat, lng, color, label, glyph, diameter, borderColor,
    // borderWidth, stateWord, paymentWord, paymentColor, lastDelivered, markerHeight.
    Q_PROPERTY(DeliveryMapRows* pins READ pins CONSTANT)
    // Live drivers: driverId, lat, lng, color, shortName, tip.
    Q_PROPERTY(DeliveryMapRows* drivers READ drivers CONSTANT)
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY inputsChanged)
    Q_PROPERTY(bool placing READ placing NOTIFY inputsChanged)
    Q_PROPERTY(QString placingText READ placingText NOTIFY inputsChanged)
    // At least 300 high: pins may carry their "Last delivered here" box.
    Q_PROPERTY(bool tall READ tall NOTIFY sizeChanged)
    // Under 180 high: the controls stand in a row.
    Q_PROPERTY(bool controlsInRow READ controlsInRow NOTIFY sizeChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    static constexpr double tallHeight = 300;
    static constexpr double rowControlsBelow = 180;

    explicit DeliveryMapState(QObject* parent = nullptr);
    ~DeliveryMapState() override;

    // New inputs from the page: redraws, and refits once after the frame when the map is ready, nothing is
    // being placed and the points to frame (or the size) changed.
    void setInputs(DeliveryMapInputs inputs);
    const DeliveryMapInputs& inputs() const { return _inputs; }

    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    bool rightToLeft() const;
    QVariantMap words() const;

    bool hasBase() const;
    double baseLat() const;
    double baseLng() const;
    DeliveryMapRows* checks() const { return _checks; }
    DeliveryMapRows* pins() const { return _pins; }
    DeliveryMapRows* drivers() const { return _drivers; }
    const std::vector<DrawnMapLine>& lines() const { return _lines; }
    bool hasLines() const { return !_lines.empty(); }
    bool placing() const { return _inputs.placing.has_value(); }
    QString placingText() const;
    bool tall() const { return _size.height() >= tallHeight; }
    bool controlsInRow() const { return _size.height() < rowControlsBelow; }
    bool ready() const { return _ready; }
    QSizeF viewSize() const { return _size; }

    // The points of each frame: the default one (fresh drivers, base, deliveries), the focus (the valid
    // focus points, else the default ones), and "Show all" (everything with a valid point).
    std::vector<Geo> defaultFramePoints() const;
    std::vector<Geo> focusPoints() const;
    std::vector<Geo> allPoints() const;
    QString fitKey() const { return mapFitKey(_size, focusPoints()); }
    QString storedFitKey() const { return _fitKey; }

    // Where the camera starts: fitted to two or more focus points, at the one there is at zoom 13, else the
    // north of England.
    MapCamera startCamera() const;
    // The camera as the view last reported it (or as it was last moved).
    MapCamera camera() const { return _camera; }
    // Fits now (stores the fit key); moves the camera and answers it, or answers none when there is no
    // point to frame and the camera stays.
    std::optional<MapCamera> fitNow(bool all);

    // The view's reports.
    Q_INVOKABLE void mapReady();
    Q_INVOKABLE void mapRemoved();
    Q_INVOKABLE void setViewSize(double width, double height);
    // The camera moved (by a gesture or by moveCamera); one beyond the limits is brought back.
    Q_INVOKABLE void cameraMoved(double lat, double lng, double zoom);

    // The controls and taps.
    Q_INVOKABLE void showAll();
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void pickPin(const QString& deliveryId);
    Q_INVOKABLE void longPressPin(const QString& deliveryId);
    Q_INVOKABLE void tapMap(double lat, double lng);
    Q_INVOKABLE void cancelPlace();

Q_SIGNALS:
    void wordingChanged();
    void inputsChanged();
    void sizeChanged();
    void readyChanged();
    // Where the view should put its camera.
    void moveCamera(double lat, double lng, double zoom);

    void pinPicked(const QString& deliveryId);
    void pinLongPressed(const QString& deliveryId);
    void placed(const QString& deliveryId, double lat, double lng);
    void placeCancelled();

private:
    void redraw();
    void redrawPins();
    void move(MapCamera camera);
    void zoomBy(double step);
    // A refit after the current frame, once however often it is asked for.
    void refitSoon();
    const MapPin* pinOf(const QString& deliveryId) const;

    DeliveryMapInputs _inputs{};
    QString _wording{QStringLiteral("en")};
    DeliveryMapRows* _checks = nullptr;
    DeliveryMapRows* _pins = nullptr;
    DeliveryMapRows* _drivers = nullptr;
    std::vector<DrawnMapLine> _lines{};
    bool _ready = false;
    bool _refitPending = false;
    QString _fitKey{};
    QSizeF _size{0, 0};
    MapCamera _camera{kMapStartCamera};
};

} // namespace brenvik
