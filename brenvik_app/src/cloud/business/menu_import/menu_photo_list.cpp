/*
 * Turns stored photo records, kept as raw Json, into what a view lists: a picture address, a name
 * and a status line in the chosen wording. setPhotos() takes a whole new list and works out the
 * picture addresses once, so _photos and _pictures keep the same length and order, and rows()
 * pairs them by index. An action comes in as a row index, and run() hands a copy of that record to
 * the owner's callback. The list changes no record itself; new contents arrive with the next
 * setPhotos().
 */
#include "brenvik_app/src/cloud/business/menu_import/menu_photo_list.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/menu_import/menu_import_words.h"
#include "brenvik_app/src/cloud/purchase/run_showing_error.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "platform/json/json_fields.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>

namespace brenvik {

namespace {

// Data that is missing or not a text gives an empty address, the same as data that is no picture.
QString pictureAddress(const Json& record) {
    const Json& data = platform::fields::member(record, "base64");
    return data.is_string() ? menuPictureAddress(platform::stringOf(data)) : QString();
}

} // namespace

// Only the header is looked at: enough to know the view can show it, without decoding a large photo here.
QString menuPictureAddress(const QString& base64) {
    const QByteArray text = base64.toLatin1();
    // A stray character makes the whole decoding fail here; by default Qt would skip it and decode
    // the rest.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(decoded.decoded);
    // The reader opens the buffer itself. There is no file name to go by, so the format comes from
    // the bytes: a PNG gives "png" and an address starting "data:image/png;base64,".
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty() || !reader.canRead())
        return {};
    return QStringLiteral("data:image/") + QString::fromLatin1(format) + QStringLiteral(";base64,") +
           QString::fromLatin1(text);
}

QString menuPhotoStatusWord(const QString& wording, const Json& record) {
    const Json& status = platform::fields::member(record, "read_status");
    const std::string word = status.is_string() ? status.get<std::string>() : std::string();
    // This word stays for a status that is missing, not a text or not known here, so such a record
    // still gets a line.
    QString english = QStringLiteral("Saved");
    if (word == "unread")
        english = QStringLiteral("Not read yet");
    else if (word == "reading")
        english = QStringLiteral("Reading the menu…");
    else if (word == "read")
        english = QStringLiteral("Read");
    else if (word == "failed")
        english = QStringLiteral("Couldn’t read — try again");
    return importWord(wording, english);
}

QString menuPhotoStatusLine(const QString& wording, const Json& record) {
    const QString status = menuPhotoStatusWord(wording, record);
    const Json& created = platform::fields::member(record, "created_at");
    if (!created.is_string())
        return status;
    const QDateTime when = QDateTime::fromString(platform::stringOf(created), Qt::ISODateWithMs);
    if (!when.isValid())
        return status;
    // The day can differ from the stored one: with a local zone two hours ahead of UTC, 22:30Z on
    // the 1st becomes 00:30 on the 2nd.
    const QDateTime local = when.toLocalTime();
    const bool persian = importWordingIsPersian(wording);
    QString date = LocalDateFormat::forPattern(QStringLiteral("d MMM y"),
                                               persian ? QStringLiteral("fa") : QStringLiteral("en"))
                       ->format(local);
    QString time = local.toString(QStringLiteral("HH:mm"));
    // Date and time end up in one digit set either way. U+06F4, for example, lies 4 above U+06F0
    // and becomes '4'.
    if (wording == QStringLiteral("faDigits")) {
        date = persianDigits(date);
        time = persianDigits(time);
    } else {
        // The Solar Hijri form writes Persian digits; the plain Persian wording keeps Latin ones.
        for (QChar& c : date)
            if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
                c = QChar(u'0' + (c.unicode() - 0x06F0));
    }
    return date + u' ' + time + u' ' + listSeparator(wording) + u' ' + status;
}

QString menuPhotoName(const QString& wording, const Json& record) {
    const Json& name = platform::fields::member(record, "name");
    if (name.is_string() && !name.get<std::string>().empty())
        return platform::stringOf(name);
    return importWord(wording, QStringLiteral("Menu photo"));
}

MenuPhotoListState::MenuPhotoListState(QObject* parent)
    : platform::Notifier(parent) {}

// rows() and texts() translate at the time they are asked, so storing the wording and telling
// listeners is enough.
void MenuPhotoListState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void MenuPhotoListState::setBusy(bool busy) {
    if (busy == _busy)
        return;
    _busy = busy;
    emit changed();
}

// The item is held by a QPointer, which turns null when the item is destroyed, so a late failure
// gets no dangling pointer.
void MenuPhotoListState::setContext(QQuickItem* context) {
    if (context == _context)
        return;
    _context = context;
    emit changed();
}

void MenuPhotoListState::setPhotos(std::vector<Json> photos) {
    _photos = std::move(photos);
    // Addresses are worked out here and not in rows(), which views ask for again after a mere
    // change of wording or busy state; decoding each photo then would be costly.
    _pictures.clear();
    for (const Json& record : _photos)
        _pictures.append(pictureAddress(record));
    emit changed();
}

QVariantList MenuPhotoListState::rows() const {
    QVariantList rows;
    for (std::size_t i = 0; i < _photos.size(); ++i) {
        const Json& record = _photos[i];
        // The hash also makes the row's "key", so rows are told apart only as far as their hashes
        // differ.
        const QString hash = platform::fields::textForm(platform::fields::member(record, "hash"));
        rows.append(QVariantMap{
            {QStringLiteral("hash"), hash},
            {QStringLiteral("key"), QStringLiteral("saved-menu-photo-") + hash},
            {QStringLiteral("name"), menuPhotoName(_wording, record)},
            {QStringLiteral("status"), menuPhotoStatusLine(_wording, record)},
            {QStringLiteral("picture"), _pictures.value(static_cast<qsizetype>(i))},
        });
    }
    return rows;
}

QVariantMap MenuPhotoListState::texts() const {
    QVariantMap texts;
    for (const QString& english : {QStringLiteral("Your menu photos"), QStringLiteral("Reading the menu…"),
                                   QStringLiteral("Read again"), QStringLiteral("Delete menu photo")})
        texts.insert(english, importWord(_wording, english));
    return texts;
}

// Answers false without calling the action while busy, when the owner has set none, or when the
// index is outside the list, as it can be after the list got shorter.
QCoro::Task<bool> MenuPhotoListState::run(const Action& action, int index) {
    if (_busy || !action || index < 0 || static_cast<std::size_t>(index) >= _photos.size())
        co_return false;
    // The record is copied out of _photos, so the action keeps its own even if setPhotos()
    // replaces the list while it runs.
    const Json record = _photos[static_cast<std::size_t>(index)];
    // A QCoro task starts at once, so the action already runs up to its first wait on this line.
    auto guarded = runShowingError(_context, action(record), {}, _wording);
    co_return co_await std::move(guarded);
}

QCoro::Task<bool> MenuPhotoListState::runRead(int index) {
    return run(_onRead, index);
}

QCoro::Task<bool> MenuPhotoListState::runDelete(int index) {
    return run(_onDelete, index);
}

// A view cannot await a task, so the outcome is dropped here; runRead() is the form that gives it.
void MenuPhotoListState::readAgain(int index) {
    QCoro::connect(runRead(index), this, [](bool) {});
}

void MenuPhotoListState::remove(int index) {
    QCoro::connect(runDelete(index), this, [](bool) {});
}

} // namespace brenvik

#include "moc_menu_photo_list.cpp"
