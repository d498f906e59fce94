/*
 * Sign-in screen for public play: a form that switches between sign-in and account creation,
 * provider buttons, and a verify-email view. All of these are built once in buildView and shown or
 * hidden by refresh from the page's flags (m_registerMode, m_verifying, m_busy, m_error, m_info).
 * Button actions are handed to _run, and refresh disables every step-starting control while m_busy
 * is set. markClosed is the shared shutdown, reached from the destructor, closeEvent and removal
 * from a stack; it stops the poll and the link listener and detaches the lifecycle observer, and
 * deferred work checks m_closed. openPublicLoginPage pushes the page on a navigation stack, and
 * _goToLobby swaps it for the lobby and wires the lobby's sign-out to put a fresh sign-in page
 * back.
 */
#include "public/public_login_page.h"

#include "platform/build_settings.h"
#include "platform/callback_task.h"
#include "platform/clock.h"
#include "public/auth_form_parts.h"
#include "public/auth_link_listener.h"
#include "public/information_page_links.h"
#include "ui/lobby/lobby_glyphs.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/luxury_lobby_divider.h"
#include "ui/lobby/luxury_lobby_scaffold.h"
#include "ui/lobby/play_private_instead_button.h"
#include "ui/navigation_stack.h"
#include "ui/progress_ring.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kCream(0xF4, 0xE9, 0xC9);
const QColor kErrorRed(0xFF, 0x8A, 0x80);

// The provider's mark on its button: a white disc with the letter in the provider's colour.
QIcon providerMark(const QString &letter, const QColor &colour)
{
    // Draws the mark at 20 and 40 pixels so the icon has a sharp pixmap at both normal and double
    // density. The letter is 72% of the side, for example 14.4 at 20.
    QIcon icon;
    for (const int side : {20, 40}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0, 0, side, side));
        QFont font = LobbyStyle::font(side * 0.72, 900);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, letter);
        // Painting is ended before the pixmap is added to the icon, so the drawing is complete
        // when it is handed over.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A sign-in page on a screen stack counts as closed once the stack no longer holds it.
void closeWhenRemoved(PublicLoginPage *page, NavigationStack *stack)
{
    // widgetRemoved fires for any page leaving the stack. The indexOf check closes this page only
    // when it is the one gone. The page is the connection context, so the hook ends with the page.
    QObject::connect(stack, &QStackedWidget::widgetRemoved, page, [page, stack] {
        if (stack->indexOf(page) < 0)
            page->markClosed();
    });
}

} // namespace

Clock &PublicLoginPorts::clockOrDefault() const
{
    // Falls back to the process-wide clock when the ports carry none.
    return clock ? *clock : Clock::instance();
}

QString PublicLoginPage::unreachableText()
{
    return QStringLiteral("Could not reach the game account server. Check your connection and try again.");
}

QString PublicLoginPage::genericFailureText()
{
    return QStringLiteral("Could not complete sign-in. Please try again.");
}

QString PublicLoginPage::socialRefusalSuffix()
{
    return QStringLiteral(" sign-in in the Windows app is not available yet. Use email, or play in the browser.");
}

PublicLoginPage::PublicLoginPage(PublicLoginPorts ports, std::function<void()> onPlayPrivate,
                                 std::function<void()> onSignedIn, bool embedded, QWidget *parent)
    : QWidget(parent)
    , m_ports(std::move(ports))
    , m_onPlayPrivate(std::move(onPlayPrivate))
    , m_onSignedIn(std::move(onSignedIn))
    , m_embedded(embedded)
{
    setObjectName(QStringLiteral("PublicLoginPage"));
    // An empty reset sender falls back to the build-time setting.
    if (m_ports.resetSender.isEmpty())
        m_ports.resetSender = QString::fromUtf8(BuildSettings::passwordResetSender);
    buildView();
    refresh();

    // m_observing records that this page registered, so markClosed removes only an observer it
    // actually added.
    if (m_ports.lifecycle) {
        m_ports.lifecycle->addObserver(this);
        m_observing = true;
    }
    // The link listener exists only when all three services are present. Otherwise m_links stays
    // null, and every use checks it.
    if (m_ports.deepLinks && m_ports.startUp && m_ports.auth) {
        m_links = new AuthLinkListener(*m_ports.deepLinks, *m_ports.startUp, *m_ports.auth, AuthEmailActions(), this);
        // A handled link completes sign-in only while the verify view is up and the page is still
        // open.
        connect(m_links, &AuthLinkListener::handled, this, [this] {
            if (m_verifying && !m_closed)
                _tryCompleteAfterResume();
        });
    }
    // The opening steps and the links start once the page stands where its owner puts it.
    QTimer::singleShot(0, this, [this] {
        // The zero timer lets the owner place the page, or close it, first. If the page was closed
        // meanwhile or the ports are incomplete, neither the listener nor _bootstrap starts.
        if (m_closed || !m_ports.isComplete())
            return;
        if (m_links)
            m_links->start();
        _bootstrap();
    });
}

