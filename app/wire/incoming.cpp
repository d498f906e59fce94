#include "incoming.h"

#include "wire/chip_figures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace Incoming {

using namespace Wire::Read;

const std::array<std::string_view, kDispatchTypeCount> kDispatchTypeNames = {
    "game_created",
    "player_taken_seat",
    "player_left_seat",
    "client_game_start",
    "client_game_pause",
    "game_code_not_found",
    "recreate_app",
    "username_taken",
    "game_code_exists",
    "late_reg_player",
    "client_game_reset",
    "max_connections_reached",
    "waiting_for_rebuy",
    "rebuy_prompt",
    "game_reset_client",
    "joined_game",
    "configuration",
    "board_cards",
    "hole_cards",
    "showdown_cards",
    "with_cards",
    "configure_player",
    "players_turn",
    "public_chips_added",
    "current_dealer",
    "call",
    "fold",
    "raise",
    "chipsPutInDifference",
    "new_round",
    "winners",
    "showdown",
    "one_player_wins",
    "selected_winners_splitpot",
    "public_cam",
    "public_seat_released",
    "public_seat_changed",
    "public_seat_action_error",
    "remove_players",
    "1_player_error",
    "sitout",
    "rejoin",
    "new_gamemanager",
    "new_small_blind",
    "reconnect",
    "error",
};

std::optional<Type> typeFromName(std::string_view name)
{
    static const std::unordered_map<std::string_view, Type> byName = [] {
        std::unordered_map<std::string_view, Type> map;
        for (int i = 0; i < kDispatchTypeCount; ++i)
            map.emplace(kDispatchTypeNames[static_cast<size_t>(i)], static_cast<Type>(i));
        return map;
    }();
    const auto it = byName.find(name);
    if (it == byName.end())
        return std::nullopt;
    return it->second;
}

std::string_view nameOf(Type type)
{
    const auto index = static_cast<size_t>(type);
    return index < kDispatchTypeNames.size() ? kDispatchTypeNames[index] : std::string_view();
}

bool isValidCardCode(const QString &code)
{
    if (code.size() != 2)
        return false;
    static const QString ranks = QStringLiteral("AKQJT23456789");
    static const QString suits = QStringLiteral("hdcs");
    return ranks.contains(code.at(0)) && suits.contains(code.at(1));
}

namespace {

// The stack sync maps of "call", "raise" and "new_round": read when "seatStacks" is an object;
// a "chipsPutInBySeat" that is not an object then counts as empty.
std::optional<SeatMaps> mapsWhenStacksObject(const Json &m)
{
    const Json *stacks = find(m, "seatStacks");
    if (!stacks || !stacks->is_object())
        return std::nullopt;
    SeatMaps maps;
    maps.stacks = lenientStacks(*stacks, "seatStacks");
    if (const Json *putIn = find(m, "chipsPutInBySeat"))
        maps.putIn = lenientRounded(*putIn, "chipsPutInBySeat");
    return maps;
}

// The maps of "players_turn" and "public_chips_added": read only when both are objects.
std::optional<SeatMaps> mapsWhenBothObjects(const Json &m)
{
    const Json *stacks = find(m, "seatStacks");
    const Json *putIn = find(m, "chipsPutInBySeat");
    if (!stacks || !putIn || !stacks->is_object() || !putIn->is_object())
        return std::nullopt;
    SeatMaps maps;
    maps.stacks = lenientStacks(*stacks, "seatStacks");
    maps.putIn = lenientRounded(*putIn, "chipsPutInBySeat");
    return maps;
}

std::optional<int> optionalCutSeat(const Json &m, std::string_view key)
{
    const auto n = optionalNumber(m, key);
    if (!n)
        return std::nullopt;
    return checkedSeat(cutToInt(*n, key), key);
}

// A seat that is a number rounded, else a parsed integer (0); 0 when it is not a seat.
int roundedOrParsedSeat(const Json &m, std::string_view key)
{
    const Json *v = find(m, key);
    int seat = 0;
    if (v && v->is_number()) {
        const double d = v->get<double>();
        const double r = std::round(d);
        seat = (std::isfinite(r) && r >= 0 && r <= kMaxSeat) ? static_cast<int>(r) : 0;
    } else {
        seat = parsedSeat(m, key);
    }
    return seat;
}

} // namespace

