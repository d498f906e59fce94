// The catalogue: one input is one frame as the link delivers it (text). It is decoded the way the
// dispatcher decodes it and then read by every incoming record's reader, whatever its "type" says,
// so that each reader meets every shape. A reader may refuse a message (ReadError); it may not
// crash, hand out a seat outside 0..10 (1..10 in lists and maps), a non-finite figure, or throw
// anything but its own error. The decoder's result must equal that of nlohmann's own parser, and
// the whole frame must be done within the frame-time bound.

#include "fuzz_support.h"
#include "wire/frame_parser.h"
#include "wire/incoming.h"
#include "wire/read.h"
#include "wire/wire_json.h"

#include <QString>

#include <cmath>
#include <exception>
#include <functional>
#include <string>

using namespace Incoming;
using Wire::Json;

namespace {

// Turns each out-of-range seat or non-finite figure a reader hands out into a violation that names
// the field. It never stops the run, so one frame can report several breaks.
class Checker
{
public:
    explicit Checker(Fuzz::Violations &v)
        : m_v(v)
    {}

    // For fields where 0 means no seat: 0 through Wire::Read::kMaxSeat passes, so -1 or kMaxSeat +
    // 1 is reported with its value.
    void seatOrNone(const char *what, int seat)
    {
        if (seat < 0 || seat > Wire::Read::kMaxSeat)
            m_v.add(QStringLiteral("%1: seat %2 outside 0..10").arg(QLatin1String(what)).arg(seat));
    }
    // For seats in lists and in map keys, where 0 is not allowed; the range is whatever
    // Wire::Read::isSeat accepts.
    void seat(const char *what, int seat)
    {
        if (!Wire::Read::isSeat(seat))
            m_v.add(QStringLiteral("%1: seat %2 outside 1..10").arg(QLatin1String(what)).arg(seat));
    }
    // An absent optional seat passes; a present one follows the rule that 0 means no seat.
    void optionalSeat(const char *what, const std::optional<int> &s)
    {
        if (s)
            seatOrNone(what, *s);
    }
    template <typename List>
    void seats(const char *what, const List &list)
    {
        for (int s : list)
            seat(what, s);
    }
    // Only the keys are checked, read through it.key(), so the map must be a Qt-style container
    // whose iterators expose key() and value().
    template <typename Map>
    void seatKeys(const char *what, const Map &map)
    {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            seat(what, it.key());
    }
    // NaN and both infinities are reported, with the value itself written into the text.
    void finite(const char *what, double value)
    {
        if (!std::isfinite(value))
            m_v.add(QStringLiteral("%1: non-finite %2").arg(QLatin1String(what)).arg(value));
    }
    // Each value is converted to double first, so maps with integer values go through the same
    // check.
    template <typename Map>
    void finiteValues(const char *what, const Map &map)
    {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            finite(what, double(it.value()));
    }
    // Only each pot's player seats are checked; its amounts are not.
    void pots(const char *what, const QList<SplitPot> &pots)
    {
        for (const SplitPot &p : pots)
            seats(what, p.players);
    }
    // A missing maps block is not a break. The keys of both stacks and putIn are checked as seats,
    // but only the values of stacks are checked for finiteness.
    void maps(const char *what, const std::optional<Wire::Read::SeatMaps> &maps)
    {
        if (!maps)
            return;
        seatKeys(what, maps->stacks);
        seatKeys(what, maps->putIn);
        finiteValues(what, maps->stacks);
    }

private:
    // The Checker only appends to this list; the caller reads and reports it.
    Fuzz::Violations &m_v;
};

// Runs one reader: its own refusal is fine; any other exception is a fault of the reader.
void read(Fuzz::Violations &v, const char *name, const std::function<void()> &reader)
{
    // A ReadError is accepted as a refusal and discarded. Any other std::exception is recorded
    // with its what() text. An exception not derived from std::exception is not caught here and
    // escapes the whole run.
    try {
        reader();
    } catch (const Wire::Read::ReadError &) {
    } catch (const std::exception &e) {
        v.add(QStringLiteral("%1: threw %2 instead of a read error")
                  .arg(QLatin1String(name), QString::fromUtf8(e.what())));
    }
}

// Every reader gets the same object whatever its "type" says. Each runs inside its own read(), so
// one reader's refusal does not skip the readers after it. The lambdas capture m and the Checker
// by reference and run at once, so nothing outlives this call.
void readEveryRecord(const Json &m, Fuzz::Violations &v)
{
    Checker c(v);
    // Readers with no seat or figure fields are only run, so only a crash or a foreign exception
    // counts against them.
    read(v, "game_created", [&] { GameCreated::fromJson(m); });
    read(v, "player_taken_seat", [&] {
        const auto r = PlayerTakenSeat::fromJson(m);
        c.seatOrNone("player_taken_seat.seat_nr", r.seatNr);
    });
    read(v, "player_left_seat", [&] {
        const auto r = PlayerLeftSeat::fromJson(m);
        c.seatOrNone("player_left_seat.seat_nr", r.seatNr);
        c.seatOrNone("player_left_seat.newGameManagerInt", r.newGameManagerInt);
    });
    read(v, "client_game_reset", [&] { ClientGameReset::fromJson(m); });
    read(v, "rebuy_prompt", [&] { c.seatOrNone("rebuy_prompt.seatNr", RebuyPrompt::fromJson(m).seatNr); });
    read(v, "joined_game", [&] { JoinedGame::fromJson(m); });
    read(v, "configuration",
         [&] { c.finite("configuration.blindIncrease", Configuration::fromJson(m).blindIncrease); });
    read(v, "board_cards", [&] { BoardCards::fromJson(m); });
    read(v, "hole_cards", [&] { c.seatOrNone("hole_cards.seatNr", HoleCards::fromJson(m).seatNr); });
    read(v, "showdown_cards", [&] {
        // Seats inside showdown hands come from a list, so they follow the 1..10 rule rather than
        // allowing 0 for none.
        for (const ShowdownHand &h : ShowdownCards::fromJson(m).hands)
            c.seat("showdown_cards.hands.seatNr", h.seatNr);
    });
    read(v, "with_cards", [&] { WithCards::fromJson(m); });
    read(v, "configure_player", [&] {
        const auto r = ConfigurePlayer::fromJson(m);
        c.seatOrNone("configure_player.seatNr", r.seatNr);
        c.finite("configure_player.rebuyChips", r.rebuyChips);
        c.finite("configure_player.buyinchips", r.buyinchips);
        c.finiteValues("configure_player.borrowList", r.borrowList);
    });
    read(v, "players_turn", [&] {
        const auto r = PlayersTurn::fromJson(m);
        c.seatOrNone("players_turn.seatNr", r.seatNr);
        // The pot is optional; only a pot that is present must be finite.
        if (r.pot)
            c.finite("players_turn.pot", *r.pot);
        c.maps("players_turn maps", r.maps);
    });
    read(v, "public_chips_added", [&] { c.maps("public_chips_added maps", PublicChipsAdded::fromJson(m).maps); });
    read(v, "current_dealer", [&] { c.seatOrNone("current_dealer.seatNr", CurrentDealer::fromJson(m).seatNr); });
    read(v, "call", [&] {
        const auto r = Call::fromJson(m);
        c.seatOrNone("call.seatNr", r.seatNr);
        c.finite("call.potsize", r.potsize);
        c.maps("call maps", r.maps);
    });
    read(v, "fold", [&] { c.seatOrNone("fold.seatNr", Fold::fromJson(m).seatNr); });
    read(v, "raise", [&] {
        const auto r = Raise::fromJson(m);
        c.seatOrNone("raise.seatNr", r.seatNr);
        c.finite("raise.potsize", r.potsize);
        c.maps("raise maps", r.maps);
    });
    read(v, "chipsPutInDifference", [&] {
        const auto r = ChipsPutInDifference::fromJson(m);
        c.seatOrNone("chipsPutInDifference.seatNr", r.seatNr);
        c.finite("chipsPutInDifference.amount", r.amount);
    });
    read(v, "new_round", [&] {
        const auto r = NewRound::fromJson(m);
        // The dealer, big blind and current-turn seats are optional, but the small blind seat is
        // always present, so it goes straight through seatOrNone.
        c.optionalSeat("new_round.currentDealerSeatNr", r.currentDealerSeatNr);
        c.seatOrNone("new_round.smallBlindSeatNr", r.smallBlindSeatNr);
        c.optionalSeat("new_round.bigBlindSeatNr", r.bigBlindSeatNr);
        c.optionalSeat("new_round.currentTurnseatNr", r.currentTurnseatNr);
        c.maps("new_round maps", r.maps);
    });
    read(v, "winners", [&] {
        const auto r = Winners::fromJson(m);
        c.seatKeys("winners.seatChipsMap", r.seatChipsMap);
        c.finiteValues("winners.seatChipsMap", r.seatChipsMap);
        c.seats("winners.winnersNoSplitPot", r.winnersNoSplitPot);
        // Only the values of pots are checked, as split pots; its keys are not checked.
        c.pots("winners.MapWinnersSeatNrs", r.pots.values());
        c.seatKeys("winners.winningsBySeat", r.winningsBySeat);
        c.finite("winners.potSize", r.potSize);
    });
    read(v, "showdown", [&] {
        const auto r = Showdown::fromJson(m);
        c.pots("showdown.splitPots", r.splitPots);
        c.seats("showdown.playersInHand", r.playersInHand);
        c.finite("showdown.potSize", r.potSize);
    });
    read(v, "one_player_wins", [&] {
        const auto r = OnePlayerWins::fromJson(m);
        c.seatOrNone("one_player_wins.seatNr", r.seatNr);
        c.finite("one_player_wins.potSize", r.potSize);
    });
    read(v, "selected_winners_splitpot", [&] {
        const auto r = SelectedWinnersSplitpot::fromJson(m);
        c.seatKeys("selected_winners_splitpot.seatNrToPrize", r.seatNrToPrize);
        // seatChipsMap is optional here, unlike in winners, so its keys and values are checked
        // only when it is present.
        if (r.seatChipsMap) {
            c.seatKeys("selected_winners_splitpot.seatChipsMap", *r.seatChipsMap);
            c.finiteValues("selected_winners_splitpot.seatChipsMap", *r.seatChipsMap);
        }
    });
    read(v, "public_seat_released", [&] {
        const auto r = PublicSeatReleased::fromJson(m);
        c.seatOrNone("public_seat_released.seatNr", r.seatNr);
        c.finite("public_seat_released.stack", r.stack);
    });
    read(v, "public_seat_changed", [&] {
        const auto r = PublicSeatChanged::fromJson(m);
        c.seatOrNone("public_seat_changed.oldSeat", r.oldSeat);
        c.seatOrNone("public_seat_changed.seatNr", r.seatNr);
        c.finite("public_seat_changed.stack", r.stack);
    });
    read(v, "public_seat_action_error", [&] { PublicSeatActionError::fromJson(m); });
    read(v, "remove_players", [&] { c.seats("remove_players.seatNrs", RemovePlayers::fromJson(m).seatNrs); });
    read(v, "sitout", [&] { c.seatOrNone("sitout.seatNr", Sitout::fromJson(m).seatNr); });
    read(v, "rejoin", [&] { c.seatOrNone("rejoin.seatNr", Rejoin::fromJson(m).seatNr); });
    read(v, "new_gamemanager", [&] { c.seatOrNone("new_gamemanager.seatNr", NewGamemanager::fromJson(m).seatNr); });
    read(v, "new_small_blind", [&] { NewSmallBlind::fromJson(m); });
    read(v, "reconnect", [&] {
        const auto r = Reconnect::fromJson(m);
        c.seatOrNone("reconnect.seatNr", r.seatNr);
        c.finite("reconnect.buyinchips", r.buyinchips);
    });
    read(v, "error", [&] { ErrorReport::fromJson(m); });
    read(v, "public_tables", [&] { PublicTables::fromJson(m); });
    read(v, "public_join_assigned",
         [&] { c.seatOrNone("public_join_assigned.seatNr", PublicJoinAssigned::fromJson(m).seatNr); });
    // These helpers are not record readers, but they also run on the raw object: a pot read from a
    // turn payload must be finite when one is found.
    read(v, "pot of the turn", [&] {
        if (const auto pot = _optionalPotSizeFromPayload(m))
            c.finite("_optionalPotSizeFromPayload", *pot);
    });
    read(v, "splitPots", [&] {
        // This runs only when the frame has a splitPots field holding an array; any other shape is
        // skipped without a violation.
        if (const Json *list = Wire::Read::find(m, "splitPots"); list && list->is_array())
            c.pots("splitPotList", splitPotList(*list, "splitPots"));
    });
    // The type's name leads back to the same type.
    if (const Json *type = Wire::Read::find(m, "type"); type && type->is_string()) {
        // Round trip: a name that typeFromName knows must come back through nameOf as exactly the
        // same string. An unknown name gives no type and is not checked.
        if (const auto t = typeFromName(type->get_ref<const std::string &>()); t && nameOf(*t) != *type)
            v.add(QStringLiteral("typeFromName and nameOf disagree"));
    }
}

// The decoder gives what nlohmann's parser gives, for every text within the frame limits.
void compareWithReferenceParser(const std::string &utf8, const Wire::ParsedFrame &parsed, Fuzz::Violations &v)
{
    // Frames the parser refuses outright are left out; only its ok and invalid results are
    // compared with the reference.
    if (parsed.status == Wire::ParsedFrame::Status::refused)
        return;
    Json reference;
    bool referenceOk = true;
    try {
        reference = Json::parse(utf8);
    } catch (const Json::exception &) {
        referenceOk = false;
    }
    // An accepted frame faces three checks in turn. nlohmann must accept it too, the two values
    // must compare equal, and their dumps must match. The dump check catches what equality
    // overlooks, such as 1 held as an integer by one parser and as the float 1.0 by the other.
    // Each dump is cut to 300 characters in the report.
    if (parsed.status == Wire::ParsedFrame::Status::ok) {
        if (!referenceOk)
            v.add(QStringLiteral("the frame parser took a text nlohmann refuses"));
        else if (reference != parsed.value)
            v.add(QStringLiteral("the frame parser's value differs from nlohmann's: %1 vs %2")
                      .arg(Wire::toQString(Wire::dump(parsed.value)).left(300),
                           Wire::toQString(Wire::dump(reference)).left(300)));
        else if (Wire::dump(reference) != Wire::dump(parsed.value))
            v.add(QStringLiteral("the frame parser's value is written differently from nlohmann's"));
    } else if (referenceOk) {
        // A text nlohmann takes but the parser calls invalid: only non-finite numbers may differ.
        bool hasNonFinite = false;
        // Walks arrays and objects recursively; iterating an object yields only its values, so
        // keys are not scanned. A non-finite float anywhere explains the refusal.
        std::function<void(const Json &)> scan = [&](const Json &j) {
            if (j.is_number_float() && !std::isfinite(j.get<double>()))
                hasNonFinite = true;
            else if (j.is_structured())
                for (const auto &e : j)
                    scan(e);
        };
        scan(reference);
        if (!hasNonFinite)
            v.add(QStringLiteral("the frame parser refused a text nlohmann takes: %1")
                      .arg(QString::fromStdString(parsed.error)));
    }
}

// What one run of the check made of the frame.
struct Decoded
{
    // The exact bytes both parsers saw after the trip through QString, kept so the reference
    // comparison can run after timing.
    std::string utf8;
    Wire::ParsedFrame parsed;
};

// Decodes the frame and reads it with every reader, collecting what breaks.
void checkFrame(std::string_view input, Decoded &out, Fuzz::Violations &v)
{
    // The link hands frames on as text; what it decodes is the UTF-8 of that text.
    const QString frame = QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size()));
    // QString::fromUtf8 replaces invalid UTF-8 sequences, so these bytes can differ from the raw
    // fuzzer input; both parsers get the re-encoded text, as the link would deliver it.
    const QByteArray bytes = frame.toUtf8();
    out.utf8.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    out.parsed = Wire::parseFrame(out.utf8);
    const Wire::ParsedFrame &parsed = out.parsed;
    // This is checked for every status, refused included: the type text kept with a result must
    // stay within 64 bytes.
    if (parsed.type.size() > 64)
        v.add(QStringLiteral("the refused frame's type is longer than 64 bytes"));
    // Only objects reach the readers; arrays, scalars and failed parses stop here.
    if (parsed.status == Wire::ParsedFrame::Status::ok && parsed.value.is_object())
        readEveryRecord(parsed.value, v);
    // The shorthand the rest of the library uses agrees with the parser.
    if (Wire::parseObject(frame).has_value()
        != (parsed.status == Wire::ParsedFrame::Status::ok && parsed.value.is_object()))
        v.add(QStringLiteral("parseObject and parseFrame disagree"));
}

