#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLabel;

// The settings pages' on/off switch: a teal track with a light knob. A tap or Space flips it.
class SettingsSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SettingsSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A row of a settings card: a title and a line under it, both following the switch at the right.
// The switch carries the shown title as its accessible name.
class SettingsSwitchRow : public QWidget
{
    Q_OBJECT
public:
    struct Texts
    {
        QString title;
        QString subtitle;
    };

    SettingsSwitchRow(Texts on, Texts off, bool value, QWidget *parent = nullptr);

    bool value() const;
    // Shows `value` without telling anyone.
    void setValue(bool value);
    SettingsSwitch *toggle() const { return m_switch; }
    QString title() const;
    QString subtitle() const;

signals:
    // The user flipped the switch.
    void changed(bool value);

private:
    void showTexts();

    Texts m_on;
    Texts m_off;
    SettingsSwitch *m_switch;
    QLabel *m_title;
    QLabel *m_subtitle;
};
