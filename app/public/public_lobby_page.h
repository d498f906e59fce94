#pragma once

#include "platform/clock.h"
#include "public/camera_consent_choice.h"
#include "public/public_lobby_page_state.h"
#include "public/social_ports.h"

#include <QWidget>

#include <functional>
#include <memory>

class LuxuryLobbyActionButton;
class LuxuryLobbyScaffold;
class PlayPrivateInsteadButton;
class ProgressRing;
class PublicTableListView;
class QAbstractButton;
class QLabel;
class QProgressBar;
class QToolButton;

// What the lobby page is opened with besides the run's services.
struct PublicLobbyHooks
{
    // The camera question over `host`; answers once.
    std::function<void(QWidget *host, std::function<void(CameraConsentChoice)> onChoice)> cameraConsent;
    // Builds the public table screen for a granted seat (pushed over the lobby by the page).
    std::function<QWidget *(const LobbyTableEntry &entry)> buildTable;
    // "Play private game instead"; empty: back to the first screen of the stack.
    std::function<void()> onPlayPrivate;
    // The player signed out from the lobby.
    std::function<void()> onSignedOut;
};

// The public lobby: the player's balance, the seat cards (6-max, 10-max, a duel against a bot), the
// running tables, the free refill, the chip shop, profile and log-out, in the lobby's framed look.
class PublicLobbyPage : public QWidget
{
    Q_OBJECT
public:
    PublicLobbyPage(PublicLobbyServices services, SocialPorts social, PublicLobbyHooks hooks,
                    QWidget *parent = nullptr);
    ~PublicLobbyPage() override;

    // Starts the state (preview, list, refresh, presence), once. A page that was not started by its
    // opener starts when it is first shown.
    void start();

    PublicLobbyPageState &state() const { return *m_state; }
    bool isNarrow() const;

    LuxuryLobbyScaffold *scaffold() const { return m_scaffold; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *logOutButton() const { return m_logOut; }
    QToolButton *profileButton() const { return m_profile; }
    QWidget *headerCard() const { return m_headerCard; }
    QLabel *headerTitle() const { return m_headerTitle; }
    QLabel *headerSubtitle() const { return m_headerSubtitle; }
    QLabel *headerStrip() const { return m_headerStrip; }
    QWidget *quotationCard() const { return m_quoteCard; }
    QLabel *balanceLabel() const { return m_balanceLabel; }
    QLabel *balanceValue() const { return m_balanceValue; }
    QAbstractButton *sixMaxCard() const { return m_sixMax; }
    QAbstractButton *tenMaxCard() const { return m_tenMax; }
    QAbstractButton *headsUpCard() const { return m_headsUp; }
    QAbstractButton *mediumBotCard() const { return m_mediumBot; }
    QAbstractButton *proBotCard() const { return m_proBot; }
    QWidget *botChoices() const { return m_botChoices; }
    QLabel *tablesTitle() const { return m_tablesTitle; }
    QToolButton *refreshButton() const { return m_refresh; }
    ProgressRing *tablesWaiting() const { return m_tablesWaiting; }
    QLabel *tablesEmpty() const { return m_tablesEmpty; }
    PublicTableListView *tableList() const { return m_tableList; }
    LuxuryLobbyActionButton *buyButton() const { return m_buy; }
    LuxuryLobbyActionButton *refillButton() const { return m_refill; }
    PlayPrivateInsteadButton *playPrivateButton() const { return m_playPrivate; }
    QProgressBar *busyBar() const { return m_busyBar; }

    // The actions of the page's controls.
    void back();
    void openProfile();
    void logOut();
    void buyChips();
    void playPrivateInstead();

    static QString quotation();

    // The camera question through the hooks (cancel without one), and the table pushed over the
    // lobby, completing with the text it closed with.
    QCoro::Task<CameraConsentChoice> askCameraConsent();
    QCoro::Task<QString> openTable(LobbyTableEntry entry);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildContent();
    QWidget *buildHeader();
    QWidget *buildQuotation();
    QWidget *buildBalance();
    QWidget *buildTablesSection();
    void refresh();
    void animateBotChoices();

    std::shared_ptr<PublicLobbyPageState> m_state;
    SocialPorts m_social;
    PublicLobbyHooks m_hooks;
    Clock &m_clock;
    bool m_started = false;

    LuxuryLobbyScaffold *m_scaffold = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_logOut = nullptr;
    QToolButton *m_profile = nullptr;
    QWidget *m_headerCard = nullptr;
    QLabel *m_headerSuits = nullptr;
    QLabel *m_headerTitle = nullptr;
    QLabel *m_headerSubtitle = nullptr;
    QLabel *m_headerStrip = nullptr;
    QWidget *m_quoteCard = nullptr;
    QWidget *m_balanceCard = nullptr;
    QLabel *m_balanceLabel = nullptr;
    QLabel *m_balanceValue = nullptr;
    QLabel *m_balanceSuits = nullptr;
    QAbstractButton *m_sixMax = nullptr;
    QAbstractButton *m_tenMax = nullptr;
    QAbstractButton *m_headsUp = nullptr;
    QAbstractButton *m_mediumBot = nullptr;
    QAbstractButton *m_proBot = nullptr;
    QWidget *m_botChoices = nullptr;
    std::unique_ptr<Timer> m_botAnimation;
    qint64 m_botAnimationStart = 0;
    double m_botOpenFrom = 0;
    double m_botOpen = 0;
    QLabel *m_tablesTitle = nullptr;
    QToolButton *m_refresh = nullptr;
    ProgressRing *m_tablesWaiting = nullptr;
    QWidget *m_tablesEmptyCard = nullptr;
    QLabel *m_tablesEmptySuits = nullptr;
    QLabel *m_tablesEmpty = nullptr;
    PublicTableListView *m_tableList = nullptr;
    LuxuryLobbyActionButton *m_buy = nullptr;
    LuxuryLobbyActionButton *m_refill = nullptr;
    PlayPrivateInsteadButton *m_playPrivate = nullptr;
    QProgressBar *m_busyBar = nullptr;
};

// The chip shop: a bottom sheet with the two products over `host`; onChosen gets the product id, or
// none when the sheet closed without a choice.
void openChipShopSheet(QWidget *host, std::function<void(std::optional<QString> product)> onChosen);