// The CPU time of one run of checkFrame.
double timedCheck(std::string_view input, Decoded &out, Fuzz::Violations &v)
{
    // The time is the difference between two Fuzz::threadCpuMs readings taken around checkFrame
    // alone.
    const double started = Fuzz::threadCpuMs();
    checkFrame(input, out, v);
    return Fuzz::threadCpuMs() - started;
}

} // namespace

// libFuzzer's entry point. It returns 0 for every input; faults are reported through Fuzz::fail,
// not through the return value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // This is called on every input, before any Qt text handling.
    Fuzz::ensureApplication();
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    // Only the first run's violations and decoded frame are kept. The reruns inside the lambda use
    // their own throwaway copies, so a timing retry cannot add to or change the breaks reported.
    Fuzz::Violations v;
    Decoded decoded;
    // The invariants are those of the first run; a run over the time bound is tried again.
    const double spent = Fuzz::settledFrameTime(timedCheck(input, decoded, v), [&] {
        Fuzz::Violations again;
        Decoded other;
        return timedCheck(input, other, again);
    });
    // spent is the time settledFrameTime settles on after any reruns, so only a frame that stays
    // over the bound is reported.
    if (spent > Fuzz::kFrameTimeBoundMs)
        v.add(QStringLiteral("the frame took %1 ms, over the bound of %2 ms, in each of its runs")
                  .arg(spent)
                  .arg(Fuzz::kFrameTimeBoundMs));
    // nlohmann's parser ends the text at a NUL byte, where the frame parser (rightly) reads on.
    if (decoded.utf8.size() < 64 * 1024 && decoded.utf8.find('\0') == std::string::npos)
        compareWithReferenceParser(decoded.utf8, decoded.parsed, v);
    // Every violation collected, from the readers, the timing and the reference comparison, goes
    // into one report together with the input that caused it.
    if (!v.empty())
        Fuzz::fail(QStringLiteral("catalogue"), v, input);
    return 0;
}
