#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

// A player's round portrait: the photo when it decodes, else the avatar picture of the index (one
// outside 1 to 5 counts as 1), with a thin cyan ring and a soft glow. Bytes that are no picture
// (or a photo beyond the bounds) show a person icon on dark navy instead.
class ProfilePortrait : public QWidget
{
    Q_OBJECT
public:
    enum class Shown { Avatar, Photo, PersonIcon };

    // Room around the circle for the glow (logical pixels).
    static constexpr int kGlowMargin = 6;

    ProfilePortrait(int avatarIndex, std::optional<QString> photoBase64, int size, QWidget *parent = nullptr);

    void setPortrait(int avatarIndex, std::optional<QString> photoBase64);
    int avatarIndex() const { return m_avatarIndex; }
    const std::optional<QString> &photo() const { return m_photo; }
    // The circle's diameter.
    int portraitSize() const { return m_size; }

    Shown shown() const;
    // The avatar picture drawn (1 to 5) when an avatar is shown.
    int shownAvatar() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Decodes (or finds) the photo for the current pixel ratio.
    void resolvePhoto();
    void updateAccessibleName();

    int m_avatarIndex = 1;
    std::optional<QString> m_photo;
    int m_size;
    // Set when the photo's text decodes as Base64.
    std::optional<QByteArray> m_photoBytes;
    QByteArray m_photoKey;
    QImage m_photoImage;
    double m_resolvedRatio = 0;
};
