#pragma once

#include <QCoroTask>
#include <QWidget>

class LobbyBackground;
class QScrollArea;
class QVBoxLayout;
class SettingsAppBar;

// The frame of the settings pages, pushed over the table: the lobby background, an app bar with a
// back arrow and the title, a scrolling column of cards (centred, at most `maxWidth` wide) and an
// optional bar fixed at the bottom. The back arrow and Escape go back. A page closes once; its opener
// hears of it through closing().
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    SettingsPage(const QString &title, int maxWidth, QWidget *parent = nullptr);

    SettingsAppBar *appBar() const { return m_appBar; }
    LobbyBackground *background() const { return m_background; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *column() const { return m_column; }
    int maxWidth() const { return m_maxWidth; }
    // Whether the page is laid out for a wide screen (the picture behind it).
    bool isWide() const { return m_wide; }
    bool isClosed() const { return m_closed; }

    // Pushes `page` over the page stack that holds `context` (or is it) and completes when the page
    // has closed: true, or false when there is no page stack to show it on (the page is then deleted).
    static QCoro::Task<bool> showOver(QWidget *context, SettingsPage *page);

signals:
    // The page is going: its answer, if any, has been handed over.
    void closing();

protected:
    void addToColumn(QWidget *widget);
    void setBottomBar(QWidget *bar);
    // Takes the page off its stack and tells the opener; later calls do nothing.
    void closePage();
    // The back arrow and Escape: the page closes without an answer.
    virtual void goBack();
    // The page is laid out anew when the window crosses the wide breakpoint.
    virtual void applyWidth(bool wide);
    // The control that takes the keyboard focus when the page opens.
    virtual QWidget *firstControl() const;

    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateWidth();

    int m_maxWidth;
    LobbyBackground *m_background = nullptr;
    SettingsAppBar *m_appBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_bottomBar = nullptr;
    bool m_wide = false;
    bool m_widthKnown = false;
    bool m_closed = false;
};
