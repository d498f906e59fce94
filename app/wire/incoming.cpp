/*
 * Turns decoded server messages into the typed structs of the Incoming namespace. typeFromName
 * maps a message's "type" name to its Type by its position in kDispatchTypeNames, and nameOf goes
 * the other way. Each fromJson reads its own fields through Wire::Read helpers; a thrown
 * Read::ReadError, such as the one from Read::chips for a negative figure, ends the read of the
 * whole message. Some fields fall back to defaults here instead (optional seats, stack maps, pot
 * sizes), and the lobby's table entries are read entirely leniently through lenientInt.
 */
#include "incoming.h"

#include "wire/chip_figures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace Incoming {

namespace Read = Wire::Read;

// Entry i names Type value i; typeFromName and nameOf both depend on this order and on the array
// holding exactly kDispatchTypeCount names.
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
    // Built once on first use. The string_views point into the static array, so they stay valid;
    // emplace keeps the first entry if a name ever appeared twice.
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
    // A Type outside the table gives an empty view instead of reading past the array.
    return index < kDispatchTypeNames.size() ? kDispatchTypeNames[index] : std::string_view();
}

bool isValidCardCode(const QString &code)
{
    // Rank then suit, case-sensitive. Example: "Th" passes, "10h" fails on length, "hT" fails on
    // order and "th" fails on case.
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
    const Json *stacks = Read::find(m, "seatStacks");
    if (!stacks || !stacks->is_object())
        return std::nullopt;
    SeatMaps maps;
    maps.stacks = Read::lenientStacks(*stacks, "seatStacks");
    // When the key is absent, putIn keeps its default.
    if (const Json *putIn = Read::find(m, "chipsPutInBySeat"))
        maps.putIn = Read::lenientRounded(*putIn, "chipsPutInBySeat");
    return maps;
}

// The maps of "players_turn" and "public_chips_added": read only when both are objects.
std::optional<SeatMaps> mapsWhenBothObjects(const Json &m)
{
    const Json *stacks = Read::find(m, "seatStacks");
    const Json *putIn = Read::find(m, "chipsPutInBySeat");
    // Unlike mapsWhenStacksObject, a missing or non-object "chipsPutInBySeat" here drops both
    // maps.
    if (!stacks || !putIn || !stacks->is_object() || !putIn->is_object())
        return std::nullopt;
    SeatMaps maps;
    maps.stacks = Read::lenientStacks(*stacks, "seatStacks");
    maps.putIn = Read::lenientRounded(*putIn, "chipsPutInBySeat");
    return maps;
}

std::optional<int> optionalCutSeat(const Json &m, std::string_view key)
{
    const auto n = Read::optionalNumber(m, key);
    if (!n)
        return std::nullopt;
    // An absent key gives no seat, not 0; a present number is passed through cutToInt and then
    // checkedSeat.
    return Read::checkedSeat(Read::cutToInt(*n, key), key);
}

// A seat that is a number rounded, else a parsed integer (0); 0 when it is not a seat.
int roundedOrParsedSeat(const Json &m, std::string_view key)
{
    const Json *v = Read::find(m, key);
    int seat = 0;
    if (v && v->is_number()) {
        // Example: 3.6 rounds to seat 4. -0.4 rounds to -0.0, which passes r >= 0 and gives 0. A
        // value above kMaxSeat, NaN or infinity also gives 0. Non-numbers go to parsedSeat.
        const double d = v->get<double>();
        const double r = std::round(d);
        seat = (std::isfinite(r) && r >= 0 && r <= Read::kMaxSeat) ? static_cast<int>(r) : 0;
    } else {
        seat = Read::parsedSeat(m, key);
    }
    return seat;
}

} // namespace

std::optional<double> _optionalPotSizeFromPayload(const Json &m)
{
    // "potsize" is used first; only a missing or null one falls back to "potSize". Example:
    // "potsize":"12" is not a number, so the result is empty even when "potSize" holds a number.
    const Json *pot = Read::find(m, "potsize");
    if (!pot || pot->is_null())
        pot = Read::find(m, "potSize");
    if (!pot || !pot->is_number())
        return std::nullopt;
    const double d = pot->get<double>();
    // Negative or non-finite sizes count as no pot.
    if (!std::isfinite(d) || d < 0)
        return std::nullopt;
    return d;
}

