// The chip-conservation check: after each server event that moves chips, the pot and the stacks of
// the occupied seats are compared with the chips brought to the table. It only writes to the
// developer log, at most once per 800 ms and only when the figures changed.

#include "engine/table_chip_check.h"

#include "engine/table_roles.h"
#include "engine/table_standings.h"
#include "engine/table_state_keys.h"
#include "management/my_stopwatch.h"
#include "platform/clock.h"
#include "platform/guarded_store.h"
#include "table/chips_table.h"
#include "table/game_action.h"
#include "table/seats.h"
#include "table/table_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <cmath>
#include <limits>
#include <utility>

using TableText::saturatingAdd;
using TableText::wholeChips;

TableChipCheck::TableChipCheck(ChipCheckModels &models, ChipCheckOutlet &outlet, TableStep &step,
                               TableStandings &standings, PreferenceStore &store, Clock &clock, DebugLog log)
    : m_models(models)
    , m_outlet(outlet)
    , m_step(step)
    , m_standings(standings)
    , m_store(store)
    , m_clock(clock)
    , m_log(std::move(log))
{}

TableChipCheck::~TableChipCheck() = default;

qint64 TableChipCheck::_computeStacksSum()
{
    qint64 sum = 0;
    for (const Seats *s : m_models.seats()) {
        if (s->occupied)
            sum = saturatingAdd(sum, wholeChips(s->buyInChips));
    }
    return sum;
}

qint64 TableChipCheck::_computePutInSum()
{
    qint64 sum = 0;
    for (const Seats *s : m_models.seats()) {
        if (s->occupied)
            sum = saturatingAdd(sum, s->chipsPutIn);
    }
    return sum;
}

namespace {

// A whole number of chips read back from the store; anything else counts as 0.
qint64 storedChips(const QJsonValue &value)
{
    const double chips = value.toDouble();
    if (!std::isfinite(chips) || std::abs(chips) > 1e15)
        return 0;
    return qint64(chips);
}

qint64 rebuySum(const Seats &s)
{
    double sum = 0.0;
    for (double chips : s.rebuyChips)
        sum += chips;
    return wholeChips(sum);
}

} // namespace

qint64 TableChipCheck::_computeExpectedChipsInGame()
{
    qint64 sum = m_state.chipsLeftBehind;
    for (const Seats *s : m_models.seats()) {
        if (s->occupied)
            sum = saturatingAdd(sum, saturatingAdd(s->initialBuyIn, rebuySum(*s)));
    }
    return sum;
}

qint64 TableChipCheck::_noteChipsLeftBehind(const Seats &leaving, bool shownEmpty)
{
    if (!leaving.occupied && !shownEmpty)
        return 0;
    const qint64 brought = saturatingAdd(leaving.initialBuyIn, rebuySum(leaving));
    const qint64 left = TableText::saturatingSub(brought, wholeChips(leaving.buyInChips));
    m_state.chipsLeftBehind = saturatingAdd(m_state.chipsLeftBehind, left);
    return left;
}

void TableChipCheck::_clearChipsLeftBehind()
{
    m_state.chipsLeftBehind = 0;
    // Every seat starts from what it holds now: nothing unseen is left to count.
    m_state.countFromSeen = false;
}

