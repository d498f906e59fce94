#pragma once

#include "lobby_page_links.h"

#include <QWidget>

#include <functional>

class LobbySwitch;
class LuxuryLobbyFooterLink;
class QBoxLayout;
class QLabel;

// The lobby's footer, a centred column: the links "About Us" and "Privacy Policy", which push their
// pages onto the window's page stack; when asked for and a callback is given, "Evening theme" with a
// switch that shows the evening flag and calls back with the new value; when asked for, the version
// text in small gold letters.
class LuxuryLobbyFooter : public QWidget
{
    Q_OBJECT
public:
    LuxuryLobbyFooter(bool showVersion, bool showEveningSwitch, bool evening,
                      std::function<void(bool)> eveningChanged = {}, LobbyPageLinks links = {},
                      QWidget *parent = nullptr);

    void setEvening(bool evening);
    void setShowEveningSwitch(bool show);
    bool isEveningSwitchShown() const;

    LuxuryLobbyFooterLink *aboutLink() const { return m_about; }
    LuxuryLobbyFooterLink *privacyLink() const { return m_privacy; }
    LobbySwitch *eveningSwitch() const { return m_switch; }
    QLabel *versionLabel() const { return m_version; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void openPage(const std::function<QWidget *()> &build);
    void updateEveningRow();

    std::function<void(bool)> m_eveningChanged;
    LobbyPageLinks m_links;
    bool m_showSwitch;
    QBoxLayout *m_linkRow = nullptr;
    LuxuryLobbyFooterLink *m_about = nullptr;
    LuxuryLobbyFooterLink *m_privacy = nullptr;
    QWidget *m_eveningRow = nullptr;
    LobbySwitch *m_switch = nullptr;
    QLabel *m_version = nullptr;
};