GameCreated GameCreated::fromJson(const Json &m)
{
    return {Read::strictText(m, "gameCode")};
}

PlayerTakenSeat PlayerTakenSeat::fromJson(const Json &m)
{
    PlayerTakenSeat r;
    r.seatNr = Read::strictSeat(m, "seat_nr");
    r.playerName = Read::strictText(m, "playerName");
    // Example: a parsed -20 becomes 500, the same value given as the default.
    r.buyinchips = Read::parsedInt(m, "buyinchips", 500);
    if (r.buyinchips < 0)
        r.buyinchips = 500;
    r.username = Read::trimmedText(m, "username");
    r.bot = Read::flag(m, "bot");
    return r;
}

PlayerLeftSeat PlayerLeftSeat::fromJson(const Json &m)
{
    PlayerLeftSeat r;
    r.playerName = Read::textForm(m, "playerName");
    r.seatNr = Read::parsedSeat(m, "seat_nr");
    r.newGameManager = Read::flag(m, "newGameManager");
    r.newGameManagerInt = Read::parsedSeat(m, "newGameManagerInt");
    r.alone = Read::flag(m, "alone");
    r.leave = Read::flag(m, "leave");
    return r;
}

ClientGameReset ClientGameReset::fromJson(const Json &m)
{
    return {Read::textForm(m, "resetBy").trimmed()};
}

RebuyPrompt RebuyPrompt::fromJson(const Json &m)
{
    return {Read::parsedSeat(m, "seatNr")};
}

JoinedGame JoinedGame::fromJson(const Json &m)
{
    JoinedGame r;
    r.playerName = Read::strictText(m, "playerName");
    r.gameCode = Read::strictText(m, "gameCode");
    r.reconnect = Read::strictBool(m, "reconnect");
    // withCards is set only when the key is present; otherwise the member keeps its default.
    if (Read::find(m, "withCards"))
        r.withCards = Read::flag(m, "withCards");
    return r;
}

Configuration Configuration::fromJson(const Json &m)
{
    Configuration r;
    r.blindIncrease = Read::strictFloat(m, "blindIncrease");
    r.blindIncreaseInterval = Read::strictInt(m, "blindIncreaseInterval");
    r.startingChips = Read::chips(Read::strictInt(m, "startingChips"), "startingChips");
    r.smallBlind = Read::chips(Read::strictInt(m, "smallBlind"), "smallBlind");
    r.duration = Read::strictInt(m, "duration");
    r.cashGame = Read::strictBool(m, "cashGame");
    r.automatically = Read::strictBool(m, "automatically");
    r.individualConfig = Read::strictBool(m, "individualConfig");
    const Json *withCards = Read::find(m, "withCards");
    // A missing or null withCards reads as true. A non-boolean reads as true only when its text
    // form is exactly "true", so "True" reads as false.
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
    r.flop = Read::textList(Read::optionalList(m, "flop"));
    r.turn = Read::textForm(m, "turn");
    r.river = Read::textForm(m, "river");
    r.street = Read::textForm(m, "street");
    return r;
}

HoleCards HoleCards::fromJson(const Json &m)
{
    HoleCards r;
    r.seatNr = Read::parsedSeat(m, "seatNr");
    r.cards = Read::textList(Read::optionalList(m, "cards"));
    return r;
}

ShowdownCards ShowdownCards::fromJson(const Json &m)
{
    ShowdownCards r;
    const Json *hands = Read::optionalList(m, "hands");
    if (!hands)
        return r;
    // Elements that are not objects, have no seatNr, or whose seatNr is not a whole seat number
    // are skipped, not treated as errors.
    for (const Json &element : *hands) {
        if (!element.is_object())
            continue;
        const Json *seat = Read::find(element, "seatNr");
        if (!seat)
            continue;
        const std::optional<int> whole = Read::asWhole(*seat);
        if (!whole || !Read::isSeat(*whole))
            continue;
        ShowdownHand hand;
        hand.seatNr = *whole;
        hand.holeCards = Read::textList(Read::optionalList(element, "holeCards"));
        r.hands.append(hand);
    }
    return r;
}

