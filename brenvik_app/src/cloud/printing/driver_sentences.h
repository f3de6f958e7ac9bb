#pragma once

#include <QString>

namespace brenvik::driver_sentences {

// The drivers' sentences, always in English: screens turn them into the viewer's language.
QString addressWrong();
QString noAnswer(const QString& host);
QString stoppedAnswering();
QString kindUnreachable();
QString outOfPaper();
QString unconfirmed();

} // namespace brenvik::driver_sentences
