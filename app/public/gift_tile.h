#pragma once

#include "public/gift_kind.h"

#include <QAbstractButton>

// A gift the player can send on the player sheet: its picture, label and price in chips.
class GiftTile : public QAbstractButton
{
    Q_OBJECT
public:
    GiftTile(const GiftKind &kind, QWidget *parent = nullptr);

    const GiftKind &kind() const { return m_kind; }
    QSize sizeHint() const override;

    static constexpr int kPicture = 64;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GiftKind m_kind;
};