std::optional<double> _optionalPotSizeFromPayload(const Json &m)
{
    const Json *pot = find(m, "potsize");
    if (!pot || pot->is_null())
        pot = find(m, "potSize");
    if (!pot || !pot->is_number())
        return std::nullopt;
    const double d = pot->get<double>();
    if (!std::isfinite(d) || d < 0)
        return std::nullopt;
    return d;
}

GameCreated GameCreated::fromJson(const Json &m)
{
    return {strictText(m, "gameCode")};
}

PlayerTakenSeat PlayerTakenSeat::fromJson(const Json &m)
{
    PlayerTakenSeat r;
    r.seatNr = strictSeat(m, "seat_nr");
    r.playerName = strictText(m, "playerName");
    r.buyinchips = parsedInt(m, "buyinchips", 500);
    if (r.buyinchips < 0)
        r.buyinchips = 500;
    r.username = trimmedText(m, "username");
    r.bot = flag(m, "bot");
    return r;
}

PlayerLeftSeat PlayerLeftSeat::fromJson(const Json &m)
{
    PlayerLeftSeat r;
    r.playerName = textForm(m, "playerName");
    r.seatNr = parsedSeat(m, "seat_nr");
    r.newGameManager = flag(m, "newGameManager");
    r.newGameManagerInt = parsedSeat(m, "newGameManagerInt");
    r.alone = flag(m, "alone");
    r.leave = flag(m, "leave");
    return r;
}

ClientGameReset ClientGameReset::fromJson(const Json &m)
{
    return {textForm(m, "resetBy").trimmed()};
}

RebuyPrompt RebuyPrompt::fromJson(const Json &m)
{
    return {parsedSeat(m, "seatNr")};
}

JoinedGame JoinedGame::fromJson(const Json &m)
{
    JoinedGame r;
    r.playerName = strictText(m, "playerName");
    r.gameCode = strictText(m, "gameCode");
    r.reconnect = strictBool(m, "reconnect");
    if (find(m, "withCards"))
        r.withCards = flag(m, "withCards");
    return r;
}

Configuration Configuration::fromJson(const Json &m)
{
    Configuration r;
    r.blindIncrease = strictFloat(m, "blindIncrease");
    r.blindIncreaseInterval = strictInt(m, "blindIncreaseInterval");
    r.startingChips = chips(strictInt(m, "startingChips"), "startingChips");
    r.smallBlind = chips(strictInt(m, "smallBlind"), "smallBlind");
    r.duration = strictInt(m, "duration");
    r.cashGame = strictBool(m, "cashGame");
    r.automatically = strictBool(m, "automatically");
    r.individualConfig = strictBool(m, "individualConfig");
    const Json *withCards = find(m, "withCards");
    if (!withCards || withCards->is_null())
        r.withCards = true;
    else if (withCards->is_boolean())
        r.withCards = withCards->get<bool>();
    else
        r.withCards = Wire::textForm(*withCards) == "true";
    return r;
}

BoardCards BoardCards::fromJson(const Json &m)
{
    BoardCards r;
    r.flop = textList(optionalList(m, "flop"));
    r.turn = textForm(m, "turn");
    r.river = textForm(m, "river");
    r.street = textForm(m, "street");
    return r;
}

HoleCards HoleCards::fromJson(const Json &m)
{
    HoleCards r;
    r.seatNr = parsedSeat(m, "seatNr");
    r.cards = textList(optionalList(m, "cards"));
    return r;
}

ShowdownCards ShowdownCards::fromJson(const Json &m)
{
    ShowdownCards r;
    const Json *hands = optionalList(m, "hands");
    if (!hands)
        return r;
    for (const Json &element : *hands) {
        if (!element.is_object())
            continue;
        const Json *seat = find(element, "seatNr");
        if (!seat)
            continue;
        const std::optional<int> whole = asWhole(*seat);
        if (!whole || !isSeat(*whole))
            continue;
        ShowdownHand hand;
        hand.seatNr = *whole;
        hand.holeCards = textList(optionalList(element, "holeCards"));
        r.hands.append(hand);
    }
    return r;
}

WithCards WithCards::fromJson(const Json &m)
{
    return {flag(m, "withCards")};
}

