#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A section card of the settings pages: a heading, a subtitle and the section's controls on a dark
// rounded card with a faint teal edge.
class SettingsCard : public QWidget
{
    Q_OBJECT
public:
    SettingsCard(const QString &heading, const QString &subtitle, QWidget *parent = nullptr);

    QString heading() const;
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    // Where the section's controls go.
    QVBoxLayout *body() const { return m_body; }
    // The row of the heading: widgets added here sit at its right (a badge).
    QHBoxLayout *headerRow() const { return m_headerRow; }
    QLabel *headingLabel() const { return m_heading; }
    // Puts `label` in the heading's place, with the heading's look (a heading that names a player
    // fits the name to the card's width).
    void setHeadingLabel(QLabel *label);
    // Whether the card lets the picture behind it show a little.
    void setWide(bool wide);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_heading;
    QLabel *m_subtitle;
    QHBoxLayout *m_headerRow;
    QVBoxLayout *m_body;
    bool m_wide = false;
};