PublicLoginPage::~PublicLoginPage()
{
    // Uses the same shutdown as closeEvent. markClosed clears m_observing, so a second run does
    // not remove the observer twice.
    markClosed();
}

void PublicLoginPage::markClosed()
{
    // Set first, so anything that checks m_closed from here on treats the page as closed.
    m_closed = true;
    if (m_observing && m_ports.lifecycle)
        m_ports.lifecycle->removeObserver(this);
    m_observing = false;
    if (m_poll)
        m_poll->stop();
    if (m_links)
        m_links->stop();
}

bool PublicLoginPage::isPollRunning() const
{
    // False both when no poll timer exists and when it has stopped.
    return m_poll && m_poll->isActive();
}

QString PublicLoginPage::title() const
{
    // The verify state takes priority over the register/sign-in mode for the title.
    if (m_verifying)
        return QStringLiteral("Verify email");
    return m_registerMode ? QStringLiteral("Create account") : QStringLiteral("Sign in");
}

// ---- the view ----

void PublicLoginPage::buildView()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget *column = buildColumn();
    // An embedded page is just the column, with no back button, scaffold or footer links, so
    // m_back and m_scaffold stay null.
    if (m_embedded) {
        outer->addWidget(column);
        return;
    }
    m_back = new QToolButton;
    m_back->setObjectName(QStringLiteral("publicLoginBack"));
    m_back->setIcon(LobbyGlyphs::icon(LobbyGlyph::arrowBack, Qt::white));
    m_back->setIconSize(QSize(24, 24));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(48, 48);
    m_back->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 24px; background: transparent; }"
                       "QToolButton:hover, QToolButton:focus { background: rgba(255, 255, 255, 30); }"));
    // Back pops this page from whichever navigation stack holds it.
    connect(m_back, &QToolButton::clicked, this, [this] { goBack(); });

    LuxuryLobbyScaffold::Fields fields;
    fields.content = column;
    fields.leading = m_back;
    fields.maxWidth = kMaxWidth;
    fields.backdrop = LuxuryLobbyBackdrop::standard;
    fields.links = InformationPageLinks::forFooter();
    m_scaffold = new LuxuryLobbyScaffold(std::move(fields), this);
    outer->addWidget(m_scaffold);
}

