#pragma once

#include "brenvik_app/src/cloud/business/hub/google/google_profile.h"

#include <QString>
#include <QVariantMap>

// The words of the Google Maps guide and the Google manager guide in every view wording ("en", "fa",
// "faDigits": Persian with Persian digits).
namespace brenvik::google_words {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);

// The status text of a profile's "status"; an "error" shows the service's own text when it sent one.
QString statusText(const QString& wording, const GoogleProfile& profile);
// The line under a chosen listing: "“title”: " and the status text, or the hours form when the listing is
// up to date with the hours sync on and the hours panel reporting other than "up_to_date". `warning`
// receives the bold hours warning (empty when there is none).
QString statusLine(const QString& wording, const GoogleProfile& profile, const QString& hoursStatus,
                   QString* warning);
// "Customers can order from your Google listing: …" naming the place actions the preview holds.
QString orderingOnText(const QString& wording, const GoogleProfile& profile);
// What the publish question says Brenvik changes.
QString publishWhat(const QString& wording, const GoogleProfile& profile);
QString publishBody(const QString& wording, const GoogleProfile& profile);
// "Google rating: 4.6 (12 reviews)" or "No rating yet".
QString ratingLine(const QString& wording, const Json& analysis);
// Step 4's text of the manager guide and its "Email: …" line, the address isolated.
QString managerStepFour(const QString& wording, const QString& email);
QString managerEmailLine(const QString& wording, const QString& email);

} // namespace brenvik::google_words
