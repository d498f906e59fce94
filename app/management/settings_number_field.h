#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// A number field of the settings pages: its label above, the field (a whole number from 0 with at
// most `maxDigits` digits, a numeric keyboard where there is one), an optional note under it and a
// red line under that which repeats a refusal until the field takes another text, however it comes.
// The field carries its label as its accessible name.
//
// Every way into the field keeps to the same rule: typing, pasting, dropping, a text set through
// accessibility or by the page. A text outside it (a sign, a fraction, an exponent, too many digits)
// is refused whole: the field keeps the number it held and shows rangeError() under it.
class SettingsNumberField : public QWidget
{
    Q_OBJECT
public:
    SettingsNumberField(const QString &label, const QString &initialText, const QString &note, int maxDigits,
                        QWidget *parent = nullptr);

    // Whether `text` is a number the field takes: digits only, at most `maxDigits` of them (an empty
    // field too).
    static bool accepts(const QString &text, int maxDigits);
    // What the field says when it refuses a text: "Enter a whole number from 0 to 999999999."
    static QString rangeError(int maxDigits);

    QString label() const { return m_labelText; }
    QString text() const;
    // The page's own text for the field, also while it takes no input; the digit rule still holds.
    void setText(const QString &text);
    QLineEdit *edit() const { return m_edit; }
    QLabel *errorLine() const { return m_error; }

    // Shows `message` under the field until the field takes another text.
    void setError(const QString &message);
    QString error() const;
    // Takes input (and keyboard focus) or not; the field still shows its text.
    void setEditable(bool editable);
    bool isEditable() const;
    // Draws the whole field at `opacity` (1 for normal).
    void setDimmed(double opacity);

signals:
    // Enter was pressed in the field.
    void submitted();
    // The user changed the text.
    void edited();

private:
    void applyLook();
    // Keeps an accepted text, or puts the last accepted one back and says why.
    void guard(const QString &text);

    QString m_labelText;
    QString m_noteText;
    int m_maxDigits;
    QString m_accepted;
    int m_acceptedCursor = 0;
    bool m_settingText = false;
    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_note = nullptr;
    QLabel *m_error;
};
