/*
 * Runs the game report for the UI. On the calling thread, the coroutine copies the figures, stamps
 * them with the current moment, site name and version, loads the fonts and picks the folder. It
 * then hands rendering and writing to a worker thread and awaits it without blocking.
 * buildAndWrite() turns any exception into an error text, so the work always ends in an Outcome.
 * That outcome is stored under a mutex as the last one and announced in a bottom notice.
 */
#include "management/game_report_pdf.h"

#include "management/game_report_document.h"
#include "management/report_file.h"
#include "platform/build_settings.h"
#include "platform/clock.h"
#include "ui/app_constants.h"
#include "ui/bottom_notice.h"

#include <QCoroThread>
#include <QDebug>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

QMutex &outcomeMutex()
{
    static QMutex mutex;
    return mutex;
}

GameReportPdf::Outcome &lastOutcomeRef()
{
    static GameReportPdf::Outcome outcome;
    return outcome;
}

// Builds the document and writes it; runs on the worker thread.
GameReportPdf::Outcome buildAndWrite(const GameReportFigures &figures, const GameReportStamp &stamp,
                                     const QString &folder)
{
    // An Outcome with a path and no error counts as success.
    GameReportPdf::Outcome out;
    try {
        const QByteArray bytes = GameReportDocument::render(figures, stamp);
        out.path = ReportFile::write(folder, ReportFile::fileName(stamp.reportId(figures.gameCode)), bytes);
    } catch (const std::exception &e) {
        out.error = QString::fromStdString(e.what());
    } catch (...) {
        out.error = QStringLiteral("unknown error");
    }
    return out;
}

} // namespace

namespace GameReportPdf {

QString siteName()
{
    return QString::fromUtf8(BuildSettings::reportSiteName);
}

Outcome lastOutcome()
{
    QMutexLocker lock(&outcomeMutex());
    return lastOutcomeRef();
}

} // namespace GameReportPdf

QCoro::Task<> generateGameReportPdf(bool cashGame, QWidget *context, QString gameCode, QMap<int, StandingsSeat> ranking,
                                    bool publicMode, QList<StandingsSeat> seatList, double standardBuyInMoney,
                                    double chipsPool, double standardBuyInChips, qint64 smallBlind)
{
    GameReportFigures figures;
    figures.cashGame = cashGame;
    figures.gameCode = std::move(gameCode);
    figures.ranking = std::move(ranking);
    figures.publicMode = publicMode;
    figures.seatList = std::move(seatList);
    figures.standardBuyInMoney = standardBuyInMoney;
    figures.chipsPool = chipsPool;
    figures.standardBuyInChips = standardBuyInChips;
    figures.smallBlind = smallBlind;
    co_await generateGameReportPdf(context, std::move(figures));
}

QCoro::Task<> generateGameReportPdf(QWidget *context, GameReportFigures figures)
{
    // The context may be deleted while the coroutine waits, so both it and its window are watched
    // through QPointer.
    QPointer<QWidget> notices(context);
    QPointer<QWidget> window(context ? context->window() : nullptr);

    GameReportStamp stamp;
    stamp.epochMs = Clock::instance().epochMs();
    // The local time is taken from the same milliseconds as the ID, so the printed time and the
    // report ID agree.
    stamp.localTime = QDateTime::fromMSecsSinceEpoch(stamp.epochMs);
    stamp.siteName = GameReportPdf::siteName();
    stamp.versionText = AppConstants::versionText();
    // Fonts must be loaded here, before the worker renders.
    GameReportDocument::loadFonts();

    auto outcome = std::make_shared<GameReportPdf::Outcome>();
    QString folder;
    try {
        folder = ReportFile::chooseFolder(ReportFile::folders());
    } catch (const std::exception &e) {
        outcome->error = QString::fromStdString(e.what());
    }
    // A folder that cannot be chosen skips the worker and goes straight to the failure notice.
    if (outcome->ok()) {
        // The worker owns the figures, a copy of the stamp and the folder, and writes through the
        // shared outcome, which stays alive whichever side finishes last.
        std::unique_ptr<QThread> worker(QThread::create([figures = std::move(figures), stamp, folder, outcome] {
            *outcome = buildAndWrite(figures, stamp, folder);
        }));
        worker->setObjectName(QStringLiteral("GameReport"));
        worker->start();
        co_await qCoro(worker.get()).waitForFinished();
        // The await resumes on the thread's finish; wait() makes sure it has fully stopped, since
        // deleting a running QThread is an error.
        worker->wait();
    }

    {
        QMutexLocker lock(&outcomeMutex());
        lastOutcomeRef() = *outcome;
    }
    // Prefers the context and falls back to its window; when both are gone the target is null.
    QWidget *target = notices ? notices.data() : window.data();
    if (outcome->ok()) {
        qDebug().noquote() << "game report saved to" << outcome->path;
        BottomNotice::show(target, QStringLiteral("PDF saved to ") + outcome->path, BottomNotice::successColor(), 3);
    } else {
        qWarning().noquote() << "game report not saved:" << outcome->error;
        BottomNotice::show(target, QStringLiteral("Failed to save PDF: ") + outcome->error,
                           BottomNotice::failureColor(), 5);
    }
}
