#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace standin {

// English speech recognition for the whisper stand-ins: pocketsphinx's US English acoustic model
// listening for the words of a built-in vocabulary. One decoder, loaded once, used for one clip at a time.
class Recogniser {
public:
    ~Recogniser();
    Recogniser(const Recogniser&) = delete;
    Recogniser& operator=(const Recogniser&) = delete;

    // Loads the model; nullptr and `problem` set when the speech packages are missing.
    static std::unique_ptr<Recogniser> load(QString& problem);

    // The words heard in 16 kHz mono audio, lower case, separated by single spaces; empty for silence.
    QString transcribe(const std::vector<int16_t>& samples);

private:
    struct Decoder;
    explicit Recogniser(std::unique_ptr<Decoder> decoder);
    std::unique_ptr<Decoder> _decoder;
};

} // namespace standin