ConfigurePlayer ConfigurePlayer::fromJson(const Json &m)
{
    ConfigurePlayer r;
    r.seatNr = strictSeat(m, "seatNr");
    r.rebuyChips = chips(numberOrNumericText(m, "rebuyChips"), "rebuyChips");
    r.buyinchips = chips(numberOrNumericText(m, "buyinchips"), "buyinchips");
    const Json *borrow = find(m, "borrowList");
    if (borrow && !borrow->is_null()) {
        if (!borrow->is_object())
            throw ReadError(std::string("\"borrowList\": expected an object or null, got ") + kindName(*borrow));
        for (auto it = borrow->begin(); it != borrow->end(); ++it) {
            const Json &v = it.value();
            double amount = 0;
            if (v.is_number_float()) {
                amount = finiteNumber(v, "borrowList");
            } else {
                const auto parsed = parseDecimal(Wire::textForm(v));
                if (!parsed)
                    throw ReadError("\"borrowList\": the amount of \"" + it.key() + "\" is not a number");
                amount = *parsed;
            }
            r.borrowList.insert(Wire::toQString(it.key()), amount);
        }
    }
    r.eliminated = strictBool(m, "eliminated");
    return r;
}

PlayersTurn PlayersTurn::fromJson(const Json &m)
{
    PlayersTurn r;
    r.seatNr = strictSeat(m, "seatNr");
    r.canOnlyCall = strictBool(m, "canOnlyCall");
    const auto bet = optionalNumber(m, "currentBet");
    r.currentBet = bet ? chips(roundToInt(*bet, "currentBet"), "currentBet") : 0;
    r.pot = _optionalPotSizeFromPayload(m);
    r.maps = mapsWhenBothObjects(m);
    return r;
}

PublicChipsAdded PublicChipsAdded::fromJson(const Json &m)
{
    return {mapsWhenBothObjects(m)};
}

CurrentDealer CurrentDealer::fromJson(const Json &m)
{
    return {strictSeat(m, "seatNr")};
}

Call Call::fromJson(const Json &m)
{
    Call r;
    r.me = flag(m, "me");
    r.maps = mapsWhenStacksObject(m);
    const Json *allIn = find(m, "allIn");
    r.allInText = allIn ? Wire::toQString(Wire::textForm(*allIn)) : QStringLiteral("null");
    r.seatNr = strictSeat(m, "seatNr");
    r.amount = chips(strictInt(m, "amount"), "amount");
    r.chipStack = chips(strictInt(m, "chipStack"), "chipStack");
    r.allIn = strictBool(m, "allIn");
    r.sb = strictBool(m, "sb");
    r.bb = strictBool(m, "bb");
    r.potsize = chips(strictFloat(m, "potsize"), "potsize");
    r.currentBet = chips(numberRounded(m, "currentBet"), "currentBet");
    return r;
}

Fold Fold::fromJson(const Json &m)
{
    Fold r;
    r.seatNr = roundedOrParsedSeat(m, "seatNr");
    r.timedOut = flag(m, "timedOut");
    return r;
}

Raise Raise::fromJson(const Json &m)
{
    Raise r;
    r.maps = mapsWhenStacksObject(m);
    r.allIn = strictBool(m, "allIn");
    r.seatNr = strictSeat(m, "seatNr");
    r.amount = chips(strictInt(m, "amount"), "amount");
    r.chipStack = chips(strictInt(m, "chipStack"), "chipStack");
    r.sb = strictBool(m, "sb");
    r.bb = strictBool(m, "bb");
    r.potsize = chips(number(m, "potsize"), "potsize");
    r.currentBet = chips(numberRounded(m, "currentBet"), "currentBet");
    return r;
}

ChipsPutInDifference ChipsPutInDifference::fromJson(const Json &m)
{
    return {strictSeat(m, "seatNr"), strictFloat(m, "amount")};
}

NewRound NewRound::fromJson(const Json &m)
{
    NewRound r;
    r.currentDealerSeatNr = optionalCutSeat(m, "currentDealerSeatNr");
    r.smallBlindSeatNr = strictSeat(m, "smallBlindSeatNr");
    r.smallBlind = chips(strictInt(m, "smallBlind"), "smallBlind");
    r.bigBlindSeatNr = optionalCutSeat(m, "bigBlindSeatNr");
    const auto bigBlind = optionalNumber(m, "bigBlind");
    r.bigBlind = bigBlind ? chips(cutToInt(*bigBlind, "bigBlind"), "bigBlind") : 0;
    r.currentTurnseatNr = optionalCutSeat(m, "currentTurnseatNr");
    const auto bet = optionalNumber(m, "currentBetSize");
    r.currentBetSize = bet ? chips(roundToInt(*bet, "currentBetSize"), "currentBetSize") : 0;
    const auto pot = _optionalPotSizeFromPayload(m);
    r.pot = pot ? roundToInt(*pot, "potsize") : 0;
    const auto total = optionalNumber(m, "playersTotal");
    r.playersTotal = total ? cutToInt(*total, "playersTotal") : 0;
    r.maps = mapsWhenStacksObject(m);
    r.subtype = strictText(m, "subtype");
    return r;
}

