#pragma once

#include <QString>

#include <optional>

namespace brenvik {

// What the screens read of the workspace the cloud session has open.
struct SessionWorkspace {
    QString id{};
    // ISO country code, e.g. "IR".
    QString country{};
    // The workspace's wording language, e.g. "fa".
    QString language{};
};

// The language of the cloud side's screens: in the second region Persian unless the business uses
// English; elsewhere English unless the workspace is an Iranian one worded in Persian. `irRegion`
// defaults to the process's region.
QString chooseLocale(const std::optional<SessionWorkspace>& workspace, bool useEnglish);
QString chooseLocale(const std::optional<SessionWorkspace>& workspace, bool useEnglish, bool irRegion);

// The wording the views are handed for a screen language: Persian is always shown with Persian digits
// ("faDigits"), so no screen mixes Latin and Persian digits; anything else is "en".
QString viewWording(const QString& locale);

} // namespace brenvik
