#pragma once

#include "brenvik_app/src/cloud/pages/transfer/transfer_asks.h"

namespace brenvik {

// The account pages' text form and identity re-check in the shape the transfer panels ask them.
TransferAsks accountTransferAsks();

// Installs them for the transfer panels unless dialogs are installed already (a test's own).
void useAccountDialogsForTransfers();

} // namespace brenvik
