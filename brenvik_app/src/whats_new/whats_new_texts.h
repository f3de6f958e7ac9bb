#pragma once

#include <QString>

namespace brenvik {

// A text of the "What’s new" row and page by name ("title", "new", "empty", "tryAgain") in the wording of
// `locale` ("en", or "fa" with Persian digits).
QString whatsNewWord(const QString& name, const QString& locale);

// The page's two failures, in English in both wordings.
QString releasesLoadFailure();
QString releasesSeenFailure();

} // namespace brenvik
