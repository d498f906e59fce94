/*
 * Implements the digits-only number field: a label, a QLineEdit, an optional note and a hidden
 * error line stacked in one column. Every text change passes through guard(). A text that
 * accepts() allows is kept and recorded in m_accepted along with its cursor position; any other
 * text is replaced by the last accepted one, with signals blocked, and rangeError() is shown.
 * setText raises m_settingText so the page can fill a field that takes no input. setError and
 * setEditable both rebuild the style sheet through applyLook, whose border and focus colours
 * follow whether the error line is showing.
 */
#include "settings_number_field.h"

#include "settings_style.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

SettingsNumberField::SettingsNumberField(const QString &label, const QString &initialText, const QString &note,
                                         int maxDigits, QWidget *parent)
    : QWidget(parent)
    , m_labelText(label)
    , m_noteText(note)
    , m_maxDigits(maxDigits)
{
    setObjectName(QStringLiteral("SettingsNumberField"));
    m_label = new QLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(SettingsStyle::font(13, 600));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, SettingsStyle::text());
    m_label->setPalette(pal);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("settingsNumber"));
    // No validator and no length cap: both let texts from outside the keyboard by (an accessibility
    // client's text, a paste cut short to the cap), so every change meets the one rule in guard().
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // The initial text is cut to maxDigits first and then checked: "12345" with 3 digits becomes
    // "123", while "-5" or "1.5" leave the field empty. No guard is connected yet, so this setText
    // runs unchecked.
    m_accepted = accepts(initialText.left(maxDigits), maxDigits) ? initialText.left(maxDigits) : QString();
    m_edit->setText(m_accepted);
    // After setText the cursor sits at the end of the text, so that position is the one recorded.
    m_acceptedCursor = m_edit->cursorPosition();
    m_edit->setAccessibleName(label);
    m_edit->setMinimumHeight(42);
    m_edit->setFont(SettingsStyle::font(15, 500));
    m_label->setBuddy(m_edit);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(5);
    column->addWidget(m_label);
    column->addWidget(m_edit);
    if (!note.isEmpty()) {
        m_note = new QLabel(note, this);
        m_note->setTextFormat(Qt::PlainText);
        m_note->setWordWrap(true);
        m_note->setFont(SettingsStyle::font(12));
        // The label's palette is reused, so only the text colour differs for the note; the same
        // palette is changed again below for the error line.
        pal.setColor(QPalette::WindowText, SettingsStyle::mutedText());
        m_note->setPalette(pal);
        // The note doubles as the accessible description; setError puts it back when a refusal
        // clears.
        m_edit->setAccessibleDescription(note);
        column->addWidget(m_note);
    }
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("settingsFieldError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(SettingsStyle::font(12, 600));
    pal.setColor(QPalette::WindowText, SettingsStyle::error());
    m_error->setPalette(pal);
    m_error->hide();
    column->addWidget(m_error);

    connect(m_edit, &QLineEdit::returnPressed, this, &SettingsNumberField::submitted);
    // textEdited fires only for the user's own edits, not for setText, so neither the page's texts
    // nor guard's restore ever emit edited().
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        setError(QString());
        emit edited();
    });
    // A typed change clears the refusal line first (textEdited comes before textChanged); a refused
    // text then puts it back up. Changes from outside the keys are cleared in guard().
    connect(m_edit, &QLineEdit::textChanged, this, &SettingsNumberField::guard);
    // The cursor is followed only while the shown text is the accepted one. A refused text
    // therefore cannot move the position that guard later restores.
    connect(m_edit, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (m_edit->text() == m_accepted)
            m_acceptedCursor = position;
    });
    // The first look is built with the error line hidden.
    applyLook();
}

