/*
 * Holds the application's place in a function-local static, made on first use.
 */
#include "brenvik_web_place/web_place.h"

#include "brenvik_web_place/no_web_place.h"

namespace brenvik {

namespace {

std::shared_ptr<WebPlace>& installed() {
    static std::shared_ptr<WebPlace> place = std::make_shared<NoWebPlace>();
    return place;
}

} // namespace

QString scrollEntryKey(const QString& pageId) {
    return QStringLiteral("scroll.") + pageId;
}

std::shared_ptr<WebPlace> webPlace() {
    return installed();
}

void setWebPlace(std::shared_ptr<WebPlace> place) {
    // Null is replaced by a new NoWebPlace, so webPlace() never returns null.
    installed() = place ? std::move(place) : std::make_shared<NoWebPlace>();
}

} // namespace brenvik

#include "moc_web_place.cpp"