QWidget *PublicLoginPage::buildColumn()
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("publicLoginColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // The brand heading and title appear only on a stand-alone page. When embedded, m_title stays
    // null, which refresh checks.
    if (!m_embedded) {
        QLabel *heading = LobbyStyle::label(QStringLiteral("FELTHAVEN"), 26, 800, LobbyStyle::gold(), column);
        QFont font = heading->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
        heading->setFont(font);
        heading->setAlignment(Qt::AlignCenter);
        layout->addWidget(heading);
        m_title = LobbyStyle::label(title(), 20, 700, kCream, column);
        m_title->setObjectName(QStringLiteral("publicLoginTitle"));
        m_title->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_title);
        layout->addWidget(new LuxuryLobbyDivider(6, column));
    }

    m_verifyView = buildVerifyView(column);
    layout->addWidget(m_verifyView);
    m_form = buildForm(column);
    layout->addWidget(m_form);

    m_errorLabel = LobbyStyle::label(QString(), 13.5, 600, kErrorRed, column);
    m_errorLabel->setObjectName(QStringLiteral("publicLoginError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_errorLabel);
    m_infoLabel = LobbyStyle::label(QString(), 13.5, 600, LobbyStyle::lightGold(), column);
    m_infoLabel->setObjectName(QStringLiteral("publicLoginInfo"));
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_infoLabel);

    m_actions = new QWidget(column);
    auto *actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(10);
    // The label set here is replaced by refresh, which the constructor calls right after
    // buildView, to match the current mode.
    m_primary = new LuxuryLobbyActionButton(
        QStringLiteral("Create account"), LobbyGlyph::login, true, [this] { submit(); },
        LuxuryLobbyActionButton::Options().asWide(), m_actions);
    m_primary->setObjectName(QStringLiteral("publicLoginPrimary"));
    actions->addWidget(m_primary);
    actions->addWidget(new LuxuryLobbyDivider(6, m_actions));
    m_google = buildSocialButton(QStringLiteral("Continue with Google"), QStringLiteral("G"), m_actions);
    connect(m_google, &QPushButton::clicked, this, [this] {
        // The provider name is bound into the step, and _run receives it as a std::function. The
        // Facebook button below follows the same path.
        std::function<QCoro::Task<>()> step = [this] { return _loginWithProvider(QStringLiteral("google")); };
        _run(std::move(step));
    });
    actions->addWidget(m_google);
    m_facebook = buildSocialButton(QStringLiteral("Continue with Facebook"), QStringLiteral("f"), m_actions);
    connect(m_facebook, &QPushButton::clicked, this, [this] {
        std::function<QCoro::Task<>()> step = [this] { return _loginWithProvider(QStringLiteral("facebook")); };
        _run(std::move(step));
    });
    actions->addWidget(m_facebook);
    layout->addWidget(m_actions);

    if (!m_embedded) {
        m_playPrivate = new PlayPrivateInsteadButton(
            [this] {
                if (m_onPlayPrivate) {
                    // The action may take this page away.
                    const std::function<void()> action = m_onPlayPrivate;
                    action();
                    return;
                }
                // Without an owner action, "Play private game instead" just leaves the page, like
                // Back.
                goBack();
            },
            false, true, column);
        layout->addWidget(m_playPrivate);
    }

    // The ring is shown only while m_busy is set; refresh toggles it.
    m_ring = new ProgressRing(28, column);
    layout->addWidget(m_ring, 0, Qt::AlignHCenter);
    return column;
}

QWidget *PublicLoginPage::buildVerifyView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("publicLoginVerify"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_verifyText = LobbyStyle::label(QString(), 14.5, 500, kCream, view);
    m_verifyText->setObjectName(QStringLiteral("publicLoginVerifyText"));
    m_verifyText->setWordWrap(true);
    m_verifyText->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_verifyText);
    m_verified = new LuxuryLobbyActionButton(
        QStringLiteral("I've verified"), LobbyGlyph::login, true, [this] { _completeVerifiedSignIn(); },
        LuxuryLobbyActionButton::Options().asWide(), view);
    layout->addWidget(m_verified);
    m_resend = buildSocialButton(QStringLiteral("Resend email"), QString(), view);
    m_resend->setIcon(LobbyGlyphs::icon(LobbyGlyph::mail, LobbyStyle::lightGold(), 20));
    connect(m_resend, &QPushButton::clicked, this, [this] {
        // Resending goes through _run like the other steps.
        std::function<QCoro::Task<>()> step = [this] { return _resendVerification(); };
        _run(std::move(step));
    });
    layout->addWidget(m_resend);
    m_backToSignIn = AuthFormParts::textButton(QStringLiteral("Back to sign in"), view);
    // Leaving the verify view is immediate and not run as a step.
    connect(m_backToSignIn, &QPushButton::clicked, this, [this] { _cancelVerification(); });
    layout->addWidget(m_backToSignIn, 0, Qt::AlignHCenter);
    return view;
}

