#pragma once

#include <QWidget>

#include <memory>

class Timer;

// The branded loading indicator: a 180 x 180 square with the logo (rounded corners) and a small
// cyan progress ring spinning at its centre. The ring turns only while the view is shown.
class FelthavenLoadingView : public QWidget
{
    Q_OBJECT
public:
    explicit FelthavenLoadingView(QWidget *parent = nullptr);
    ~FelthavenLoadingView() override;

    static QString logoAsset();
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Timer> m_timer;
    qint64 m_startedAt = 0;
};
