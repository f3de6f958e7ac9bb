#pragma once

#include <QtGlobal>

#include <chrono>

namespace harlune {

// How long model requests may take. Parameters so that tests can use short ones.
struct ModelTimeouts {
    // Until a request's answer begins (status and header), and the longest pause inside a streamed
    // answer; also the whole exchange of a non-streamed JSON request.
    std::chrono::milliseconds answer{180'000};
    // Listing a server's models.
    std::chrono::milliseconds listModels{6'000};
    // A streamed answer as a whole, so that a server that never stops sending cannot hold a turn.
    std::chrono::milliseconds wholeStream{600'000};
    // The most answer bytes read from one streamed request.
    qint64 maxStreamBytes = 64 * 1024 * 1024;
};

} // namespace harlune
