#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace brenvik {

// A visit to a place's news that an opened notification asked for; the market's views take it.
struct PlaceNewsRequest {
    QString place{};
    std::optional<QString> send{};

    bool operator==(const PlaceNewsRequest&) const = default;
};

// The one pending visit of the process, or none.
class PlaceNewsVisit : public QObject {
    Q_OBJECT
public:
    static PlaceNewsVisit& instance();
    const std::optional<PlaceNewsRequest>& value() const { return _value; }
    void set(std::optional<PlaceNewsRequest> visit);

signals:
    void changed();

private:
    PlaceNewsVisit() = default;
    std::optional<PlaceNewsRequest> _value{};
};

inline PlaceNewsVisit& placeNewsVisit() {
    return PlaceNewsVisit::instance();
}

} // namespace brenvik
