#pragma once

#include <QAbstractButton>

// An on/off switch that shows the value its owner gives it: a tap (or Space) asks for the other
// value through toggleRequested and changes nothing by itself; the owner answers with setChecked.
class LobbySwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit LobbySwitch(const QString &accessibleLabel, QWidget *parent = nullptr);

    QSize sizeHint() const override;

signals:
    void toggleRequested(bool on);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;
};
