import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.BusinessPages

// "Social links": one field per network over SocialLinksEditorState, each an @name or a link to the
// business's page, saved with the business's details. The hub hands it the session, the tenant, the site
// id (`app`), the engine's model and the wording.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    property var app: 0
    property var model: null
    property string wording: "en"
    readonly property alias editorState: editor
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    objectName: "social-links-editor"
    implicitWidth: 560
    implicitHeight: column.implicitHeight + 32
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    SocialLinksEditorState {
        id: editor
        model: root.model
        wording: root.wording
        context: root
    }
    Component.onCompleted: editor.start()

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: Math.min(parent.width - 32, 640)
        spacing: 14

        Text {
            objectName: "social-links-error"
            visible: editor.loadError !== ""
            Layout.fillWidth: true
            text: editor.loadError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: root.family
            font.pointSize: 13 * Theme.pt
        }
        Skeleton {
            objectName: "social-links-loading"
            visible: editor.loadError === "" && !editor.loaded
            Layout.fillWidth: true
            Layout.preferredHeight: 360
            layout: Skeleton.Settings
            label: editor.words.loading || ""
        }
        Panel {
            objectName: "social-links"
            visible: editor.loadError === "" && editor.loaded
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 14
                Muted {
                    Layout.fillWidth: true
                    size: 13
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.family: root.family
                    text: editor.words.intro || ""
                }
                Repeater {
                    model: editor.rows
                    ColumnLayout {
                        id: row
                        required property var modelData
                        readonly property string error: editor.errors[modelData.key] || ""
                        Layout.fillWidth: true
                        spacing: 6
                        Text {
                            Layout.fillWidth: true
                            // A network's name keeps its own reading order inside a right-to-left page.
                            text: "\u2068" + row.modelData.label + "\u2069"
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 12.5 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        TextInputField {
                            objectName: "social-link-" + row.modelData.key
                            Layout.fillWidth: true
                            // Links and @names read left to right in every wording.
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                            placeholderText: editor.words.hint || ""
                            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            enabled: !editor.saving
                            text: row.modelData.field.text
                            onTextEdited: editor.edit(row.modelData.key, text)
                            background: Rectangle {
                                color: Theme.theme.inputFill
                                radius: Theme.theme.inputRadius
                                border.width: parent.activeFocus || row.error !== "" ? Theme.theme.inputFocusBorderWidth
                                                                                      : Theme.theme.inputBorderWidth
                                border.color: row.error !== "" ? Theme.colors.redInk
                                              : parent.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                            }
                        }
                        Text {
                            objectName: "social-link-error-" + row.modelData.key
                            visible: row.error !== ""
                            Layout.fillWidth: true
                            text: row.error
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.redInk
                            font.family: root.family
                            font.pointSize: 12 * Theme.pt
                        }
                    }
                }
                Btn {
                    objectName: "social-links-save"
                    Layout.alignment: Qt.AlignRight
                    kind: "primary"
                    label: editor.saveLabel
                    press: editor.saving ? null : () => editor.save()
                }
            }
        }
    }
}