namespace {

// The stored form of a seat's book: its player, first buy-in, rebuys, loans and stack.
QJsonObject ledgerEntry(const QString &player, qint64 initialBuyIn, const QList<double> &rebuyChips,
                        const QMap<QString, double> &borrowList, std::optional<double> stack)
{
    QJsonArray rebuys;
    for (const double chips : rebuyChips)
        rebuys.append(chips);
    QJsonObject borrowed;
    for (auto it = borrowList.cbegin(); it != borrowList.cend(); ++it)
        borrowed.insert(it.key(), it.value());
    QJsonObject entry{{QStringLiteral("player"), player},
                      {QStringLiteral("initialBuyIn"), initialBuyIn},
                      {QStringLiteral("rebuys"), rebuys},
                      {QStringLiteral("borrowed"), borrowed}};
    if (stack && std::isfinite(*stack))
        entry.insert(QStringLiteral("stack"), *stack);
    return entry;
}

std::optional<double> storedStack(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

QList<double> storedRebuys(const QJsonValue &value)
{
    QList<double> out;
    for (const QJsonValue chips : value.toArray())
        if (chips.isDouble() && std::isfinite(chips.toDouble()))
            out.append(chips.toDouble());
    return out;
}

QMap<QString, double> storedLoans(const QJsonValue &value)
{
    QMap<QString, double> out;
    const QJsonObject loans = value.toObject();
    for (auto it = loans.begin(); it != loans.end(); ++it)
        if (it.value().isDouble() && std::isfinite(it.value().toDouble()))
            out.insert(it.key(), it.value().toDouble());
    return out;
}

// A departed player is kept at most once per seat and name, so a stored list longer than this is
// not one this program wrote.
constexpr qsizetype kMaxStoredDeparted = 100;

// A departed player's snapshot made from a stored book: his seat, name, book and the stack it held.
std::unique_ptr<Seats> departedSeat(const QString &gameCode, int seatNr, const ChipCheck::LedgerSeat &book)
{
    Seats::Init init;
    init.seatNr = QStringLiteral("Player %1").arg(seatNr);
    init.seatNrInt = seatNr;
    init.gameCode = gameCode;
    init.playerName = book.playerName;
    init.stack = book.stack.value_or(0.0);
    init.buyInMoney = Seats::kResetBuyInMoney;
    auto gone = std::make_unique<Seats>(std::move(init));
    gone->initialBuyIn = book.initialBuyIn;
    gone->rebuyChips = book.rebuyChips;
    gone->borrowList = book.borrowList;
    gone->occupied = true;
    return gone;
}

} // namespace

void TableChipCheck::_storeChipLedger()
{
    if (m_outlet.inStep()) {
        m_ledgerDue = true;
        return;
    }
    writeChipLedger();
}

void TableChipCheck::_writeDueChipLedger()
{
    if (std::exchange(m_ledgerDue, false))
        writeChipLedger();
}

void TableChipCheck::writeChipLedger()
{
    const ChipsTable &t = m_models.widget();
    if (t.publicMode || t.gameCode.isEmpty())
        return;
    QJsonObject seats;
    for (const Seats *s : m_models.seats()) {
        const QString key = QString::number(s->seatNrInt);
        if (s->occupied)
            seats.insert(key, ledgerEntry(s->playerName, s->initialBuyIn, s->rebuyChips, s->borrowList, s->buyInChips));
        else if (const auto restored = m_state.restoredLedger.constFind(s->seatNrInt);
                 restored != m_state.restoredLedger.cend())
            // A seat the server has not named yet keeps what was stored for it while that waits.
            seats.insert(key, ledgerEntry(restored->playerName, restored->initialBuyIn, restored->rebuyChips,
                                          restored->borrowList, restored->stack));
    }
    // The players who left this game, for its standings.
    QJsonArray departed;
    for (const auto &d : m_standings.state().departedSeats) {
        QJsonObject entry = ledgerEntry(d->playerName, d->initialBuyIn, d->rebuyChips, d->borrowList, d->buyInChips);
        entry.insert(QStringLiteral("seat"), d->seatNrInt);
        // A player who only gave up her seat takes her book with her when she sits again.
        if (m_standings.isSeatChange(*d))
            entry.insert(QStringLiteral("seatChange"), true);
        entry.insert(QStringLiteral("money"), d->buyInMoney);
        entry.insert(QStringLiteral("eliminated"), d->eliminated);
        departed.append(entry);
    }
    // The game's settings the book is read against: the standard buy-in, the mode and the blinds.
    const MyStopwatch::Settings clock = m_models.currentClock().settings();
    const QJsonObject game{{QStringLiteral("configured"), t.configured},
                           {QStringLiteral("startingChips"), t.startingChips},
                           {QStringLiteral("individualConfig"), t.individualConfig},
                           {QStringLiteral("cashGame"), t.cashGame},
                           {QStringLiteral("smallBlind"), qint64(t.smallBlind)},
                           {QStringLiteral("blindIncreaseInterval"), qint64(t.blindIncreaseInterval)},
                           {QStringLiteral("blindIncrease"), clock.blindIncrease},
                           {QStringLiteral("duration"), clock.duration},
                           {QStringLiteral("automatically"), clock.automatically}};
    const QJsonObject ledger{{QStringLiteral("gameCode"), t.gameCode},
                             {QStringLiteral("game"), game},
                             {QStringLiteral("leftBehind"), m_state.chipsLeftBehind},
                             {QStringLiteral("seats"), seats},
                             {QStringLiteral("departed"), departed}};
    GuardedStore::saveText(m_store, TableStateKeys::chipLedger,
                           QString::fromUtf8(QJsonDocument(ledger).toJson(QJsonDocument::Compact)));
}

void TableChipCheck::_loadChipLedger(const QString &gameCode)
{
    // What this step changed goes to the store before the stored book is read.
    _writeDueChipLedger();
    _endRestoredBook();
    if (gameCode.isEmpty())
        return;
    // The device rejoins this game next: what it restores waits for the rejoin to complete.
    m_state.restoredBook = ChipCheck::RestoredBook::Restored;
    const QString text = GuardedStore::getText(m_store, TableStateKeys::chipLedger).value_or(QString());
    const QJsonObject ledger = QJsonDocument::fromJson(text.toUtf8()).object();
    // Only the figures of the game being rejoined count.
    if (ledger.value(QStringLiteral("gameCode")).toString() != gameCode)
        return;
    _restoreStoredGame(ledger.value(QStringLiteral("game")).toObject());
    m_state.chipsLeftBehind = storedChips(ledger.value(QStringLiteral("leftBehind")));
    const QJsonObject seats = ledger.value(QStringLiteral("seats")).toObject();
    for (auto it = seats.begin(); it != seats.end(); ++it) {
        bool number = false;
        const int seatNr = it.key().toInt(&number);
        const QJsonObject entry = it.value().toObject();
        if (!number || seatNr < 1 || seatNr > 10 || !entry.value(QStringLiteral("initialBuyIn")).isDouble())
            continue;
        LedgerSeat seat;
        seat.playerName = entry.value(QStringLiteral("player")).toString();
        seat.initialBuyIn = storedChips(entry.value(QStringLiteral("initialBuyIn")));
        seat.rebuyChips = storedRebuys(entry.value(QStringLiteral("rebuys")));
        seat.borrowList = storedLoans(entry.value(QStringLiteral("borrowed")));
        seat.stack = storedStack(entry.value(QStringLiteral("stack")));
        m_state.restoredLedger.insert(seatNr, seat);
    }
    // The players who had left the game before the restart are ranked again.
    m_standings.clearDepartures();
    for (const QJsonValue value : ledger.value(QStringLiteral("departed")).toArray()) {
        const QJsonObject entry = value.toObject();
        const int seatNr = entry.value(QStringLiteral("seat")).toInt();
        const QJsonValue stack = entry.value(QStringLiteral("stack"));
        const QJsonValue money = entry.value(QStringLiteral("money"));
        const QString player = entry.value(QStringLiteral("player")).toString();
        if (seatNr < 1 || seatNr > 10 || player.isEmpty() || !stack.isDouble() || !std::isfinite(stack.toDouble())
            || m_standings.state().departedSeats.size() >= kMaxStoredDeparted)
            continue;
        LedgerSeat book;
        book.playerName = player;
        book.initialBuyIn = storedChips(entry.value(QStringLiteral("initialBuyIn")));
        book.rebuyChips = storedRebuys(entry.value(QStringLiteral("rebuys")));
        book.borrowList = storedLoans(entry.value(QStringLiteral("borrowed")));
        book.stack = stack.toDouble();
        std::unique_ptr<Seats> gone = departedSeat(gameCode, seatNr, book);
        gone->buyInMoney =
            money.isDouble() && std::isfinite(money.toDouble()) ? money.toDouble() : Seats::kResetBuyInMoney;
        gone->eliminated = entry.value(QStringLiteral("eliminated")).toBool();
        std::optional<qint64> seatChange;
        if (entry.value(QStringLiteral("seatChange")).toBool())
            seatChange = TableText::saturatingSub(saturatingAdd(gone->initialBuyIn, rebuySum(*gone)),
                                                  wholeChips(gone->buyInChips));
        m_standings.restoreDeparture(std::move(gone), seatChange);
    }
}

void TableChipCheck::_restoreStoredGame(const QJsonObject &game)
{
    // Only a configured game's settings are kept; a table that was never configured stays as it is.
    const double startingChips = game.value(QStringLiteral("startingChips")).toDouble();
    const qint64 smallBlind = storedChips(game.value(QStringLiteral("smallBlind")));
    const qint64 interval = storedChips(game.value(QStringLiteral("blindIncreaseInterval")));
    const double blindIncrease = game.value(QStringLiteral("blindIncrease")).toDouble();
    const qint64 duration = storedChips(game.value(QStringLiteral("duration")));
    if (!game.value(QStringLiteral("configured")).toBool() || !std::isfinite(startingChips) || startingChips <= 0
        || startingChips > 1e15 || smallBlind < 0 || smallBlind > MyStopwatch::kMaxSmallBlind || interval < 0
        || interval > std::numeric_limits<int>::max() || !std::isfinite(blindIncrease) || duration < 0
        || duration > std::numeric_limits<int>::max())
        return;
    StoredGame stored;
    stored.startingChips = startingChips;
    stored.individualConfig = game.value(QStringLiteral("individualConfig")).toBool();
    stored.cashGame = game.value(QStringLiteral("cashGame")).toBool();
    stored.smallBlind = smallBlind;
    stored.blindIncreaseInterval = int(interval);
    stored.blindIncrease = blindIncrease;
    stored.duration = int(duration);
    stored.automatically = game.value(QStringLiteral("automatically")).toBool();
    m_models.applyStoredGame(stored);
}

void TableChipCheck::_restoreChipLedgerSeat(const Seats &s)
{
    const auto it = m_state.restoredLedger.constFind(s.seatNrInt);
    if (it == m_state.restoredLedger.cend() || it->playerName.isEmpty() || it->playerName != s.playerName)
        return;
    takeUpEntry(s.seatNrInt, s);
}

bool TableChipCheck::_rejoinConfirmed()
{
    // Whatever happened while this device was away, the check counts from the chips it sees now.
    m_state.countFromSeen = true;
    if (m_state.restoredBook != ChipCheck::RestoredBook::Restored)
        return false;
    m_state.restoredBook = ChipCheck::RestoredBook::Answering;
    m_state.ownSeatOpen = true;
    return true;
}

void TableChipCheck::_noteRejoinSeat(int seatNr)
{
    if (m_state.restoredBook != ChipCheck::RestoredBook::Answering)
        return;
    m_state.rejoinSeatAnswer = seatNr;
    // No seat for this device's player: nothing stored waits for him either.
    if (seatNr == 0) {
        QList<int> his;
        for (auto it = m_state.restoredLedger.cbegin(); it != m_state.restoredLedger.cend(); ++it)
            if (!it->playerName.isEmpty() && it->playerName == m_models.widget().playerName)
                his.append(it.key());
        endEntries(his);
    }
    _settleOwnSeat();
    completeRejoinIfSettled();
}

void TableChipCheck::_seatTold(const Seats &s, bool newcomer)
{
    if (s.playerName.isEmpty())
        return;
    // A player who gave up another seat of this game brings her book with her.
    if (newcomer) {
        if (const auto moved = m_standings.takeSeatChange(s.playerName)) {
            m_models.takeStoredBook(s.seatNrInt, moved->initialBuyIn, moved->rebuyChips, moved->borrowList);
            m_state.chipsLeftBehind = TableText::saturatingSub(m_state.chipsLeftBehind, moved->leftBehind);
            _storeChipLedger();
        }
    }
    // What was stored for another player at this seat is his no more: he left while this device was
    // away.
    if (const auto it = m_state.restoredLedger.constFind(s.seatNrInt);
        it != m_state.restoredLedger.cend() && it->playerName != s.playerName)
        endEntries({s.seatNrInt});
    // The player's own entry, stored for this seat or for the seat he held before a seat change.
    int stored = m_state.restoredLedger.contains(s.seatNrInt) ? s.seatNrInt : 0;
    for (auto it = m_state.restoredLedger.cbegin(); stored == 0 && it != m_state.restoredLedger.cend(); ++it)
        if (it->playerName == s.playerName && m_models.seat(it.key())
            && !(m_models.seat(it.key())->occupied && m_models.seat(it.key())->playerName == s.playerName))
            stored = it.key();
    if (stored != 0) {
        if (sameSitting(m_state.restoredLedger.value(stored), s))
            takeUpEntry(stored, s);
        else
            // He left and sat again while this device was away: the stored sitting is a departed one.
            endEntries({stored});
    }
    if (m_state.restoredBook == ChipCheck::RestoredBook::Answering && m_state.ownSeatOpen
        && s.seatNrInt == m_models.widget().seatNr)
        _settleOwnSeat();
    completeRejoinIfSettled();
}

bool TableChipCheck::sameSitting(const LedgerSeat &entry, const Seats &s) const
{
    if (!entry.stack)
        return true;
    const qint64 seated = wholeChips(s.buyInChips);
    if (seated == wholeChips(*entry.stack))
        return true;
    return seated != TableText::truncatedChips(m_models.widget().startingChips);
}

void TableChipCheck::takeUpEntry(int storedSeatNr, const Seats &s)
{
    const LedgerSeat entry = m_state.restoredLedger.take(storedSeatNr);
    ++m_state.rejoinTaken;
    m_models.takeStoredBook(s.seatNrInt, entry.initialBuyIn, entry.rebuyChips, entry.borrowList);
    // The seat now counts what its player brought: the chip check takes the chips as they stand.
    m_state.countFromSeen = true;
    if (storedSeatNr != s.seatNrInt)
        _storeChipLedger();
}

void TableChipCheck::_seatsEmptied(const QList<int> &seatNrs, const QString &playerName, SeatEnd how)
{
    QList<int> ended;
    for (auto it = m_state.restoredLedger.cbegin(); it != m_state.restoredLedger.cend(); ++it)
        if (seatNrs.contains(it.key()) || (!playerName.isEmpty() && it->playerName == playerName))
            ended.append(it.key());
    endEntries(ended, how);
    // The own seat is settled when the frame emptied it (it may have been given up already).
    const ChipsTable &t = m_models.widget();
    if (m_state.restoredBook == ChipCheck::RestoredBook::Answering && m_state.ownSeatOpen
        && (t.seatNr == 0 || seatNrs.contains(t.seatNr) || (!playerName.isEmpty() && playerName == t.playerName)))
        _settleOwnSeat();
    completeRejoinIfSettled();
}

void TableChipCheck::_handStarts()
{
    if (m_state.restoredBook != ChipCheck::RestoredBook::Answering)
        return;
    if (m_state.ownSeatOpen)
        _settleOwnSeat();
    completeRejoinIfSettled();
}

void TableChipCheck::_startingChipsConfigured(qint64 initialBuyIn)
{
    for (LedgerSeat &entry : m_state.restoredLedger)
        entry.initialBuyIn = initialBuyIn;
}

bool TableChipCheck::_configureWaitingSeat(int seatNr, std::optional<qint64> initialBuyIn, double rebuyChips,
                                           const QMap<QString, double> &borrowList)
{
    const auto it = m_state.restoredLedger.find(seatNr);
    if (it == m_state.restoredLedger.end())
        return false;
    if (initialBuyIn)
        it->initialBuyIn = *initialBuyIn;
    if (rebuyChips > 0)
        it->rebuyChips.append(rebuyChips);
    it->borrowList = borrowList;
    _storeChipLedger();
    return true;
}

void TableChipCheck::endEntries(const QList<int> &seatNrs, SeatEnd how)
{
    qsizetype ended = 0;
    for (const int seatNr : seatNrs) {
        const auto it = m_state.restoredLedger.constFind(seatNr);
        if (it == m_state.restoredLedger.cend())
            continue;
        // The player is gone from this seat: he is ranked and settled as a departed player, as on the
        // devices that saw him go. What he left behind is in the stacks this device counts from.
        if (!it->playerName.isEmpty()) {
            std::unique_ptr<Seats> gone = departedSeat(m_models.widget().gameCode, seatNr, *it);
            // Her chips are neither on a seat nor counted as left behind here: when she sits again
            // with her book, the check counts the stack she takes for it.
            std::optional<qint64> seatChange;
            if (how == SeatEnd::SeatOnly)
                seatChange = TableText::saturatingSub(saturatingAdd(gone->initialBuyIn, rebuySum(*gone)),
                                                      wholeChips(gone->buyInChips));
            m_standings.recordDeparture(std::move(gone), seatChange);
        }
        m_state.restoredLedger.erase(it);
        ++ended;
    }
    if (ended == 0)
        return;
    m_state.rejoinGone += int(ended);
    _storeChipLedger();
}

void TableChipCheck::completeRejoinIfSettled()
{
    if (m_state.restoredBook != ChipCheck::RestoredBook::Answering || !m_state.restoredLedger.isEmpty()
        || m_state.ownSeatOpen)
        return;
    m_state.restoredBook = ChipCheck::RestoredBook::None;
    m_state.rejoinSeatAnswer.reset();
    m_log(QStringLiteral("[chip-check] rejoin complete: %1 stored seat(s) taken up here, %2 left while "
                         "this device was away")
              .arg(std::exchange(m_state.rejoinTaken, 0))
              .arg(std::exchange(m_state.rejoinGone, 0)));
    _storeChipLedger();
}

void TableChipCheck::_settleOwnSeat()
{
    m_state.ownSeatOpen = false;
    const ChipsTable &t = m_models.widget();
    const bool denied = m_state.rejoinSeatAnswer && *m_state.rejoinSeatAnswer == 0;
    const Seats *own = m_models.seat(t.seatNr);
    const bool held = own && own->occupied && own->playerName == t.playerName && !denied;
    bool changed = false;
    // A seat that shows this device's player but is not the one it holds is no longer its own.
    for (const Seats *s : m_models.seats()) {
        if (!s->isMine || (held && s == own))
            continue;
        m_models.forgetOwnSeatShown(s->seatNrInt);
        changed = true;
    }
    if (!held && (t.seatNr != 0 || t.hasSeat || m_models.ownSeat().holdsSeat)) {
        m_outlet.releaseOwnSeat(false);
        m_models.showNoDeviceSeated();
        changed = true;
    }
    if (!changed)
        return;
    m_outlet.updateActivated();
    m_outlet.storeTableState();
}

void TableChipCheck::_endRestoredBook()
{
    m_state.restoredBook = ChipCheck::RestoredBook::None;
    m_state.restoredLedger.clear();
    m_state.rejoinSeatAnswer.reset();
    m_state.ownSeatOpen = false;
    m_state.rejoinTaken = 0;
    m_state.rejoinGone = 0;
}

void TableChipCheck::_logChipInvariant(const QString &reason)
{
    // A pot that a result has paid out is in the winners' stacks already.
    const qint64 pot = m_state.potPaidOut ? 0 : m_models.gameAction().pot;
    const qint64 stacks = _computeStacksSum();
    const qint64 putInSum = _computePutInSum();
    qint64 expected = _computeExpectedChipsInGame();
    if (expected <= 0)
        return;
    const qint64 total = saturatingAdd(pot, stacks);
    if (m_state.countFromSeen) {
        // After a rejoin the chips this device could not see come and go (a player who left while it
        // was away, a rebuy it never heard of) are taken as they stand: the check counts from here.
        m_state.chipsLeftBehind = saturatingAdd(m_state.chipsLeftBehind, TableText::saturatingSub(total, expected));
        expected = total;
        // Until the pot comes from the server (an echo carries it, a result pays it out) the pot on
        // show may be short of the one in play, and the count is taken again.
        if (m_state.potPaidOut || reason == QLatin1String("call_from_server")
            || reason == QLatin1String("raise_from_server"))
            m_state.countFromSeen = false;
    }
    const qint64 delta = TableText::saturatingSub(total, expected);

    const bool changed = !(stacks == m_state.lastCheckStacks && pot == m_state.lastCheckPot
                           && expected == m_state.lastCheckExpected && delta == m_state.lastCheckDelta);
    // Measured on the monotonic clock, so that a jump of the wall clock cannot silence the check.
    const qint64 now = m_clock.monotonicMs();
    const bool due = !m_state.lastCheckTime || now - *m_state.lastCheckTime > kChipCheckIntervalMs;
    if (!changed || !due)
        return;
    m_state.lastCheckStacks = stacks;
    m_state.lastCheckPot = pot;
    m_state.lastCheckExpected = expected;
    m_state.lastCheckDelta = delta;
    m_state.lastCheckTime = now;

    m_log(QStringLiteral("[chip-check] reason=%1 expected=%2 stacks=%3 pot=%4 putInSum=%5 total=%6 delta=%7")
              .arg(reason)
              .arg(expected)
              .arg(stacks)
              .arg(pot)
              .arg(putInSum)
              .arg(total)
              .arg(delta));
    if (total == expected)
        return;

    QStringList seats;
    for (const Seats *s : m_models.seats()) {
        if (!s->occupied)
            continue;
        seats.append(QStringLiteral("seat=%1 name=%2 stack=%3 putIn=%4 init=%5 rebuys=%6")
                         .arg(s->seatNrInt)
                         .arg(s->playerName)
                         .arg(wholeChips(s->buyInChips))
                         .arg(s->chipsPutIn)
                         .arg(s->initialBuyIn)
                         .arg(rebuySum(*s)));
    }
    m_log(QStringLiteral("[chip-check][ERROR] invariant broken (delta=%1). Seats: ").arg(delta)
          + seats.join(QStringLiteral(" | "))
          + QStringLiteral(" | [chip-check] totals: stacks=%1 pot=%2 putInSum=%3 stacks+putIn=%4 "
                           "stacks+pot+putIn=%5 expected=%6")
                .arg(stacks)
                .arg(pot)
                .arg(putInSum)
                .arg(saturatingAdd(stacks, putInSum))
                .arg(saturatingAdd(total, putInSum))
                .arg(expected));
}

void TableChipCheck::_logChipInvariantAfterEcho(const QString &reason)
{
    m_state.pendingEchoCheck = reason;
    QMetaObject::invokeMethod(
        m_step.lifetime(),
        [this, reason] {
            if (m_state.pendingEchoCheck != reason)
                return;
            m_state.pendingEchoCheck.clear();
            _logChipInvariant(reason);
        },
        Qt::QueuedConnection);
}
