#pragma once

#include "lobby_glyphs.h"

#include <QAbstractButton>

#include <functional>

// The named options of a lobby action button, set one by one:
// LuxuryLobbyActionButtonOptions().asWide().withSubtitle(...).
struct LuxuryLobbyActionButtonOptions
{
    bool compact = false;
    bool wide = false;
    bool pokerGreen = false;
    QString subtitle;

    LuxuryLobbyActionButtonOptions &asCompact(bool on = true)
    {
        compact = on;
        return *this;
    }
    LuxuryLobbyActionButtonOptions &asWide(bool on = true)
    {
        wide = on;
        return *this;
    }
    LuxuryLobbyActionButtonOptions &inPokerGreen(bool on = true)
    {
        pokerGreen = on;
        return *this;
    }
    LuxuryLobbyActionButtonOptions &withSubtitle(const QString &text)
    {
        subtitle = text;
        return *this;
    }
};

// The lobby's large tappable button: a diagonal gradient of three colours with a light border, a
// glow of its colour, dark text and icon. Gold when highlighted, else green with `pokerGreen`, else
// teal. A `wide` button takes the whole width (icon in a circle, title at the start, a chevron at
// the end); a `compact` one is the smallest; a plain one lies between; all but wide ones shrink to
// their content. A non-empty subtitle draws a second line under the title. A disabled button is
// drawn dimmed.
class LuxuryLobbyActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    using Options = LuxuryLobbyActionButtonOptions;

    enum class Look { gold, green, teal };
    enum class Size { wide, plain, compact };

    struct Colours
    {
        QColor start;
        QColor middle;
        QColor end;
        QColor text;
    };

    LuxuryLobbyActionButton(const QString &title, LobbyGlyph icon, bool highlight, std::function<void()> onTap,
                            const Options &options = {}, QWidget *parent = nullptr);

    QString title() const { return text(); }
    QString subtitle() const { return m_options.subtitle; }
    // A new second line (none when empty); it is also the accessible description.
    void setSubtitle(const QString &subtitle);
    // A busy button waits for something its subtitle names: screen readers hear the title and the
    // subtitle as its name, and the busy state.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // What a screen reader hears as the button's name: the accessible name, else the title, and
    // the subtitle while busy.
    QString spokenName() const;
    LobbyGlyph icon() const { return m_icon; }
    bool isHighlight() const { return m_highlight; }
    Look look() const { return lookFor(m_highlight, m_options.pokerGreen); }
    Size buttonSize() const;
    // Whether a second line (the subtitle) is drawn.
    bool showsSubtitle() const { return !m_options.subtitle.isEmpty(); }
    // The title and subtitle lines as drawn at the current width.
    QStringList titleLines() const;
    QStringList subtitleLines() const;

    static Look lookFor(bool highlight, bool pokerGreen);
    static Colours coloursOf(Look look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Metrics
    {
        double padX;
        double padY;
        double radius;
        double titlePx;
        double iconPx;
        double gap;
    };
    Metrics metrics() const;
    QFont titleFont() const;
    QFont subtitleFont() const;
    // Room for the text column inside a button `width` wide.
    double textRoomFor(int width) const;
    double fixedRowWidth() const;
    QStringList titleLinesFor(double room) const;
    QStringList subtitleLinesFor(double room) const;
    double textBlockHeight(double room) const;
    double textBlockWidth(double room) const;

    LobbyGlyph m_icon;
    bool m_highlight;
    std::function<void()> m_onTap;
    Options m_options;
    bool m_hovered = false;
    bool m_busy = false;
};
