import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.BusinessPages

// "Opening hours on Google": the sync status, the field-by-field comparison with its choices, "Check
// Google now" and the recent changes, over GoogleHoursPanelState. The host hands it the session, the
// tenant, the wording and its actions: reconnect(), editDetails() (may be null) and report(status).
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property var reconnect: null
    property var editDetails: null
    property var report: null
    readonly property GoogleHoursPanelState state: GoogleHoursPanelState {
        id: panel
        session: root.session
        tenant: root.tenant
        wording: root.wording
        context: root
        changeHoursOffered: root.editDetails !== null
        onReconnectRequested: if (root.reconnect) root.reconnect()
        onChangeHoursRequested: if (root.editDetails) root.editDetails()
        onStatusReported: status => { if (root.report) root.report(status) }
        onConfirmShownChanged: if (panel.confirmShown) sheet.open()
    }
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    objectName: "google-hours-panel"
    implicitWidth: 560
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: panel.start()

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
        font.pointSize: 12 * Theme.pt
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 10

        Text {
            objectName: "google-hours-title"
            Layout.fillWidth: true
            text: panel.words.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: root.rtl ? "Noto Sans Arabic" : Theme.bricolage
            font.pointSize: 16 * Theme.pt
            font.weight: Font.DemiBold
        }
        MutedPara {
            objectName: "google-hours-explanation"
            text: panel.explanation
        }
        Btn {
            objectName: "google-hours-brenvik"
            visible: panel.changeHoursOffered
            kind: "ghost"
            iconName: "clock"
            label: panel.words.changeHours
            press: () => panel.changeHours()
        }
        ProgressBar {
            objectName: "google-hours-progress"
            Layout.fillWidth: true
            visible: panel.busy && !panel.syncing
            indeterminate: true
        }
        RowLayout {
            visible: panel.error !== ""
            Layout.fillWidth: true
            spacing: 10
            Para {
                objectName: "google-hours-error"
                text: panel.error
                color: Theme.colors.redInk
            }
            Btn {
                objectName: "google-hours-retry"
                small: true
                label: panel.words.tryAgain
                enabled: !panel.busy
                press: () => panel.retry()
            }
        }

        ColumnLayout {
            visible: panel.hasData
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 12

            // In conflict: the notice box.
            Rectangle {
                objectName: "google-hours-conflict"
                visible: panel.inConflict
                Layout.fillWidth: true
                implicitHeight: notice.implicitHeight + 24
                radius: 10
                color: Theme.colors.amberSoft
                RowLayout {
                    id: notice
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: "error"
                        size: 18
                        color: Theme.colors.amberInk
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Para {
                            objectName: panel.inConflict ? "google-hours-status" : ""
                            text: panel.statusText
                            color: Theme.colors.amberInk
                            font.weight: Font.Bold
                        }
                        Para {
                            text: panel.words.conflictBody
                            color: Theme.colors.amberInk
                        }
                    }
                }
            }
            RowLayout {
                visible: !panel.inConflict
                Layout.fillWidth: true
                spacing: 8
                Icon {
                    name: panel.upToDate ? "check" : "info"
                    size: 18
                    color: panel.upToDate ? Theme.colors.greenInk : Theme.colors.inkMuted
                }
                Para {
                    objectName: panel.inConflict ? "" : "google-hours-status"
                    text: panel.statusText
                }
            }
            MutedPara {
                objectName: "google-hours-next-try"
                text: panel.nextTryText
            }
            Btn {
                objectName: "google-hours-reconnect"
                visible: panel.reconnectShown
                kind: "ghost"
                label: panel.words.connectAgain
                press: () => panel.reconnect()
            }

            Repeater {
                model: panel.fieldBlocks
                ColumnLayout {
                    objectName: "google-hours-field-" + modelData.key
                    Layout.fillWidth: true
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            text: modelData.label
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: root.family
                            font.pointSize: 13.5 * Theme.pt
                            font.weight: Font.Bold
                        }
                        Pill {
                            objectName: "google-hours-mark-" + modelData.key
                            visible: modelData.mark === "different" || modelData.mark === "managed"
                            tone: modelData.mark === "different" ? "amber" : "blue"
                            label: modelData.mark === "different" ? panel.words.different : panel.words.managed
                        }
                        Icon {
                            visible: modelData.mark === "same"
                            name: "check"
                            size: 16
                            color: Theme.colors.greenInk
                        }
                        Text {
                            objectName: modelData.mark === "same" ? "google-hours-same-" + modelData.key : ""
                            visible: modelData.mark === "same"
                            text: panel.words.same
                            textFormat: Text.PlainText
                            color: Theme.colors.greenInk
                            font.family: root.family
                            font.pointSize: 12.5 * Theme.pt
                        }
                        Item { Layout.fillWidth: true }
                    }
                    GoogleHoursCompare {
                        visible: modelData.compareShown
                        Layout.fillWidth: true
                        Layout.maximumWidth: 520
                        rows: modelData.rows
                        words: panel.words
                        rtl: root.rtl
                    }
                    MutedPara {
                        visible: modelData.manageShown
                        text: modelData.manageText
                    }
                    Btn {
                        objectName: "manage-brenvik-" + modelData.key
                        visible: modelData.manageShown
                        kind: "normal"
                        label: panel.words.manageAgain
                        enabled: !panel.busy
                        press: () => panel.choose(modelData.key, "brenvik")
                    }
                    Flow {
                        visible: modelData.choicesShown
                        Layout.fillWidth: true
                        spacing: 8
                        Btn {
                            objectName: "keep-brenvik-" + modelData.key
                            kind: "primary"
                            label: modelData.useBrenvik
                            enabled: !panel.busy
                            press: () => panel.choose(modelData.key, "brenvik")
                        }
                        Btn {
                            objectName: "keep-google-" + modelData.key
                            kind: "normal"
                            label: modelData.keepGoogle
                            enabled: !panel.busy
                            press: () => panel.choose(modelData.key, "google")
                        }
                    }
                    Text {
                        visible: modelData.choicesShown
                        Layout.fillWidth: true
                        text: panel.words.recommended
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.inkMuted
                        font.family: root.family
                        font.pointSize: 11.5 * Theme.pt
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "google-hours-sync"
                    kind: "primary"
                    iconName: panel.syncing ? "" : "refresh"
                    label: panel.syncLabel
                    enabled: panel.syncEnabled
                    press: () => panel.sync()
                    Spinner {
                        visible: panel.syncing
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        size: 14
                        color: Theme.colors.inkMuted
                    }
                }
                Btn {
                    objectName: "google-hours-compare"
                    visible: panel.compareShown
                    kind: "ghost"
                    label: panel.words.compare
                    enabled: !panel.busy
                    press: () => panel.compare()
                }
                Item { Layout.fillWidth: true }
            }
            MutedPara {
                objectName: "google-hours-sync-reason"
                visible: panel.inConflict
                text: panel.words.syncReason
            }

            PanelFold {
                objectName: "google-hours-history"
                visible: panel.historyRows.length > 0
                Layout.fillWidth: true
                title: panel.words.recentChanges
                key: "google-hours-history-fold"
                ColumnLayout {
                    spacing: 8
                    Repeater {
                        model: panel.historyRows
                        ColumnLayout {
                            objectName: "google-hours-history-" + index
                            Layout.fillWidth: true
                            spacing: 1
                            Para { text: modelData.line }
                            MutedPara { objectName: "google-hours-stamp-" + index; text: modelData.stamp }
                        }
                    }
                }
            }
        }
    }

    // Asked before Google's value is kept.
    BottomSheet {
        id: sheet
        objectName: "google-hours-keep-sheet"
        onDone: value => panel.answerConfirm(value === true)
        ColumnLayout {
            width: parent ? parent.width : 0
            spacing: 12
            LayoutMirroring.enabled: root.rtl
            LayoutMirroring.childrenInherit: true
            Text {
                Layout.fillWidth: true
                text: panel.confirmTexts.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: root.family
                font.pointSize: 16 * Theme.pt
                font.weight: Font.DemiBold
            }
            Para { text: panel.confirmTexts.body || "" }
            MutedPara { text: panel.confirmTexts.note || "" }
            Btn {
                objectName: "keep-google-confirm"
                Layout.fillWidth: true
                kind: "primary"
                label: panel.confirmTexts.yes || ""
                press: () => sheet.finish(true)
            }
            Btn {
                objectName: "keep-google-cancel"
                Layout.fillWidth: true
                kind: "normal"
                label: panel.confirmTexts.cancel || ""
                press: () => sheet.finish(false)
            }
        }
    }
}
