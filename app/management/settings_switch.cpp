/*
 * Draws SettingsSwitch, a checkable button painted as a track and a round knob with a focus ring,
 * and builds SettingsSwitchRow, which sets the switch beside a title and a subtitle. The row holds
 * two sets of texts. showTexts picks one by the switch's state and copies it to the labels and to
 * the switch's text, accessible name and description, so a screen reader hears the words for the
 * current state. A user toggle updates the texts and emits changed; setValue makes the same update
 * with the switch's signals blocked.
 */
#include "settings_switch.h"

#include "settings_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

SettingsSwitch::SettingsSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("SettingsSwitch"));
    // Checkable, so QAbstractButton flips the state on click or Space and emits toggled.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SettingsSwitch::sizeHint() const
{
    return QSize(54, 32);
}

void SettingsSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At the 54×32 hint the track is 46×20 with a radius of 10. The knob is 24 across, so it
    // overhangs the track by 2 at the top, bottom and outer end: x runs from 2 to 26 when off and
    // from 28 to 52 when on.
    const QRectF track = QRectF(rect()).adjusted(4, 6, -4, -6);
    const double r = track.height() / 2;
    const bool on = isChecked();
    // Disabling dims only the track's fill to 0.45 alpha; the border and the knob keep their
    // colours.
    const double dim = isEnabled() ? 1.0 : 0.45;
    QColor trackFill = on ? SettingsStyle::teal() : QColor(0x3A, 0x4A, 0x53);
    trackFill.setAlphaF(float(dim));
    p.setPen(QPen(on ? SettingsStyle::accent() : QColor(0x6B, 0x7D, 0x87), 1.0));
    p.setBrush(trackFill);
    p.drawRoundedRect(track, r, r);
    const double knob = track.height() + 4;
    const double x = on ? track.right() - knob + 2 : track.left() - 2;
    const QRectF knobRect(x, track.center().y() - knob / 2, knob, knob);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(0xE6, 0xFF, 0xFD) : QColor(0xC9, 0xD3, 0xD8));
    p.drawEllipse(knobRect);
    if (hasFocus()) {
        p.setPen(QPen(SettingsStyle::accent(), 2.0));
        p.setBrush(Qt::NoBrush);
        // The ring sits 1 pixel inside the sides and 2 inside the top and bottom, with a radius 3
        // larger than the track's.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), r + 3, r + 3);
    }
}

SettingsSwitchRow::SettingsSwitchRow(Texts on, Texts off, bool value, QWidget *parent)
    : QWidget(parent)
    , m_on(std::move(on))
    , m_off(std::move(off))
{
    m_switch = new SettingsSwitch(this);
    // Set before the toggled connection, so the starting value emits nothing; showTexts below
    // shows its texts.
    m_switch->setChecked(value);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(SettingsStyle::font(15, 600));
    m_subtitle = new QLabel(this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setFont(SettingsStyle::font(13));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, SettingsStyle::text());
    m_title->setPalette(pal);
    pal.setColor(QPalette::WindowText, SettingsStyle::mutedText());
    m_subtitle->setPalette(pal);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    showTexts();

    connect(m_switch, &QAbstractButton::toggled, this, [this](bool checked) {
        showTexts();
        emit changed(checked);
    });
}

bool SettingsSwitchRow::value() const
{
    return m_switch->isChecked();
}

void SettingsSwitchRow::setValue(bool value)
{
    // Blocked so the page's own value does not emit changed. showTexts is called by hand because
    // the toggled lambda will not run.
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(value);
    showTexts();
}

QString SettingsSwitchRow::title() const
{
    return m_title->text();
}

QString SettingsSwitchRow::subtitle() const
{
    return m_subtitle->text();
}

void SettingsSwitchRow::showTexts()
{
    const Texts &shown = m_switch->isChecked() ? m_on : m_off;
    m_title->setText(shown.title);
    m_subtitle->setText(shown.subtitle);
    m_switch->setText(shown.title);
    m_switch->setAccessibleName(shown.title);
    m_switch->setAccessibleDescription(shown.subtitle);
}
