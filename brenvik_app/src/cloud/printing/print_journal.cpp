/*
 * Keeps a map of print jobs in memory that mirrors a file of step records, and answers questions
 * about the jobs from the map alone. Opening replays the file into the map, rewrites the file from
 * it and leaves a descriptor open for appending. A step is appended to the file first and changes
 * the map only after that succeeds, so a failed write leaves the map as it was. Replay and live
 * calls share the same helpers for the printed and reported steps, so both arrive at the same
 * state. Nothing here takes a lock, so calls on one journal have to come one at a time.
 */
#include "brenvik_app/src/cloud/printing/print_journal.h"

#include "platform/json/json.h"
#include "platform/json/json_fields.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace brenvik {

Q_LOGGING_CATEGORY(lcPrintJournal, "brenvik.printing.journal")

namespace {

QString journalErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Durable on disk, not only in the operating system's cache.
bool syncJournalDescriptor(int fd) {
#ifdef F_FULLFSYNC
    // On Apple systems fsync may leave the bytes in the drive's own cache, and F_FULLFSYNC asks
    // the drive to flush that too. Where it is refused, plain fsync below is the fallback.
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return true;
#endif
    return ::fsync(fd) == 0;
}

// One write may take only part of the bytes, so the loop goes on from where it stopped: if 60 of
// 100 bytes are taken, the next write starts at offset 60 and asks for 40. A call interrupted by a
// signal is repeated. On false, part of the line may already be in the file.
bool writeAllJournalBytes(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += written;
    }
    return true;
}

// The newline is what marks a record as complete: replay reads nothing after the last one.
QByteArray journalLine(const Json& record) {
    return QByteArray::fromStdString(platform::dumpJson(record)) + '\n';
}

} // namespace

PrintJournal::PrintJournal(QString folder, Limits limits)
    : _folder(std::move(folder))
    , _limits(limits) {
    if (!QDir().mkpath(_folder))
        throw PrintJournalError(QStringLiteral("The print journal’s folder can’t be made."));
    _path = QDir(_folder).filePath(QStringLiteral("print_journal.jsonl"));
    QFile file(_path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw PrintJournalError(QStringLiteral("The print journal can’t be read."));
        // Replay has to come before compact, which overwrites the file with whatever the map holds
        // at that moment.
        replay(file.readAll());
    }
    // This also creates a missing file and opens the descriptor that later appends use.
    compact();
}

PrintJournal::~PrintJournal() {
    closeFile();
}

void PrintJournal::replay(const QByteArray& bytes) {
    // A last line without its end was being written when the device stopped: its step never took effect.
    const qsizetype end = bytes.lastIndexOf('\n') + 1;
    // With no newline at all, lastIndexOf gives -1, so end is 0 and nothing is applied. For
    // "a\nbc", end is 2: "a" is applied and "bc" is dropped.
    qsizetype start = 0;
    while (start < end) {
        const qsizetype stop = bytes.indexOf('\n', start);
        apply(bytes.mid(start, stop - start));
        start = stop + 1;
    }
}

void PrintJournal::apply(const QByteArray& line) {
    if (line.isEmpty())
        return;
    const std::optional<Json> record = platform::parseJson(line);
    // A bad line costs only itself and the lines after it still apply. It does not survive the
    // rewrite that follows replay, since that writes from the map.
    if (!record || !platform::fields::member(*record, "id").is_number_integer()) {
        qCWarning(lcPrintJournal) << "A print journal line that does not read was skipped";
        return;
    }
    const qint64 job = platform::fields::truncatedInteger(platform::fields::member(*record, "id"));
    const QString step = platform::stringOf(platform::fields::member(*record, "step"));
    if (step == QLatin1String("sending")) {
        Job& entry = jobFor(job);
        entry.sent = true;
        entry.printerName = platform::stringOf(platform::fields::member(*record, "printer"));
    } else if (step == QLatin1String("printed")) {
        markPrinted(job);
    } else if (step == QLatin1String("outcome")) {
        Outcome outcome;
        outcome.job = job;
        // A value other than a JSON true, or a missing one, reads as false. That is why "retry"
        // can be left out of a record when it is not set.
        outcome.ok = platform::fields::member(*record, "ok") == Json(true);
        const Json& error = platform::fields::member(*record, "error");
        if (error.is_string())
            outcome.error = platform::stringOf(error);
        outcome.retry = platform::fields::member(*record, "retry") == Json(true);
        Job& entry = jobFor(job);
        entry.outcome = outcome;
        entry.reported = false;
    } else if (step == QLatin1String("reported")) {
        markReported(job);
    } else {
        qCWarning(lcPrintJournal) << "A print journal line of an unknown step was skipped";
    }
}

