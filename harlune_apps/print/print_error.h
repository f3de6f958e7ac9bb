#pragma once

#include "platform/core/user_error.h"

namespace harlune {

// A print that the engine refuses, with the one sentence the person who asked for it sees.
class PrintError : public platform::UserError {
public:
    using UserError::UserError;

    // "That printer isn’t there any more."
    static PrintError printerGone();
    // "Only orders print."
    static PrintError onlyOrders();
    // "Your section can’t print that."
    static PrintError sectionMayNot();
    // "That order isn’t there any more."
    static PrintError orderGone();
    // "That delivery isn’t yours."
    static PrintError notYourDelivery();
    // The app has no print job store: the engine was started without printing.
    static PrintError notSetUp();
};

} // namespace harlune
