/*
 * Decodes the model catalogue strictly and chooses language models for a computer from it. parse()
 * stops at the first broken entry, so a catalogue it returns has its required fields filled.
 * pickDefault() is the base of the other choices: pickInstalled() prefers its answer when that
 * model is installed, and suggestions() sorts the other models into larger and smaller by
 * comparing with it. Catalogue order matters, since it settles ties and the last fallbacks.
 */
#include "harlune_model/models/catalog.h"

#include "harlune_model/models/hardware.h"
#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

#include <QFile>

#include <algorithm>

namespace harlune {

namespace {

// Never returns, so the callers can use a value right after their check without an else branch.
[[noreturn]] void broken(const QString& what) {
    throw platform::RecordError(QStringLiteral("The model catalogue is broken: %1.").arg(what));
}

// The index counts from 0. A first "llm" entry without an id gives: entry 0 of "llm" has no text
// "id".
QString requiredText(const Json& entry, const char* list, qsizetype index, const char* key) {
    const Json& value = platform::fields::member(entry, key);
    if (!value.is_string())
        broken(QStringLiteral("entry %1 of \"%2\" has no text \"%3\"").arg(index).arg(list, key));
    return platform::stringOf(value);
}

double requiredNumber(const Json& entry, const char* list, qsizetype index, const char* key) {
    const Json& value = platform::fields::member(entry, key);
    if (!value.is_number())
        broken(QStringLiteral("entry %1 of \"%2\" has no number \"%3\"").arg(index).arg(list, key));
    return value.get<double>();
}

// Returns a reference, not a copy; parse() keeps the document alive while the entries are read.
const Json& requiredList(const Json& catalog, const char* key) {
    const Json& list = platform::fields::member(catalog, key);
    if (!list.is_array())
        broken(QStringLiteral("it has no list \"%1\"").arg(key));
    return list;
}

LlmEntry llmEntryFrom(const Json& json, qsizetype index) {
    LlmEntry entry;
    entry.id = requiredText(json, "llm", index, "id");
    entry.name = requiredText(json, "llm", index, "name");
    entry.note = requiredText(json, "llm", index, "note");
    entry.sizeGb = requiredNumber(json, "llm", index, "sizeGb");
    entry.params = requiredNumber(json, "llm", index, "params");
    // Optional: absent or null leaves the field as it was initialised, but a value of another type
    // is refused, not ignored.
    const Json& think = platform::fields::member(json, "think");
    if (think.is_string())
        entry.think = platform::stringOf(think);
    else if (!think.is_null())
        broken(QStringLiteral("entry %1 of \"llm\" has a \"think\" that is not a text").arg(index));
    // Only JSON true marks an entry slow, and slow entries are passed over in pickInstalled() and
    // among the additions in suggestions().
    entry.slow = platform::fields::member(json, "slow") == Json(true);
    return entry;
}

QList<SpeechEntry> speechEntriesFrom(const Json& catalog, const char* key) {
    QList<SpeechEntry> entries;
    const Json& list = requiredList(catalog, key);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& json = list.at(i);
        const auto index = qsizetype(i);
        SpeechEntry entry;
        entry.id = requiredText(json, key, index, "id");
        entry.name = requiredText(json, key, index, "name");
        entry.url = requiredText(json, key, index, "url");
        entry.note = requiredText(json, key, index, "note");
        // Called only for its check; the value itself is read as an integer on the next line.
        requiredNumber(json, key, index, "sizeMb");
        entry.sizeMb = platform::fields::truncatedInteger(platform::fields::member(json, "sizeMb"));
        entries.append(entry);
    }
    return entries;
}

// Entries by parameters, largest first; equal ones keep their catalogue order.
QList<LlmEntry> largestFirst(QList<LlmEntry> entries) {
    // Sorts the by-value copy, so the caller's list keeps its order. The comparison must stay
    // strict: with >= equal entries would break the ordering rule that sorting needs.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LlmEntry& a, const LlmEntry& b) { return a.params > b.params; });
    return entries;
}

} // namespace

Catalog Catalog::parse(const QString& text) {
    const std::optional<Json> json = platform::parseJson(text);
    if (!json)
        broken(QStringLiteral("it is not valid JSON"));
    if (!json->is_object())
        broken(QStringLiteral("it is not a JSON object"));
    Catalog catalog;
    const Json& llm = requiredList(*json, "llm");
    for (std::size_t i = 0; i < llm.size(); ++i)
        catalog.llm.append(llmEntryFrom(llm.at(i), qsizetype(i)));
    catalog.stt = speechEntriesFrom(*json, "stt");
    catalog.tts = speechEntriesFrom(*json, "tts");
    return catalog;
}

