#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar at the top of the information pages: a white back arrow and the page's title on a plain
// background (the title centred or after the arrow). The arrow emits backRequested.
class PageAppBar : public QWidget
{
    Q_OBJECT
public:
    PageAppBar(const QString &title, QColor background, bool centreTitle, QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }
    QColor background() const { return m_background; }
    // Places `action` at the bar's right end.
    void addAction(QWidget *action);

    static constexpr int kHeight = 56;

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QHBoxLayout *m_row = nullptr;
};