WithCards WithCards::fromJson(const Json &m)
{
    return {Read::flag(m, "withCards")};
}

ConfigurePlayer ConfigurePlayer::fromJson(const Json &m)
{
    ConfigurePlayer r;
    r.seatNr = Read::strictSeat(m, "seatNr");
    // Numbers and numeric texts are both accepted here; a negative result fails the message
    // through chips.
    r.rebuyChips = Read::chips(Read::numberOrNumericText(m, "rebuyChips"), "rebuyChips");
    r.buyinchips = Read::chips(Read::numberOrNumericText(m, "buyinchips"), "buyinchips");
    const Json *borrow = Read::find(m, "borrowList");
    // A null borrowList is treated like a missing one and leaves the map empty.
    if (borrow && !borrow->is_null()) {
        if (!borrow->is_object())
            throw Read::ReadError(std::string("\"borrowList\": expected an object or null, got ")
                                  + Read::kindName(*borrow));
        for (auto it = borrow->begin(); it != borrow->end(); ++it) {
            const Json &v = it.value();
            double amount = 0;
            // Float amounts go through finiteNumber. Integers and texts go through parseDecimal of
            // their text form, so a non-numeric text fails the whole message.
            if (v.is_number_float()) {
                amount = Read::finiteNumber(v, "borrowList");
            } else {
                const auto parsed = Read::parseDecimal(Wire::textForm(v));
                if (!parsed)
                    throw Read::ReadError("\"borrowList\": the amount of \"" + it.key() + "\" is not a number");
                amount = *parsed;
            }
            r.borrowList.insert(Wire::toQString(it.key()), amount);
        }
    }
    r.eliminated = Read::strictBool(m, "eliminated");
    return r;
}

PlayersTurn PlayersTurn::fromJson(const Json &m)
{
    PlayersTurn r;
    r.seatNr = Read::strictSeat(m, "seatNr");
    r.canOnlyCall = Read::strictBool(m, "canOnlyCall");
    const auto bet = Read::optionalNumber(m, "currentBet");
    // A missing currentBet gives 0; a present one is rounded and must not be negative.
    r.currentBet = bet ? Read::chips(Read::roundToInt(*bet, "currentBet"), "currentBet") : 0;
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
    return {Read::strictSeat(m, "seatNr")};
}

Call Call::fromJson(const Json &m)
{
    Call r;
    r.me = Read::flag(m, "me");
    r.maps = mapsWhenStacksObject(m);
    const Json *allIn = Read::find(m, "allIn");
    // allInText keeps the text form of allIn as sent, or "null" when the key is missing; the
    // strictBool read below takes the same field as a flag.
    r.allInText = allIn ? Wire::toQString(Wire::textForm(*allIn)) : QStringLiteral("null");
    r.seatNr = Read::strictSeat(m, "seatNr");
    r.amount = Read::chips(Read::strictInt(m, "amount"), "amount");
    r.chipStack = Read::chips(Read::strictInt(m, "chipStack"), "chipStack");
    r.allIn = Read::strictBool(m, "allIn");
    r.sb = Read::strictBool(m, "sb");
    r.bb = Read::strictBool(m, "bb");
    r.potsize = Read::chips(Read::strictFloat(m, "potsize"), "potsize");
    r.currentBet = Read::chips(Read::numberRounded(m, "currentBet"), "currentBet");
    return r;
}

Fold Fold::fromJson(const Json &m)
{
    Fold r;
    // Unlike most seats here, a fold's seat never fails the message and falls back to 0.
    r.seatNr = roundedOrParsedSeat(m, "seatNr");
    r.timedOut = Read::flag(m, "timedOut");
    return r;
}

Raise Raise::fromJson(const Json &m)
{
    Raise r;
    r.maps = mapsWhenStacksObject(m);
    r.allIn = Read::strictBool(m, "allIn");
    r.seatNr = Read::strictSeat(m, "seatNr");
    r.amount = Read::chips(Read::strictInt(m, "amount"), "amount");
    r.chipStack = Read::chips(Read::strictInt(m, "chipStack"), "chipStack");
    r.sb = Read::strictBool(m, "sb");
    r.bb = Read::strictBool(m, "bb");
    r.potsize = Read::chips(Read::number(m, "potsize"), "potsize");
    r.currentBet = Read::chips(Read::numberRounded(m, "currentBet"), "currentBet");
    return r;
}

