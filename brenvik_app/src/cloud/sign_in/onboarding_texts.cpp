/*
 * Turns failures and role names into the sentences and labels of the onboarding screens. A failure
 * is rethrown to find its type, and whatever yields no usable service message ends in the retry
 * sentence.
 */
#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"

#include "brenvik_environment/api_exception.h"

namespace brenvik {

// onboardingFailureIn() recognises the fallback by comparing with this exact text.
QString onboardingRetryText() {
    return QStringLiteral("That didn’t work. Please try again.");
}

QString onboardingFailureText(const std::exception_ptr& failure) {
    if (!failure)
        return onboardingRetryText();
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        // Only an answer's own "message" is the service's: without one (or without an answer) the transport's
        // wording would leak through.
        const Json& details = error.details();
        const auto message = details.find("message");
        // A status of 0 or less counts as no answer. With status 400, a message of "  " trims to
        // nothing and still gives the retry sentence, while " Name taken " shows as "Name taken".
        if (error.status() > 0 && message != details.end() && message->is_string()) {
            const QString text = QString::fromStdString(message->get<std::string>()).trimmed();
            if (!text.isEmpty())
                return text;
        }
    } catch (...) {
    }
    return onboardingRetryText();
}

QString onboardingRoleLabel(const QString& role) {
    if (role == u"owner")
        return QStringLiteral("Owner");
    if (role == u"admin")
        return QStringLiteral("Admin");
    if (role == u"member")
        return QStringLiteral("Staff");
    if (role == u"viewer")
        return QStringLiteral("Viewer");
    return role;
}

} // namespace brenvik
