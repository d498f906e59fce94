#pragma once

#include "management/configure_game.h"
#include "management/settings_page.h"

#include <functional>
#include <optional>

class QLabel;
class SettingsButton;
class SettingsCard;
class SettingsDropDown;
class SettingsNumberField;
class SettingsSwitchRow;

// The game settings page, "Configure Game": the play mode, the chips and blinds, the tournament's
// blind increase and the automatic stop, saved with "Save Configuration". It sends nothing: it
// closes with the settings (or with none from the back arrow) and its opener acts on them.
class ConfigureGameState : public SettingsPage
{
    Q_OBJECT
public:
    explicit ConfigureGameState(ConfigureGame element, QWidget *parent = nullptr);

    // The element as the page has changed it.
    const ConfigureGame &element() const { return m_element; }
    // Called with the settings when the page saves, before it closes.
    void setOnSaved(std::function<void(const ResultData &)> onSaved) { m_onSaved = std::move(onSaved); }
    // What the page closed with; none while it is open or after the back arrow.
    const std::optional<ResultData> &result() const { return m_result; }

    // "Save Configuration": refuses a buy-in or small blind of 0 and, with auto-stop on, a duration
    // below 1 (a notice for 3 s and a red line under the field); otherwise closes with the settings.
    void _saveConfiguration();
    // The integer of a field's trimmed text, `fallback` when it is not one.
    static int _parseInt(const SettingsNumberField *field, int fallback);
    // The decimal number of a field's trimmed text, 500 when it is not one.
    static double _parseDouble(const SettingsNumberField *field);
    double blindIncreaseToNum() const;
    int blindIncreaseIntervalToNum() const;

    bool cashGame() const { return m_cashGame; }
    bool individualConfig() const { return m_individualConfig; }
    bool withCards() const { return m_withCards; }

    SettingsNumberField *durationField() const { return m_duration; }
    SettingsNumberField *startingChipsField() const { return m_startingChips; }
    SettingsNumberField *smallBlindField() const { return m_smallBlind; }
    SettingsSwitchRow *cardsSwitch() const { return m_cardsRow; }
    SettingsSwitchRow *gameModeSwitch() const { return m_gameModeRow; }
    SettingsSwitchRow *individualSwitch() const { return m_individualRow; }
    SettingsSwitchRow *autoStopSwitch() const { return m_autoStopRow; }
    SettingsDropDown *blindIncreaseDropDown() const { return m_blindIncrease; }
    SettingsDropDown *intervalDropDown() const { return m_interval; }
    SettingsCard *tournamentCard() const { return m_tournamentCard; }
    SettingsButton *saveButton() const { return m_save; }
    QList<SettingsCard *> cards() const;

    static constexpr int kMaxWidth = 575;
    // The duration field's opacity while auto-stop is off.
    static constexpr double kDimmedOpacity = 0.55;

protected:
    QWidget *firstControl() const override;

private:
    void buildOverview();
    void buildPlayMode();
    void buildPlayersAndChips();
    void buildTournamentBlinds();
    void buildAutoStop();
    void buildSaveBar();
    void setTabOrder();
    // Redraws what follows the switches: the tournament section and the duration field.
    void showState();

    ConfigureGame m_element;
    bool m_cashGame = true;
    bool m_individualConfig = true;
    bool m_withCards = true;
    std::function<void(const ResultData &)> m_onSaved;
    std::optional<ResultData> m_result;

    SettingsCard *m_overviewCard = nullptr;
    SettingsCard *m_playModeCard = nullptr;
    SettingsCard *m_chipsCard = nullptr;
    SettingsCard *m_tournamentCard = nullptr;
    SettingsCard *m_autoStopCard = nullptr;
    SettingsSwitchRow *m_cardsRow = nullptr;
    SettingsSwitchRow *m_gameModeRow = nullptr;
    SettingsSwitchRow *m_individualRow = nullptr;
    SettingsSwitchRow *m_autoStopRow = nullptr;
    SettingsNumberField *m_duration = nullptr;
    SettingsNumberField *m_startingChips = nullptr;
    SettingsNumberField *m_smallBlind = nullptr;
    SettingsDropDown *m_blindIncrease = nullptr;
    SettingsDropDown *m_interval = nullptr;
    SettingsButton *m_save = nullptr;
};

// Opens the game settings page over the page stack that holds `context` and completes when it
// closes: with the saved settings, or none (the back arrow, or no page stack to open it on).
QCoro::Task<std::optional<ResultData>> openConfigureGame(QWidget *context, GameSettingsRequest request);
