/*
 * Picks the sentence shown for an exception: a UserError's own message unless it is blank,
 * otherwise one fixed general sentence.
 */
#include "harlune_ui/ui/shared/failure_sentence.h"

#include "platform/core/user_error.h"

namespace harlune::ui {

QString failureSentence(const std::exception& failure) {
    if (const auto* user = dynamic_cast<const platform::UserError*>(&failure))
        if (!user->message().trimmed().isEmpty())
            return user->message();
    return QStringLiteral("Something went wrong. Please try again.");
}

} // namespace harlune::ui
