import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// The messages area of every form: the error with "Try again", "Use {x}" for a suggested address, the
// notice with "Try again".
Column {
    id: root
    property QtObject model: null
    readonly property bool retryShown: root.model !== null && root.model.canRetry
    readonly property var retryPress: root.model && !root.model.busy && root.model.waitingFor === ""
        ? function() { root.model.runRetry() } : null
    spacing: 8

    Text {
        objectName: "error"
        visible: root.model !== null && root.model.error !== ""
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: root.model ? root.model.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Btn {
        objectName: "sign-in-retry"
        visible: root.retryShown && root.model.error !== ""
        kind: "ghost"
        small: true
        label: root.model ? root.model.word("tryAgain") : ""
        press: root.retryPress
    }
    Btn {
        objectName: "use-suggestion"
        visible: root.model !== null && root.model.suggestion !== ""
        kind: "ghost"
        small: true
        label: visible ? root.model.useSuggestionLabel : ""
        press: function() { root.model.useSuggestion() }
    }
    Text {
        objectName: "notice"
        visible: root.model !== null && root.model.notice !== ""
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: root.model ? root.model.notice : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.blueInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Btn {
        objectName: "browser-retry"
        visible: root.retryShown && root.model.notice !== "" && root.model.error === ""
        kind: "ghost"
        small: true
        label: root.model ? root.model.word("tryAgain") : ""
        press: root.retryPress
    }
}
