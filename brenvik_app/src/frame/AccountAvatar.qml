import QtQuick
import Brenvik.Frame

// The avatar of a saved account: its picture or initial; the person outline without an account. `account`
// is the face a view model gives (an empty map without an account).
ProfileAvatar {
    property var account: ({})
    avatarUrl: account && account.avatarUrl ? account.avatarUrl : ""
    initial: account && account.initial ? account.initial : ""
}
