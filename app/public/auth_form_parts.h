#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QVariantAnimation;

// The small parts the sign-in page and its dialogs share.
namespace AuthFormParts {

// The username as the fields keep it: only A to Z, a to z, digits and "_", at most 12 characters.
QString usernameFiltered(const QString &text);
// Keeps the field's text to usernameFiltered while typing and pasting; the cursor stays where the
// kept characters put it.
void keepUsername(QLineEdit *field);
// The look of a text field of the sign-in page and its dialogs.
void styleField(QLineEdit *field);
// A plain text button in gold ("Forgot password?", "Back to sign in").
QPushButton *textButton(const QString &label, QWidget *parent);

} // namespace AuthFormParts

// The sign-in page's mode switch: two segments, "Register" and "Sign in", the current one
// highlighted and checked; the highlight slides over 160 ms. Choosing the other segment (a tap, a
// key, a screen reader's action) asks for that mode (modeRequested); choosing the current one does
// nothing. The owner sets the mode it shows.
class AuthModeSwitch : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 160;

    explicit AuthModeSwitch(QWidget *parent = nullptr);

    bool isRegister() const { return m_register; }
    void setRegister(bool registerMode);
    QPushButton *registerSegment() const { return m_registerSegment; }
    QPushButton *signInSegment() const { return m_signInSegment; }
    // Where the highlight stands: 0 under "Register", 1 under "Sign in".
    double highlightPosition() const { return m_position; }

    QSize sizeHint() const override;

signals:
    void modeRequested(bool registerMode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSegments();

    bool m_register = true;
    // The segments' check states are being set to follow the mode.
    bool m_syncing = false;
    double m_position = 0;
    QPushButton *m_registerSegment = nullptr;
    QPushButton *m_signInSegment = nullptr;
    QVariantAnimation *m_slide = nullptr;
};
