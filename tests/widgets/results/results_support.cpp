/*
 * Builds fixture data for the results tests (single seats and a three-player private tournament),
 * reads PDFs back through the pdftotext, pdfinfo and pdftoppm programs, and sends key and mouse
 * events straight to widgets. The PDF helpers return only the program's standard output, so a
 * program that cannot start gives empty text rather than an error. ReportFolders points the report
 * writer at a temporary directory and sets UTC for its lifetime, then clears the folder setting
 * when it is destroyed.
 */
#include "results_support.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QWidget>

#include <ctime>

namespace ResultsTesting {

// A seat counts as occupied only when it has a name, so an empty name makes an empty seat; the
// label is `Player N` whatever the name.
StandingsSeat seat(int nr, const QString &name, double stack, qint64 initialBuyIn, double money)
{
    StandingsSeat s;
    s.seatNrInt = nr;
    s.seatLabel = QStringLiteral("Player %1").arg(nr);
    s.playerName = name;
    s.nameFieldText = name;
    s.stack = stack;
    s.initialBuyIn = initialBuyIn;
    s.buyInMoney = money;
    s.occupied = !name.isEmpty();
    return s;
}

GameStatus privateGame()
{
    GameStatus g;
    g.blindIncreaseInterval = 20;
    g.cashGame = false;
    g.gameCode = QStringLiteral("AB12CD");
    g.buyIn = 20.0;
    g.startingChips = 500.0;
    g.smallBlind = 10;
    for (int nr = 1; nr <= 10; ++nr)
        g.seatList.append(seat(nr, QString(), 500.0)); // an empty seat holds the default stack
    StandingsSeat ava = seat(1, "Ava", 620.0);
    ava.rebuyChips = {500.0};
    ava.borrowList.insert("Cy", 20.0);
    StandingsSeat bo = seat(3, "Bo", 487.5, 1000, 20.0);
    StandingsSeat cy = seat(6, "Cy", 500.0);
    g.seatList[0] = ava;
    g.seatList[2] = bo;
    g.seatList[5] = cy;
    // The ranking is given, not computed: Cy's 500 puts her above Bo's 487.5.
    g.ranking = {{1, ava}, {2, cy}, {3, bo}};
    // 620 + 487.5 + 500 = 1607.5, shared by three players for the average.
    g.chipsPool = 1607.5;
    g.avgStackChips = g.chipsPool / 3;
    g.chartData.addChartData("Ava", 620, 1000);
    g.chartData.addChartData("Bo", 487, 1000);
    g.chartData.addChartData("Cy", 500, 500);
    return g;
}

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // This waits up to 30 s; the exit code and standard error are not checked.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString outputDir()
{
    const QString dir = QStringLiteral(RESULTS_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

} // namespace

QString pdfText(const QString &path)
{
    // `-` sends the text to standard output, and -layout keeps columns apart with spaces, which
    // the tests' `+` regexes rely on.
    return run("pdftotext", {"-layout", path, "-"});
}

QString pdfInfo(const QString &path)
{
    return run("pdfinfo", {path});
}

QString renderPdf(const QString &pdf, const QString &name)
{
    const QString base = QDir(outputDir()).filePath(name);
    // -singlefile writes base.png with no page suffix and renders only the first page, at 80 dpi.
    run("pdftoppm", {"-png", "-r", "80", "-singlefile", pdf, base});
    return base + ".png";
}

QString saveShot(QWidget *widget, const QString &name)
{
    const QString path = QDir(outputDir()).filePath(name);
    widget->grab().save(path, "PNG");
    return path;
}

void key(QWidget *w, int key, const QString &text, Qt::KeyboardModifiers mods)
{
    // A null widget means the focused one; with no focus, nothing is sent.
    QWidget *target = w ? w : QApplication::focusWidget();
    if (!target)
        return;
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

namespace {
void mouse(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The global position is mapped from the widget, so handlers see matching local and global
    // points.
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

void press(QWidget *w, QPointF at)
{
    mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void moveTo(QWidget *w, QPointF at)
{
    // The move reports the left button as held, so between press and release it acts as a drag.
    mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void release(QWidget *w, QPointF at)
{
    mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void click(QWidget *w, QPointF at)
{
    press(w, at);
    release(w, at);
}

ReportFolders::ReportFolders()
{
    // TZ is set and tzset called so that times formatted as local time come out in UTC.
    qputenv("TZ", "UTC");
    tzset();
    const QString d = downloads();
    const QString docs = documents();
    QDir().mkpath(d);
    QDir().mkpath(docs);
    // The folders are made first, and each lambda captures its path by value.
    ReportFile::setFolders({[d] { return d; }, [docs] { return docs; }});
}

ReportFolders::~ReportFolders()
{
    // An empty Folders value replaces the test's folders before m_dir and its directory go.
    ReportFile::setFolders({});
}

void ReportFolders::set(ReportFile::Folders folders)
{
    ReportFile::setFolders(std::move(folders));
}

} // namespace ResultsTesting
