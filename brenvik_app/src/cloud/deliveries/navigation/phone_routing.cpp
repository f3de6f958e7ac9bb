#include "brenvik_app/src/cloud/deliveries/navigation/phone_routing.h"

#include "brenvik_app/src/cloud/deliveries/navigation/driving_kit.h"
#include "brenvik_routing/src/cached_routing.h"
#include "brenvik_routing/src/first_answer_routing.h"
#include "brenvik_routing/src/public_valhalla_routing.h"
#include "brenvik_routing/src/straight_line_routing.h"
#include "harlune_ui/ui/map_picker/nominatim.h"
#include "platform/http/http_client.h"

#include <QtGlobal>

namespace brenvik {

namespace {

// The public server run by FOSSGIS on OpenStreetMap's data, and the product's support address.
const char* const kPublicValhallaServer = "https://valhalla1.openstreetmap.de";
const char* const kSupportAddress = "support@brenvik.app";

QString phoneRoutingSetting(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable).trimmed();
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

} // namespace

PhoneRoutingFactory makePhoneRouting = defaultPhoneRouting;

QString PhoneRouting::serverAddress() {
    return phoneRoutingSetting("BRENVIK_VALHALLA_URL", kPublicValhallaServer);
}

QString PhoneRouting::userAgent() {
    return QStringLiteral("Brenvik Delivery (%1)")
        .arg(phoneRoutingSetting("BRENVIK_SUPPORT_EMAIL", kSupportAddress));
}

std::shared_ptr<RoutingEngine> PhoneRouting::publicValhalla() {
    // Made once and never destroyed: the one-request-a-second limit and the cache are shared by every
    // driver and page, and the HTTP client must not outlive the application object at exit.
    static const auto* const engine = new std::shared_ptr<RoutingEngine>(std::make_shared<CachedRouting>(
        std::make_shared<PublicValhallaRouting>(userAgent(), serverAddress(), std::chrono::seconds(3),
                                                std::chrono::seconds(1)),
        std::chrono::seconds(300), 50));
    return *engine;
}

std::shared_ptr<RoutingEngine> PhoneRouting::standard() {
    static const auto* const chain = new std::shared_ptr<RoutingEngine>(
        std::make_shared<FirstAnswerRouting>(std::vector<std::shared_ptr<RoutingEngine>>{
            publicValhalla(), std::make_shared<StraightLineRouting>(1.3, 45.0)}));
    return *chain;
}

std::shared_ptr<RoutingEngine> defaultPhoneRouting() {
    return DrivingKit::instance().routing();
}

DrivingKit& DrivingKit::instance() {
    // Lives until the process ends, as its engines' shared limits must.
    static DrivingKit* const kit = new DrivingKit();
    return *kit;
}

DrivingKit::DrivingKit()
    : _routing(PhoneRouting::standard())
    , _nominatimClient(std::make_shared<platform::http::HttpClient>())
    , _nominatim(std::make_shared<harlune::ui::Nominatim>(*_nominatimClient)) {}

harlune::ui::Nominatim& DrivingKit::nominatim() const {
    return *_nominatim;
}

} // namespace brenvik
