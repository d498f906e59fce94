#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// A number field of the settings pages: its label above, the field (digits only, at most
// `maxDigits` of them, a numeric keyboard where there is one), an optional note under it and a red
// line under that which repeats a refusal until the field is edited. The field carries its label as
// its accessible name.
class SettingsNumberField : public QWidget
{
    Q_OBJECT
public:
    SettingsNumberField(const QString &label, const QString &initialText, const QString &note, int maxDigits,
                        QWidget *parent = nullptr);

    QString label() const { return m_labelText; }
    QString text() const;
    void setText(const QString &text);
    QLineEdit *edit() const { return m_edit; }
    QLabel *errorLine() const { return m_error; }

    // Shows `message` under the field until the field is edited.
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

    QString m_labelText;
    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_note = nullptr;
    QLabel *m_error;
};
