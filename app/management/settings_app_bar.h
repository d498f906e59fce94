#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The bar at the top of the settings pages: a back arrow and the page's title on the app bar's
// colour. The arrow emits backRequested.
class SettingsAppBar : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsAppBar(const QString &title, QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }
    QString title() const;

    static constexpr int kHeight = 56;

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_back;
    QLabel *m_title;
};
