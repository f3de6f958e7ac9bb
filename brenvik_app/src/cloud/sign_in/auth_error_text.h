#pragma once

#include "brenvik_environment/api_exception.h"

#include <QString>

#include <exception>

namespace brenvik {

// The sentence a sign-in or verification failure shows in the wording `language` ("en" or "fa"): two codes
// have fixed English sentences, other English failures keep the service's (or the transport's) own
// sentence, and Persian words every code itself, in Persian digits.
QString authErrorText(const ApiException& failure, const QString& language);
// Any failure: one that is not an ApiException is first read as a failure without an answer.
QString authErrorText(const std::exception_ptr& failure, const QString& language);

} // namespace brenvik