QLineEdit *PublicLoginPage::buildField(const QString &hint, const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    // The accessible name matches the hint, so a screen reader names the field even while it is
    // empty.
    AuthFormParts::styleField(field);
    return field;
}

QWidget *PublicLoginPage::buildForm(QWidget *parent)
{
    auto *form = new QWidget(parent);
    form->setObjectName(QStringLiteral("publicLoginForm"));
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (m_embedded) {
        // The hint exists only when embedded, where no title shows the mode. refresh checks m_hint
        // for null.
        m_hint = LobbyStyle::label(QString(), 13.5, 500, LobbyStyle::withAlpha(kCream, 0.8), form);
        m_hint->setObjectName(QStringLiteral("publicLoginHint"));
        m_hint->setAlignment(Qt::AlignCenter);
        m_hint->setWordWrap(true);
        layout->addWidget(m_hint);
    }
    m_modeSwitch = new AuthModeSwitch(form);
    // The switch only asks for a mode; setRegisterMode ignores a request for the current one.
    connect(m_modeSwitch, &AuthModeSwitch::modeRequested, this,
            [this](bool registerMode) { setRegisterMode(registerMode); });
    layout->addWidget(m_modeSwitch);

    m_usernameField = buildField(QStringLiteral("Username"), QStringLiteral("publicLoginUsername"), form);
    AuthFormParts::keepUsername(m_usernameField);
    layout->addWidget(m_usernameField);
    m_emailField = buildField(QStringLiteral("Email"), QStringLiteral("publicLoginEmail"), form);
    m_emailField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    layout->addWidget(m_emailField);
    m_identifierField = buildField(QStringLiteral("Username or email"), QStringLiteral("publicLoginIdentifier"), form);
    // The identifier may be an email, so it gets the same input hints as the email field.
    m_identifierField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    layout->addWidget(m_identifierField);
    m_passwordField = buildField(QStringLiteral("Password"), QStringLiteral("publicLoginPassword"), form);
    m_passwordField->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_passwordField);
    m_confirmField = buildField(QStringLiteral("Confirm password"), QStringLiteral("publicLoginConfirm"), form);
    m_confirmField->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_confirmField);

    m_forgotRow = new QWidget(form);
    auto *row = new QHBoxLayout(m_forgotRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_forgot = AuthFormParts::textButton(QStringLiteral("Forgot password?"), m_forgotRow);
    connect(m_forgot, &QPushButton::clicked, this, [this] { _forgotPassword(); });
    row->addWidget(m_forgot);
    layout->addWidget(m_forgotRow);
    return form;
}

QPushButton *PublicLoginPage::buildSocialButton(const QString &label, const QString &glyph, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(46);
    button->setFont(LobbyStyle::font(14.5, 700));
    if (!glyph.isEmpty()) {
        // The glyph "f" gets the blue and any other glyph the red. An empty glyph adds no icon, so
        // the resend button sets its own afterwards.
        const QColor colour = glyph == QLatin1String("f") ? QColor(0x18, 0x77, 0xF2) : QColor(0xEA, 0x43, 0x35);
        button->setIcon(providerMark(glyph, colour));
        button->setIconSize(QSize(20, 20));
    }
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #F4E9C9; background: rgba(5, 13, 26, 150); border: 1px solid rgba(244, 233, 201, 110);"
        " border-radius: 14px; padding: 8px 14px; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 22); }"
        "QPushButton:focus { outline: none; border: 2px solid #E8C872; }"
        "QPushButton:disabled { color: rgba(244, 233, 201, 100); border-color: rgba(244, 233, 201, 50); }"));
    return button;
}

