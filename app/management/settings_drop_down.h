#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;

// A drop-down of the settings pages: its label above and the list under it. The list carries the
// label as its accessible name; choosing an entry emits chosen with its index and text.
class SettingsDropDown : public QWidget
{
    Q_OBJECT
public:
    SettingsDropDown(const QString &label, const QStringList &entries, QWidget *parent = nullptr);

    QString label() const { return m_labelText; }
    QComboBox *combo() const { return m_combo; }
    // Shows the entry at `index` (none when it is outside the list) without telling anyone.
    void showIndex(int index);
    QString currentText() const;
    int currentIndex() const;

signals:
    void chosen(int index, const QString &text);

private:
    QString m_labelText;
    QLabel *m_label;
    QComboBox *m_combo;
};
