#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Whether a player is online and at a table: a round dot (glowing while online) and a bold text in
// the same colour. The compact form is smaller (the friend rows); the full one is used on the
// player sheet.
class PresenceStatusLabel : public QWidget
{
    Q_OBJECT
public:
    PresenceStatusLabel(bool online, bool atTable, bool compact, QWidget *parent = nullptr);

    void setPresence(bool online, bool atTable);
    bool isOnline() const { return m_online; }
    bool isAtTable() const { return m_atTable; }
    bool isCompact() const { return m_compact; }

    QString text() const { return textFor(m_online, m_atTable); }
    QColor colour() const { return colourFor(m_online, m_atTable); }
    bool glows() const { return m_online; }

    // "Online · at a table", "Online" or "Not online".
    static QString textFor(bool online, bool atTable);
    // Green, cyan or grey.
    static QColor colourFor(bool online, bool atTable);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    int dotSize() const { return m_compact ? 7 : 8; }
    int gap() const { return m_compact ? 5 : 6; }
    // Room for the dot's glow.
    static constexpr int kGlowRoom = 3;

    bool m_online;
    bool m_atTable;
    bool m_compact;
};
