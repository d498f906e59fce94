#pragma once

#include "startup/start_panel_help_bubble.h"
#include "ui/lobby/lobby_glyphs.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class CreateGameState;
class LobbySwitch;
class LuxuryLobbyActionButton;
class LuxuryLobbyPanel;
class PublicSignInAccess;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The start panel's screen over the private home table: the chooser between online play and
// private games, the private-games page with its create and join forms, and the sign-in page of
// online play, each above a divider and the lobby footer, inside the lobby's framed panel. It reads
// and writes its state `CreateGameState`, whose operations send the requests; the server's answers
// close the panel.
//
// Enter runs the submit action (create in the create form, else join with the typed code); Escape
// runs the page's Back. Every control is reachable by Tab and carries its visible text, or the
// field's hint, as its accessible name.
class StartPanelScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Page { chooser, privateGames, signIn };

    // The state, the sign-in access and the clock outlive the screen (the state is the table
    // screen's, like this screen). `signIn` may be null: nobody signs in.
    StartPanelScreen(CreateGameState &state, std::shared_ptr<PublicSignInAccess> signIn, Clock &clock,
                     QWidget *parent = nullptr);
    ~StartPanelScreen() override;

    // Makes the public sign-in form that the sign-in page embeds, handed the page's play-private and
    // signed-in actions. Without one the page says that online play is not available.
    using SignInForm = std::function<QWidget *(std::function<void()> onPlayPrivate, std::function<void()> onSignedIn)>;
    void setSignInForm(SignInForm form);
    // The embedded sign-in form on screen, or null.
    QWidget *signInForm() const { return m_signInForm; }

    // The page the state asks for.
    Page page() const;
    // The second title line of the private-games page ("Welcome", "Create game" or "Join game").
    QString privateSubtitle() const;

    // The height of the sign-in box: the window's height less the top safe area, less the
    // keyboard's height, less 140, kept between 220 and 520.
    static int signInBoxHeight(int windowHeight, int topInset = 0, int keyboardHeight = 0);

    // The submit action of Enter and of the text fields.
    void submit();
    // The page's Back (Escape); nothing on the chooser.
    void back();
    // "Create table" and "Join table".
    void createTable();
    void joinTable();
    // The cards switch.
    void setWithCards(bool withCards);
    // The help bubble with `text`: the panel's earlier bubble goes, this one stays 15 s.
    void _showChatBubble(const QString &text);
    // "Play online": the public lobby for a signed-in player, else the sign-in page.
    QCoro::Task<> _openPublicFromChooser();

    // What a test or a screen reader reaches.
    StartPanelHelpBubble *helpBubble() const { return m_helpBubble; }
    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *codeField() const { return m_codeField; }
    LobbySwitch *cardsSwitch() const { return m_cardsSwitch; }
    QLabel *cardsLabel() const { return m_cardsLabel; }
    QToolButton *backButton() const { return m_backButton; }
    QToolButton *infoButton() const { return m_infoButton; }
    QScrollArea *signInBox() const { return m_signInBox; }
    LuxuryLobbyPanel *panelFrame() const { return m_frame; }
    // The page's action button with this title, or null.
    LuxuryLobbyActionButton *button(const QString &title) const;

    static const QString kHelpText;
    static const QString kManagerHelpText;
    static const QString kLinkDownNotice;
    static const QString kNoCodeNotice;
    static const QString kNoNameNotice;
    static const QString kOnlineUnavailable;
    static const QString kCreateWaiting;
    static constexpr int kBubbleSeconds = 15;
    static constexpr int kFieldMaxWidth = 320;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PageKey
    {
        Page page = Page::chooser;
        bool formOpen = false;
        QString formMode;
        bool backShown = false;
        bool operator==(const PageKey &) const = default;
    };

    PageKey currentKey() const;
    void refresh();
    void rebuildPage();
    void updateCardsRow();
    // "Create table" waits, and cannot be pressed, while a create request is unanswered.
    void updateCreateButton();
    void updateSignInBox();
    bool navigatorCanGoBack() const;

    QWidget *buildChooser();
    QWidget *buildPrivatePage(const PageKey &key);
    QWidget *buildSignInPage();
    QWidget *buildHeader(const QString &title, const QString &subtitle, bool backShown, bool infoShown,
                         const std::function<void()> &onBack);

    LuxuryLobbyPanel *_buildLuxuryPanel(QWidget *content);
    QLineEdit *_buildLuxuryTextField(const QString &hint, bool isCode, QWidget *parent);
    LuxuryLobbyActionButton *_buildLuxuryActionButton(const QString &label, LobbyGlyph icon, bool primary,
                                                      std::function<void()> onTap, bool compact, bool wide, bool green,
                                                      const QString &subtitle, QWidget *parent);
    QToolButton *_buildLuxuryIconButton(const QIcon &icon, const QString &tooltip, const QString &accessibleName,
                                        std::function<void()> onTap, QWidget *parent);

    // The private-games page's controls.
    void openPrivateGames();
    void openCreateForm();
    void openJoinForm();
    void privateBack();
    void signInBack();

    bool linkUp() const;
    void notice(int seconds, const QString &text);
    // Whether the name field holds a name; the notice and the focus on the name field when it does not.
    bool requireName();
    // The same for the game-code field.
    bool requireCode();
    void create(bool applyCards);
    void join();
    void dropFieldFocus();
    void removeHelpBubble();

    QPointer<CreateGameState> m_state;
    std::shared_ptr<PublicSignInAccess> m_signIn;
    Clock &m_clock;

    LuxuryLobbyPanel *m_frame = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_page = nullptr;
    std::optional<PageKey> m_key;
    QPointer<QWidget> m_window;
    bool m_openingPublic = false;

    QPointer<StartPanelHelpBubble> m_helpBubble;
    QLineEdit *m_nameField = nullptr;
    QLineEdit *m_codeField = nullptr;
    LobbySwitch *m_cardsSwitch = nullptr;
    QLabel *m_cardsLabel = nullptr;
    LuxuryLobbyActionButton *m_createButton = nullptr;
    QToolButton *m_backButton = nullptr;
    QToolButton *m_infoButton = nullptr;
    QScrollArea *m_signInBox = nullptr;
    SignInForm m_makeSignInForm;
    QPointer<QWidget> m_signInForm;
};
