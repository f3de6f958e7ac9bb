#pragma once

#include "brenvik_app/src/maps/map_style.h"
#include "platform/json/json.h"

#include <QUrl>

#include <QCoroTask>

#include <chrono>

namespace platform::http {
class HttpClient;
}

namespace brenvik {

// How a style and the documents it names are fetched.
struct StyleFetchOptions {
    // The client to fetch with instead of one of the load's own (tests); the load does not own it.
    platform::http::HttpClient* client = nullptr;
    // For each document and for the sprite image.
    std::chrono::milliseconds timeout{20'000};
    // A style, TileJSON or sprite index longer than this fails the load.
    qsizetype maxDocumentBytes = 8 * 1024 * 1024;
    qsizetype maxImageBytes = 16 * 1024 * 1024;
};

// Loads a vector map style with its TileJSON documents and sprite index, its labels rewritten to English
// names. Fails with the first error met (MapStyleError, or the client's time-out and transport errors).
QCoro::Task<MapStyle> loadEnglishStyle(QUrl styleUri, StyleFetchOptions options = {});

// Replaces, in place, every layer's "text-field" that names a place-name field with the English name, else
// the Latin-script name, else the local one. MapStyleError when "layers" is not a list.
void preferEnglishLabels(Json& document);

} // namespace brenvik