Catalog Catalog::load(const std::function<QString(const QString& path)>& readAsset) {
    return parse(readAsset(QLatin1String(assetPath)));
}

// The path comes without a leading slash; the ":/" prefix makes Qt look in the resources built
// into the program.
QString Catalog::readBundledAsset(const QString& path) {
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::RecordError(QStringLiteral("The program is missing its file %1.").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Returns a reference into llm, valid only while this catalogue lives and its list is unchanged.
const LlmEntry& Catalog::pickDefault(const Hardware& hardware) const {
    static const char* const preferred[] = {"qwen3:8b", "qwen3:4b-instruct", "qwen3:1.7b", "qwen2.5:0.5b"};
    // With 10 GB usable the budget is 6 GB: a model needing 7 GB is passed over and the next id is
    // tried.
    const double budget = 0.6 * usableMemoryGb(hardware);
    // Tried in this order, and the first that fits wins. An id is looked up only when its turn
    // comes, so a missing one throws only if no earlier id fitted.
    for (const char* id : preferred) {
        const auto found = std::find_if(
            llm.begin(), llm.end(), [id](const LlmEntry& entry) { return entry.id == QLatin1String(id); });
        if (found == llm.end())
            broken(QStringLiteral("the default model \"%1\" is missing").arg(QLatin1String(id)));
        if (found->needGb() <= budget)
            return *found;
    }
    if (llm.isEmpty())
        broken(QStringLiteral("it lists no language models"));
    // None of the preferred models fits: the first catalogue entry is returned without a memory
    // check.
    return llm.first();
}

// Tries the default model, then the largest rated great, then the smallest rated fits, and last
// the first candidate in catalogue order. Without hardware data only that last step remains.
std::optional<QString> Catalog::pickInstalled(const std::optional<Hardware>& hardware,
                                              const QStringList& installed) const {
    if (installed.isEmpty())
        return std::nullopt;
    QList<LlmEntry> candidates;
    for (const LlmEntry& entry : llm) {
        if (!entry.slow && installed.contains(entry.id))
            candidates.append(entry);
    }
    if (hardware) {
        const LlmEntry& best = pickDefault(*hardware);
        for (const LlmEntry& candidate : candidates) {
            if (candidate.id == best.id)
                return candidate.id;
        }
        // Works on a sorted copy, because the final fallback needs the candidates in catalogue
        // order.
        for (const LlmEntry& candidate : largestFirst(candidates)) {
            if (candidate.fit(*hardware) == Fit::great)
                return candidate.id;
        }
        QList<LlmEntry> smallestFirst = candidates;
        std::stable_sort(smallestFirst.begin(), smallestFirst.end(),
                         [](const LlmEntry& a, const LlmEntry& b) { return a.params < b.params; });
        for (const LlmEntry& candidate : smallestFirst) {
            if (candidate.fit(*hardware) == Fit::fits)
                return candidate.id;
        }
    }
    // Nothing installed is a catalogue model that is not slow, so the first installed id is used
    // as it stands, even if the catalogue does not know it.
    if (candidates.isEmpty())
        return installed.first();
    return candidates.first().id;
}

// The best model comes first even if its own fit is poor. For a best of 8 parameters and usable
// ones of 32, 14, 4, 1.7 and 0.5, the additions are 14, then 4 and 1.7.
QList<QPair<LlmEntry, QString>> Catalog::suggestions(const Hardware& hardware) const {
    const LlmEntry best = pickDefault(hardware);
    QList<QPair<LlmEntry, QString>> result{{best, QStringLiteral("Best for this computer")}};
    QList<LlmEntry> usable;
    for (const LlmEntry& entry : llm) {
        const Fit fit = entry.fit(hardware);
        if (!entry.slow && (fit == Fit::great || fit == Fit::fits))
            usable.append(entry);
    }
    usable = largestFirst(usable);
    std::optional<LlmEntry> smarter;
    // Each match replaces the one before. As the list runs from largest to smallest, the last
    // match is the nearest above the best model: 14, not 32.
    for (const LlmEntry& entry : usable) {
        if (entry.params > best.params)
            smarter = entry;
    }
    if (smarter)
        result.append({*smarter, QStringLiteral("Smarter, a little slower")});
    int smaller = 0;
    // The same order makes the first two below the best model the largest of the smaller ones.
    // Models with as many parameters as the best are not listed again.
    for (const LlmEntry& entry : usable) {
        if (smaller == 2)
            break;
        if (entry.params < best.params) {
            result.append({entry, entry.params < 1.0 ? QString::fromUtf16(u"Tiny \u00b7 for testing")
                                                     : QStringLiteral("Faster, lighter")});
            ++smaller;
        }
    }
    return result;
}

} // namespace harlune
