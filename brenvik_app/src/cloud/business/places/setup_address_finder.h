#pragma once

#include "harlune_ui/ui/address_picker/address_finder.h"
#include "harlune_ui/ui/address_picker/address_hit.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <vector>

namespace brenvik {

class ControlApi;

using AddressSuggestion = harlune::ui::AddressHit;
using PostcodeCentre = harlune::ui::PostcodeCentre;

/**
 * @brief The address finder of the business set-up: the houses of a UK postcode come first from the
 * business addresses the cloud knows, else from the Overpass API; a typed US ZIP code is looked up as a
 * postcode. Every other question is the plain finder's. Its HTTP client (the base's) goes with it.
 */
class SetupAddressFinder : public harlune::ui::AddressFinder {
public:
    static constexpr std::chrono::milliseconds overpassTimeout{20'000};
    /** @brief Overpass answers beyond this are a failure, not something to parse. */
    static constexpr qsizetype maxOverpassBytes = 4 * 1024 * 1024;

    /** @brief `api` (signed in) must outlive the finder; waits are measured on `timers` (system when null).
     */
    explicit SetupAddressFinder(ControlApi& api, platform::ClockTimers* timers = nullptr);

    QCoro::Task<std::vector<AddressSuggestion>> search(QString text) override;
    QCoro::Task<std::vector<AddressSuggestion>> placesNear(PostcodeCentre pc) override;

    static const QRegularExpression& usZipCode();
    /** @brief The postcode without white space, in capitals. */
    static QString compactPostcode(const QString& postcode);
    /** @brief The Overpass query for the addresses tagged with compact postcode `compact`, spaces or not. */
    static QString postcodeQuery(const QString& compact);
    /** @brief The cloud's answer as suggestions; none when it does not answer this lookup. */
    static std::optional<std::vector<AddressSuggestion>> cloudSuggestions(const Json& answer,
                                                                          const PostcodeCentre& pc);
    /** @brief The usable, distinct houses of an Overpass answer for compact postcode `compact`, sorted. */
    static std::vector<AddressSuggestion> overpassSuggestions(const Json& answer, const QString& compact,
                                                              const PostcodeCentre& pc);
    /** @brief Title order: leading house numbers by value, everything else as text. */
    static bool titleBefore(const QString& a, const QString& b);

private:
    QCoro::Task<std::optional<Json>> cloudLookup(QString postcode);
    QCoro::Task<Json> overpassAnswer(QString compact);

    ControlApi& _api;
};

} // namespace brenvik
