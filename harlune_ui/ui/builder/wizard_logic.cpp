/*
 * Holds the wizard's rules as free functions without state of their own, so they can be used
 * without a view. They turn a stage into a step number, pack the answer to a choice question into
 * one string and unpack it, decide which planned tables need a count, and map access flags to an
 * index and back. The texts and separators come from wizard_words, so reading and writing an
 * answer use the same ones.
 */
#include "harlune_ui/ui/builder/wizard_logic.h"

#include "harlune_ui/ui/builder/wizard_words.h"
#include "platform/json/json.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace harlune::ui {

// The position in the list is the step number, so the order of the names matters. "plan" gives 2,
// and a stage not listed, such as "done", gives 4.
int wizardStepNumber(std::string_view stage) {
    static constexpr std::array<std::string_view, 4> stages{"describe", "questions", "plan", "build"};
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (stages[i] == stage)
            return static_cast<int>(i);
    return 4;
}

// Steps count from zero but are shown from one, with 4 as the highest. Step 0 shows 1, step 3
// shows 4, and step 4 for a finished job shows 4 as well.
QString wizardSubtitle(int step) {
    return wizard_words::subtitle.arg(std::min(step + 1, 4));
}

// Splits a stored answer into picked options and free text, told apart by the prefix. With "; " as
// the separator, "c; a" gives the picks c and a. Several prefixed parts are joined into one text.
ChoiceAnswer readChoiceAnswer(const QString& stored) {
    ChoiceAnswer answer;
    QStringList others;
    for (const QString& part : stored.split(wizard_words::answerJoin)) {
        // Splitting an empty string gives one empty part, so without this check an unanswered
        // question would have an empty pick.
        if (part.isEmpty())
            continue;
        if (part.startsWith(wizard_words::otherPrefix))
            others << part.mid(wizard_words::otherPrefix.size());
        else
            answer.picks << part;
    }
    answer.other = others.join(wizard_words::listJoin);
    return answer;
}

// The reverse of readChoiceAnswer: picks keep their order and the free text goes last with its
// prefix. Free text made of spaces alone is left out, so it does not count as an answer.
QString writeChoiceAnswer(const ChoiceAnswer& answer) {
    QStringList parts = answer.picks;
    const QString other = answer.other.trimmed();
    if (!other.isEmpty())
        parts << wizard_words::otherPrefix + other;
    return parts.join(wizard_words::answerJoin);
}

bool requestReady(const QString& request) {
    // Spaces at either end do not count: nine letters and a space are too short, ten letters are
    // enough.
    return request.trimmed().size() >= 10;
}

