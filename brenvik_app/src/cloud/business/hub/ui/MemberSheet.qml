import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// One website member in a bottom sheet: details, and with points on the balance, a form that adds or
// takes off points with a reason the member sees, and the latest movements. Its host scrolls it. Texts set
// their alignment rather than imply it, so a right-to-left layout turns them round whatever their language.
ColumnLayout {
    id: root
    // Set by the sheet host: hubSheet.close(result).
    property var hubSheet: null
    property var model: null
    property var member: ({})
    property bool pointsOn: false
    property string wording: "en"
    readonly property alias sheetState: sheet
    spacing: 0

    MemberSheetState {
        id: sheet
        model: root.model
        member: root.member
        pointsOn: root.pointsOn
        wording: root.wording
    }
    Component.onCompleted: sheet.start()

    Item {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 20 + Qt.inputMethod.keyboardRectangle.height
        // The sheet's host keeps the 20 at the sides.
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 0
            Text {
                objectName: "member-name"
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: sheet.title
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 20 * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Muted {
                objectName: "member-since"
                horizontalAlignment: Text.AlignLeft
                visible: sheet.sinceLine !== ""
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 12
                text: sheet.sinceLine
            }
            // Label and value rows; the e-mail and the phone can be selected and read left to right.
            Repeater {
                model: sheet.details
                RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    spacing: 0
                    Muted {
                        Layout.preferredWidth: 130
                        Layout.maximumWidth: 130
                        Layout.alignment: Qt.AlignTop
                        size: 13
                        horizontalAlignment: Text.AlignLeft
                        text: modelData.label
                    }
                    TextEdit {
                        objectName: "member-" + modelData.key
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: modelData.selectable
                        activeFocusOnPress: modelData.selectable
                        text: modelData.value
                        textFormat: TextEdit.PlainText
                        color: Theme.colors.ink
                        selectionColor: Theme.colors.amberSoft
                        selectedTextColor: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        wrapMode: TextEdit.Wrap
                        LayoutMirroring.enabled: modelData.selectable ? false : root.LayoutMirroring.enabled
                        horizontalAlignment: modelData.selectable && root.LayoutMirroring.enabled ? TextEdit.AlignRight
                                                                                                : TextEdit.AlignLeft
                    }
                }
            }
            ColumnLayout {
                visible: sheet.pointsOn
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 0
                Text {
                    objectName: "member-points"
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: sheet.balanceLine
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 15 * Theme.pt
                    font.weight: Font.Bold
                }
                Muted {
                    visible: sheet.loading
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    horizontalAlignment: Text.AlignLeft
                    text: sheet.words.loadingHistory
                }
                Text {
                    objectName: "points-load-error"
                    horizontalAlignment: Text.AlignLeft
                    visible: sheet.loadError !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: sheet.loadError
                    textFormat: Text.PlainText
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    wrapMode: Text.Wrap
                }
                Btn {
                    objectName: "points-retry"
                    visible: sheet.loadError !== ""
                    enabled: !sheet.saving
                    Layout.alignment: Qt.AlignLeft
                    kind: "ghost"
                    small: true
                    iconName: "refresh"
                    label: sheet.words.retry
                    press: () => sheet.load()
                }
                Muted {
                    Layout.topMargin: 8
                    Layout.fillWidth: true
                    size: 13
                    horizontalAlignment: Text.AlignLeft
                    text: sheet.words.pointsField
                }
                TextInputField {
                    objectName: "points-n"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    enabled: !sheet.saving
                    placeholderText: "+50"
                    Accessible.name: sheet.words.pointsField
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    // Numbers read left to right, the hint inside too.
                    LayoutMirroring.enabled: false
                    LayoutMirroring.childrenInherit: true
                    horizontalAlignment: TextInput.AlignLeft
                    text: sheet.pointsText
                    onTextEdited: sheet.pointsText = text
                }
                Muted {
                    Layout.topMargin: 12
                    Layout.fillWidth: true
                    size: 13
                    horizontalAlignment: Text.AlignLeft
                    text: sheet.words.noteField
                }
                TextInputField {
                    objectName: "points-note"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    enabled: !sheet.saving
                    Accessible.name: sheet.words.noteField
                    text: sheet.noteText
                    onTextEdited: sheet.noteText = text
                }
                Text {
                    objectName: "points-save-error"
                    horizontalAlignment: Text.AlignLeft
                    visible: sheet.saveError !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: sheet.saveError
                    textFormat: Text.PlainText
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    wrapMode: Text.Wrap
                }
                Btn {
                    objectName: "points-save"
                    Layout.alignment: Qt.AlignRight
                    Layout.topMargin: 8
                    kind: "primary"
                    enabled: !sheet.saving && !sheet.loading
                    label: sheet.saveLabel
                    press: () => sheet.adjust()
                }
                Repeater {
                    model: sheet.history
                    RowLayout {
                        required property var modelData
                        required property int index
                        objectName: "points-entry-" + index
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        spacing: 12
                        Muted {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: modelData.line
                        }
                        Text {
                            Layout.alignment: Qt.AlignTop
                            text: modelData.points
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }
}
