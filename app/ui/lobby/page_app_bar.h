#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar at the top of the information, profile and settings pages: a white back arrow and the
// page's title in white on a plain background (the title centred or after the arrow). The arrow
// emits backRequested.
class PageAppBar : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QColor background;
        bool centreTitle = false;
        // The ring round the arrow while it has the keyboard focus.
        QColor focusRing = QColor(255, 255, 255, 200);
        // A line along the bar's foot; transparent: none.
        QColor underline = Qt::transparent;
        // Names the arrow and the title as objects: "page" gives "pageBack" and "pageTitle".
        QString objectPrefix = QStringLiteral("page");
    };

    PageAppBar(const QString &title, QColor background, bool centreTitle, QWidget *parent = nullptr);
    PageAppBar(const QString &title, const Look &look, QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }
    QString title() const;
    QColor background() const { return m_look.background; }
    // Places `action` at the bar's right end.
    void addAction(QWidget *action);

    static constexpr int kHeight = 56;

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QHBoxLayout *m_row = nullptr;
};
