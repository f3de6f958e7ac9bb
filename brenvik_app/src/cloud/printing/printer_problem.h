#pragma once

#include "platform/core/user_error.h"

namespace brenvik {

// Why a printer could not print or be found, as one finished English sentence; screens translate it.
// A print problem also says whether the printer may have got any of the job: only a job it provably
// never got may be sent again.
class PrinterProblem : public platform::UserError {
public:
    explicit PrinterProblem(QString message, bool mayHavePrinted = false)
        : platform::UserError(std::move(message))
        , _mayHavePrinted(mayHavePrinted) {}

    bool mayHavePrinted() const noexcept { return _mayHavePrinted; }

private:
    bool _mayHavePrinted = false;
};

} // namespace brenvik