void PublicLoginPage::refresh()
{
    if (m_title)
        m_title->setText(title());
    // While verifying, only the verify view shows; the form and the sign-in actions are hidden.
    m_verifyView->setVisible(m_verifying);
    m_form->setVisible(!m_verifying);
    m_actions->setVisible(!m_verifying);
    if (m_verifying) {
        // With no pending address, or an empty one, the text reads "We sent a link to your email";
        // otherwise the address itself is named.
        const QString address = m_pendingEmail.value_or(QString());
        m_verifyText->setText(QStringLiteral("We sent a link to ")
                              + (address.isEmpty() ? QStringLiteral("your email") : address)
                              + QStringLiteral(". Open it — we will sign you in automatically. Check spam if you do "
                                               "not see it."));
    }
    if (m_hint) {
        m_hint->setText(m_registerMode ? QStringLiteral("Username, email and password")
                                       : QStringLiteral("Username or email + password"));
    }
    m_modeSwitch->setRegister(m_registerMode);
    // Account creation shows username, email and confirm. Sign-in shows the single identifier
    // field and the forgot row. The password field shows in both modes.
    m_usernameField->setVisible(m_registerMode);
    m_emailField->setVisible(m_registerMode);
    m_confirmField->setVisible(m_registerMode);
    m_identifierField->setVisible(!m_registerMode);
    m_forgotRow->setVisible(!m_registerMode);
    m_primary->setText(m_registerMode ? QStringLiteral("Create account") : QStringLiteral("Sign in"));
    m_primary->setAccessibleName(m_primary->text());
    m_primary->updateGeometry();

    m_errorLabel->setText(m_error.value_or(QString()));
    // Each label is hidden both when no message is set and when the message is empty text.
    m_errorLabel->setVisible(m_error && !m_error->isEmpty());
    m_infoLabel->setText(m_info.value_or(QString()));
    m_infoLabel->setVisible(m_info && !m_info->isEmpty());

    // While a step runs, every control that starts one waits; the mode switch, "Play private game
    // instead" and Back stay usable.
    for (QWidget *control : std::initializer_list<QWidget *>{m_primary, m_google, m_facebook, m_verified, m_resend,
                                                             m_forgot, m_backToSignIn})
        control->setEnabled(!m_busy);
    m_ring->setVisible(m_busy);
}

void PublicLoginPage::setBusy(bool busy)
{
    // Starting a step clears old messages so a stale error is not shown beside the new run. Ending
    // one keeps whatever the step set.
    m_busy = busy;
    if (busy) {
        m_error.reset();
        m_info.reset();
    }
    refresh();
}

void PublicLoginPage::setRegisterMode(bool registerMode)
{
    // A request for the current mode does nothing, so typed passwords and messages survive a
    // repeated click.
    if (registerMode == m_registerMode)
        return;
    m_registerMode = registerMode;
    m_error.reset();
    m_info.reset();
    // Each mode switch clears both password fields; username, email and identifier keep their
    // text.
    m_passwordField->clear();
    m_confirmField->clear();
    refresh();
}

void PublicLoginPage::submit()
{
    // Blocks a second submit while a step runs, for example Return pressed twice, and any submit
    // after the page closed.
    if (m_busy || m_closed)
        return;
    if (m_verifying) {
        _completeVerifiedSignIn();
        return;
    }
    std::function<QCoro::Task<>()> step;
    if (m_registerMode)
        step = [this] { return _register(); };
    else
        step = [this] { return _loginWithPassword(); };
    _run(std::move(step));
}

void PublicLoginPage::goBack()
{
    NavigationStack::popPage(this);
}