// Finds the job's entry or makes one with the next order number. The reference points into the
// hash, so it must not be kept across another insertion or removal.
PrintJournal::Job& PrintJournal::jobFor(qint64 id) {
    auto found = _jobs.find(id);
    if (found == _jobs.end()) {
        Job entry;
        entry.id = id;
        entry.order = _nextOrder++;
        found = _jobs.insert(id, entry);
    }
    return *found;
}

const PrintJournal::Job* PrintJournal::find(qint64 id) const {
    const auto found = _jobs.constFind(id);
    return found == _jobs.constEnd() ? nullptr : &*found;
}

// Confirmation sets a successful outcome as well, so a stop right after the "printed" record still
// leaves that success to be reported without a separate outcome record.
void PrintJournal::markPrinted(qint64 id) {
    Job& entry = jobFor(id);
    entry.sent = true;
    entry.printed = true;
    entry.outcome = Outcome{id, true, std::nullopt, false};
    entry.reported = false;
}

// Clears the pending outcome, then either keeps the entry as a reminder that the job was sent or
// drops it. An unknown id changes nothing, so a repeated record does no harm in replay.
void PrintJournal::markReported(qint64 id) {
    const auto found = _jobs.find(id);
    if (found == _jobs.end())
        return;
    found->outcome.reset();
    found->reported = true;
    if (found->sent)
        rememberSent(id);
    else
        forget(id);
}

void PrintJournal::forget(qint64 id) {
    _jobs.remove(id);
    const auto inRing = std::find(_sentReported.begin(), _sentReported.end(), id);
    if (inRing != _sentReported.end())
        _sentReported.erase(inRing);
}

// An id already in the queue keeps its place instead of being added twice. With keptSent at 2 and
// jobs 4 and 5 remembered, adding 6 pushes out 4, and wasSent(4) then turns false if its entry was
// still marked reported.
void PrintJournal::rememberSent(qint64 id) {
    if (std::find(_sentReported.begin(), _sentReported.end(), id) == _sentReported.end())
        _sentReported.push_back(id);
    while (int(_sentReported.size()) > _limits.keptSent) {
        const qint64 oldest = _sentReported.front();
        _sentReported.pop_front();
        const Job* entry = find(oldest);
        // A job that came back and is again under way keeps its entry.
        if (entry && entry->reported)
            _jobs.remove(oldest);
    }
}

// Has to return before the caller lets the job's bytes go: if it throws, no durable record of the
// attempt is assured.
void PrintJournal::sending(qint64 job, const QString& printerName) {
    append(
        journalLine(Json{{"id", job}, {"step", "sending"}, {"printer", platform::toStdString(printerName)}}));
    Job& entry = jobFor(job);
    entry.sent = true;
    entry.printerName = printerName;
}

void PrintJournal::printed(qint64 job) {
    append(journalLine(Json{{"id", job}, {"step", "printed"}}));
    markPrinted(job);
}

void PrintJournal::outcome(const Outcome& outcome) {
    Json record{{"id", outcome.job}, {"step", "outcome"}, {"ok", outcome.ok}};
    if (outcome.error)
        record["error"] = platform::toStdString(*outcome.error);
    if (outcome.retry)
        record["retry"] = true;
    append(journalLine(record));
    Job& entry = jobFor(outcome.job);
    entry.outcome = outcome;
    entry.reported = false;
}

void PrintJournal::reported(qint64 job) {
    // A job without an entry has nothing to close, so no record is written for it.
    if (!find(job))
        return;
    // Not synced: a "reported" lost with the operating system's cache only makes the station report the
    // outcome again, which the engine answers the same.
    append(journalLine(Json{{"id", job}, {"step", "reported"}}), false);
    markReported(job);
    // Growth is checked only here. A job that goes through sending, printed and reported adds
    // three records, so with rewriteAfter at 1024 and only such jobs, the 342nd brings the count
    // to 1026 and starts the rewrite.
    if (_appended >= _limits.rewriteAfter) {
        try {
            compact();
        } catch (const PrintJournalError& error) {
            // The record is synced; the next write tries the rewrite again.
            qCWarning(lcPrintJournal) << "The print journal could not be rewritten:" << error.message();
        }
    }
}

// Stays true after the job is reported, for as long as its entry is remembered.
bool PrintJournal::wasSent(qint64 job) const {
    const Job* entry = find(job);
    return entry && entry->sent;
}

bool PrintJournal::wasPrinted(qint64 job) const {
    const Job* entry = find(job);
    return entry && entry->printed;
}

std::optional<QString> PrintJournal::printerNameOf(qint64 job) const {
    const Job* entry = find(job);
    if (!entry || entry->printerName.isEmpty())
        return std::nullopt;
    return entry->printerName;
}

std::optional<PrintJournal::Outcome> PrintJournal::pendingOutcome(qint64 job) const {
    const Job* entry = find(job);
    return entry ? entry->outcome : std::nullopt;
}

