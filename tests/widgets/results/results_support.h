#pragma once

#include "management/game_status.h"
#include "management/report_file.h"

#include <QPointF>
#include <QString>
#include <QTemporaryDir>

class QWidget;

namespace ResultsTesting {

// A seat of the standings.
StandingsSeat seat(int nr, const QString &name, double stack, qint64 initialBuyIn = 500, double money = 20.0);

// A private tournament of three players: Ava (seat 1, 620 chips, one rebuy of 500, borrowed 20 from Cy),
// Bo (seat 3, 487.5 chips, bought in 1000) and Cy (seat 6, 500 chips), the other seats empty.
GameStatus privateGame();

// The text of a PDF as pdftotext -layout gives it.
QString pdfText(const QString &path);
// pdfinfo's lines.
QString pdfInfo(const QString &path);
// Renders the first page of a PDF to a PNG under the test-output folder; gives the PNG's path.
QString renderPdf(const QString &pdf, const QString &name);
// Grabs a widget to a PNG under the test-output folder; gives the path.
QString saveShot(QWidget *widget, const QString &name);

// Input as the user gives it: a key pressed and released on `w` (the focused widget when null), a
// mouse press, move and release.
void key(QWidget *w, int key, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier);
void press(QWidget *w, QPointF at);
void moveTo(QWidget *w, QPointF at);
void release(QWidget *w, QPointF at);
void click(QWidget *w, QPointF at);

// Sends reports to a folder of the test's own (documents: a second one) while it lives, in UTC.
class ReportFolders
{
public:
    ReportFolders();
    ~ReportFolders();
    QString downloads() const { return m_dir.filePath("Downloads"); }
    QString documents() const { return m_dir.filePath("Documents"); }
    QString root() const { return m_dir.path(); }
    void set(ReportFile::Folders folders);

private:
    QTemporaryDir m_dir;
};

} // namespace ResultsTesting
