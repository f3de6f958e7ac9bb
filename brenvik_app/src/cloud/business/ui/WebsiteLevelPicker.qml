import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.BusinessPages

// "What your website does": the website's level as two options, over WebsiteLevelPickerState. A block for
// other screens (no title bar); the host hands it the session, the tenant, the site id (`app`) and the
// wording.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    property var app: -1
    property var model: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property WebsiteLevelPickerState state: WebsiteLevelPickerState {
        id: picker
        session: root.session
        tenant: root.tenant
        app: root.app === undefined || root.app === null ? -1 : root.app
        wording: root.wording
    }
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    objectName: "website-level-picker"
    implicitWidth: 520
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: picker.start()

    ColumnLayout {
        id: column
        width: root.width
        spacing: 8

        Text {
            objectName: "website-level-title"
            Layout.fillWidth: true
            text: picker.words.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: root.family
            font.pointSize: 14 * Theme.pt
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "website-level-intro"
            Layout.fillWidth: true
            text: picker.words.intro
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.inkMuted
            font.family: root.family
            font.pointSize: 12.5 * Theme.pt
        }
        Skeleton {
            objectName: "website-level-loading"
            visible: picker.loading
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            layout: Skeleton.List
            label: picker.words.loading
        }
        // One delegate per option for good: only their texts and marks follow the state.
        Repeater {
            model: picker.options.length
            RadioButton {
                id: option
                required property int index
                readonly property var modelData: picker.options[index]
                objectName: modelData.key
                Layout.fillWidth: true
                text: modelData.label
                checked: modelData.checked
                enabled: picker.hasLevel && !picker.busy
                font.family: root.family
                font.pointSize: 13 * Theme.pt
                palette.windowText: Theme.colors.ink
                indicator: Rectangle {
                    x: option.mirrored ? option.width - width - option.rightPadding : option.leftPadding
                    y: option.topPadding + (option.availableHeight - height) / 2
                    implicitWidth: 20
                    implicitHeight: 20
                    radius: 10
                    color: Theme.colors.surface
                    border.width: option.checked ? 2 : 1.5
                    border.color: option.checked ? Theme.accent.accentPrimary : Theme.colors.lineColor
                    opacity: option.enabled ? 1 : 0.6
                    Rectangle {
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        radius: 5
                        visible: option.checked
                        color: Theme.accent.accentPrimary
                    }
                }
                onClicked: {
                    // The saved level decides what is selected, not the click.
                    option.checked = Qt.binding(() => option.modelData.checked)
                    picker.choose(option.modelData.level)
                }
            }
        }
        Btn {
            objectName: "website-level-error"
            visible: picker.error !== ""
            kind: "ghost"
            iconName: "refresh"
            label: picker.error
            press: () => picker.reload()
        }
    }
}
