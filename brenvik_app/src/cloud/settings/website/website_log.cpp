/*
 * Defines the logging category for website settings, under the name "brenvik.settings.website".
 */
#include "brenvik_app/src/cloud/settings/website/website_log.h"

Q_LOGGING_CATEGORY(lcWebsiteSettings, "brenvik.settings.website")
