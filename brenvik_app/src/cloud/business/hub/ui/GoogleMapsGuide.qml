import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// "Show on Google Maps": the manual guide while the business has no enabled Google connection, else the
// connection's steps for the profile's state, the review link and the listing analysis. The panels the
// host has (the opening-hours panel, the performance figures, the paid visibility report) come in as
// components; without one that part is left out.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    property string websiteAddress: ""
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The hub's page host, for the manager guide.
    property var pages: null
    // Opens the business details (handed to the hours panel); may be null.
    property var editDetails: null
    // Opens the ordering settings; null disables "Turn on ordering".
    property var turnOnOrdering: null
    // Supplied by the host: the opening-hours panel (given session, tenant, wording, reconnect, editDetails
    // and report(status), which it calls with its status), the performance figures and the paid visibility
    // report (session, tenant, wording).
    property Component hoursPanel: null
    property Component performanceSection: null
    property Component visibilityPanel: null
    readonly property GoogleMapsGuideState state: GoogleMapsGuideState {
        id: guide
        session: root.session
        tenant: root.tenant
        websiteAddress: root.websiteAddress
        wording: root.wording
        context: root
        onOpenManagerGuide: {
            if (!root.pages)
                return
            root.pages.openHubPage(guide.words.managerTitle, managerGuide, {
                "email": guide.managerEmail,
                "videoUrl": guide.managerVideoUrl,
                "wording": root.wording,
                "invited": () => guide.managerInvited()
            }, 0, null)
        }
    }
    readonly property bool rtl: root.wording !== "en"
    objectName: "google-maps-guide"
    visible: guide.offered
    implicitWidth: 560
    implicitHeight: guide.offered ? column.implicitHeight : 0
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: guide.start()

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
    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        implicitHeight: 1
        color: Theme.colors.lineColor
    }
    component DisconnectButton: Btn {
        objectName: "google-disconnect"
        kind: "danger"
        iconName: "link"
        label: guide.words.disconnect
        enabled: !guide.busy
        press: () => guide.disconnectGoogle()
    }
    component ProfileStartButton: Btn {
        objectName: "google-profile-start"
        iconName: "open_in_new"
        label: guide.words.profileButton
        press: () => guide.openProfileStart()
    }

    Component {
        id: managerGuide
        GoogleManagerGuide {}
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12

        Text {
            objectName: "google-title"
            Layout.fillWidth: true
            text: guide.words.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: root.rtl ? "Noto Sans Arabic" : Theme.bricolage
            font.pointSize: 18 * Theme.pt
            font.weight: Font.DemiBold
        }

        // The manual guide.
        ColumnLayout {
            objectName: "google-manual"
            visible: guide.mode === "manual"
            Layout.fillWidth: true
            spacing: 10
            Para {
                objectName: "google-manual-text"
                text: guide.words.manualGuide
            }
            ColumnLayout {
                visible: guide.orderLink !== ""
                Layout.fillWidth: true
                spacing: 8
                Heading { text: guide.words.manualLinkHeading }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "google-order-link"
                        Layout.fillWidth: true
                        text: guide.orderLinkShort
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        // A link reads left to right in either language.
                        LayoutMirroring.enabled: false
                        horizontalAlignment: root.rtl ? Text.AlignRight : Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plexMono
                        font.pointSize: 12.5 * Theme.pt
                        Accessible.role: Accessible.StaticText
                        Accessible.name: guide.orderLink
                    }
                    Btn {
                        objectName: "google-order-copy"
                        iconName: "content_copy"
                        small: true
                        label: guide.words.copy
                        press: () => guide.copyOrderLink()
                    }
                }
                MutedPara {
                    objectName: "google-manual-steps"
                    text: guide.words.manualSteps
                }
            }
            ProfileStartButton {}
        }

        // Waiting for the manager invitation.
        ColumnLayout {
            visible: guide.mode === "waiting"
            Layout.fillWidth: true
            spacing: 10
            Para {
                objectName: "google-manager-waiting"
                text: guide.waitingText
            }
            RowLayout {
                spacing: 8
                Btn {
                    objectName: "google-check"
                    iconName: "refresh"
                    label: guide.words.check
                    press: () => guide.load()
                }
                DisconnectButton {}
            }
        }

        // Not connected, or Google asks for a new connection.
        ColumnLayout {
            visible: guide.mode === "connect"
            Layout.fillWidth: true
            spacing: 10
            Para {
                objectName: "google-connect-text"
                text: guide.connectText
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "google-connect"
                    kind: "primary"
                    iconName: "login"
                    label: guide.connectLabel
                    enabled: !guide.busy
                    press: () => guide.connectGoogle()
                }
                Btn {
                    objectName: "google-manager-connect"
                    iconName: "person_add"
                    label: guide.words.managerButton
                    enabled: guide.managerEnabled
                    press: () => guide.inviteManager()
                }
            }
            MutedPara {
                objectName: "google-no-profile"
                text: guide.words.noProfile
            }
            ProfileStartButton {}
        }

        // Choosing the listing.
        ColumnLayout {
            visible: guide.mode === "choose"
            Layout.fillWidth: true
            spacing: 8
            Heading {
                objectName: "google-choose"
                text: guide.words.chooseListing
            }
            Spinner {
                objectName: "google-listings-loading"
                visible: !guide.listingsLoaded
            }
            Repeater {
                model: guide.listingsLoaded ? guide.listings : []
                KeyTile {
                    required property var modelData
                    objectName: "google-listing-" + modelData.name
                    Layout.fillWidth: true
                    title: modelData.title
                    subtitle: modelData.address
                    enabled: !guide.busy
                    trailing: Component {
                        Icon { name: root.rtl ? "arrow_back" : "arrow_forward"; size: 18; color: Theme.colors.inkMuted }
                    }
                    tap: () => guide.chooseListing(modelData.name)
                }
            }
            MutedPara {
                objectName: "google-no-listings"
                visible: guide.listingsLoaded && guide.listings.length === 0
                text: guide.words.noListings
            }
            DisconnectButton {}
        }

        // A chosen listing: what goes on it, and publishing.
        ColumnLayout {
            visible: guide.mode === "chosen"
            Layout.fillWidth: true
            spacing: 10
            Text {
                objectName: "google-status"
                Layout.fillWidth: true
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                font.pointSize: 13 * Theme.pt
                // The warning, when there is one, in bold amber after the plain line.
                text: root.escaped(guide.statusLine) + (guide.hoursWarning === "" ? "" :
                      "<b><font color=\"" + Theme.colors.amberInk + "\">" + root.escaped(guide.hoursWarning)
                      + "</font></b>")
                Accessible.name: guide.statusLine + guide.hoursWarning
            }
            Heading { text: guide.words.optionsHeading }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Para { text: guide.words.websiteSwitch }
                    MutedPara { text: guide.words.websiteSwitchText }
                }
                KitSwitch {
                    objectName: "google-website"
                    checked: guide.websiteOn
                    enabled: guide.websiteChangeable
                    Accessible.name: guide.words.websiteSwitch
                    onToggled: {
                        const wanted = checked
                        checked = Qt.binding(() => guide.websiteOn)
                        guide.setWebsite(wanted)
                    }
                }
            }
            Repeater {
                model: guide.websiteOn ? guide.websiteOptions : []
                KeyTile {
                    required property var modelData
                    objectName: "google-website-" + modelData.key
                    Layout.fillWidth: true
                    title: (modelData.selected ? "● " : "○ ") + modelData.label
                    subtitle: modelData.link
                    enabled: !guide.busy
                    Accessible.checked: modelData.selected
                    tap: () => guide.chooseWebsiteOption(modelData.key)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Para {
                    text: guide.words.orderingSwitch
                }
                KitSwitch {
                    objectName: "google-ordering"
                    checked: guide.orderingOn
                    enabled: guide.orderingChangeable
                    Accessible.name: guide.words.orderingSwitch
                    onToggled: {
                        const wanted = checked
                        checked = Qt.binding(() => guide.orderingOn)
                        guide.setOrdering(wanted)
                    }
                }
            }
            MutedPara {
                objectName: "google-ordering-text"
                text: guide.orderingText
            }
            Btn {
                objectName: "google-turn-on-ordering"
                visible: guide.orderingMissing
                iconName: "restaurant"
                label: guide.words.turnOnOrdering
                enabled: typeof root.turnOnOrdering === "function"
                press: () => root.turnOnOrdering()
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "google-publish"
                    kind: "primary"
                    iconName: "public"
                    label: guide.publishLabel
                    enabled: !guide.busy
                    press: () => guide.publish()
                }
                Btn {
                    objectName: "google-change"
                    label: guide.words.change
                    enabled: !guide.busy
                    press: () => guide.changeListing()
                }
            }
            Divider { visible: guide.hoursSyncOn && root.hoursPanel !== null }
            HostPart {
                objectName: "google-hours"
                Layout.fillWidth: true
                active: guide.hoursSyncOn && root.hoursPanel !== null
                sourceComponent: root.hoursPanel
                // The report comes later: the panel may report while it is being made.
                given: ({"session": root.session, "tenant": root.tenant, "wording": root.wording,
                         "reconnect": () => guide.connectGoogle(), "editDetails": root.editDetails,
                         "report": status => Qt.callLater(() => { guide.hoursStatus = status })})
            }
            Divider { visible: guide.performanceOn && root.performanceSection !== null }
            HostPart {
                objectName: "google-performance"
                Layout.fillWidth: true
                active: guide.performanceOn && root.performanceSection !== null
                sourceComponent: root.performanceSection
                given: ({"session": root.session, "tenant": root.tenant, "wording": root.wording})
            }
            Divider {}
        }

        Btn {
            objectName: "google-review-link-save"
            visible: guide.profileLoaded
            iconName: "star"
            label: guide.words.reviewLinkButton
            enabled: !guide.busy
            press: () => guide.setReviewLink()
        }

        // The listing analysis.
        ColumnLayout {
            objectName: "google-analysis"
            visible: guide.analysisShown
            Layout.fillWidth: true
            spacing: 6
            Divider {}
            Heading { text: guide.words.analysisHeading }
            Repeater {
                model: guide.analysisRows
                RowLayout {
                    required property var modelData
                    objectName: "google-analysis-" + modelData.key
                    Layout.fillWidth: true
                    spacing: 8
                    Icon {
                        name: modelData.missing ? "error" : "check_circle"
                        size: 18
                        color: modelData.missing ? Theme.colors.amberInk : Theme.colors.greenInk
                    }
                    Para {
                        Layout.fillWidth: false
                        text: modelData.label
                    }
                    MutedPara {
                        text: modelData.state
                    }
                }
            }
            Para {
                objectName: "google-rating"
                text: guide.ratingLine
            }
        }

        HostPart {
            objectName: "google-visibility-pro"
            Layout.fillWidth: true
            active: root.tenant !== "" && root.visibilityPanel !== null
            sourceComponent: root.visibilityPanel
            given: ({"session": root.session, "tenant": root.tenant, "wording": root.wording})
        }

        ColumnLayout {
            visible: guide.disconnectShown
            Layout.fillWidth: true
            Divider {}
            DisconnectButton {}
        }
    }

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
