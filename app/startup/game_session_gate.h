#pragma once

#include <QWidget>

// The home screen of the root: it decides between resuming a public seat and the private home
// table. Until the table screen exists it shows the product's name on the felt.
class GameSessionGate : public QWidget
{
    Q_OBJECT
public:
    explicit GameSessionGate(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
