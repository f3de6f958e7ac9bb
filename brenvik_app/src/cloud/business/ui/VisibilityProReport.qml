import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages
import Brenvik.Views

// One paid visibility search: everything comes from the report state's sections; choosing a listing and
// "None of these" go to the state's callbacks, links to its opener.
Item {
    id: root
    // A VisibilityProReportState (the panel hands its own); standing alone the view makes one.
    property QtObject state: ownState
    // Standing alone: the record and wording for the view's own state.
    property var search: ({})
    property string wording: "en"
    readonly property var view: root.state ? root.state.view : ({})
    readonly property var words: root.state ? root.state.words : ({})
    readonly property bool rtl: root.wording !== "en"
    objectName: "pro-report"
    implicitWidth: 560
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    VisibilityProReportState {
        id: ownState
        search: root.search
        wording: root.wording
    }

    component Para: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
        font.pointSize: 13 * Theme.pt
        visible: text !== ""
    }
    component MutedPara: Para {
        color: Theme.colors.inkMuted
        font.pointSize: 12 * Theme.pt
    }
    component Heading: Para {
        font.weight: Font.DemiBold
        font.pointSize: 14.5 * Theme.pt
    }
    component LinkButton: Btn {
        property string link: ""
        kind: "ghost"
        small: true
        iconName: "open_in_new"
        visible: link !== ""
        press: () => root.state.openLink(link)
    }
    component Stars: RowLayout {
        property string text: ""
        property color ink: Theme.colors.ink
        property color star: Theme.colors.amberInk
        spacing: 4
        visible: text !== ""
        Icon {
            name: "star"
            size: 16
            color: parent.star
        }
        Text {
            text: parent.text
            textFormat: Text.PlainText
            color: parent.ink
            font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
            font.pointSize: 12.5 * Theme.pt
        }
    }

    ColumnLayout {
        id: column
        width: Math.min(root.width, 820)
        spacing: 12

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 15
            implicitHeight: 1
            color: Theme.colors.lineColor
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Text {
                objectName: "pro-report-heading"
                Layout.fillWidth: true
                text: root.view.heading || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                font.pointSize: 16 * Theme.pt
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "pro-report-time"
                visible: text !== ""
                text: root.view.checkTime || ""
                textFormat: Text.PlainText
                color: Theme.colors.inkMuted
                font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                font.pointSize: 12 * Theme.pt
            }
        }

        Para {
            objectName: "pro-report-progress"
            visible: root.view.progress === true
            text: root.words.checking || ""
        }

        // Which listing is the owner's.
        ColumnLayout {
            objectName: "pro-candidates"
            visible: root.view.selecting === true
            Layout.fillWidth: true
            spacing: 8
            Heading { text: root.words.whichOne || "" }
            Para { text: root.words.creditOnPick || "" }
            Repeater {
                model: root.view.selecting === true ? root.view.candidates : []
                delegate: Button {
                    id: candidate
                    required property var modelData
                    required property int index
                    objectName: "pro-candidate-" + index
                    Layout.fillWidth: true
                    Accessible.name: modelData.name
                    onClicked: root.state.select(modelData.placeId)
                    background: Rectangle {
                        radius: 12
                        color: candidate.hovered ? Theme.colors.pageBg : "transparent"
                        border.width: 1
                        border.color: Theme.colors.lineColor
                    }
                    contentItem: ColumnLayout {
                        spacing: 3
                        Text {
                            Layout.fillWidth: true
                            text: candidate.modelData.name
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                            font.pointSize: 13 * Theme.pt
                            font.bold: true
                        }
                        MutedPara { text: candidate.modelData.address }
                        Stars {
                            text: candidate.modelData.rating
                            ink: Theme.colors.amberInk
                        }
                    }
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 10
                    bottomPadding: 10
                }
            }
            Btn {
                objectName: "pro-none-of-these"
                kind: "ghost"
                label: root.words.noneOfThese || ""
                press: () => root.state.cancel()
            }
            MutedPara { text: root.words.listingsFrom || "" }
        }

        // The service's summary and refund note.
        ColumnLayout {
            objectName: "pro-summary"
            visible: root.view.summary && root.view.summary.shown === true
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                Layout.fillWidth: true
                visible: refund.text !== ""
                radius: 10
                color: Theme.colors.amberSoft
                implicitHeight: refund.implicitHeight + 20
                Para {
                    id: refund
                    objectName: "pro-refund"
                    x: 12
                    y: 10
                    width: parent.width - 24
                    color: Theme.colors.amberInk
                    text: root.view.summary ? (root.view.summary.refund || "") : ""
                }
            }
            // The same dark card in either theme.
            Rectangle {
                objectName: "pro-summary-card"
                Layout.fillWidth: true
                visible: root.view.summary && root.view.summary.card === true
                radius: 14
                color: "#10233A"
                implicitHeight: cardColumn.implicitHeight + 32
                ColumnLayout {
                    id: cardColumn
                    x: 18
                    y: 16
                    width: parent.width - 36
                    spacing: 6
                    Text {
                        objectName: "pro-headline"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: root.view.summary ? (root.view.summary.headline || "") : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: "white"
                        font.family: root.rtl ? "Noto Sans Arabic" : Theme.bricolage
                        font.pointSize: 20 * Theme.pt
                        font.bold: true
                    }
                    Repeater {
                        model: root.view.summary ? (root.view.summary.lines || []) : []
                        delegate: Text {
                            required property string modelData
                            Layout.fillWidth: true
                            text: "• " + modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: "#C9D6E6"
                            font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                            font.pointSize: 13 * Theme.pt
                        }
                    }
                }
            }
        }

        // The Google listing.
        Rectangle {
            objectName: "pro-listing"
            Layout.fillWidth: true
            visible: root.view.listing && root.view.listing.shown === true
            radius: 12
            color: Theme.colors.pageBg
            implicitHeight: visible ? listingColumn.implicitHeight + 28 : 0
            ColumnLayout {
                id: listingColumn
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 6
                Heading { text: root.words.yourListing || "" }
                Para {
                    objectName: "pro-listing-line"
                    text: root.view.listing ? (root.view.listing.line || "") : ""
                }
                Stars {
                    objectName: "pro-listing-rating"
                    text: root.view.listing ? (root.view.listing.rating || "") : ""
                    star: "#F2A93B"
                }
                LinkButton {
                    objectName: "pro-website"
                    label: root.words.yourWebsite || ""
                    link: root.view.listing ? (root.view.listing.website || "") : ""
                }
                PanelFold {
                    key: "pro-hours"
                    Layout.fillWidth: true
                    visible: root.view.listing && (root.view.listing.hours || []).length > 0
                    title: root.words.hoursOnGoogle || ""
                    ColumnLayout {
                        width: parent ? parent.width : 0
                        Repeater {
                            model: root.view.listing ? (root.view.listing.hours || []) : []
                            delegate: Para {
                                required property string modelData
                                Layout.leftMargin: 20
                                text: modelData
                            }
                        }
                    }
                }
                MutedPara { text: root.words.detailsFrom || "" }
            }
        }

        // Positions in a sample of Google Maps searches.
        ColumnLayout {
            objectName: "pro-maps"
            visible: root.view.maps && root.view.maps.shown === true
            Layout.fillWidth: true
            spacing: 6
            Heading { text: root.words.mapsHeading || "" }
            Para {
                objectName: "pro-maps-unfinished"
                visible: root.view.maps && root.view.maps.unfinished === true
                color: Theme.colors.redInk
                text: root.words.mapsUnfinished || ""
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 16
                rowSpacing: 6
                MutedPara { text: root.words.columnSearch || "" }
                MutedPara {
                    Layout.fillWidth: false
                    text: root.words.columnPosition || ""
                }
                Repeater {
                    model: root.view.maps && root.view.maps.shown ? root.view.maps.rows : []
                    delegate: Item {
                        id: mapsRow
                        required property var modelData
                        required property int index
                        Layout.columnSpan: 2
                        Layout.fillWidth: true
                        implicitHeight: rowLine.implicitHeight + 9
                        objectName: "pro-maps-row-" + index
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.colors.lineColor
                        }
                        RowLayout {
                            id: rowLine
                            y: 8
                            width: parent.width
                            spacing: 16
                            Para { text: mapsRow.modelData.query }
                            Text {
                                objectName: "pro-maps-position-" + mapsRow.index
                                text: mapsRow.modelData.position
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                                font.pointSize: 13 * Theme.pt
                                font.bold: true
                            }
                        }
                    }
                }
            }
            MutedPara {
                objectName: "pro-maps-note"
                text: root.view.maps ? (root.view.maps.note || "") : ""
            }
        }

        // What the AI assistants answered, in their fixed order.
        ColumnLayout {
            objectName: "pro-assistants"
            visible: root.view.assistants && root.view.assistants.shown === true
            Layout.fillWidth: true
            spacing: 8
            Heading { text: root.words.aiHeading || "" }
            Repeater {
                model: root.view.assistants && root.view.assistants.shown ? root.view.assistants.blocks : []
                delegate: ColumnLayout {
                    id: block
                    required property var modelData
                    Layout.fillWidth: true
                    Para {
                        objectName: "pro-assistant-line-" + block.modelData.key
                        visible: block.modelData.fold === false
                        color: block.modelData.lineRed ? Theme.colors.redInk : Theme.colors.inkMuted
                        text: block.modelData.line || ""
                    }
                    PanelFold {
                        key: "pro-assistant-" + block.modelData.key
                        Layout.fillWidth: true
                        visible: block.modelData.fold === true
                        title: block.modelData.title || ""
                        ColumnLayout {
                            width: parent ? parent.width : 0
                            spacing: 12
                            Repeater {
                                model: block.modelData.answers || []
                                delegate: ColumnLayout {
                                    id: answer
                                    required property var modelData
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 20
                                    Layout.rightMargin: 20
                                    spacing: 4
                                    Para {
                                        text: answer.modelData.question
                                        font.weight: Font.DemiBold
                                    }
                                    Para {
                                        text: answer.modelData.mention
                                        font.weight: Font.DemiBold
                                        color: answer.modelData.mentioned ? Theme.colors.greenInk : Theme.colors.redInk
                                    }
                                    Para { text: answer.modelData.competitors }
                                    Repeater {
                                        model: answer.modelData.links
                                        delegate: LinkButton {
                                            required property var modelData
                                            objectName: "pro-cited-link"
                                            label: modelData.label
                                            link: modelData.url
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            MutedPara {
                objectName: "pro-assistants-note"
                text: root.view.assistants ? (root.view.assistants.note || "") : ""
            }
        }

        Para {
            objectName: "pro-expired"
            visible: root.view.expired === true
            text: root.words.expired || ""
        }

        // Next steps, numbered.
        ColumnLayout {
            objectName: "pro-next-steps"
            visible: (root.view.steps || []).length > 0
            Layout.fillWidth: true
            spacing: 8
            Heading { text: root.words.nextSteps || "" }
            Repeater {
                model: root.view.steps || []
                delegate: ColumnLayout {
                    id: step
                    required property var modelData
                    required property int index
                    objectName: "pro-step-" + index
                    Layout.fillWidth: true
                    spacing: 2
                    Para {
                        text: step.modelData.title
                        font.bold: true
                    }
                    Para { text: step.modelData.detail }
                }
            }
        }
    }
}