Winners Winners::fromJson(const Json &m)
{
    Winners r;
    r.seatChipsMap = strictSeatMapFloat(strictObject(m, "seatChipsMap"), "seatChipsMap");
    r.winnersNoSplitPot = seatList(strictList(m, "winnersNoSplitPot"), "winnersNoSplitPot");
    const Json *pots = find(m, "MapWinnersSeatNrs");
    if (pots && pots->is_object()) {
        for (auto it = pots->begin(); it != pots->end(); ++it) {
            const auto key = parseInt(it.key());
            if (!key)
                throw ReadError("\"MapWinnersSeatNrs\": key \"" + it.key() + "\" is not a whole number");
            r.pots.insert(*key, SplitPot::fromJson(it.value()));
        }
    }
    if (const Json *winnings = find(m, "winningsBySeat"))
        r.winningsBySeat = lenientRounded(*winnings, "winningsBySeat");
    r.potSize = chips(number(m, "potSize"), "potSize");
    r.amount = chips(roundToInt(number(m, "amount"), "amount"), "amount");
    r.splitPot = strictBool(m, "splitPot");
    return r;
}

Showdown Showdown::fromJson(const Json &m)
{
    Showdown r;
    r.playersInHand = seatList(strictList(m, "playersInHand"), "playersInHand");
    r.potSize = chips(number(m, "potSize"), "potSize");
    r.splitPot = strictBool(m, "splitPot");
    r.splitPots = splitPotList(strictList(m, "splitPots"), "splitPots");
    return r;
}

OnePlayerWins OnePlayerWins::fromJson(const Json &m)
{
    OnePlayerWins r;
    r.seatNr = roundedOrParsedSeat(m, "seatNr");
    r.potSize = std::max(0.0, parsedFloat(m, "potSize", 0));
    return r;
}

SelectedWinnersSplitpot SelectedWinnersSplitpot::fromJson(const Json &m)
{
    SelectedWinnersSplitpot r;
    r.seatNrToPrize = strictSeatMapInt(strictObject(m, "seatNrToPrize"), "seatNrToPrize");
    const Json *stacks = find(m, "seatChipsMap");
    if (stacks && stacks->is_object())
        r.seatChipsMap = strictSeatMapFloat(*stacks, "seatChipsMap");
    return r;
}

PublicSeatReleased PublicSeatReleased::fromJson(const Json &m)
{
    PublicSeatReleased r;
    r.seatNr = parsedSeat(m, "seatNr");
    r.playerName = textForm(m, "playerName");
    r.reason = textForm(m, "reason", QStringLiteral("spectate"));
    r.stack = std::max(0.0, parsedFloat(m, "stack", 0));
    return r;
}

PublicSeatChanged PublicSeatChanged::fromJson(const Json &m)
{
    PublicSeatChanged r;
    r.oldSeat = parsedSeat(m, "oldSeat");
    r.seatNr = parsedSeat(m, "seatNr");
    r.playerName = textForm(m, "playerName");
    r.stack = std::max(0.0, parsedFloat(m, "stack", 0));
    r.username = trimmedText(m, "username");
    return r;
}

PublicSeatActionError PublicSeatActionError::fromJson(const Json &m)
{
    return {textForm(m, "message", QStringLiteral("Could not change seat."))};
}

RemovePlayers RemovePlayers::fromJson(const Json &m)
{
    RemovePlayers r;
    r.seatNrs = seatList(strictList(m, "seatNrs"), "seatNrs");
    r.alone = strictBool(m, "alone");
    return r;
}

Sitout Sitout::fromJson(const Json &m)
{
    return {strictSeat(m, "seatNr"), strictBool(m, "alone")};
}

Rejoin Rejoin::fromJson(const Json &m)
{
    return {strictSeat(m, "seatNr")};
}

NewGamemanager NewGamemanager::fromJson(const Json &m)
{
    return {strictSeat(m, "seatNr")};
}

