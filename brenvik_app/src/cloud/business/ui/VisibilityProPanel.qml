import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// "Visibility Pro": the paid visibility searches as the state shows them, in one card: the header with its
// chip and Refresh, then the failure with "Try again", the progress bar, the coming-soon notice, or the
// features, credits, search form, buy button and one report per search.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property VisibilityProPanelState state: VisibilityProPanelState {
        id: pro
        session: root.session
        tenant: root.tenant
        wording: root.wording
    }
    readonly property var words: pro.words
    readonly property FrameStaging staging: FrameStaging {
        view: root
        from: pro.loaded
    }
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    objectName: "visibility-pro-panel"
    implicitWidth: 640
    implicitHeight: card.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: pro.begin()

    component Para: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.family
        font.pointSize: 13 * Theme.pt
        visible: text !== ""
    }
    component MutedPara: Para {
        color: Theme.colors.inkMuted
    }
    component Chip: Rectangle {
        property alias text: chipText.text
        property color ink: Theme.colors.greenInk
        radius: height / 2
        implicitWidth: chipText.implicitWidth + 20
        implicitHeight: chipText.implicitHeight + 8
        Text {
            id: chipText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            color: parent.ink
            font.family: root.family
            font.pointSize: 13 * Theme.pt
            font.weight: Font.DemiBold
        }
    }
    component Progress: ProgressBar {
        Layout.fillWidth: true
        indeterminate: true
        implicitHeight: 3
    }
    component FormField: ColumnLayout {
        id: field
        property string key: ""
        property string label: ""
        property string value: ""
        property string error: ""
        property var edited: null
        spacing: 4
        Text {
            text: field.label
            textFormat: Text.PlainText
            color: Theme.colors.inkMuted
            font.family: root.family
            font.pointSize: 12 * Theme.pt
        }
        TextInputField {
            objectName: field.key
            Layout.fillWidth: true
            maximumLength: 200
            text: field.value
            font.family: root.family
            Accessible.name: field.label
            onTextEdited: field.edited(text)
        }
        Text {
            objectName: field.key + "-error"
            Layout.fillWidth: true
            visible: text !== ""
            text: field.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: root.family
            font.pointSize: 12 * Theme.pt
        }
    }

    Panel {
        id: card
        width: root.width
        hInset: 20
        vInset: 18

        ColumnLayout {
            width: card.width - 40
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Text {
                    objectName: "pro-title"
                    text: root.words.title || ""
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: root.rtl ? "Noto Sans Arabic" : Theme.bricolage
                    font.pointSize: 20 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Chip {
                    objectName: "pro-chip"
                    visible: pro.loaded
                    text: pro.comingSoon ? (root.words.comingSoon || "") : (root.words.availableNow || "")
                    ink: pro.comingSoon ? Theme.colors.amberInk : Theme.colors.greenInk
                    color: pro.comingSoon ? Theme.colors.amberSoft : Theme.colors.greenSoft
                }
                Item { Layout.fillWidth: true }
                Btn {
                    objectName: "pro-refresh"
                    visible: pro.loaded && !pro.comingSoon
                    enabled: !pro.busy
                    kind: "ghost"
                    small: true
                    iconName: "refresh"
                    Accessible.name: root.words.refresh || ""
                    ToolTip.visible: hovered
                    ToolTip.text: root.words.refresh || ""
                    press: () => pro.reload()
                }
            }
            MutedPara {
                objectName: "pro-intro"
                text: root.words.intro || ""
            }

            // The load failed.
            ColumnLayout {
                visible: pro.loadFailed
                Layout.fillWidth: true
                spacing: 6
                Para {
                    objectName: "pro-load-error"
                    color: Theme.colors.redInk
                    text: pro.loadError
                }
                Btn {
                    objectName: "pro-try-again"
                    kind: "ghost"
                    enabled: !pro.busy
                    label: root.words.tryAgain || ""
                    press: () => pro.reload()
                }
            }

            Progress {
                objectName: "pro-loading"
                visible: pro.loading
            }

            // Not open yet.
            ColumnLayout {
                objectName: "pro-coming-soon"
                visible: pro.loaded && pro.comingSoon
                Layout.fillWidth: true
                spacing: 8
                Para {
                    objectName: "pro-thanks"
                    text: pro.thanksText
                }
                Btn {
                    objectName: "pro-notify"
                    visible: pro.noticeEmail !== "" && !pro.notified
                    enabled: !pro.busy
                    label: root.words.notifyMe || ""
                    press: () => pro.notifyWhenReady()
                }
                Para {
                    objectName: "pro-message-soon"
                    text: pro.comingSoon ? pro.message : ""
                }
            }

            // Open.
            ColumnLayout {
                objectName: "pro-available"
                visible: pro.loaded && !pro.comingSoon
                Layout.fillWidth: true
                spacing: 12

                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: pro.features
                        delegate: Rectangle {
                            id: tile
                            required property var modelData
                            objectName: "pro-feature-" + modelData.key
                            width: 240
                            height: tileColumn.implicitHeight + 24
                            radius: 12
                            color: Theme.colors.pageBg
                            RowLayout {
                                id: tileColumn
                                x: 12
                                y: 12
                                width: parent.width - 24
                                spacing: 10
                                Icon {
                                    Layout.alignment: Qt.AlignTop
                                    name: tile.modelData.included ? "check" : "clock"
                                    size: 18
                                    color: tile.modelData.included ? Theme.colors.greenInk : Theme.colors.inkMuted
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Para {
                                        text: tile.modelData.title
                                        font.bold: true
                                    }
                                    MutedPara {
                                        text: tile.modelData.subtitle
                                        font.pointSize: 13 * Theme.pt
                                    }
                                }
                            }
                        }
                    }
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    Chip {
                        objectName: "pro-credits"
                        text: pro.creditsText
                        color: Theme.colors.greenSoft
                    }
                    Text {
                        objectName: "pro-free-monthly"
                        visible: text !== ""
                        text: pro.freeMonthlyText
                        textFormat: Text.PlainText
                        color: Theme.colors.inkMuted
                        font.family: root.family
                        font.pointSize: 13 * Theme.pt
                        height: parent.children[0].height
                        verticalAlignment: Text.AlignVCenter
                    }
                }

                // The search form.
                ColumnLayout {
                    id: form
                    objectName: "pro-form"
                    visible: pro.formShown
                    Layout.fillWidth: true
                    Layout.maximumWidth: 640
                    spacing: 10
                    readonly property bool wide: width >= 560
                    GridLayout {
                        Layout.fillWidth: true
                        columns: form.wide ? 3 : 1
                        columnSpacing: 12
                        rowSpacing: 8
                        FormField {
                            Layout.fillWidth: true
                            // Equal shares side by side.
                            Layout.preferredWidth: form.wide ? 1 : -1
                            key: "pro-name"
                            label: root.words.labelName || ""
                            value: pro.name
                            error: pro.nameError
                            edited: text => pro.editName(text)
                        }
                        FormField {
                            Layout.fillWidth: true
                            // Equal shares side by side.
                            Layout.preferredWidth: form.wide ? 1 : -1
                            key: "pro-area"
                            label: root.words.labelArea || ""
                            value: pro.area
                            error: pro.areaError
                            edited: text => pro.editArea(text)
                        }
                        FormField {
                            Layout.fillWidth: true
                            // Equal shares side by side.
                            Layout.preferredWidth: form.wide ? 1 : -1
                            key: "pro-cuisine"
                            label: root.words.labelCuisine || ""
                            value: pro.cuisine
                            error: pro.cuisineError
                            edited: text => pro.editCuisine(text)
                        }
                    }
                    Btn {
                        objectName: "pro-start"
                        kind: "primary"
                        enabled: !pro.busy
                        label: pro.startLabel
                        press: () => pro.start()
                    }
                    MutedPara {
                        text: root.words.formNote || ""
                    }
                }

                Btn {
                    objectName: "pro-buy"
                    visible: pro.checkoutEnabled
                    kind: pro.buyFilled ? "primary" : "normal"
                    enabled: !pro.busy
                    label: pro.buyLabel
                    press: () => pro.buy()
                }
                MutedPara {
                    objectName: "pro-buy-soon"
                    visible: !pro.checkoutEnabled
                    text: pro.buySoonText
                }

                Progress {
                    objectName: "pro-busy"
                    visible: pro.busy
                }
                Para {
                    objectName: "pro-message"
                    text: pro.comingSoon ? "" : pro.message
                }

                Repeater {
                    // Made with the frame after the panel's first answer: the page above it comes first.
                    model: root.staging.waiting ? [] : pro.reports
                    delegate: VisibilityProReport {
                        required property var modelData
                        Layout.fillWidth: true
                        state: modelData
                        wording: root.wording
                    }
                }
            }
        }
    }
}
