#pragma once

#include "brenvik_app/src/modes/app_mode.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <optional>

namespace brenvik {

// Hands a person over to the product's website in the system browser: the customer website for customers,
// the business website otherwise.
class SiteHandOff {
public:
    // Asks the platform to open a URL elsewhere; whether it could is not checked.
    using Opener = std::function<void(const QUrl& url)>;

    // The system browser when no opener is given.
    explicit SiteHandOff(Opener opener = {});

    // The website of the current region for the audience; with a link, its path and, when present, its
    // query and fragment on that website. The link's scheme and host never count: only the product's own
    // website is opened.
    static QUrl urlFor(Audience audience, const std::optional<QUrl>& link = std::nullopt);

    // Opens urlFor(audience, link); completes once the launch has been asked for.
    QCoro::Task<void> open(Audience audience, std::optional<QUrl> link = std::nullopt) const;

private:
    Opener _opener;
};

} // namespace brenvik
