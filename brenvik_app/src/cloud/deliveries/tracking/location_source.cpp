/*
 * Supplies the default duty, location and background hooks and builds the driver's position for a
 * hand-over report. installDutyPosition() points the report's seam at dutyPositionWithin(), which
 * asks locationOnDuty first and only then makes a source and waits for one fix under a time limit.
 * A standard exception on that way, a timeout included, is logged and becomes an empty answer, so
 * the report can go on without a position.
 */
#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"

#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "brenvik_app/src/cloud/deliveries/tracking/device_location_source.h"
#include "platform/async/with_timeout.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDutyPosition, "brenvik.deliveries.location")

// Keeps the source alive for as long as its request runs, also past a caller that stopped waiting.
QCoro::Task<std::optional<PositionFix>> dutyPositionCurrent(std::shared_ptr<LocationSource> source) {
    auto asking = source->current();
    co_return co_await std::move(asking);
}

} // namespace

std::function<bool()> locationOnDuty = [] { return false; };

std::function<std::shared_ptr<LocationSource>()> makeLocationSource =
    []() -> std::shared_ptr<LocationSource> { return std::make_shared<DeviceLocationSource>(); };

std::function<QCoro::Task<void>(QString command)> backgroundHook = [](QString) -> QCoro::Task<void> {
    co_return;
};

QCoro::Task<void> announceDuty() {
    // The duty is read at the moment of the call, so whatever locationOnDuty looks at must be up
    // to date before this runs.
    auto telling = backgroundHook(locationOnDuty() ? QStringLiteral("start") : QStringLiteral("stop"));
    co_await std::move(telling);
}

QCoro::Task<std::optional<Json>> dutyPositionWithin(std::chrono::milliseconds limit) {
    if (!locationOnDuty())
        co_return std::nullopt;
    std::optional<PositionFix> fix;
    try {
        std::shared_ptr<LocationSource> source = makeLocationSource();
        if (!source)
            co_return std::nullopt;
        // The source is moved into the helper task, so nothing here holds it once the limit has
        // passed.
        auto asking = platform::withTimeout(dutyPositionCurrent(std::move(source)), limit,
                                            QStringLiteral("The location"));
        fix = co_await std::move(asking);
    } catch (const std::exception& error) {
        qCWarning(lcDutyPosition) << "The report goes without a position:" << error.what();
        co_return std::nullopt;
    }
    if (!fix)
        co_return std::nullopt;
    // An unknown accuracy is written as null here, whereas trackPointJson() leaves the key out.
    co_return Json{{"lat", fix->lat},
                   {"lng", fix->lng},
                   {"accuracy", fix->accuracy ? Json(*fix->accuracy) : Json()},
                   {"at", platform::toStdString(fix->at.toUTC().toString(Qt::ISODateWithMs))}};
}

void installDutyPosition() {
    // The limit is 8 s, while a source may take up to 12 s for one fix, so a slow fix can end as
    // no position.
    dutyPosition = [] { return dutyPositionWithin(kDutyPositionLimit); };
}

} // namespace brenvik

#include "moc_location_source.cpp"