ChipsPutInDifference ChipsPutInDifference::fromJson(const Json &m)
{
    // The amount is a difference and may be negative, so it does not go through chips.
    return {Read::strictSeat(m, "seatNr"), Read::strictFloat(m, "amount")};
}

NewRound NewRound::fromJson(const Json &m)
{
    NewRound r;
    r.currentDealerSeatNr = optionalCutSeat(m, "currentDealerSeatNr");
    r.smallBlindSeatNr = Read::strictSeat(m, "smallBlindSeatNr");
    r.smallBlind = Read::chips(Read::strictInt(m, "smallBlind"), "smallBlind");
    r.bigBlindSeatNr = optionalCutSeat(m, "bigBlindSeatNr");
    const auto bigBlind = Read::optionalNumber(m, "bigBlind");
    // A missing bigBlind gives 0; a present one is passed through cutToInt and must not be
    // negative.
    r.bigBlind = bigBlind ? Read::chips(Read::cutToInt(*bigBlind, "bigBlind"), "bigBlind") : 0;
    r.currentTurnseatNr = optionalCutSeat(m, "currentTurnseatNr");
    const auto bet = Read::optionalNumber(m, "currentBetSize");
    r.currentBetSize = bet ? Read::chips(Read::roundToInt(*bet, "currentBetSize"), "currentBetSize") : 0;
    const auto pot = _optionalPotSizeFromPayload(m);
    // The helper has already rejected negative pots, so only rounding is left; no pot gives 0.
    r.pot = pot ? Read::roundToInt(*pot, "potsize") : 0;
    const auto total = Read::optionalNumber(m, "playersTotal");
    r.playersTotal = total ? Read::cutToInt(*total, "playersTotal") : 0;
    r.maps = mapsWhenStacksObject(m);
    r.subtype = Read::strictText(m, "subtype");
    return r;
}

Winners Winners::fromJson(const Json &m)
{
    Winners r;
    r.seatChipsMap = Read::strictSeatMapFloat(Read::strictObject(m, "seatChipsMap"), "seatChipsMap");
    r.winnersNoSplitPot = Read::seatList(Read::strictList(m, "winnersNoSplitPot"), "winnersNoSplitPot");
    const Json *pots = Read::find(m, "MapWinnersSeatNrs");
    if (pots && pots->is_object()) {
        for (auto it = pots->begin(); it != pots->end(); ++it) {
            // Each key of MapWinnersSeatNrs must parse as a whole number, or the whole message
            // fails. A missing or non-object MapWinnersSeatNrs leaves pots empty.
            const auto key = Read::parseInt(it.key());
            if (!key)
                throw Read::ReadError("\"MapWinnersSeatNrs\": key \"" + it.key() + "\" is not a whole number");
            r.pots.insert(*key, SplitPot::fromJson(it.value()));
        }
    }
    if (const Json *winnings = Read::find(m, "winningsBySeat"))
        r.winningsBySeat = Read::lenientRounded(*winnings, "winningsBySeat");
    r.potSize = Read::chips(Read::number(m, "potSize"), "potSize");
    // The amount is rounded before the sign check, so -0.4 rounds to 0 and passes.
    r.amount = Read::chips(Read::roundToInt(Read::number(m, "amount"), "amount"), "amount");
    r.splitPot = Read::strictBool(m, "splitPot");
    return r;
}

Showdown Showdown::fromJson(const Json &m)
{
    Showdown r;
    r.playersInHand = Read::seatList(Read::strictList(m, "playersInHand"), "playersInHand");
    r.potSize = Read::chips(Read::number(m, "potSize"), "potSize");
    r.splitPot = Read::strictBool(m, "splitPot");
    r.splitPots = splitPotList(Read::strictList(m, "splitPots"), "splitPots");
    return r;
}

