import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Home
import Brenvik.Hub

// The business app's Instagram account, named by its username: how the cloud sees it and the posts that
// customers see. Nothing shows until the account has loaded once.
Item {
    id: root
    // The hub's HubScope, as a value.
    property var scope
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The feed header and post grid of the customer pages, supplied by the host; each is given
    // "handle", "network", "posts", "openPost(index)" and "openProfile()". Without them a plain grid shows.
    property Component feedHeader: null
    property Component feedGrid: null
    readonly property SocialPanelState state: SocialPanelState {
        id: st
        wording: root.wording
        scope: root.scope
    }
    readonly property var words: st.words
    implicitHeight: st.shown ? panel.implicitHeight : 0
    visible: st.shown
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: st.start()

    Panel {
        id: panel
        objectName: st.panelKey
        width: root.width
        ColumnLayout {
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                HubBadge {
                    Layout.alignment: Qt.AlignTop
                    iconName: "photo_camera"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        objectName: "social-name"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        text: st.name
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Muted {
                        objectName: "social-explanation"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        text: st.explanation
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: st.fieldLabel
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                font.weight: Font.DemiBold
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                // Handles read left to right, in Persian too.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                Text {
                    text: "@"
                    textFormat: Text.PlainText
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
                TextInputField {
                    id: usernameField
                    objectName: "social-username"
                    Layout.fillWidth: true
                    enabled: !st.busy
                    placeholderText: root.words.hint
                    Accessible.name: st.fieldLabel
                    horizontalAlignment: TextInput.AlignLeft
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
                    maximumLength: 2048
                    text: st.field
                    onTextEdited: st.field = text
                    onAccepted: st.save()
                }
            }
            Text {
                objectName: "social-error"
                Layout.fillWidth: true
                visible: st.error !== ""
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: st.error
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
                maximumLineCount: 8
                elide: Text.ElideRight
            }
            RowLayout {
                spacing: 8
                Btn {
                    objectName: "social-save"
                    kind: "primary"
                    label: st.saveLabel
                    enabled: !st.busy
                    press: () => st.save()
                }
                Btn {
                    objectName: "social-remove"
                    visible: st.hasUsername
                    label: root.words.remove
                    enabled: !st.busy
                    press: () => st.remove(root)
                }
                Spinner {
                    objectName: "social-busy"
                    visible: st.busy
                    size: 16
                }
            }
            Muted {
                objectName: "social-note"
                Layout.fillWidth: true
                visible: st.note === "notFound" || st.note === "unavailable" || st.note === "noPosts"
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: st.note === "notFound" ? Theme.colors.redInk : Theme.colors.inkMuted
                text: st.noteText
            }
            ColumnLayout {
                objectName: "social-preview"
                Layout.fillWidth: true
                visible: st.note === "preview"
                spacing: 8
                Muted {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: st.noteText
                }
                Loader {
                    Layout.fillWidth: true
                    active: st.note === "preview"
                    sourceComponent: root.feedHeader ? root.feedHeader : plainHeader
                    onLoaded: root.hand(item)
                }
                Loader {
                    Layout.fillWidth: true
                    active: st.note === "preview"
                    sourceComponent: root.feedGrid ? root.feedGrid : plainGrid
                    onLoaded: root.hand(item)
                }
            }
        }
    }

    function hand(item) {
        if (!item)
            return
        if (item.hasOwnProperty("handle"))
            item.handle = Qt.binding(() => st.handle)
        if (item.hasOwnProperty("network"))
            item.network = Qt.binding(() => st.onNetwork)
        if (item.hasOwnProperty("posts"))
            item.posts = Qt.binding(() => st.posts)
        if (item.hasOwnProperty("openPost"))
            item.openPost = (index) => st.openPost(index)
        if (item.hasOwnProperty("openProfile"))
            item.openProfile = () => st.openProfile()
    }

    Component {
        id: plainHeader
        RowLayout {
            property string handle: ""
            property string network: ""
            property var openProfile: null
            spacing: 8
            Text {
                objectName: "social-handle"
                text: parent.handle
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: parent.network
            }
            Btn {
                objectName: "social-profile"
                kind: "ghost"
                small: true
                label: root.words.profile
                press: () => st.openProfile()
            }
        }
    }

    Component {
        id: plainGrid
        // Three square tiles a row.
        Flow {
            id: grid
            property var posts: []
            readonly property real tile: Math.floor((width - 2 * spacing) / 3)
            spacing: 4
            Repeater {
                model: grid.posts
                Rectangle {
                    required property int index
                    required property var modelData
                    objectName: "social-post-" + index
                    width: grid.tile
                    height: grid.tile
                    color: Theme.colors.lineColor
                    clip: true
                    Image {
                        anchors.fill: parent
                        source: parent.modelData.image
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    TapHandler {
                        onTapped: st.openPost(parent.index)
                    }
                }
            }
        }
    }
}
