#include "brenvik_app/src/push/place_news_visit.h"

namespace brenvik {

PlaceNewsVisit& PlaceNewsVisit::instance() {
    // Lives for the whole process, so no view outlives it.
    static PlaceNewsVisit* visit = new PlaceNewsVisit;
    return *visit;
}

void PlaceNewsVisit::set(std::optional<PlaceNewsRequest> visit) {
    if (visit == _value)
        return;
    _value = std::move(visit);
    emit changed();
}

} // namespace brenvik

#include "moc_place_news_visit.cpp"
