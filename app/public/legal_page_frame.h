#pragma once

#include <QMargins>
#include <QWidget>

class CentredColumn;
class PageAppBar;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The shared layout of the privacy policy and the account-deletion page: a dark bar with the
// centred title and a back arrow that closes the page when there is a page to return to (Escape
// does the same); below it a dark blue gradient and a scroll area with a centred card, at most 760
// wide, that begins with the over-line "FELTHAVEN" and the page title. Wide screens (850 and up)
// get wider margins and padding and a thicker, brighter scrollbar whose thumb always shows.
class LegalPageFrame : public QWidget
{
    Q_OBJECT
public:
    LegalPageFrame(const QString &appBarTitle, const QString &cardTitle, double titleLineHeight,
                   QWidget *parent = nullptr);

    PageAppBar *appBar() const { return m_appBar; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *card() const { return m_card; }
    QLabel *cardTitle() const { return m_cardTitle; }

    bool isWide() const;
    // Room around the card, and inside it, for the current width.
    QMargins pageMargins() const;
    QMargins cardPadding() const;
    // Whether the scrollbar shows its thumb whenever there is something to scroll, in the page's
    // bright style (wide screens); narrow screens get the plain thin one.
    bool thumbAlwaysShown() const { return m_wideApplied; }

    static constexpr int kCardMaxWidth = 760;

    // Closes the page when a page lies below it; otherwise nothing happens.
    void back();

protected:
    // Adds a block of text (or the button) at the end of the card.
    void addBlock(QWidget *block);
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyWidth(bool force);

    PageAppBar *m_appBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    CentredColumn *m_content = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QLabel *m_cardTitle = nullptr;
    bool m_wideApplied = false;
};
