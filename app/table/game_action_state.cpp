/*
 * Keeps the action panel's own state in step with its GameAction model. On construction it
 * attaches to the model's key, ties the countdown's ticks and expiry to redraws, and copies the
 * stack, floor and board from the model. Each operation the engine calls writes either the model
 * or the local board copy, then calls redraw, which emits changed() only while the panel is
 * mounted. The model is held through a QPointer, so every write first checks that it still exists.
 */
#include "game_action_state.h"

namespace {

// An empty card code is treated as no card, so it does not advance the board's stage.
std::optional<QString> codeOrNone(const std::optional<QString> &code)
{
    if (!code || code->isEmpty())
        return std::nullopt;
    return code;
}

} // namespace

GameActionState::GameActionState(GameAction &model, Clock &clock, QObject *parent)
    : ChangeNotifier(parent)
    , m_model(&model)
    , m_countdown(clock)
{
    m_attachment.reset(model.key, this);
    m_countdown.stillMounted = [this] { return m_mounted; };
    connect(&m_countdown, &TurnCountdown::ticked, this, &GameActionState::redraw);
    // On expiry the timer chip falls back to "--", since timerText reads timerActive.
    connect(&m_countdown, &TurnCountdown::expired, this, [this] {
        timerActive = false;
        redraw();
    });
    syncFromWidget();
}

GameActionState::~GameActionState() = default;

void GameActionState::redraw()
{
    if (m_mounted)
        notifyChanged();
}

void GameActionState::refreshState()
{
    // When the panel is out of the tree, refreshState does nothing at all, not even the sync.
    if (!m_mounted)
        return;
    syncFromWidget();
    redraw();
}

void GameActionState::rebuild()
{
    redraw();
}

void GameActionState::recomputeBetFloor()
{
    if (m_model) {
        // The floor is computed afresh, reading the stack from the engine, and the slider is put
        // back onto it. Any amount the player had chosen is dropped.
        m_model->setLowestValueVar(m_model->lowestValue());
        m_model->setValue(m_model->lowestValueVar());
    }
    redraw();
}

void GameActionState::setBoard(const QStringList &flop, const std::optional<QString> &turn,
                               const std::optional<QString> &river)
{
    flopCards = flop;
    turnCard = codeOrNone(turn);
    riverCard = codeOrNone(river);
    if (m_model) {
        // The stage follows the cleaned codes. A turn given as an empty string still leaves stage
        // 3 when the flop has cards.
        if (riverCard)
            m_model->boardStage = 5;
        else if (turnCard)
            m_model->boardStage = 4;
        else if (!flopCards.isEmpty())
            m_model->boardStage = 3;
    }
    redraw();
}

void GameActionState::setBoardStage(int stage)
{
    if (m_model)
        m_model->boardStage = stage;
    redraw();
}

void GameActionState::setBoardVisibility(bool flop, bool river, bool turn)
{
    if (m_model) {
        m_model->flopVisible = flop;
        m_model->riverVisible = river;
        m_model->turnVisible = turn;
    }
    redraw();
}

void GameActionState::setHoleCards(const QStringList &cards)
{
    if (m_model)
        m_model->holeCards = cards;
    redraw();
}

void GameActionState::startTurnTimer()
{
    // A new turn reopens the fold guard and the action buttons before the countdown starts.
    foldSent = false;
    actionTaken = false;
    timerActive = true;
    m_countdown.restart();
    redraw();
}

void GameActionState::stopTurnTimer()
{
    m_countdown.cancel();
    timerActive = false;
    redraw();
}

void GameActionState::updateTimerKey(const std::shared_ptr<ViewKeyBase> &timerKey)
{
    if (!m_model || m_model->timerKey == timerKey)
        return;
    m_model->timerKey = timerKey;
    redraw();
}

void GameActionState::reset()
{
    // resetFigures leaves the value and the floor at 0. The sync right after recomputes both from
    // the stack source.
    if (m_model)
        m_model->resetFigures();
    syncFromWidget();
    redraw();
}

void GameActionState::syncFromWidget()
{
    if (!m_model)
        return;
    // The stack is read here and again inside lowestValue; both reads go through stackSource.
    m_model->stack = m_model->stackSource();
    m_model->setLowestValueVar(m_model->lowestValue());
    m_model->setValue(m_model->lowestValueVar());
    // The board copy takes the model's codes as stored, empty ones included, unlike setBoard.
    flopCards = m_model->flopCards;
    turnCard = m_model->turnCard;
    riverCard = m_model->riverCard;
}

bool GameActionState::claimFold()
{
    // A second fold press in the same turn gets false, until startTurnTimer reopens the guard.
    if (foldSent)
        return false;
    foldSent = true;
    return true;
}

QString GameActionState::timerText() const
{
    return timerActive ? QStringLiteral("%1s").arg(m_countdown.secondsLeft()) : QStringLiteral("--");
}
