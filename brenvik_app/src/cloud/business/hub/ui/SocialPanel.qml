import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Home
import Brenvik.Hub
import Brenvik.Market.Shared

// The business app's Instagram account, named by its username: how the cloud sees it and the posts that
// customers see. Nothing shows until the account has loaded once.
Item {
    id: root
    // The hub's HubScope, as a value.
    property var scope
    // "en", "fa" or "faDigits".
    property string wording: "en"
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
                // The header and posts as customers see them on the business's page.
                PlaceSocialGrid {
                    Layout.fillWidth: true
                    social: st.feed
                }
            }
        }
    }
}
