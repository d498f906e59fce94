#pragma once

#include <QWidget>

class QBoxLayout;

// Two or more controls side by side when the row is at least `sideBySideWidth` wide, under each
// other when it is narrower.
class SettingsFlowRow : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsFlowRow(int sideBySideWidth, QWidget *parent = nullptr);

    // Adds a control; `stretch` shares the width when side by side.
    void add(QWidget *widget, int stretch = 1);
    bool isSideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_sideBySideWidth;
    QBoxLayout *m_layout;
};