void PublicLoginPage::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
        // Return is always accepted so it never reaches a parent widget. It submits only when it
        // is not auto-repeating, so holding the key gives one submit, and not with the keypad
        // modifier.
        event->accept();
        if (!event->isAutoRepeat() && !(event->modifiers() & Qt::KeypadModifier))
            submit();
        return;
    case Qt::Key_Enter:
        // The keypad's Enter submits nothing, here or in a host panel.
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape leaves only a stand-alone page. When embedded it falls through to the base
        // handler, which leaves it to the host.
        if (!m_embedded) {
            event->accept();
            goBack();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void PublicLoginPage::closeEvent(QCloseEvent *event)
{
    // A window close runs the shutdown before it is accepted.
    markClosed();
    event->accept();
}

void PublicLoginPage::didChangeAppLifecycleState(AppLifecycleState state)
{
    // When the app returns to the foreground during verification, it tries again to complete
    // sign-in.
    if (state == AppLifecycleState::resumed && m_verifying && !m_closed)
        _tryCompleteAfterResume();
}

// ---- the page of its own ----

PublicLoginPage *openPublicLoginPage(QWidget *context, PublicLoginPorts ports, std::function<void()> onPlayPrivate,
                                     std::function<void()> onClosed)
{
    // The context may be the stack itself or any widget inside one.
    NavigationStack *stack = qobject_cast<NavigationStack *>(context);
    if (!stack)
        stack = NavigationStack::of(context);
    // On failure, onClosed still runs, so openPublicLoginPageAsync completes instead of waiting
    // forever; the caller gets null.
    if (!stack || !ports.isComplete()) {
        qWarning().noquote() << "[sign-in] no screen stack or public services to open the sign-in page with";
        if (onClosed)
            onClosed();
        return nullptr;
    }
    // Opened with no onSignedIn, so _goToLobby takes the stack path and swaps in the lobby. Not
    // embedded, so it has its own back button.
    auto *page = new PublicLoginPage(std::move(ports), std::move(onPlayPrivate), {}, false);
    // The page's result value is ignored; only the fact that it finished matters to onClosed.
    stack->pushForResult(page, [onClosed = std::move(onClosed)](const QVariant &) {
        if (onClosed)
            onClosed();
    });
    // Marks the page closed on removal, separately from the result callback.
    closeWhenRemoved(page, stack);
    return page;
}

QCoro::Task<> openPublicLoginPageAsync(QWidget *context, PublicLoginPorts ports, std::function<void()> onPlayPrivate)
{
    std::function<void(std::function<void(bool)>)> open =
        [context, ports = std::move(ports), onPlayPrivate = std::move(onPlayPrivate)](std::function<void(bool)> done) {
            // The bool is always true; the task only waits for the page to close. When opening
            // fails, onClosed runs at once, so the await still ends.
            openPublicLoginPage(context, ports, onPlayPrivate, [done = std::move(done)] { done(true); });
        };
    co_await CallbackTask::await<bool>(std::move(open));
}

void PublicLoginPage::_goToLobby()
{
    // A closed page never navigates.
    if (m_closed)
        return;
    if (m_onSignedIn) {
        // The callback may take this page away.
        const std::function<void()> signedIn = m_onSignedIn;
        signedIn();
        return;
    }
    NavigationStack *stack = NavigationStack::of(this);
    // Without a lobby factory or a stack, sign-in still counts as done; it is only logged, and the
    // page stays.
    if (!m_ports.makeLobbyPage || !stack) {
        qInfo().noquote() << "[sign-in] signed in; there is no public lobby to open from here";
        return;
    }
    // The lobby's sign-out puts a fresh sign-in page (same play-private action, not embedded) in the
    // lobby's place.
    const PublicLoginPorts ports = m_ports;
    const std::function<void()> onPlayPrivate = m_onPlayPrivate;
    // Shared between this function and the sign-out callback. It is filled only after the lobby
    // exists, because the callback must be passed in when the lobby is made. The QPointer turns
    // null if the lobby is destroyed, so a late sign-out does nothing.
    auto lobbyHolder = std::make_shared<QPointer<QWidget>>();
    std::function<void()> onSignedOut = [ports, onPlayPrivate, lobbyHolder] {
        QWidget *lobby = *lobbyHolder;
        NavigationStack *lobbyStack = lobby ? NavigationStack::of(lobby) : nullptr;
        if (!lobbyStack)
            return;
        auto *page = new PublicLoginPage(ports, onPlayPrivate, {}, false);
        // If the replace fails, the new page is on no stack, so it is deleted here.
        if (!lobbyStack->replace(lobby, page)) {
            delete page;
            return;
        }
        closeWhenRemoved(page, lobbyStack);
    };
    QWidget *lobby = m_ports.makeLobbyPage(onPlayPrivate, std::move(onSignedOut));
    if (!lobby) {
        qInfo().noquote() << "[sign-in] signed in; the public lobby did not open";
        return;
    }
    *lobbyHolder = lobby;
    // The return value is ignored. When this page came from openPublicLoginPage, closeWhenRemoved
    // marks it closed as it leaves the stack.
    stack->replace(this, lobby);
}
