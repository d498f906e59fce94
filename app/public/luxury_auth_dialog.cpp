/*
 * Builds the card of the sign-in dialogs and the three prompts that open it in an overlay.
 * LuxuryAuthDialog lays out the over-line, title, divider, message, optional content and the two
 * buttons, then runs the cancel and confirm actions it is given. openDialog wires those actions to
 * the OverlayDialog through shared state. The confirm action stores the field's text before it
 * closes the overlay with 1, and cancel closes it with 0 and leaves the text empty. The overlay's
 * close callback then passes the stored text, or none, to the caller's Answer. fieldOf finds a
 * dialog's field again by the object name that dialogField gives it.
 */
#include "public/luxury_auth_dialog.h"

#include "public/auth_form_parts.h"
#include "ui/lobby/lobby_glyphs.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/luxury_lobby_divider.h"
#include "ui/overlay_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace PublicLoginDetail {

namespace {

QLabel *label(const QString &text, double pixelSize, int weight, const QColor &colour, QWidget *parent)
{
    // Word wrap lets long titles and messages break inside the dialog's 380-pixel maximum width
    // instead of widening it.
    QLabel *l = LobbyStyle::label(text, pixelSize, weight, colour, parent);
    l->setWordWrap(true);
    return l;
}

QPushButton *dialogButton(const QString &text, bool filled, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // The accessible name is the visible text, so screen readers read the same words as the label.
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(LuxuryAuthDialog::kButtonHeight);
    b->setFont(LobbyStyle::font(15, 800));
    // Filled buttons, used for confirm, get a gold gradient with dark text. Outlined buttons, used
    // for cancel, get gold text on a transparent background. Both swap the focus outline for a
    // thicker border.
    if (filled) {
        b->setStyleSheet(QStringLiteral(
            "QPushButton { color: #050D1A; border: none; border-radius: 14px;"
            " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #8B6914, stop:0.5 #E8C872, stop:1 #D4AF37); }"
            "QPushButton:focus { outline: none; border: 2px solid #FFF3C4; }"));
    } else {
        b->setStyleSheet(QStringLiteral(
            "QPushButton { color: #E8C872; background: transparent; border: 1px solid rgba(212, 175, 55, 170);"
            " border-radius: 14px; }"
            "QPushButton:focus { outline: none; border: 2px solid #E8C872; }"));
    }
    return b;
}

} // namespace

LuxuryAuthDialog::LuxuryAuthDialog(const QString &title, const QString &message, const QString &confirmLabel,
                                   std::function<void()> onCancel, std::function<void()> onConfirm, QWidget *content,
                                   QWidget *parent)
    : QFrame(parent)
    , m_onCancel(std::move(onCancel))
    , m_content(content)
{
    setObjectName(QStringLiteral("luxuryAuthDialog"));
    setAccessibleName(title);
    setAccessibleDescription(message);
    setMaximumWidth(kMaxWidth);
    // The card paints its own rounded gradient in paintEvent, so the style is not asked to draw a
    // background.
    setAttribute(Qt::WA_StyledBackground, false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(10);
    QLabel *brand = label(QStringLiteral("FELTHAVEN"), 11, 800, LobbyStyle::gold(), this);
    QFont brandFont = brand->font();
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    brand->setFont(brandFont);
    brand->setAlignment(Qt::AlignCenter);
    column->addWidget(brand);
    m_title = label(title, 20, 800, QColor(0xF4, 0xE9, 0xC9), this);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    column->addWidget(new LuxuryLobbyDivider(6, this));
    m_message = label(message, 14, 500, QColor(0xD9, 0xE2, 0xE6), this);
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);
    // A null content leaves only the message above the buttons. Otherwise the content is
    // reparented to the card, and the card owns it from then on.
    if (content) {
        content->setParent(this);
        column->addSpacing(4);
        column->addWidget(content);
    }
    column->addSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_cancel = dialogButton(QStringLiteral("Cancel"), false, this);
    m_confirm = dialogButton(confirmLabel, true, this);
    // Both buttons have a stretch factor of 1, so they share the row's width equally.
    row->addWidget(m_cancel, 1);
    row->addWidget(m_confirm, 1);
    column->addLayout(row);

    // Each handler checks for an empty function, so a null action makes its button do nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    connect(m_confirm, &QPushButton::clicked, this, [onConfirm = std::move(onConfirm)] {
        if (onConfirm)
            onConfirm();
    });
}

void LuxuryAuthDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The event is accepted before the cancel action runs, so Escape does not also reach a
        // parent widget.
        event->accept();
        if (m_onCancel)
            m_onCancel();
        return;
    }
    QFrame::keyPressEvent(event);
}

void LuxuryAuthDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 keeps the 1.4-pixel border pen inside the widget, so it is not clipped at the
    // edges.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 22, 22);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor::fromRgba(0xFF13233A));
    fill.setColorAt(0.55, QColor::fromRgba(0xFF0A1628));
    fill.setColorAt(1, QColor::fromRgba(0xFF050D1A));
    p.fillPath(path, fill);
    p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::gold(), 0.8), 1.4));
    p.drawPath(path);
}

} // namespace PublicLoginDetail

namespace LuxuryAuthDialogs {

namespace {

using PublicLoginDetail::LuxuryAuthDialog;

constexpr const char *kFieldName = "luxuryAuthDialogField";

// Draws a padlock on a 24-unit grid at 24 and 48 pixels, so the icon has a sharper pixmap for
// high-density screens. For example, at 48 the scale s is 2 and the pen is 4.4 wide.
QIcon lockIcon(const QColor &colour)
{
    QIcon icon;
    for (const int side : {24, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = side / 24.0;
        p.setPen(QPen(colour, 2.2 * s));
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half of the
        // ellipse. Its ends sit at y 9, the ellipse's vertical centre, and the two short lines
        // continue them down to y 11, inside the body that starts at 10.5.
        p.drawArc(QRectF(7 * s, 3 * s, 10 * s, 12 * s), 0, 180 * 16);
        p.drawLine(QPointF(7 * s, 9 * s), QPointF(7 * s, 11 * s));
        p.drawLine(QPointF(17 * s, 9 * s), QPointF(17 * s, 11 * s));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(5 * s, 10.5 * s, 14 * s, 10.5 * s), 2 * s, 2 * s);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A field with a small picture before its text. The picture only shows what the field is for: it
// is drawn, not a control of its own, so that neither the keyboard nor a screen reader finds an
// unnamed button in the field.
class DialogIconField : public QLineEdit
{
public:
    static constexpr int kIcon = 18;
    static constexpr int kIconLeft = 13;

    explicit DialogIconField(const QIcon &icon)
        : m_icon(icon)
    {
        // A left text margin of 26 (icon plus 8) keeps the typed text clear of the icon, on top of
        // whatever padding the field's stylesheet adds.
        setTextMargins(kIcon + 8, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The icon is painted after the base class, so it lies over the field's background. It is
        // centred vertically; at a height of 48, for example, its top is at 15.
        QLineEdit::paintEvent(event);
        QPainter p(this);
        const QRect box(kIconLeft, (height() - kIcon) / 2, kIcon, kIcon);
        m_icon.paint(&p, box, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }

private:
    QIcon m_icon;
};

QLineEdit *dialogField(const QString &hint, const QIcon &icon)
{
    auto *field = new DialogIconField(icon);
    // fieldOf looks the field up by this object name, so every prompt's field must come from
    // dialogField.
    field->setObjectName(QLatin1String(kFieldName));
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    AuthFormParts::styleField(field);
    return field;
}

OverlayDialog::Options optionsFor(bool dismissible)
{
    OverlayDialog::Options options;
    options.dismissible = dismissible;
    options.barrierColor = Qt::black;
    options.barrierOpacity = 0.62;
    options.minCardWidth = 300;
    options.maxCardWidth = LuxuryAuthDialog::kMaxWidth;
    return options;
}

// Opens the card over host's window. `read` gives the answer of the confirm action; cancel, and a
// dismissal, answer none.
OverlayDialog *openDialog(QWidget *host, const QString &title, const QString &message, const QString &confirmLabel,
                          QWidget *content, QLineEdit *field, std::function<QString()> read, bool dismissible,
                          Answer onAnswer)
{
    // The answer and the dialog pointer are shared by the lambdas, because they are built before
    // the overlay exists. The QPointer stays empty until openCard returns and becomes null if the
    // overlay is destroyed, so an early or late confirm or cancel does nothing.
    auto answer = std::make_shared<std::optional<QString>>();
    auto dialog = std::make_shared<QPointer<OverlayDialog>>();
    // The answer is read before answer(1) closes the overlay, so the close callback already sees
    // it. Cancel and a dismissal never set it, so they report none.
    const auto confirm = [answer, dialog, read] {
        if (!*dialog)
            return;
        *answer = read();
        (*dialog)->answer(1);
    };
    const auto cancel = [dialog] {
        if (*dialog)
            (*dialog)->answer(0);
    };
    auto *card = new LuxuryAuthDialog(title, message, confirmLabel, cancel, confirm, content);
    // Return in the field runs the same confirm action as the button.
    QObject::connect(field, &QLineEdit::returnPressed, card, confirm);
    OverlayDialog *opened =
        OverlayDialog::openCard(host, card, optionsFor(dismissible), [answer, onAnswer = std::move(onAnswer)](int) {
            if (onAnswer)
                onAnswer(*answer);
        });
    *dialog = opened;
    opened->addButton(card->cancelButton());
    opened->addButton(card->confirmButton());
    // The field receives focus as soon as the overlay opens, so the user can type at once.
    field->setFocus(Qt::PopupFocusReason);
    return opened;
}

} // namespace

QString linkPasswordMessage(const QString &provider)
{
    // Any provider other than exactly "facebook", including an empty string or a different case,
    // is named Google.
    return QStringLiteral("This email already has a Felthaven account. Enter that password to sign in. ")
           + (provider == QLatin1String("facebook") ? QStringLiteral("Facebook") : QStringLiteral("Google"))
           + QStringLiteral(" will be connected automatically.");
}

OverlayDialog *promptUsername(QWidget *host, Answer onAnswer)
{
    QLineEdit *field =
        dialogField(QStringLiteral("Up to 12 characters"), LobbyGlyphs::icon(LobbyGlyph::person, LobbyStyle::gold()));
    AuthFormParts::keepUsername(field);
    // Here the field is the whole content. The false argument keeps a click outside from closing
    // the dialog.
    return openDialog(
        host, QStringLiteral("Choose a username"),
        QStringLiteral("Pick a name for the table. 3–12 letters, numbers, or _."), QStringLiteral("Continue"), field,
        field, [field] { return field->text().trimmed(); }, false, std::move(onAnswer));
}

OverlayDialog *promptSocialLinkPassword(QWidget *host, const QString &email, const QString &provider, Answer onAnswer)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *address = new QLabel(email, content);
    address->setTextFormat(Qt::PlainText);
    address->setAlignment(Qt::AlignCenter);
    address->setWordWrap(true);
    address->setFont(LobbyStyle::font(14.5, 800));
    QPalette pal = address->palette();
    pal.setColor(QPalette::WindowText, QColor(0xF4, 0xE9, 0xC9));
    address->setPalette(pal);
    column->addWidget(address);
    QLineEdit *field = dialogField(QStringLiteral("Password"), lockIcon(LobbyStyle::gold()));
    field->setEchoMode(QLineEdit::Password);
    // The field moves into the column, so the email label and the field form the dialog's content.
    field->setParent(content);
    column->addWidget(field);
    // The password is answered exactly as typed.
    return openDialog(
        host, QStringLiteral("Welcome back"), linkPasswordMessage(provider), QStringLiteral("Sign in"), content, field,
        [field] { return field->text(); }, false, std::move(onAnswer));
}

OverlayDialog *askResetAddress(QWidget *host, const QString &initial, Answer onAnswer)
{
    QLineEdit *field =
        dialogField(QStringLiteral("Email or username"), LobbyGlyphs::icon(LobbyGlyph::mail, LobbyStyle::gold()));
    // The hints ask on-screen keyboards for email characters without automatic capitals.
    field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    field->setText(initial);
    return openDialog(
        host, QStringLiteral("Reset password"),
        QStringLiteral("Enter the email for your account, or your username. We will send a reset link."),
        QStringLiteral("Send link"), field, field, [field] { return field->text().trimmed(); }, true,
        std::move(onAnswer));
}

QLineEdit *fieldOf(OverlayDialog *dialog)
{
    // A null dialog gives null. Otherwise the dialog's descendants are searched for the first line
    // edit with the name set by dialogField.
    return dialog ? dialog->findChild<QLineEdit *>(QLatin1String(kFieldName)) : nullptr;
}

} // namespace LuxuryAuthDialogs
