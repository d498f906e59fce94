#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class OverlayDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace PublicLoginDetail {

// The framed card of the sign-in page's dialogs: "FELTHAVEN" in small gold capitals, the title, a
// divider of suits, the message, the content (a field, or a column with one), then "Cancel"
// (outlined) and the confirm label (filled gold), two equal buttons 46 high. At most 380 wide, on
// a dark gradient with a gold border. Escape runs the cancel action.
class LuxuryAuthDialog : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 380;
    static constexpr int kButtonHeight = 46;

    LuxuryAuthDialog(const QString &title, const QString &message, const QString &confirmLabel,
                     std::function<void()> onCancel, std::function<void()> onConfirm, QWidget *content,
                     QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    QWidget *content() const { return m_content; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onCancel;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace PublicLoginDetail

// The three dialogs of the sign-in page, drawn inside the window over `host`. Each answers once.
namespace LuxuryAuthDialogs {

using Answer = std::function<void(std::optional<QString>)>;

// "Choose a username": the trimmed text of a field that keeps 12 characters of letters, digits and
// "_"; none for "Cancel". A click outside does nothing.
OverlayDialog *promptUsername(QWidget *host, Answer onAnswer);
// "Welcome back": the password as typed (not trimmed); none for "Cancel". A click outside does
// nothing.
OverlayDialog *promptSocialLinkPassword(QWidget *host, const QString &email, const QString &provider, Answer onAnswer);
// "Reset password": the trimmed address or username, starting from `initial`; none for "Cancel"
// and for a click outside, which closes it.
OverlayDialog *askResetAddress(QWidget *host, const QString &initial, Answer onAnswer);

// The message of the link-password prompt for a provider ("google" or "facebook").
QString linkPasswordMessage(const QString &provider);

// The field of the dialog open over `host`'s window, or null.
QLineEdit *fieldOf(OverlayDialog *dialog);

} // namespace LuxuryAuthDialogs
