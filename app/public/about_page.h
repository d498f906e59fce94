#pragma once

#include <QWidget>

class CentredColumn;
class PageAppBar;
class QScrollArea;

// The About page: what Felthaven is, over the picture "assets/images/vegaspic.jpg". Opened by the
// lobby footer's "About Us" link and the table drawer's About entry. The back arrow (or Escape)
// closes it.
class aboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit aboutPage(QWidget *parent = nullptr);

    PageAppBar *appBar() const { return m_appBar; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *card() const { return m_card; }
    // The card's widest size for the current screen: 760 from 850 on, else 92 % of the width.
    int cardMaxWidth() const;

    static QString pictureAsset();
    static constexpr int kWideCardMaxWidth = 760;

    void back();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyWidth();

    PageAppBar *m_appBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_card = nullptr;
    CentredColumn *m_content = nullptr;
};