NewSmallBlind NewSmallBlind::fromJson(const Json &m)
{
    return {chips(strictInt(m, "smallBlind"), "smallBlind")};
}

Reconnect Reconnect::fromJson(const Json &m)
{
    Reconnect r;
    r.gameCode = optionalText(m, "gameCode");
    r.playerName = optionalText(m, "playerName");
    const Json *seat = find(m, "seatNr");
    r.seatNr = (!seat || seat->is_null()) ? 0 : strictSeat(m, "seatNr");
    r.manager = strictBool(m, "manager");
    if (find(m, "withCards"))
        r.withCards = flag(m, "withCards");
    const Json *buyin = find(m, "buyinchips");
    if (buyin && buyin->is_number())
        r.buyinchips = std::isfinite(buyin->get<double>()) ? buyin->get<double>() : 0.0;
    else if (buyin && buyin->is_string())
        r.buyinchips = parseDecimal(buyin->get_ref<const std::string &>()).value_or(0.0);
    r.buyinchips = std::max(0.0, r.buyinchips);
    r.eliminated = strictBool(m, "eliminated");
    r.isRunning = strictBool(m, "isRunning");
    r.sittingOut = flag(m, "sittingOut");
    return r;
}

ErrorReport ErrorReport::fromJson(const Json &m)
{
    const Json *message = find(m, "message");
    return {message && message->is_string() && message->get_ref<const std::string &>() == "gamecode"};
}

QList<SplitPot> splitPotList(const Json &list, std::string_view what)
{
    if (!list.is_array())
        throw ReadError("\"" + std::string(what) + "\": expected a list, got " + kindName(list));
    QList<SplitPot> pots;
    pots.reserve(static_cast<qsizetype>(list.size()));
    for (const Json &element : list)
        pots.append(SplitPot::fromJson(element));
    return pots;
}

int lenientInt(const Json *value)
{
    if (!value)
        return 0;
    if (value->is_number_integer()) {
        if (const auto n = parsedIntValue(*value))
            return *n;
        return 0;
    }
    if (value->is_number_float()) {
        const double t = std::trunc(value->get<double>());
        return (std::isfinite(t) && t >= INT_MIN && t <= INT_MAX) ? static_cast<int>(t) : 0;
    }
    if (value->is_string())
        return parseInt(value->get_ref<const std::string &>()).value_or(0);
    return 0;
}

PublicTableEntry PublicTableEntry::fromJson(const Json &entry)
{
    PublicTableEntry r;
    if (const Json *code = find(entry, "gameCode"); code && !code->is_null())
        r.gameCode = Wire::toQString(Wire::textForm(*code));
    r.smallBlind = lenientInt(find(entry, "smallBlind"));
    r.bigBlind = lenientInt(find(entry, "bigBlind"));
    r.maxSeats = lenientInt(find(entry, "maxSeats"));
    r.withFaces = flag(entry, "withFaces") || r.maxSeats == 6;
    r.seatsOpen = lenientInt(find(entry, "seatsOpen"));
    r.humanCount = lenientInt(find(entry, "humanCount"));
    r.botCount = lenientInt(find(entry, "botCount"));
    r.live = flag(entry, "live") || r.humanCount >= 1;
    r.running = flag(entry, "running");
    return r;
}

PublicTables PublicTables::fromJson(const Json &m)
{
    PublicTables r;
    const Json *tables = optionalList(m, "tables");
    if (!tables)
        return r;
    for (const Json &entry : *tables) {
        if (entry.is_object())
            r.tables.append(PublicTableEntry::fromJson(entry));
    }
    return r;
}

PublicJoinAssigned PublicJoinAssigned::fromJson(const Json &m)
{
    PublicJoinAssigned r;
    if (const Json *code = find(m, "gameCode"); code && !code->is_null())
        r.gameCode = Wire::toQString(Wire::textForm(*code));
    const int seat = lenientInt(find(m, "seatNr"));
    r.seatNr = isSeat(seat) ? seat : 0;
    r.smallBlind = lenientInt(find(m, "smallBlind"));
    r.buyIn = lenientInt(find(m, "buyIn"));
    const int maxSeats = lenientInt(find(m, "maxSeats"));
    r.maxSeats = maxSeats == 0 ? 10 : maxSeats;
    r.withFaces = flag(m, "withFaces");
    return r;
}

} // namespace Incoming
