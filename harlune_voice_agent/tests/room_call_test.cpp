/*
 * Checks, from a table of room names, which ones RoomCall::of accepts and what mode, language,
 * number and phone flag it reads from them.
 */
#include "harlune_voice_agent/calls/room_call.h"

#include <gtest/gtest.h>

namespace harlune::voice {
namespace {

struct RoomCase {
    const char* room;
    // When false, no RoomCall is expected and the remaining columns are not compared.
    bool answered;
    const char* mode;
    const char* language;
    const char* number;
    bool phone;
};

TEST(RoomCallTest, TheRoomNameSaysWhoCallsAndHow) {
    // A number stands between underscores, as in "_+447700900123_". An outbound mode keeps just
    // the digits, so "pstn-out-42-retry" gives "outbound#42", and "auto" gives an empty language.
    // A talk room can carry a number and still not be a phone call.
    const RoomCase cases[] = {
        {"pstn-in-3-_+447700900123_ab12", true, "caller", "", "+447700900123", true},
        {"pstn-in-0-_07700900123_x", true, "caller", "", "07700900123", true},
        // Too short to be a number: still a call, with no number.
        {"pstn-in-1-_12345_x", true, "caller", "", "", true},
        {"pstn-out-42", true, "outbound#42", "", "", true},
        {"pstn-out-42-retry", true, "outbound#42", "", "", true},
        {"pstn-out-abc", false, "", "", "", false},
        {"talk-owner-fa-k3j2", true, "owner", "fa", "", false},
        {"talk-caller-en-k3j2_+447700900123_", true, "caller", "en", "+447700900123", false},
        {"talk-caller-auto-k3j2", true, "caller", "", "", false},
        {"talk-staff-en-k3j2", false, "", "", "", false},
        {"team-call-7", false, "", "", "", false},
        {"", false, "", "", "", false},
    };
    for (const RoomCase& one : cases) {
        const std::optional<RoomCall> call = RoomCall::of(QString::fromUtf8(one.room));
        // Must be fatal: the checks below would otherwise compare fields for a row whose
        // acceptance is already wrong.
        ASSERT_EQ(call.has_value(), one.answered) << one.room;
        if (!call)
            continue;
        EXPECT_EQ(call->mode, QString::fromUtf8(one.mode)) << one.room;
        EXPECT_EQ(call->language, QString::fromUtf8(one.language)) << one.room;
        EXPECT_EQ(call->number, QString::fromUtf8(one.number)) << one.room;
        EXPECT_EQ(call->phone, one.phone) << one.room;
    }
}

} // namespace
} // namespace harlune::voice
