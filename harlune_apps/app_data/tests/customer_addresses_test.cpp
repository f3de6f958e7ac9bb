/*
 * Checks the address book kept under "addresses" in a customer's data: how an entry is cleaned or
 * refused, and how adding, changing, removing and ordering alter the stored book. The first two
 * tests call checkAddress() directly. Most of the others sign a customer up through the fixture,
 * run each store call to its end with runTask(), and compare what stored() then returns. Adding
 * and changing answer with no value on success or with a sentence for the customer on refusal.
 * Throughout, a book that isn't empty has exactly one main address after every store call.
 */
#include "harlune_apps/app_data/tests/customer_fixture.h"

#include <gtest/gtest.h>

#include <set>

using platform::testing::runTask;

namespace harlune::testing::customer_addresses_test {
namespace {

// The stored book as (address, main) pairs, in order.
std::vector<std::pair<std::string, bool>> bookOf(const Json& data) {
    std::vector<std::pair<std::string, bool>> book;
    // `data` is const, so operator[] cannot create a missing key: the customer must already have
    // an "addresses" list.
    for (const Json& entry : data["addresses"])
        book.emplace_back(entry["address"].get<std::string>(), entry["main"].get<bool>());
    return book;
}

// Lengths count after trimming: " ab " has 2 characters and is refused, while "abc" passes.
// Control characters become blanks before that, so "\t1 Mill\nLane, York " ends up as "1 Mill
// Lane, York". The address is judged before the label, so an input with both wrong gets the
// address sentence. An accepted entry has all four parts, with empty text for those not given, but
// neither an id nor a main mark, which belong to the book.
TEST(CustomerAddressCheck, CleansEntriesAndRefusesInOrder) {
    const Json ok{{"address", "12 High St, Leeds"}};
    const struct {
        const char* why;
        Json input;
        // In every case exactly one of `entry` and `sentence` is set; `{}` stands for no value,
        // not for an empty Json object.
        std::optional<Json> entry;
        std::optional<QString> sentence;
    } cases[] = {
        {"plain",
         ok,
         Json{{"label", ""}, {"address", "12 High St, Leeds"}, {"postcode", ""}, {"note", ""}},
         {}},
        {"trimmed, upper-case postcode, controls blanked",
         {{"label", " Home "},
          {"address", "\t1 Mill\nLane, York "},
          {"postcode", " ls1 4ab"},
          {"note", "ring\u0007bell"}},
         Json{{"label", "Home"},
              {"address", "1 Mill Lane, York"},
              {"postcode", "LS1 4AB"},
              {"note", "ring bell"}},
         {}},
        {"3 characters",
         {{"address", "abc"}},
         Json{{"label", ""}, {"address", "abc"}, {"postcode", ""}, {"note", ""}},
         {}},
        {"2 characters",
         {{"address", " ab "}},
         {},
         "Type the address (the number and street, and the town)."},
        {"missing", Json::object(), {}, "Type the address (the number and street, and the town)."},
        {"not a text", {{"address", 12345}}, {}, "Type the address (the number and street, and the town)."},
        {"address before label",
         {{"address", "ab"}, {"label", std::string(41, 'l')}},
         {},
         "Type the address (the number and street, and the town)."},
        {"201 characters", {{"address", std::string(201, 'a')}}, {}, "That address is too long."},
        {"41-character label",
         {{"address", "abc"}, {"label", std::string(41, 'l')}},
         {},
         "Keep the name short, e.g. Home or Work."},
        {"13-character postcode",
         {{"address", "abc"}, {"postcode", "LS1 4AB 12345"}},
         {},
         "That postcode doesn’t look right."},
        {"underscore",
         {{"address", "abc"}, {"postcode", "LS1_4AB"}},
         {},
         "That postcode doesn’t look right."},
        {"a leading dash",
         {{"address", "abc"}, {"postcode", "-LS1"}},
         {},
         "That postcode doesn’t look right."},
        {"one character", {{"address", "abc"}, {"postcode", "L"}}, {}, "That postcode doesn’t look right."},
        {"201-character note",
         {{"address", "abc"}, {"note", std::string(201, 'n')}},
         {},
         "Keep the note for the driver short (200 letters)."},
    };
    for (const auto& c : cases) {
        // The empty fallback has nothing to lend, so a missing or non-text address ends in a
        // refusal here.
        const CustomerStore::AddressCheck checked = CustomerStore::checkAddress(c.input, Json::object());
        EXPECT_EQ(checked.entry, c.entry) << c.why;
        EXPECT_EQ(checked.error, c.sentence) << c.why;
    }
}

// This is what lets a change name only some parts. The null label and the numeric postcode count
// as not given, just like the absent address, and come from `saved`; only the note is taken from
// the input. The saved id is not carried into the entry.
TEST(CustomerAddressCheck, PartsNotGivenAsTextComeFromTheFallback) {
    const Json saved{
        {"id", "x"}, {"label", "Work"}, {"address", "1 Mill Lane"}, {"postcode", "YO1 7HH"}, {"note", ""}};
    const CustomerStore::AddressCheck checked =
        CustomerStore::checkAddress({{"note", "Side door"}, {"label", nullptr}, {"postcode", 7}}, saved);
    EXPECT_EQ(
        checked.entry,
        (Json{
            {"label", "Work"}, {"address", "1 Mill Lane"}, {"postcode", "YO1 7HH"}, {"note", "Side door"}}));
}

using CustomerAddresses = CustomerTest;

// The first address gets the mark without asking, the second doesn't, and the third takes it by
// passing "main". Taking it clears the mark on the previous holder, while the order of the book
// stays the order of adding.
TEST_F(CustomerAddresses, TheFirstAddressIsMainUntilAnotherIsMadeMain) {
    Customer ann = signUp(QStringLiteral("ann@example.com"));
    EXPECT_EQ(runTask(customers->addAddress(ann, {{"address", "1 Mill Lane"}, {"label", "Home"}})),
              std::nullopt);
    EXPECT_EQ(runTask(customers->addAddress(ann, {{"address", "2 Mill Lane"}})), std::nullopt);
    EXPECT_EQ(bookOf(stored(ann.id)),
              (std::vector<std::pair<std::string, bool>>{{"1 Mill Lane", true}, {"2 Mill Lane", false}}));
    EXPECT_EQ(runTask(customers->addAddress(ann, {{"address", "3 Mill Lane"}, {"main", true}})),
              std::nullopt);
    EXPECT_EQ(bookOf(stored(ann.id)),
              (std::vector<std::pair<std::string, bool>>{
                  {"1 Mill Lane", false}, {"2 Mill Lane", false}, {"3 Mill Lane", true}}));
    const Json first = stored(ann.id)["addresses"][0];
    // Ids are made by the store, so the expected value borrows the stored one; the loop below
    // checks their form.
    EXPECT_EQ(first, (Json{{"id", first["id"]},
                           {"label", "Home"},
                           {"address", "1 Mill Lane"},
                           {"postcode", ""},
                           {"note", ""},
                           {"main", false}}));
    std::set<std::string> ids;
    // Copying the list first keeps the loop independent of how long the value returned by stored()
    // lives.
    const Json book = stored(ann.id)["addresses"];
    for (const Json& entry : book) {
        // 9 bytes are 72 bits, which is 12 base64 characters of 6 bits with no padding.
        EXPECT_EQ(entry["id"].get<std::string>().size(), 12u);
        EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(entry["id"].get<std::string>()),
                                         QByteArray::Base64UrlEncoding)
                      .size(),
                  9);
        ids.insert(entry["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 3u);
    // `ann` was never reloaded, so this also shows that addAddress() updates the customer passed
    // to it along with the stored one.
    EXPECT_EQ(reread(ann.id).toFullJson()["addresses"], CustomerStore::addresses(ann));
}

// Two entries are the same when address and postcode agree apart from case, commas and spaces: "12
// High St, Leeds" with "ls1 4ab" equals "12 high st leeds" with "LS14AB". A missing postcode
// counts as a different one.
TEST_F(CustomerAddresses, RepeatsAndAnEleventhAddressAreRefused) {
    Customer ann = signUp(QStringLiteral("ann@example.com"));
    ASSERT_EQ(
        runTask(customers->addAddress(ann, {{"address", "12 High St, Leeds"}, {"postcode", "ls1 4ab"}})),
        std::nullopt);
    EXPECT_EQ(runTask(customers->addAddress(ann, {{"address", "12 high st leeds"}, {"postcode", "LS14AB"}})),
              QStringLiteral("That address is saved already."));
    EXPECT_EQ(runTask(customers->addAddress(ann, {{"address", "12 high st leeds"}})), std::nullopt)
        << "another postcode is another address";
    // Two addresses are saved by now, so numbers 3 to 10 fill the book to its limit of ten.
    for (int i = 3; i <= 10; ++i)
        ASSERT_EQ(runTask(customers->addAddress(ann, {{"address", std::to_string(i) + " Low St"}})),
                  std::nullopt);
    const Json before = stored(ann.id);
    EXPECT_EQ(runTask(customers->addAddress(ann, {{"address", "11 Low St"}})),
              QStringLiteral("You can keep up to 10 addresses. Remove one first."));
    EXPECT_EQ(runTask(customers->addAddress(ann, {{"address", "ab"}})),
              QStringLiteral("You can keep up to 10 addresses. Remove one first."))
        << "a full book is refused before the entry is checked";
    EXPECT_EQ(stored(ann.id), before);
    // The refused repeat has not replaced the first entry's postcode, which keeps its space and
    // the capitals given on saving.
    EXPECT_EQ(stored(ann.id)["addresses"][0]["postcode"], "LS1 4AB");
}

TEST_F(CustomerAddresses, AChangeKeepsWhatItDoesNotGiveAndMovesTheMainMarkOnlyWhenAsked) {
    Customer ann = signUp(QStringLiteral("ann@example.com"));
    runTask(
        customers->addAddress(ann, {{"address", "1 Mill Lane"}, {"label", "Home"}, {"postcode", "YO1 7HH"}}));
    runTask(customers->addAddress(ann, {{"address", "2 Mill Lane"}, {"label", "Work"}}));
    const Json book = stored(ann.id)["addresses"];
    // Adding returns only a refusal or nothing, so the ids have to be read back from the stored
    // book.
    const QString home = QString::fromStdString(book[0]["id"].get<std::string>());
    const QString work = QString::fromStdString(book[1]["id"].get<std::string>());

    // A change naming only the note must leave the id, the other parts and the main mark as they
    // were.
    EXPECT_EQ(runTask(customers->updateAddress(ann, home, {{"note", "Blue door"}})), std::nullopt);
    Json changed = stored(ann.id)["addresses"][0];
    EXPECT_EQ(changed, (Json{{"id", book[0]["id"]},
                             {"label", "Home"},
                             {"address", "1 Mill Lane"},
                             {"postcode", "YO1 7HH"},
                             {"note", "Blue door"},
                             {"main", true}}));
    // "main": false is ignored but does not spoil the rest of the change. If it were obeyed, the
    // book would be left with no main address.
    EXPECT_EQ(runTask(customers->updateAddress(ann, home, {{"main", false}, {"label", "Flat"}})),
              std::nullopt);
    EXPECT_EQ(bookOf(stored(ann.id)),
              (std::vector<std::pair<std::string, bool>>{{"1 Mill Lane", true}, {"2 Mill Lane", false}}))
        << "a change never takes the mark away";
    EXPECT_EQ(runTask(customers->updateAddress(ann, work, {{"main", true}, {"address", "1 Mill Lane"}})),
              std::nullopt)
        << "no repeat check on a change";
    // The mark moves between the entries, but the entries keep their places.
    EXPECT_EQ(bookOf(stored(ann.id)),
              (std::vector<std::pair<std::string, bool>>{{"1 Mill Lane", false}, {"1 Mill Lane", true}}));

    const Json before = stored(ann.id);
    EXPECT_EQ(runTask(customers->updateAddress(ann, work, {{"postcode", "LS1_4AB"}})),
              QStringLiteral("That postcode doesn’t look right."));
    // The made-up id has 12 characters like a real one, so it is refused for not being in the
    // book. Neither this refusal nor the one before it may alter the stored data.
    EXPECT_EQ(runTask(customers->updateAddress(ann, QStringLiteral("nosuchid0000"), {{"note", "x"}})),
              QStringLiteral("That address isn’t in your account any more."));
    EXPECT_EQ(stored(ann.id), before);
}

// When the main address goes, the first one left takes the mark. With the second of three as main,
// removing it passes the mark to "1 Mill Lane", not to the entry that followed it. Removing an
// unknown id changes nothing.
TEST_F(CustomerAddresses, RemovingTheMainAddressPassesTheMarkOn) {
    Customer ann = signUp(QStringLiteral("ann@example.com"));
    for (const char* address : {"1 Mill Lane", "2 Mill Lane", "3 Mill Lane"})
        runTask(customers->addAddress(ann, {{"address", address}}));
    runTask(customers->updateAddress(
        ann, QString::fromStdString(stored(ann.id)["addresses"][1]["id"].get<std::string>()),
        {{"main", true}}));
    // The ids are taken from this snapshot because positions in the stored book shift with each
    // removal.
    const Json before = stored(ann.id);

    runTask(customers->removeAddress(ann, QStringLiteral("nosuchid0000")));
    EXPECT_EQ(stored(ann.id)["addresses"], before["addresses"]);
    runTask(customers->removeAddress(
        ann, QString::fromStdString(before["addresses"][1]["id"].get<std::string>())));
    EXPECT_EQ(bookOf(stored(ann.id)),
              (std::vector<std::pair<std::string, bool>>{{"1 Mill Lane", true}, {"3 Mill Lane", false}}));
    runTask(customers->removeAddress(
        ann, QString::fromStdString(before["addresses"][2]["id"].get<std::string>())));
    runTask(customers->removeAddress(
        ann, QString::fromStdString(before["addresses"][0]["id"].get<std::string>())));
    // Removing the last address leaves an empty list, not a missing key, and there is no entry
    // left to pass the mark to.
    EXPECT_EQ(stored(ann.id)["addresses"], Json::array());
}

// Reading mends where checkAddress() would refuse or fall back. Entries that aren't maps are
// dropped, unknown keys are left out, and missing parts become empty text, even the id. The number
// 123 is turned into "123", but "main" counts only as a real true, so "yes" reads as false. The
// customer is built in memory, since addresses() needs nothing but its data.
TEST_F(CustomerAddresses, StoredBooksAreReadLeniently) {
    Customer ann;
    ann.data = {
        {"addresses", Json::array({"not a map",
                                   7,
                                   {{"id", "a"}, {"address", "1 Mill Lane"}, {"main", "yes"}, {"extra", 1}},
                                   {{"address", "2 Mill Lane"}, {"postcode", 123}, {"main", true}}})}};
    EXPECT_EQ(CustomerStore::addresses(ann), Json::array({{{"id", "a"},
                                                           {"label", ""},
                                                           {"address", "1 Mill Lane"},
                                                           {"postcode", ""},
                                                           {"note", ""},
                                                           {"main", false}},
                                                          {{"id", ""},
                                                           {"label", ""},
                                                           {"address", "2 Mill Lane"},
                                                           {"postcode", "123"},
                                                           {"note", ""},
                                                           {"main", true}}}));
    // These braces build a map, not a list; a book of the wrong kind reads as empty.
    ann.data["addresses"] = {{"address", "not a list"}};
    EXPECT_EQ(CustomerStore::addresses(ann), Json::array());
}

TEST_F(CustomerAddresses, AnOrderKeepsItsAddressWhenThereIsRoom) {
    Customer ann = signUp(QStringLiteral("ann@example.com"));
    const QString orders = QStringLiteral("orders");
    // The manager-only fields come first and are passed over.
    runTask(customers->keepOrderAddress(ann, orders,
                                        {{"address_check", "ignored"},
                                         {"postcode_area", "XX"},
                                         {"delivery_address", " 5 Park Row "},
                                         {"post_code", "ls1 2ab"}}));
    ASSERT_EQ(stored(ann.id)["addresses"].size(), 1u);
    // An address kept from an order is cleaned like one typed in: trimmed, with the postcode in
    // capitals. As the first in the book it also becomes the main one.
    EXPECT_EQ(stored(ann.id)["addresses"][0]["address"], "5 Park Row");
    EXPECT_EQ(stored(ann.id)["addresses"][0]["postcode"], "LS1 2AB");
    EXPECT_EQ(stored(ann.id)["addresses"][0]["main"], true);

    // The same address again, no address, an unknown table and a bad postcode leave the book as it is.
    runTask(customers->keepOrderAddress(ann, orders,
                                        {{"delivery_address", "5 park row"}, {"post_code", "LS12AB"}}));
    runTask(customers->keepOrderAddress(ann, orders, {{"delivery_address", "  "}}));
    runTask(customers->keepOrderAddress(ann, QStringLiteral("nosuch"), {{"delivery_address", "6 Park Row"}}));
    runTask(customers->keepOrderAddress(ann, orders,
                                        {{"delivery_address", "6 Park Row"}, {"post_code", "LS1_2AB"}}));
    EXPECT_EQ(stored(ann.id)["addresses"].size(), 1u);

    // Reloaded so that the additions start from the saved book with its one entry; nine more then
    // make ten.
    ann = reread(ann.id);
    for (int i = 2; i <= 10; ++i)
        ASSERT_EQ(runTask(customers->addAddress(ann, {{"address", std::to_string(i) + " Low St"}})),
                  std::nullopt);
    const Json full = stored(ann.id);
    ASSERT_EQ(full["addresses"].size(), 10u);
    // With the book full, the order's address is dropped without an error, and the saved data
    // stays as it was.
    runTask(customers->keepOrderAddress(ann, orders, {{"delivery_address", "7 Park Row"}}));
    EXPECT_EQ(stored(ann.id), full);

    // The customer is read afresh: a stale copy does not write over the saved book.
    Customer bob = signUp(QStringLiteral("bob@example.com"));
    runTask(customers->addAddress(bob, {{"address", "1 Bob St"}}));
    Customer staleBob = bob;
    staleBob.data["addresses"] = Json::array();
    runTask(customers->keepOrderAddress(staleBob, orders, {{"delivery_address", "2 Bob St"}}));
    // Had the stale copy with its empty list been used, the book would hold just "2 Bob St",
    // marked as main.
    EXPECT_EQ(bookOf(stored(bob.id)),
              (std::vector<std::pair<std::string, bool>>{{"1 Bob St", true}, {"2 Bob St", false}}));
    // An account that has gone keeps nothing and reports nothing.
    runTask(customers->remove(bob.id));
    EXPECT_NO_THROW(runTask(customers->keepOrderAddress(bob, orders, {{"delivery_address", "3 Bob St"}})));
}

} // namespace
} // namespace harlune::testing::customer_addresses_test