OnePlayerWins OnePlayerWins::fromJson(const Json &m)
{
    OnePlayerWins r;
    r.seatNr = roundedOrParsedSeat(m, "seatNr");
    // A negative potSize is clamped to 0 instead of failing the message.
    r.potSize = std::max(0.0, Read::parsedFloat(m, "potSize", 0));
    return r;
}

SelectedWinnersSplitpot SelectedWinnersSplitpot::fromJson(const Json &m)
{
    SelectedWinnersSplitpot r;
    r.seatNrToPrize = Read::strictSeatMapInt(Read::strictObject(m, "seatNrToPrize"), "seatNrToPrize");
    const Json *stacks = Read::find(m, "seatChipsMap");
    // Optional here: a missing or non-object seatChipsMap leaves the default map, but an object
    // with bad entries still goes through the strict reader.
    if (stacks && stacks->is_object())
        r.seatChipsMap = Read::strictSeatMapFloat(*stacks, "seatChipsMap");
    return r;
}

PublicSeatReleased PublicSeatReleased::fromJson(const Json &m)
{
    PublicSeatReleased r;
    r.seatNr = Read::parsedSeat(m, "seatNr");
    r.playerName = Read::textForm(m, "playerName");
    // The reason defaults to "spectate" when it is not given.
    r.reason = Read::textForm(m, "reason", QStringLiteral("spectate"));
    r.stack = std::max(0.0, Read::parsedFloat(m, "stack", 0));
    return r;
}

PublicSeatChanged PublicSeatChanged::fromJson(const Json &m)
{
    PublicSeatChanged r;
    r.oldSeat = Read::parsedSeat(m, "oldSeat");
    r.seatNr = Read::parsedSeat(m, "seatNr");
    r.playerName = Read::textForm(m, "playerName");
    r.stack = std::max(0.0, Read::parsedFloat(m, "stack", 0));
    r.username = Read::trimmedText(m, "username");
    return r;
}

PublicSeatActionError PublicSeatActionError::fromJson(const Json &m)
{
    return {Read::textForm(m, "message", QStringLiteral("Could not change seat."))};
}

RemovePlayers RemovePlayers::fromJson(const Json &m)
{
    RemovePlayers r;
    r.seatNrs = Read::seatList(Read::strictList(m, "seatNrs"), "seatNrs");
    r.alone = Read::strictBool(m, "alone");
    return r;
}

Sitout Sitout::fromJson(const Json &m)
{
    return {Read::strictSeat(m, "seatNr"), Read::strictBool(m, "alone")};
}

Rejoin Rejoin::fromJson(const Json &m)
{
    return {Read::strictSeat(m, "seatNr")};
}

NewGamemanager NewGamemanager::fromJson(const Json &m)
{
    return {Read::strictSeat(m, "seatNr")};
}

NewSmallBlind NewSmallBlind::fromJson(const Json &m)
{
    return {Read::chips(Read::strictInt(m, "smallBlind"), "smallBlind")};
}

Reconnect Reconnect::fromJson(const Json &m)
{
    Reconnect r;
    r.gameCode = Read::optionalText(m, "gameCode");
    r.playerName = Read::optionalText(m, "playerName");
    const Json *seat = Read::find(m, "seatNr");
    // A missing or null seat gives 0; any other value must pass strictSeat.
    r.seatNr = (!seat || seat->is_null()) ? 0 : Read::strictSeat(m, "seatNr");
    r.manager = Read::strictBool(m, "manager");
    if (Read::find(m, "withCards"))
        r.withCards = Read::flag(m, "withCards");
    const Json *buyin = Read::find(m, "buyinchips");
    // A finite number is taken and a non-finite one gives 0; a numeric text is parsed, with 0 when
    // parsing fails; other kinds keep the default. Example: "-5" parses to -5 and is then clamped
    // to 0.
    if (buyin && buyin->is_number())
        r.buyinchips = std::isfinite(buyin->get<double>()) ? buyin->get<double>() : 0.0;
    else if (buyin && buyin->is_string())
        r.buyinchips = Read::parseDecimal(buyin->get_ref<const std::string &>()).value_or(0.0);
    r.buyinchips = std::max(0.0, r.buyinchips);
    r.eliminated = Read::strictBool(m, "eliminated");
    r.isRunning = Read::strictBool(m, "isRunning");
    r.sittingOut = Read::flag(m, "sittingOut");
    return r;
}

