/*
 * Recognises speech with pocketsphinx, limited to a small built-in vocabulary. Loading narrows the
 * system's pronunciation dictionary to that vocabulary, writes the result to a temporary file for
 * the decoder and installs a grammar that accepts any sequence of the words found. After that,
 * each clip is run through the same decoder as one complete utterance. The decoder carries state
 * from the start of an utterance to its end, so calls on one recogniser must not overlap.
 */
#include "tools/standins/whisper/recogniser.h"

#include <QFile>
#include <QSet>
#include <QTemporaryFile>

#include <pocketsphinx.h>

namespace standin {

namespace {

const char* const modelFolder = "/usr/share/pocketsphinx/model/en-us/en-us";
const char* const dictionaryFile = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

// Lines starting with # are skipped, and other lines may hold several words. If the resource
// cannot be opened the set is empty, which load() then reports as having no pronunciations.
QSet<QByteArray> vocabulary() {
    QFile file(QStringLiteral(":/whisper_standin/vocabulary.txt"));
    QSet<QByteArray> words;
    if (!file.open(QIODevice::ReadOnly))
        return words;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith('#'))
            continue;
        for (const QByteArray& word : line.simplified().split(' '))
            if (!word.isEmpty())
                words.insert(word);
    }
    return words;
}

// The entries of the full pronunciation dictionary for the vocabulary's words (alternates such as
// "hello(2)" included): a dictionary of a hundred words loads in milliseconds, the full one in a second.
QByteArray dictionaryFor(const QSet<QByteArray>& words, QSet<QByteArray>& found) {
    QFile file(QString::fromLatin1(dictionaryFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype end = line.indexOf(' ');
        if (end <= 0)
            continue;
        // For "hello(2) HH EH L OW" the word compared is "hello", but the whole line is kept, so
        // the decoder still knows the alternate.
        QByteArray word = line.left(end);
        if (const qsizetype alternate = word.indexOf('('); alternate > 0)
            word.truncate(alternate);
        if (words.contains(word)) {
            entries += line + '\n';
            found.insert(word);
        }
    }
    return entries;
}

// Sorting gives the same grammar on each run, as a QSet has no fixed order: "yes" and "no" give
// <word> = no | yes. The star also allows no words at all, so a clip without speech can come out
// empty.
QByteArray grammarFor(const QSet<QByteArray>& words) {
    QList<QByteArray> sorted(words.begin(), words.end());
    std::sort(sorted.begin(), sorted.end());
    return "#JSGF V1.0;\ngrammar talk;\npublic <utterance> = <word>*;\n<word> = " + sorted.join(" | ") +
           ";\n";
}

} // namespace

// Frees whatever was created, so load() can return early at any step. The decoder keeps its own
// reference to the configuration, which is why both are released.
struct Recogniser::Decoder {
    ps_decoder_t* decoder = nullptr;
    cmd_ln_t* config = nullptr;
    ~Decoder() {
        if (decoder)
            ps_free(decoder);
        if (config)
            cmd_ln_free_r(config);
    }
};

Recogniser::Recogniser(std::unique_ptr<Decoder> decoder)
    : _decoder(std::move(decoder)) {}

// Defined here because destroying the unique_ptr needs the complete Decoder type.
Recogniser::~Recogniser() = default;

std::unique_ptr<Recogniser> Recogniser::load(QString& problem) {
    QSet<QByteArray> found;
    const QByteArray entries = dictionaryFor(vocabulary(), found);
    if (found.isEmpty()) {
        problem = QStringLiteral("no pronunciations in %1 (is pocketsphinx-en-us installed?)")
                      .arg(QString::fromLatin1(dictionaryFile));
        return nullptr;
    }
    QTemporaryFile dictionary;
    // Pocketsphinx opens this file by name, so the entries must be flushed first. The file is
    // removed when load() returns, after ps_init() has read it.
    if (!dictionary.open() || dictionary.write(entries) != entries.size() || !dictionary.flush()) {
        problem = QStringLiteral("cannot write the pronunciation dictionary");
        return nullptr;
    }
    const QByteArray dictionaryPath = QFile::encodeName(dictionary.fileName());
    auto decoder = std::make_unique<Decoder>();
    // A low word insertion penalty keeps the word loop from filling pauses with short words.
    decoder->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", modelFolder, "-dict",
                                  dictionaryPath.constData(), "-wip", "1e-4", "-logfn", "/dev/null", nullptr);
    if (decoder->config)
        decoder->decoder = ps_init(decoder->config);
    if (!decoder->decoder) {
        problem = QStringLiteral("pocketsphinx could not load the model in %1")
                      .arg(QString::fromLatin1(modelFolder));
        return nullptr;
    }
    // Built from the words found and not from the whole vocabulary, because the decoder cannot use
    // a word that has no pronunciation.
    const QByteArray grammar = grammarFor(found);
    if (ps_set_jsgf_string(decoder->decoder, "talk", grammar.constData()) != 0 ||
        ps_set_search(decoder->decoder, "talk") != 0) {
        problem = QStringLiteral("pocketsphinx refused the vocabulary's grammar");
        return nullptr;
    }
    return std::unique_ptr<Recogniser>(new Recogniser(std::move(decoder)));
}

// An empty result stands for an empty clip, an utterance that could not be started or nothing
// recognised; callers print it as [BLANK_AUDIO].
QString Recogniser::transcribe(const std::vector<int16_t>& samples) {
    ps_decoder_t* decoder = _decoder->decoder;
    if (samples.empty() || ps_start_utt(decoder) != 0)
        return {};
    // FALSE leaves the search switched on, and TRUE says that this one block is the entire
    // utterance.
    ps_process_raw(decoder, samples.data(), samples.size(), FALSE, TRUE);
    ps_end_utt(decoder);
    int32 score = 0;
    const char* hypothesis = ps_get_hyp(decoder, &score);
    // The hypothesis text belongs to the decoder, so it is copied before another utterance can
    // replace it.
    return hypothesis ? QString::fromUtf8(hypothesis).simplified() : QString();
}

} // namespace standin
