#pragma once

#include <QString>

#include <exception>

namespace brenvik {

// Why a model download failed, as people are told.
enum class ModelDownloadFailure { network, unavailable, interrupted, storage, invalidFile };

QString messageOf(ModelDownloadFailure failure);
// The value's name, for diagnostics ("network", ...).
QString nameOf(ModelDownloadFailure failure);

// The runtime's own download error decides by its kind; any other error by its text.
ModelDownloadFailure classifyDownloadFailure(std::exception_ptr error);
ModelDownloadFailure classifyDownloadText(const QString& text);

// The type name of an error for diagnostics (the cause's, for the runtime's download error); never a message.
QString errorTypeName(std::exception_ptr error);

} // namespace brenvik
