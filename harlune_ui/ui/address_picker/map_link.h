#pragma once

#include "harlune_ui/ui/address_picker/address_picker_model.h"

namespace harlune::ui {

/** @brief The map's own reverse look-up (with a client of its own), for a pin typed as coordinates. */
AddressPickerModel::PinLookup defaultPinLookup();
/**
 * @brief The full map picker, opened over the view `context` is in; `model` opens the map's licence page,
 * `timers` (a platform::ClockTimers, may be null) measures its look-up delay.
 */
AddressPickerModel::MapOpener defaultMapOpener(QObject* model, QObject* timers);

} // namespace harlune::ui
