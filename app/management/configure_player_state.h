#pragma once

#include "management/configure_player.h"
#include "management/settings_page.h"

#include <QMap>

#include <functional>
#include <optional>

class NameLineLabel;
class QLabel;
class SettingsButton;
class SettingsCard;
class SettingsDropDown;
class SettingsNumberField;

// The player settings page of one seat, "Configure player": the buy-in, an add-on (or a rebuy once
// the player is eliminated) and a record of money borrowed from another player. "Save" sends
// "config_player" through the send operation the opener hands in and closes with the result; while
// that cannot go out nothing is saved and the page stays open. "Cancel", the back arrow and Escape
// close it with nothing.
class ConfigurePlayerState : public SettingsPage
{
    Q_OBJECT
public:
    explicit ConfigurePlayerState(ConfigurePlayer element, QWidget *parent = nullptr);

    const ConfigurePlayer &element() const { return m_element; }
    // Called with the result when the page saves, before it closes.
    void setOnSaved(std::function<void(const BoxedReturns &)> onSaved) { m_onSaved = std::move(onSaved); }
    // What the page closed with; none while it is open or after "Cancel".
    const std::optional<BoxedReturns> &result() const { return m_result; }

    // "Save": sends, tells the player and closes with the result.
    void save();
    // Sends "config_player" for this save and, once it went out, keeps the borrowings it records;
    // false (and nothing kept) when it could not go out.
    bool sendDataToServer(const ConfigurePlayer::Saving &saving);

    bool buyInLocked() const { return m_element.buyInLocked(); }
    // The index of the chosen lender among the lenders offered.
    int player() const { return m_player; }
    const QMap<int, QString> &playerIndex() const { return m_playerIndex; }

    SettingsNumberField *buyInField() const { return m_buyIn; }
    SettingsNumberField *rebuyField() const { return m_rebuy; }
    SettingsNumberField *borrowField() const { return m_borrow; }
    SettingsDropDown *lenderDropDown() const { return m_lender; }
    SettingsCard *headerCard() const { return m_header; }
    SettingsCard *buyInCard() const { return m_buyInCard; }
    SettingsCard *rebuyCard() const { return m_rebuyCard; }
    SettingsCard *borrowCard() const { return m_borrowCard; }
    QLabel *lockedBadge() const { return m_locked; }
    QLabel *noLendersLine() const { return m_noLenders; }
    // The lines under "Recorded borrows:".
    QStringList recordedBorrowLines() const;
    SettingsButton *cancelButton() const { return m_cancel; }
    SettingsButton *saveButton() const { return m_save; }

    static constexpr int kMaxWidth = 560;

protected:
    QWidget *firstControl() const override;

private:
    void buildHeader();
    void buildBuyIn();
    void buildRebuy();
    void buildBorrow();
    void buildBottomBar();
    void setTabOrder();

    ConfigurePlayer m_element;
    int m_player = 0;
    QMap<int, QString> m_playerIndex;
    std::function<void(const BoxedReturns &)> m_onSaved;
    std::optional<BoxedReturns> m_result;

    SettingsCard *m_header = nullptr;
    SettingsCard *m_buyInCard = nullptr;
    SettingsCard *m_rebuyCard = nullptr;
    SettingsCard *m_borrowCard = nullptr;
    QLabel *m_locked = nullptr;
    QLabel *m_noLenders = nullptr;
    QList<NameLineLabel *> m_borrowLines;
    SettingsNumberField *m_buyIn = nullptr;
    SettingsNumberField *m_rebuy = nullptr;
    SettingsNumberField *m_borrow = nullptr;
    SettingsDropDown *m_lender = nullptr;
    SettingsButton *m_cancel = nullptr;
    SettingsButton *m_save = nullptr;
};

// Opens the player settings page of a seat over the page stack that holds `context` and completes
// when it closes: with the saved result, or none ("Cancel", the back arrow, or no page stack).
QCoro::Task<std::optional<BoxedReturns>> openConfigurePlayer(QWidget *context, PlayerSettingsRequest request);
