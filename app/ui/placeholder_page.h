#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A page that stands where a page of the application is still to come: its title, a line saying
// it is not available yet, and a back button (Escape too) that closes it.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &title, QWidget *parent = nullptr);

    // Opens a placeholder page titled `title` over `context`: pushed on the page stack that holds
    // `context`, or laid over its window when there is none. Null when `context` is null.
    static PlaceholderPage *open(QWidget *context, const QString &title);

    QString title() const;
    QLabel *titleLabel() const { return m_title; }
    QPushButton *backButton() const { return m_back; }
    static QString notAvailableText();

    // Closes the page.
    void back();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QPushButton *m_back = nullptr;
};