bool SettingsNumberField::accepts(const QString &text, int maxDigits)
{
    // An empty text passes both checks (all_of over no characters is true), so clearing the field
    // is accepted. Only the ASCII digits 0 to 9 count; signs, spaces, separators and other
    // scripts' digits are refused.
    if (text.size() > maxDigits)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString SettingsNumberField::rangeError(int maxDigits)
{
    // The upper bound is maxDigits nines, with at least one: 4 gives "0 to 9999", and 0 or a
    // negative value gives "0 to 9".
    return QStringLiteral("Enter a whole number from 0 to %1.").arg(QString(std::max(1, maxDigits), u'9'));
}

void SettingsNumberField::guard(const QString &text)
{
    // A field that takes no input (a locked buy-in) takes none from outside the keyboard either.
    const bool open = m_settingText || isEditable();
    // A field that is closed reverts any text silently, with no error line. setText opens it
    // briefly through m_settingText, so the page's digit text still becomes the accepted one.
    if (open && accepts(text, m_maxDigits)) {
        const bool changed = text != m_accepted;
        m_accepted = text;
        m_acceptedCursor = m_edit->cursorPosition();
        // Any accepted change answers the refusal, however it came (keys, paste, accessibility).
        if (changed)
            setError(QString());
        return;
    }
    // Blocked so the restore neither re-enters guard through textChanged nor emits the edit's
    // other signals. The cursor is clamped to the restored length. Example: with "42" accepted and
    // the cursor at 2, a paste that makes "42abc" brings back "42" with the cursor at 2.
    const QSignalBlocker quiet(m_edit);
    m_edit->setText(m_accepted);
    m_edit->setCursorPosition(std::min<int>(m_acceptedCursor, int(m_accepted.size())));
    if (open)
        setError(rangeError(m_maxDigits));
}

QString SettingsNumberField::text() const
{
    return m_edit->text();
}

void SettingsNumberField::setText(const QString &text)
{
    m_settingText = true;
    m_edit->setText(text);
    m_settingText = false;
}

void SettingsNumberField::setError(const QString &message)
{
    // Returns early when the text and the visibility already match, which avoids rebuilding the
    // style sheet on every keystroke, since each typed change calls setError with an empty
    // message.
    if (message == m_error->text() && m_error->isHidden() == message.isEmpty())
        return;
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_edit->setProperty("fault", !message.isEmpty());
    // A screen reader hears the refusal with the field.
    m_edit->setAccessibleDescription(message.isEmpty() ? m_noteText : message);
    // applyLook reads the error line's visibility, so it must run after setVisible.
    applyLook();
}

QString SettingsNumberField::error() const
{
    // isHidden rather than isVisible, so a raised error still counts while the page itself is off
    // screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

void SettingsNumberField::setEditable(bool editable)
{
    // Read-only, unfocusable and disabled together. isEditable needs both enabled and not
    // read-only, guard relies on it to refuse outside texts, and the :disabled rule draws the
    // locked look.
    m_edit->setReadOnly(!editable);
    m_edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    m_edit->setEnabled(editable);
    applyLook();
}

bool SettingsNumberField::isEditable() const
{
    return m_edit->isEnabled() && !m_edit->isReadOnly();
}

void SettingsNumberField::setDimmed(double opacity)
{
    // At 1 or above the effect is removed, and Qt deletes it. Below 1, a single opacity effect is
    // created on first use and reused.
    if (opacity >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void SettingsNumberField::applyLook()
{
    const bool fault = !m_error->isHidden();
    // The border matches the drop-down's translucent edge unless the error line shows; the focus
    // ring also turns to the error colour then. The focus padding is one pixel smaller to offset
    // the thicker border.
    const QColor border = fault ? SettingsStyle::error() : QColor(0x5C, 0xFF, 0xF0, 70);
    m_edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                       " padding: 6px 12px; selection-background-color: %4; }"
                       "QLineEdit:focus { border: 2px solid %5; padding: 5px 11px; }"
                       "QLineEdit:disabled { color: %6; background: %7; border: 1px solid rgba(255, 255, 255, 30); }")
            .arg(SettingsStyle::css(SettingsStyle::fieldFill()), SettingsStyle::css(SettingsStyle::text()),
                 SettingsStyle::css(border), SettingsStyle::css(SettingsStyle::teal()),
                 SettingsStyle::css(fault ? SettingsStyle::error() : SettingsStyle::accent()),
                 SettingsStyle::css(SettingsStyle::mutedText()), SettingsStyle::css(QColor(0x0A, 0x16, 0x1D, 150))));
}