namespace {

// A template because Job is private to PrintJournal and cannot be named here; the type is deduced
// from the map. QHash iterates in no useful order, hence the sort. The pointers hold only while
// the map is unchanged.
template <typename Entry>
std::vector<const Entry*> journalEntriesInOrder(const QHash<qint64, Entry>& jobs) {
    std::vector<const Entry*> entries;
    entries.reserve(size_t(jobs.size()));
    for (const Entry& entry : jobs)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return a->order < b->order; });
    return entries;
}

} // namespace

std::vector<PrintJournal::Outcome> PrintJournal::unreported() const {
    std::vector<Outcome> outcomes;
    for (const Job* entry : journalEntriesInOrder(_jobs)) {
        if (entry->outcome)
            outcomes.push_back(*entry->outcome);
    }
    return outcomes;
}

std::vector<PrintJournal::Interrupted> PrintJournal::interrupted() const {
    std::vector<Interrupted> jobs;
    for (const Job* entry : journalEntriesInOrder(_jobs)) {
        if (entry->sent && !entry->printed && !entry->outcome && !entry->reported)
            jobs.push_back({entry->id, entry->printerName});
    }
    return jobs;
}

// Builds the smallest set of records that replays to the present state. The order within a job
// matters: "printed" sets an outcome and clears reported, a later "outcome" replaces it, and
// "reported" must come last to clear it again. Order numbers are not stored, because replay hands
// them out anew from the order of the lines.
QByteArray PrintJournal::liveRecords() const {
    QByteArray records;
    const auto write = [&records](const Job& entry) {
        if (entry.sent)
            records += journalLine(Json{{"id", entry.id},
                                        {"step", "sending"},
                                        {"printer", platform::toStdString(entry.printerName)}});
        if (entry.printed)
            records += journalLine(Json{{"id", entry.id}, {"step", "printed"}});
        if (entry.outcome) {
            Json record{{"id", entry.id}, {"step", "outcome"}, {"ok", entry.outcome->ok}};
            if (entry.outcome->error)
                record["error"] = platform::toStdString(*entry.outcome->error);
            if (entry.outcome->retry)
                record["retry"] = true;
            records += journalLine(record);
        }
        if (entry.reported)
            records += journalLine(Json{{"id", entry.id}, {"step", "reported"}});
    };
    // The remembered jobs first, in the order they were reported, so the oldest is forgotten first.
    for (const qint64 id : _sentReported) {
        if (const Job* entry = find(id); entry && entry->reported)
            write(*entry);
    }
    for (const Job* entry : journalEntriesInOrder(_jobs)) {
        if (!entry->reported)
            write(*entry);
    }
    return records;
}

// Writes the new content to a side file, syncs it and only then renames it over the journal, so a
// stop before the rename leaves the old file whole. A side file left from such a stop is truncated
// by the next attempt. If a step throws, the descriptor stays closed.
void PrintJournal::compact() {
    closeFile();
    const QString fresh = _path + QStringLiteral(".new");
    const QByteArray freshPath = QFile::encodeName(fresh);
    const int fd = ::open(freshPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw PrintJournalError(
            QStringLiteral("The print journal can’t be written (%1).").arg(journalErrnoText()));
    const bool written = writeAllJournalBytes(fd, liveRecords()) && syncJournalDescriptor(fd);
    ::close(fd);
    if (!written || ::rename(freshPath.constData(), QFile::encodeName(_path).constData()) != 0)
        throw PrintJournalError(
            QStringLiteral("The print journal can’t be written (%1).").arg(journalErrnoText()));
    // The rename itself lasts only once the folder is synced.
    const int folder = ::open(QFile::encodeName(_folder).constData(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        syncJournalDescriptor(folder);
        ::close(folder);
    }
    _appended = 0;
    openForAppend();
}

// There is no O_CREAT, since compact has just put the file in place. O_APPEND puts each write at
// the end of the file.
void PrintJournal::openForAppend() {
    _fd = ::open(QFile::encodeName(_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (_fd < 0)
        throw PrintJournalError(
            QStringLiteral("The print journal can’t be written (%1).").arg(journalErrnoText()));
}

void PrintJournal::closeFile() {
    if (_fd >= 0)
        ::close(_fd);
    // The value -1 tells append to rebuild the file before it writes, and makes a second close do
    // nothing.
    _fd = -1;
}

void PrintJournal::append(const QByteArray& line, bool sync) {
    // After a failed write the file may end in a torn line: rewrite it before anything follows.
    if (_fd < 0)
        compact();
    if (!writeAllJournalBytes(_fd, line) || (sync && !syncJournalDescriptor(_fd))) {
        // Taken before closeFile, because close may change errno.
        const QString reason = journalErrnoText();
        // After a failed sync the line may be in the file although the map never took the step.
        // Closing makes the next append rewrite the file from the map, which removes it.
        closeFile();
        throw PrintJournalError(QStringLiteral("The print journal can’t be written (%1).").arg(reason));
    }
    ++_appended;
}

} // namespace brenvik