// Returns the ids, in plan order, of the tables for which the wizard asks how many there are. A
// table qualifies by a word in its id or title, or because a booking table links to it.
QStringList tablesNeedingCount(const AppSpec& plan) {
    // These are parts of words, so "book" also finds "Bookings" and "reserv" finds "Reservations".
    static const QRegularExpression booking(QStringLiteral("book|reserv|appoint|stay"),
                                            QRegularExpression::CaseInsensitiveOption);
    // These are whole words: "staff" matches, "staffing" does not.
    static const QRegularExpression counted(
        QStringLiteral(
            "\\b(tables?|rooms?|staff|team|stylists?|barbers?|trainers?|doctors?|dentists?|tutors?|"
            "teachers?|therapists?|courts?|chairs?|desks?|vehicles?)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // True when a table that allows adding and sounds like bookings has a link field to the
    // target. With a "bookings" table linking to "spots", "spots" is counted although its own name
    // matches nothing.
    const auto linkedFromBooking = [&](const TableSpec& target) {
        for (const TableSpec& from : plan.tables) {
            if (!from.access.add)
                continue;
            const QString words = platform::toQString(from.id + " " + from.title);
            if (!booking.match(words).hasMatch())
                continue;
            // The link is optional, so it is tested before it is read.
            for (const FieldSpec& field : from.fields)
                if (field.type == "link" && field.link && *field.link == target.id)
                    return true;
        }
        return false;
    };
    QStringList ids;
    for (const TableSpec& table : plan.tables) {
        // A table with a single record has nothing to count.
        if (table.single)
            continue;
        QString id = platform::toQString(table.id);
        // An underscore is a word character to the expression, so "dining_tables" would hide
        // "tables" from the word boundary. Only this copy is changed; the id returned keeps its
        // underscores.
        id.replace(QLatin1Char('_'), QLatin1Char(' '));
        const QString words = id + QLatin1Char(' ') + platform::toQString(table.title);
        if (linkedFromBooking(table) || counted.match(words).hasMatch())
            ids << platform::toQString(table.id);
    }
    return ids;
}

// The index is 0 for neither, 1 for see, 2 for add and 3 for both. It must stay in step with
// accessAt.
int accessIndex(const Access& access) {
    if (access.see && access.add)
        return 3;
    if (access.add)
        return 2;
    return access.see ? 1 : 0;
}

Access accessAt(int index) {
    // Index 2 gives add without see and index 3 gives both, so every result of accessIndex leads
    // back to the same flags.
    return Access{.see = index == 1 || index == 3, .add = index >= 2};
}

QVariantMap wizardWords() {
    namespace w = wizard_words;
    // Built on the first call and shared afterwards. A key that is absent here gives an invalid
    // value at lookup and no build error, so a new word needs its own line, with the exact key its
    // readers use.
    static const QVariantMap words{
        {QStringLiteral("heading"), w::heading},
        {QStringLiteral("subtitle"), w::subtitle},
        {QStringLiteral("close"), w::close},
        {QStringLiteral("cancel"), w::cancel},
        {QStringLiteral("chooseAi"), w::chooseAi},
        {QStringLiteral("openSettings"), w::openSettings},
        {QStringLiteral("troublePrefix"), w::troublePrefix},
        {QStringLiteral("troubleSuffix"), w::troubleSuffix},
        {QStringLiteral("businessLabel"), w::businessLabel},
        {QStringLiteral("businessHint"), w::businessHint},
        {QStringLiteral("whatTitle"), w::whatTitle},
        {QStringLiteral("whatNote"), w::whatNote},
        {QStringLiteral("requestHint"), w::requestHint},
        {QStringLiteral("ideas"), w::ideas},
        {QStringLiteral("picturesTitle"), w::picturesTitle},
        {QStringLiteral("picturesNote"), w::picturesNote},
        {QStringLiteral("next"), w::next},
        {QStringLiteral("questionsTitle"), w::questionsTitle},
        {QStringLiteral("noQuestionsTitle"), w::noQuestionsTitle},
        {QStringLiteral("questionsNote"), w::questionsNote},
        {QStringLiteral("noQuestionsNote"), w::noQuestionsNote},
        {QStringLiteral("clear"), w::clear},
        {QStringLiteral("selectAll"), w::selectAll},
        {QStringLiteral("pickOne"), w::pickOne},
        {QStringLiteral("pickMany"), w::pickMany},
        {QStringLiteral("firstOtherHint"), w::firstOtherHint},
        {QStringLiteral("otherHint"), w::otherHint},
        {QStringLiteral("otherPrefix"), w::otherPrefix},
        {QStringLiteral("answerJoin"), w::answerJoin},
        {QStringLiteral("whatToMake"), w::whatToMake},
        {QStringLiteral("websiteSwitch"), w::websiteSwitch},
        {QStringLiteral("duzSwitch"), w::duzSwitch},
        {QStringLiteral("exampleSwitch"), w::exampleSwitch},
        {QStringLiteral("styleTitle"), w::styleTitle},
        {QStringLiteral("styleNote"), w::styleNote},
        {QStringLiteral("back"), w::back},
        {QStringLiteral("makePlan"), w::makePlan},
        {QStringLiteral("rename"), w::rename},
        {QStringLiteral("checkPlan"), w::checkPlan},
        {QStringLiteral("renameTitle"), w::renameTitle},
        {QStringLiteral("dataTitle"), w::dataTitle},
        {QStringLiteral("oneRecord"), w::oneRecord},
        {QStringLiteral("lineJoin"), w::lineJoin},
        {QStringLiteral("remove"), w::remove},
        {QStringLiteral("setupTitle"), w::setupTitle},
        {QStringLiteral("setupTrailing"), w::setupTrailing},
        {QStringLiteral("setupHint"), w::setupHint},
        {QStringLiteral("pagesTitle"), w::pagesTitle},
        {QStringLiteral("pagesTrailing"), w::pagesTrailing},
        {QStringLiteral("changeHint"), w::changeHint},
        {QStringLiteral("change"), w::change},
        {QStringLiteral("buildIt"), w::buildIt},
        {QStringLiteral("built"), w::built},
        {QStringLiteral("building"), w::building},
        {QStringLiteral("tryAgain"), w::tryAgain},
        {QStringLiteral("running"), w::running},
        {QStringLiteral("addDetails"), w::addDetails},
        {QStringLiteral("openWebsite"), w::openWebsite},
        {QStringLiteral("manageIt"), w::manageIt},
        {QStringLiteral("looking"), w::looking},
        {QStringLiteral("addPicture"), w::addPicture},
        {QStringLiteral("takeScreenshot"), w::takeScreenshot},
        {QStringLiteral("removePicture"), w::removePicture},
        {QStringLiteral("visionModel"), w::visionModel},
        {QStringLiteral("downloading"), w::downloading},
        {QStringLiteral("downloadingTail"), w::downloadingTail},
        {QStringLiteral("novision"), w::novision},
        {QStringLiteral("visionTitle"), w::visionTitle},
        {QStringLiteral("visionText"), w::visionText},
        {QStringLiteral("notNow"), w::notNow},
        {QStringLiteral("download"), w::download},
        {QStringLiteral("downloadingGemma"), w::downloadingGemma},
        {QStringLiteral("couldNotRead"), w::couldNotRead},
        {QStringLiteral("nothingReadable"), w::nothingReadable},
        {QStringLiteral("foundTitle"), w::foundTitle},
        {QStringLiteral("foundNote"), w::foundNote},
        {QStringLiteral("noName"), w::noName},
        {QStringLiteral("add"), w::add},
        {QStringLiteral("labelValue"), w::labelValue},
        {QStringLiteral("added"), w::added},
        {QStringLiteral("changeTitle"), w::changeTitle},
        {QStringLiteral("changeNote"), w::changeNote},
        {QStringLiteral("changeBoxHint"), w::changeBoxHint},
        {QStringLiteral("makeTheChange"), w::makeTheChange},
        {QStringLiteral("lookLikePicture"), w::lookLikePicture},
        {QStringLiteral("staffTitle"), w::staffTitle},
        {QStringLiteral("loading"), w::loading},
        {QStringLiteral("person"), w::person},
        {QStringLiteral("people"), w::people},
        {QStringLiteral("staffNote"), w::staffNote},
        {QStringLiteral("ownerEverything"), w::ownerEverything},
        {QStringLiteral("adminEverything"), w::adminEverything},
        {QStringLiteral("nobodyElse"), w::nobodyElse},
        {QStringLiteral("usual"), w::usual},
        {QStringLiteral("nothingYet"), w::nothingYet},
        {QStringLiteral("canChangeMark"), w::canChangeMark},
        {QStringLiteral("listJoin"), w::listJoin},
        {QStringLiteral("no"), w::no},
        {QStringLiteral("canAsk"), w::canAsk},
        {QStringLiteral("canChange"), w::canChange},
        {QStringLiteral("backToUsual"), w::backToUsual},
    };
    return words;
}

// The mark comes on top of the limit: with a max of 5, "Pizza" stays whole and "Pizzas" becomes
// "Pizza…", which is six long.
QString cutText(const QString& text, int max) {
    if (text.size() <= max)
        return text;
    return text.left(max) + QStringLiteral("…");
}

} // namespace harlune::ui
