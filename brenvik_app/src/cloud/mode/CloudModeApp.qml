import QtQuick
import QtQuick.Controls.Basic
import Brenvik.Business
import Brenvik.Calls
import Brenvik.Cloud
import Brenvik.SignIn
import Brenvik.Modes
import Brenvik.CloudMode
import Brenvik.Accounts
import Brenvik.Account
import Brenvik.Settings
import Brenvik.Home
import Brenvik.Money
import Brenvik.Talk
import Brenvik.Hub
import Brenvik.BusinessPages
import Brenvik.LocalAi
import Brenvik.Push
import Brenvik.Theme

// The business edition's home in cloud mode: the cloud root view over the mode's session with the sign-in
// screen, the e-mail code of a new account, the workspace chooser and invitations, the referral and business
// invitation landing, the business terms, the plans, payment and connecting screens, the business home once
// signed in, the step-up dialog, the offer to turn device sign-in on above every page and the offer to
// confirm the phone over every page, and the mode panel under every stage whose own screen is not part of
// this build, so the person can always go back to a mode that works here.
Item {
    id: page
    // The application's root state: the mode's cloud session, the mode and the accounts controllers.
    property QtObject appState: null
    objectName: "cloud-mode-app"
    // Every view below finds the accounts controller here.
    AccountsController.controller: page.appState ? page.appState.accounts : null

    // The push service's short lines float over every page and over the call layer, which holds the call
    // on screen above the cloud app.
    CloudSnackHost {
        id: pushSnacks
        objectName: "cloud-push-snacks"
        anchors.fill: parent
        CallLayer {
            anchors.fill: parent
            controller: seams.callController
            wording: cloud.appState ? cloud.appState.wording : "en"
            CloudApp {
                id: cloud
                anchors.fill: parent
                session: page.appState ? page.appState.cloudSession : null
                home: Component {
                    BusinessHome {
                        wayOut: modes
                        accountTabOpen: tabWatch.accountShown
                        staffPage: staffWebsite
                        ownerGate: setupGate
                    }
                }
                addBusiness: newBusinessSetup
                screens: ({
                        "signIn": signInScreen,
                        "emailCode": emailCodeScreen,
                        "plans": plansScreen,
                        "connecting": connectingScreen,
                        "payment": paymentScreen,
                        "agreement": agreementScreen,
                        "referral": inviteLanding,
                        "businessInvite": inviteLanding,
                        "workspace": workspaceScreen,
                        "joinInvite": joinInviteScreen
                    })
                pagesBanner: deviceOffer
                homeBanners: [ringThisPhone, paymentProblem, unpaidPlan, termsChange, aiLimitBanner]
                homeLastBanners: [sectionCard]
                pagesCover: phoneOffer
                wayOut: modes
            }
        }
    }
    CloudModeSeams {
        id: seams
        app: cloud.appState
        messenger: pushSnacks
        onCallNoteWanted: (title, note) => {
            callNote.title = title
            callNote.note = note
            callNote.open()
        }
    }
    // A call note while the hub's pages are not shown.
    Popup {
        id: callNote
        objectName: "cloud-call-note"
        property string title: ""
        property string note: ""
        modal: true
        anchors.centerIn: parent
        width: Math.min(480, page.width - 32)
        padding: 0
        contentItem: CallNoteBody {
            hubPage: callNote
            title: callNote.title
            texts: noteTexts.callNoteTexts(callNote.note, cloud.appState ? cloud.appState.locale : "en")
        }
    }
    // Only for the note's words: it never opens pages (it stays inactive).
    PushPageOpener {
        id: noteTexts
    }
    // The cloud side's own pages in the shell: the business home, "My business", the talk with the assistant,
    // the Settings page with its tabs, and the team page; "My business" and the team page scroll themselves.
    Component.onCompleted: {
        const extras = cloud.appState.extras
        const pages = extras.pages
        pages["home"] = homePage
        pages["management"] = managementPage
        pages["talk"] = talkPage
        pages["settings"] = settingsPage
        pages["users"] = teamPage
        extras.pages = pages
        extras.fullHeightPages = extras.fullHeightPages.concat(["users", "management"])
        // The Settings page draws its own tab bar, so the shell adds none above it.
        extras.tabbedPages = ["settings"]
        extras.brand = sidebarBrand
    }
    // The side menu's brand, with its button that orders food on the customer website.
    Component {
        id: sidebarBrand
        SidebarBrand {}
    }
    CloudTabWatch {
        id: tabWatch
        session: cloud.session
    }
    // Until the business is set up its owners get the set-up instead of the frame, and the tour after it.
    Component {
        id: setupGate
        SetupGate {
            id: gate
            session: cloud.session
            wording: cloud.appState.wording
            // Bound here, so the flow has its session and engine when it opens.
            setupFlow: Component {
                BusinessSetupPage {
                    session: cloud.session
                    engine: gate.gateState.engineModel
                    appState: cloud.appState
                }
            }
        }
    }
    // A new business's first steps: its type and name, before it exists.
    Component {
        id: newBusinessSetup
        BusinessSetupPage {
            session: cloud.session
            appState: cloud.appState
        }
    }
    Component {
        id: settingsPage
        CloudSettings {
            session: cloud.session
            wording: cloud.appState.wording
        }
    }
    Component {
        id: homePage
        BusinessHomePage {
            wording: cloud.appState.wording
            homeToday: Component {
                HomeToday {
                    wording: cloud.appState.wording
                }
            }
            phoneOrderingSetup: Component {
                PhoneOrderingSetup {
                    wording: cloud.appState.wording
                }
            }
            liveCalls: Component {
                LiveCallPanel {
                    wording: cloud.appState.wording
                    extras: cloud.appState.extras
                }
            }
        }
    }
    Component {
        id: managementPage
        ManagementHost {
            session: cloud.session
            extras: cloud.appState.extras
            printStation: cloud.appState.printStation
            wording: cloud.appState.wording
            moreScreens: ({
                    "hub-menu": {body: menuScreen, ownHeading: true,
                                 props: hub => ({pages: hub.pageHost, model: hub.hubState.engineModel, session: cloud.session,
                                                 address: hub.hubState.overview.address || ""})}
                })
            hostPages: ({
                    "visibility": visibilityPage,
                    "details": detailsScreen,
                    "ordering": orderingScreen,
                    "googleHours": googleHoursPanel,
                    "googleFigures": googleFigures,
                    "visibilityPro": visibilityPro,
                    "design": websiteDesign,
                    "texts": websiteTexts,
                    "socialLinks": socialLinks,
                    "levelPicker": websiteLevel,
                    "domains": websiteDomains,
                    "address": websiteAddress,
                    "qrDesigner": qrDesigner,
                    "tour": businessTour,
                    "scanReceipt": scanReceipt,
                    "localAi": localAiPage
                })
        }
    }
    // The website visibility page and the Google Maps guide's panels; the details and ordering screens they lead
    // to.
    Component {
        id: visibilityPage
        VisibilityPage {}
    }
    // The today view's receipt scan and the on-device AI page it leads to while no model reads pictures.
    Component {
        id: scanReceipt
        ScanReceiptButton {}
    }
    Component {
        id: localAiPage
        LocalAiPage {
            pageModel: LocalAiPageModel {
                locale: cloud.appState.locale
            }
        }
    }
    Component {
        id: detailsScreen
        DetailsScreen {}
    }
    Component {
        id: orderingScreen
        OrderingScreen {}
    }
    Component {
        id: googleHoursPanel
        GoogleHoursPanel {}
    }
    Component {
        id: googleFigures
        GooglePerformanceSection {}
    }
    Component {
        id: visibilityPro
        VisibilityProPanel {}
    }
    // The website's settings the websites screen leads to: its design (owners), texts and layout, social
    // links and own domains ("website_manage"), its level, and its address (owners and admins).
    Component {
        id: websiteDesign
        WebsiteDesignScreen {}
    }
    Component {
        id: websiteTexts
        WebsiteTextsScreen {}
    }
    Component {
        id: socialLinks
        SocialLinksEditor {}
    }
    Component {
        id: websiteLevel
        WebsiteLevelPicker {}
    }
    Component {
        id: websiteDomains
        WebsiteDomainsScreen {}
    }
    Component {
        id: websiteAddress
        WebsiteAddressScreen {}
    }
    // The printed QR cards, opened from the grow page's print button and the hub's QR codes.
    Component {
        id: qrDesigner
        QrDesignerScreen {}
    }
    // The hub's Help takes the business tour again over the hub.
    Component {
        id: businessTour
        BusinessTour {}
    }
    // The owner's menu; its dish editor and fix list open as pages of the hub that opened it.
    Component {
        id: menuScreen
        MenuScreen {}
    }
    Component {
        id: talkPage
        CloudTalkPage {
            session: cloud.session
            wording: cloud.appState.wording
        }
    }
    // Staff of the business work on its website.
    Component {
        id: staffWebsite
        StaffWebsitePage {
            session: cloud.session
            wording: cloud.appState.wording
        }
    }
    // First at the top of the home page: the offer to let orders and calls ring this device.
    Component {
        id: ringThisPhone
        RingThisPhoneCard {}
    }
    // What the business owes or must accept, at the top of the home page.
    Component {
        id: paymentProblem
        PaymentProblemBanner {}
    }
    Component {
        id: unpaidPlan
        UnpaidPlanBanner {}
    }
    Component {
        id: termsChange
        TermsChangeBanner {}
    }
    // A staff member's way to their section of the website.
    Component {
        id: sectionCard
        SectionCard {}
    }
    Component {
        id: aiLimitBanner
        AiLimitBanner {}
    }
    Component {
        id: teamPage
        TeamPage {
            session: cloud.session
            wording: cloud.appState.wording
        }
    }
    Component {
        id: signInScreen
        SignInScreen {}
    }
    Component {
        id: emailCodeScreen
        EmailCodeStage {}
    }
    Component {
        id: plansScreen
        PlansScreen {}
    }
    Component {
        id: connectingScreen
        ConnectingScreen {}
    }
    Component {
        id: paymentScreen
        PaymentScreen {}
    }
    Component {
        id: agreementScreen
        BusinessAgreementScreen {}
    }
    Component {
        id: inviteLanding
        BusinessInviteLanding {}
    }
    Component {
        id: workspaceScreen
        WorkspaceScreen {}
    }
    Component {
        id: joinInviteScreen
        JoinInviteScreen {}
    }
    Component {
        id: deviceOffer
        DeviceSignInOffer {}
    }
    Component {
        id: phoneOffer
        PhoneVerificationOffer {}
    }
    Component {
        id: modes
        ModePanel {
            wording: cloud.appState.wording
        }
    }
}
