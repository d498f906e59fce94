/*
 * Builds the pieces of the sign-in form: a username filter, styling helpers for fields and text
 * buttons, and AuthModeSwitch. AuthModeSwitch is a two-segment register/sign-in switch with a
 * sliding highlight. A click on the switch only emits modeRequested; the mode changes when the
 * owner calls setRegister. setRegister animates m_position from 0 (register) to 1 (sign in), and
 * both updateSegments and paintEvent read m_position. m_syncing keeps the segments' toggled
 * handlers quiet while updateSegments sets their check states.
 */
#include "public/auth_form_parts.h"

#include "ui/lobby/lobby_style.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVariantAnimation>

namespace AuthFormParts {

namespace {

constexpr int kUsernameMax = 12;

bool usernameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII only, so accented letters and other scripts are dropped.
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
}

} // namespace

// Drops disallowed characters and stops after 12 kept: "a-b c_1234567890" gives "abc_12345678".
QString usernameFiltered(const QString &text)
{
    QString kept;
    kept.reserve(std::min<qsizetype>(text.size(), kUsernameMax));
    for (const QChar c : text) {
        if (kept.size() == kUsernameMax)
            break;
        if (usernameCharacter(c))
            kept.append(c);
    }
    return kept;
}

void keepUsername(QLineEdit *field)
{
    // textEdited fires only for user edits, not for setText, so the handler's own setText does not
    // call it again.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
        const QString kept = usernameFiltered(text);
        if (kept == text)
            return;
        // The cursor stays after the same kept characters it stood after.
        const int cursor = int(usernameFiltered(text.left(field->cursorPosition())).size());
        field->setText(kept);
        field->setCursorPosition(std::min(cursor, int(kept.size())));
    });
}

void styleField(QLineEdit *field)
{
    field->setFont(LobbyStyle::font(15, 500));
    field->setMinimumHeight(44);
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: rgba(5, 13, 26, 200); color: #F4E9C9; border: 1px solid rgba(212, 175, 55, 140);"
        " border-radius: 12px; padding: 9px 12px; selection-background-color: #D4AF37; selection-color: #050D1A; }"
        "QLineEdit:focus { border: 2px solid #E8C872; }"
        "QLineEdit:disabled { color: rgba(244, 233, 201, 120); }"));
}

QPushButton *textButton(const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setFont(LobbyStyle::font(13.5, 600));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #E8C872; background: transparent; border: none; padding: 6px 8px; }"
        "QPushButton:hover { text-decoration: underline; }"
        "QPushButton:disabled { color: rgba(232, 200, 114, 90); }"
        "QPushButton:focus { outline: none; border: 1px solid rgba(232, 200, 114, 160); border-radius: 6px; }"));
    return button;
}

} // namespace AuthFormParts

AuthModeSwitch::AuthModeSwitch(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("authModeSwitch"));
    setAccessibleName(QStringLiteral("Register or sign in"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    // Each segment gets stretch 1, so the two take equal halves and line up with the half-width
    // highlight.
    const auto segment = [this, row](const QString &label, bool registerMode) {
        auto *button = new QPushButton(label, this);
        button->setAccessibleName(label);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(LobbyStyle::font(14, 700));
        button->setMinimumHeight(36);

        // Every way of choosing a segment toggles it: a click, the Space key, and the "Press" and
        // "Toggle" actions of a screen reader. A segment checked asks for its mode; the segments'
        // check states then follow the owner, so exactly one reads checked.
        connect(button, &QPushButton::toggled, this, [this, registerMode](bool checked) {
            if (m_syncing)
                return;
            // Clicking the checked segment unchecks it without a request, and updateSegments
            // checks it again. Clicking the other segment checks it and emits the request;
            // updateSegments then reverts it until the owner calls setRegister.
            if (checked && registerMode != m_register)
                emit modeRequested(registerMode);
            updateSegments();
        });
        row->addWidget(button, 1);
        return button;
    };
    m_registerSegment = segment(QStringLiteral("Register"), true);
    m_signInSegment = segment(QStringLiteral("Sign in"), false);

    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation frame moves m_position, restyles the labels and repaints the highlight.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toDouble();
        updateSegments();
        update();
    });
    updateSegments();
}

void AuthModeSwitch::setRegister(bool registerMode)
{
    // The same mode starts no slide, but still resyncs the segments, which undoes a segment toggle
    // the owner did not act on.
    if (registerMode == m_register) {
        updateSegments();
        return;
    }
    m_register = registerMode;
    // The slide restarts from the current m_position, so reversing mid-slide continues from where
    // the highlight is, without a jump.
    m_slide->stop();
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(registerMode ? 0.0 : 1.0);
    m_slide->start();
    updateSegments();
}

void AuthModeSwitch::updateSegments()
{
    m_syncing = true;
    m_registerSegment->setChecked(m_register);
    m_signInSegment->setChecked(!m_register);
    m_syncing = false;
    // The label the highlight lies under is dark; the other one light.
    const bool underRegister = m_position < 0.5;
    for (QPushButton *segment : {m_registerSegment, m_signInSegment}) {
        const bool under = (segment == m_registerSegment) == underRegister;
        const QString style = QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }"
                                             "QPushButton:focus { outline: none; text-decoration: underline; }")
                                  .arg(under ? QStringLiteral("#050D1A") : QStringLiteral("rgba(244, 233, 201, 190)"));
        // Setting only on change avoids re-applying an unchanged style sheet on every animation
        // frame.
        if (segment->styleSheet() != style)
            segment->setStyleSheet(style);
    }
}

QSize AuthModeSwitch::sizeHint() const
{
    return {300, 44};
}

void AuthModeSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px outline inside the widget and on whole pixels.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, track.height() / 2, track.height() / 2);
    p.fillPath(trackPath, QColor(5, 13, 26, 190));
    p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::gold(), 0.45), 1));
    p.drawPath(trackPath);

    const QRectF inner = track.adjusted(4, 4, -4, -4);
    const double half = inner.width() / 2;
    // The pill covers one half of the inner track and slides by m_position halves. At width 300
    // the inner track starts at 4.5 with half 145.5, so at 0.5 the pill's left edge is 77.25.
    const QRectF pill(inner.left() + m_position * half, inner.top(), half, inner.height());
    QLinearGradient fill(pill.topLeft(), pill.bottomRight());
    fill.setColorAt(0, QColor::fromRgba(0xFFE8C872));
    fill.setColorAt(1, QColor::fromRgba(0xFFD4AF37));
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.fillPath(pillPath, fill);
}
