#pragma once

#include <QPushButton>

// A button of the settings pages: the main one filled in teal with dark text, a secondary one
// outlined in cyan. Enter and Space press it when it has the focus. It carries its text as its
// accessible name.
class SettingsButton : public QPushButton
{
    Q_OBJECT
public:
    enum class Kind { main, secondary };

    SettingsButton(const QString &text, Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
