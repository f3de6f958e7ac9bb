#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace brenvik {

// How the application runs on this device: the engine on this computer, the cloud client, or the companion
// of the business's computer. The order is the order of every list of modes.
enum class AppMode { local, cloud, pair };

// The kinds of device the application can run on.
enum class Device { computer, phone, web, other };

// Who a hand-over to the product's website is for.
enum class Audience { business, customer };

// "local", "cloud" or "pair": the stored form.
QString modeName(AppMode mode);
// "AppMode." + the name.
QString toString(AppMode mode);
// The mode whose name equals the text exactly; none for anything else.
std::optional<AppMode> modeNamed(const QString& name);
// The English display label, e.g. "Run on this computer".
QString label(AppMode mode);
// The kit icon that stands for the mode.
QString iconName(AppMode mode);

// "Device." + the name.
QString toString(Device device);
// The modes a device of that kind offers, in order.
QList<AppMode> offeredModes(Device device);
// The kind of device the application runs on: always a computer here.
Device currentDevice();

} // namespace brenvik