ErrorReport ErrorReport::fromJson(const Json &m)
{
    const Json *message = Read::find(m, "message");
    // True only when message is exactly the string "gamecode"; any other value or kind gives
    // false.
    return {message && message->is_string() && message->get_ref<const std::string &>() == "gamecode"};
}

QList<SplitPot> splitPotList(const Json &list, std::string_view what)
{
    // Anything but a list fails; an error from SplitPot::fromJson on any element fails the whole
    // list.
    if (!list.is_array())
        throw Read::ReadError("\"" + std::string(what) + "\": expected a list, got " + Read::kindName(list));
    QList<SplitPot> pots;
    pots.reserve(static_cast<qsizetype>(list.size()));
    for (const Json &element : list)
        pots.append(SplitPot::fromJson(element));
    return pots;
}

// Never fails. Examples: absent gives 0, 7.9 gives 7, -7.9 gives -7, 1e20 is outside int and gives
// 0, "12" goes through parseInt, and true gives 0.
int lenientInt(const Json *value)
{
    if (!value)
        return 0;
    if (value->is_number_integer()) {
        // An integer that parsedIntValue cannot give as an int reads as 0.
        if (const auto n = Read::parsedIntValue(*value))
            return *n;
        return 0;
    }
    if (value->is_number_float()) {
        const double t = std::trunc(value->get<double>());
        return (std::isfinite(t) && t >= INT_MIN && t <= INT_MAX) ? static_cast<int>(t) : 0;
    }
    if (value->is_string())
        return Read::parseInt(value->get_ref<const std::string &>()).value_or(0);
    return 0;
}

PublicTableEntry PublicTableEntry::fromJson(const Json &entry)
{
    PublicTableEntry r;
    // A gameCode of any non-null kind is taken as its text form; a missing or null one leaves the
    // code empty.
    if (const Json *code = Read::find(entry, "gameCode"); code && !code->is_null())
        r.gameCode = Wire::toQString(Wire::textForm(*code));
    r.smallBlind = lenientInt(Read::find(entry, "smallBlind"));
    r.bigBlind = lenientInt(Read::find(entry, "bigBlind"));
    r.maxSeats = lenientInt(Read::find(entry, "maxSeats"));
    // A six-seat table counts as having faces even without the flag.
    r.withFaces = Read::flag(entry, "withFaces") || r.maxSeats == 6;
    r.seatsOpen = lenientInt(Read::find(entry, "seatsOpen"));
    r.humanCount = lenientInt(Read::find(entry, "humanCount"));
    r.botCount = lenientInt(Read::find(entry, "botCount"));
    // A table with at least one human counts as live even without the flag.
    r.live = Read::flag(entry, "live") || r.humanCount >= 1;
    r.running = Read::flag(entry, "running");
    return r;
}

PublicTables PublicTables::fromJson(const Json &m)
{
    PublicTables r;
    const Json *tables = Read::optionalList(m, "tables");
    if (!tables)
        return r;
    for (const Json &entry : *tables) {
        // Entries that are not objects are skipped; a missing "tables" list gives an empty result.
        if (entry.is_object())
            r.tables.append(PublicTableEntry::fromJson(entry));
    }
    return r;
}

PublicJoinAssigned PublicJoinAssigned::fromJson(const Json &m)
{
    PublicJoinAssigned r;
    if (const Json *code = Read::find(m, "gameCode"); code && !code->is_null())
        r.gameCode = Wire::toQString(Wire::textForm(*code));
    const int seat = lenientInt(Read::find(m, "seatNr"));
    // A value that is not a seat number gives 0.
    r.seatNr = Read::isSeat(seat) ? seat : 0;
    r.smallBlind = lenientInt(Read::find(m, "smallBlind"));
    r.buyIn = lenientInt(Read::find(m, "buyIn"));
    const int maxSeats = lenientInt(Read::find(m, "maxSeats"));
    // A maxSeats of 0, as from a missing or unreadable field, is taken as 10.
    r.maxSeats = maxSeats == 0 ? 10 : maxSeats;
    r.withFaces = Read::flag(m, "withFaces");
    return r;
}

} // namespace Incoming
