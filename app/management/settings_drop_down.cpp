#include "settings_drop_down.h"

#include "settings_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

SettingsDropDown::SettingsDropDown(const QString &label, const QStringList &entries, QWidget *parent)
    : QWidget(parent)
    , m_labelText(label)
{
    setObjectName(QStringLiteral("SettingsDropDown"));
    m_label = new QLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(SettingsStyle::font(13, 600));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, SettingsStyle::text());
    m_label->setPalette(pal);

    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("settingsDropDown"));
    m_combo->addItems(entries);
    m_combo->setAccessibleName(label);
    m_combo->setFocusPolicy(Qt::StrongFocus);
    m_combo->setMinimumHeight(42);
    m_combo->setFont(SettingsStyle::font(15, 500));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(6);
    m_combo->setStyleSheet(
        QStringLiteral(
            "QComboBox { background: %1; color: %2; border: 1px solid rgba(92, 255, 240, 70); border-radius: 10px;"
            " padding: 6px 12px; }"
            "QComboBox:focus { border: 2px solid %3; padding: 5px 11px; }"
            "QComboBox:disabled { color: %4; border: 1px solid rgba(255, 255, 255, 30); }"
            "QComboBox::drop-down { border: none; width: 28px; }"
            "QComboBox::down-arrow { image: none; border-left: 5px solid transparent;"
            " border-right: 5px solid transparent; border-top: 6px solid %3; width: 0; height: 0; }"
            "QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid %3;"
            " selection-background-color: %5; selection-color: %2; outline: none; }")
            .arg(SettingsStyle::css(SettingsStyle::fieldFill()), SettingsStyle::css(SettingsStyle::text()),
                 SettingsStyle::css(SettingsStyle::accent()), SettingsStyle::css(SettingsStyle::mutedText()),
                 SettingsStyle::css(SettingsStyle::teal())));
    m_label->setBuddy(m_combo);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(5);
    column->addWidget(m_label);
    column->addWidget(m_combo);

    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit chosen(index, m_combo->itemText(index));
    });
}

void SettingsDropDown::showIndex(int index)
{
    const QSignalBlocker quiet(m_combo);
    m_combo->setCurrentIndex(index >= 0 && index < m_combo->count() ? index : -1);
}

QString SettingsDropDown::currentText() const
{
    return m_combo->currentText();
}

int SettingsDropDown::currentIndex() const
{
    return m_combo->currentIndex();
}
