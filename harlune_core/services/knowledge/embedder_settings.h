#pragma once

#include <QString>

#include <chrono>

namespace harlune {

// Where the embedding servers answer and how long each step may take. The defaults are the product's;
// tests point the addresses at stand-ins on free ports and shorten the waits.
struct EmbedderSettings {
    // The standard local Ollama: the model is checked and fetched there, and embeddings go there while
    // the private server is not running.
    QString ollamaUrl = QStringLiteral("http://127.0.0.1:11434");
    // The private server this application starts for embeddings alone.
    QString privateUrl = QStringLiteral("http://127.0.0.1:11435");

    // "Does the private server answer?"
    std::chrono::milliseconds upTimeout{2000};
    // Between checks while it starts, and how many checks.
    std::chrono::milliseconds startPoll{500};
    int startPolls = 20;
    // The health check after an embedding time-out.
    std::chrono::milliseconds healthTimeout{3000};
    // After a time-out every embedding fails at once for this long.
    std::chrono::milliseconds downWindow{60'000};
    // One embedding request: the base plus this much for every two texts.
    std::chrono::milliseconds batchBase{12'000};
    std::chrono::milliseconds perTwoTexts{1000};
    // Model list and model download: bounded so that a silent server cannot stall indexing for ever; a
    // download of a few hundred megabytes fits in the hour.
    std::chrono::milliseconds tagsTimeout{30'000};
    std::chrono::milliseconds pullTimeout{3'600'000};
    // A stopped server that has not ended after SIGTERM is killed after this.
    std::chrono::milliseconds stopGrace{5000};

    // "host:port" of the private server, as its OLLAMA_HOST.
    QString privateHost() const;
};

} // namespace harlune
