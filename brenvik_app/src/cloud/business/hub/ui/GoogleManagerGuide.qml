import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// The steps of inviting Brenvik's Google account as a Manager of the business's Google Business Profile,
// each with a drawn sketch of Google's menus, the address to invite, an optional short video and the report
// that the invitation was sent. The page frame carries the title.
Item {
    id: root
    // Set by the hub page frame; the report closes it.
    property var hubPage: null
    property var pages: null
    // Brenvik's Google account, from the profile.
    property string email: ""
    // Shown only when it is an https link.
    property string videoUrl: ""
    property string wording: "en"
    // Run by "I’ve sent the invitation", after the page closed.
    property var invited: null
    readonly property ManagerGuideTexts texts: ManagerGuideTexts {
        id: texts
        wording: root.wording
        email: root.email
        videoUrl: root.videoUrl
    }
    readonly property bool rtl: root.wording !== "en"
    objectName: "google-manager-guide"
    implicitWidth: 560
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    component Para: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    // One line of a sketch; a highlighted one reads as the item to tap.
    component SketchLine: Rectangle {
        id: line
        property string text: ""
        property bool highlighted: false
        property bool bold: false
        property string iconName: ""
        Layout.fillWidth: true
        implicitHeight: lineRow.implicitHeight + 12
        radius: 8
        color: line.highlighted ? Theme.accent.accentHighlight : "transparent"
        border.width: line.highlighted ? 1.5 : 0
        border.color: Theme.accent.accentPrimary
        RowLayout {
            id: lineRow
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 8
            Icon {
                visible: line.highlighted && line.iconName !== ""
                name: line.iconName
                size: 16
                color: Theme.accent.accentPrimary
            }
            Text {
                Layout.fillWidth: true
                text: line.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: line.highlighted ? Theme.accent.accentOnHighlight : Theme.colors.ink
                font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                font.pointSize: 12 * Theme.pt
                font.weight: line.bold || line.highlighted ? Font.DemiBold : Font.Normal
            }
            Icon {
                visible: line.highlighted
                name: root.rtl ? "arrow_back" : "arrow_forward"
                size: 16
                color: Theme.accent.accentPrimary
            }
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        Repeater {
            model: texts.steps
            Panel {
                required property var modelData
                required property int index
                objectName: "google-manager-step-" + (index + 1)
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 10
                    // The sketch of Google's screen for this step.
                    Rectangle {
                        objectName: "google-manager-sketch-" + (index + 1)
                        Layout.fillWidth: true
                        implicitHeight: sketch.implicitHeight + 20
                        radius: 12
                        color: Theme.colors.pageBg
                        border.width: 1
                        border.color: Theme.colors.lineColor
                        ColumnLayout {
                            id: sketch
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Icon { name: "storefront"; size: 18; color: Theme.colors.inkMuted }
                                Para {
                                    text: texts.words.yourRestaurant
                                    font.weight: Font.DemiBold
                                }
                                Icon { name: "more_vert"; size: 18; color: Theme.colors.inkMuted }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 1
                                color: Theme.colors.lineColor
                            }
                            Repeater {
                                model: modelData.lines
                                SketchLine {
                                    required property var modelData
                                    text: modelData.text
                                    highlighted: modelData.highlighted
                                    bold: modelData.bold
                                    iconName: modelData.icon
                                }
                            }
                        }
                    }
                    Text {
                        text: texts.words.illustration
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.inkMuted
                        font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                        font.pixelSize: 11
                    }
                    Para {
                        objectName: "google-manager-heading-" + (index + 1)
                        text: modelData.heading
                        font.weight: Font.DemiBold
                        font.pointSize: 14 * Theme.pt
                    }
                    Para {
                        objectName: "google-manager-text-" + (index + 1)
                        text: modelData.text
                    }
                }
            }
        }

        TextEdit {
            objectName: "google-manager-email"
            Layout.fillWidth: true
            text: root.email
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            // An address reads left to right in either language.
            LayoutMirroring.enabled: false
            horizontalAlignment: root.rtl ? Text.AlignRight : Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plexMono
            font.pointSize: 13 * Theme.pt
            activeFocusOnTab: false
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: "google-manager-copy"
                iconName: "content_copy"
                label: texts.words.copyManagerEmail
                press: () => texts.copyEmail()
            }
            Btn {
                objectName: "google-manager-video"
                visible: texts.videoShown
                iconName: "play_arrow"
                label: texts.words.watchGuide
                press: () => texts.openVideo()
            }
        }
        Btn {
            objectName: "google-manager-invited"
            kind: "primary"
            iconName: "check"
            label: texts.words.invited
            press: () => {
                const report = root.invited
                if (root.hubPage)
                    root.hubPage.close()
                if (typeof report === "function")
                    report()
            }
        }
    }
}
