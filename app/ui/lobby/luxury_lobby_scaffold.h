#pragma once

#include "lobby_page_links.h"
#include "luxury_lobby_backdrop.h"

#include <QWidget>

#include <functional>

class LuxuryLobbyFooter;
class LuxuryLobbyPanel;
class LuxuryLobbyDivider;

namespace LuxuryLobbyDetail {
class LuxuryLobbyScroll;
}

// The lobby's full-screen frame: a picture behind everything (chosen by width, backdrop and the
// evening flag), an optional radial veil, and a scrolling centre panel that holds the content and
// the footer; the leading control sits at the top left and the trailing controls at the top right.
// Wide means the window is at least 850 logical pixels wide.
class LuxuryLobbyScaffold : public QWidget
{
    Q_OBJECT
public:
    struct Fields
    {
        QWidget *content = nullptr;
        QWidget *leading = nullptr;
        QWidget *trailing = nullptr;
        int maxWidth = 420;
        LuxuryLobbyBackdrop backdrop = LuxuryLobbyBackdrop::standard;
        bool translucentFooter = false;
        bool veil = false;
        bool evening = false;
        std::function<void(bool)> eveningChanged;
        LobbyPageLinks links;
    };

    explicit LuxuryLobbyScaffold(Fields fields, QWidget *parent = nullptr);

    // The owner passes a new evening flag (after its callback stored it).
    void setEvening(bool evening);
    bool evening() const { return m_fields.evening; }

    bool isWide() const;
    // The picture shown now (asset path), and whether it could be read.
    QString backdropAsset() const;
    bool backdropLoaded() const;
    bool showsVeil() const;
    // The veil's radius as a share of the screen's shorter side.
    double veilRadius() const;

    LuxuryLobbyPanel *panel() const { return m_panel; }
    LuxuryLobbyFooter *footer() const { return m_footer; }
    LuxuryLobbyDivider *divider() const { return m_divider; }
    QWidget *footerBox() const { return m_footerBox; }
    LuxuryLobbyDetail::LuxuryLobbyScroll *scrollArea() const { return m_scroll; }
    QWidget *leading() const { return m_fields.leading; }
    QWidget *trailing() const { return m_fields.trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyWidth();
    void placeCorners();

    Fields m_fields;
    bool m_wide = false;
    LuxuryLobbyPanel *m_panel = nullptr;
    LuxuryLobbyFooter *m_footer = nullptr;
    LuxuryLobbyDivider *m_divider = nullptr;
    QWidget *m_footerBox = nullptr;
    LuxuryLobbyDetail::LuxuryLobbyScroll *m_scroll = nullptr;
};
