#pragma once

#include <QWidget>

#include <memory>

class Timer;

// A small spinning cyan ring that says something is loading. It turns only while it is shown.
class ProgressRing : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRing(int side = 36, QWidget *parent = nullptr);
    ~ProgressRing() override;

    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Timer> m_timer;
    qint64 m_startedAt = 0;
};
