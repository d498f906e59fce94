#pragma once

#include <QAbstractButton>

class ProfilePortrait;

// One of the five avatars on the own profile page: the avatar's portrait in a 2-pixel ring, cyan
// when it is the chosen one, faint white otherwise.
class AvatarChoice : public QAbstractButton
{
    Q_OBJECT
public:
    AvatarChoice(int avatarIndex, QWidget *parent = nullptr);

    int avatarIndex() const { return m_avatarIndex; }
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    QColor ringColour() const;

    static constexpr int kPortrait = 52;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_avatarIndex;
    bool m_chosen = false;
    ProfilePortrait *m_portrait;
};
