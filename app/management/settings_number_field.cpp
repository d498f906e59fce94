#include "settings_number_field.h"

#include "settings_style.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

SettingsNumberField::SettingsNumberField(const QString &label, const QString &initialText, const QString &note,
                                         int maxDigits, QWidget *parent)
    : QWidget(parent)
    , m_labelText(label)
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
    m_edit->setMaxLength(maxDigits);
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxDigits)), m_edit));
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    m_edit->setText(initialText.left(maxDigits));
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
        pal.setColor(QPalette::WindowText, SettingsStyle::mutedText());
        m_note->setPalette(pal);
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
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        setError(QString());
        emit edited();
    });
    applyLook();
}

QString SettingsNumberField::text() const
{
    return m_edit->text();
}

void SettingsNumberField::setText(const QString &text)
{
    m_edit->setText(text);
}

void SettingsNumberField::setError(const QString &message)
{
    if (message == m_error->text() && m_error->isHidden() == message.isEmpty())
        return;
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_edit->setProperty("fault", !message.isEmpty());
    applyLook();
}

QString SettingsNumberField::error() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void SettingsNumberField::setEditable(bool editable)
{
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
