/*
 * Builds the Configure Game page as a column of cards plus a bottom save bar. The switch states
 * live in the page's own members, while the drop-down and auto-stop choices live in the
 * ConfigureGame element. Every switch or drop-down change calls showState to re-hide the
 * tournament card and relock the duration field. Saving gathers the field texts into Entries and
 * lets the element validate them. It then marks faulty fields, checks the server link, and only
 * then records the result and closes. openConfigureGame wraps the page in a coroutine that
 * resolves to what onSaved captured.
 */
#include "configure_game_state.h"

#include "settings_app_bar.h"
#include "settings_button.h"
#include "settings_card.h"
#include "settings_drop_down.h"
#include "settings_flow_row.h"
#include "settings_number_field.h"
#include "settings_style.h"
#include "settings_switch.h"
#include "ui/globals.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

// m_withCards is read from the element after the move; this relies on m_element being declared
// before m_withCards.
ConfigureGameState::ConfigureGameState(ConfigureGame element, QWidget *parent)
    : SettingsPage(QStringLiteral("Configure Game"), kMaxWidth, parent)
    , m_element(std::move(element))
    , m_withCards(m_element.withCards)
{
    setObjectName(QStringLiteral("ConfigureGame"));
    // Sections are added in on-screen order. showState must follow all of them because it touches
    // the tournament card and the duration field, and the tab chain needs every control built.
    buildOverview();
    buildPlayMode();
    buildPlayersAndChips();
    buildTournamentBlinds();
    buildAutoStop();
    buildSaveBar();
    showState();
    setTabOrder();
}

void ConfigureGameState::buildOverview()
{
    // An empty game code swaps the code line for a general hint.
    const QString subtitle = m_element.gameCode.isEmpty()
                                 ? QStringLiteral("Set up how this game should play before you start.")
                                 : QStringLiteral("Game code: ") + m_element.gameCode;
    m_overviewCard = new SettingsCard(QStringLiteral("Overview"), subtitle);
    auto *text = new QLabel(QStringLiteral("Choose the game mode, chip setup, blind behavior and optional auto-stop."));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(SettingsStyle::font(14));
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, SettingsStyle::text());
    text->setPalette(pal);
    m_overviewCard->body()->addWidget(text);
    addToColumn(m_overviewCard);
}

void ConfigureGameState::buildPlayMode()
{
    m_playModeCard =
        new SettingsCard(QStringLiteral("Play Mode"),
                         QStringLiteral("Choose whether cards are handled in the app and whether blinds stay fixed."));
    // The cards switch starts from the element's mode; the game-mode switch starts from
    // m_cashGame, which is true, so the tournament card opens hidden.
    m_cardsRow = new SettingsSwitchRow(
        {QStringLiteral("In-app cards"), QStringLiteral("Players get hole cards and the board directly in the app.")},
        {QStringLiteral("Real cards"),
         QStringLiteral("Use physical cards and let the app handle chips, seats and results.")},
        m_withCards);
    m_gameModeRow = new SettingsSwitchRow(
        {QStringLiteral("Cash game"), QStringLiteral("Blinds stay fixed for the whole game.")},
        {QStringLiteral("Tournament"), QStringLiteral("Blinds increase over time based on your tournament settings.")},
        m_cashGame);
    m_playModeCard->body()->addWidget(m_cardsRow);
    m_playModeCard->body()->addWidget(m_gameModeRow);
    addToColumn(m_playModeCard);
    // Each switch only updates its member; the value reaches the result only through Entries at
    // save time.
    connect(m_cardsRow, &SettingsSwitchRow::changed, this, [this](bool on) {
        m_withCards = on;
        showState();
    });
    connect(m_gameModeRow, &SettingsSwitchRow::changed, this, [this](bool on) {
        m_cashGame = on;
        showState();
    });
}

void ConfigureGameState::buildPlayersAndChips()
{
    m_chipsCard = new SettingsCard(QStringLiteral("Players And Chips"),
                                   QStringLiteral("Set the default stack and blind level for every player."));
    m_individualRow = new SettingsSwitchRow(
        {QStringLiteral("Individual rebuys enabled"),
         QStringLiteral("Players can use cashier/player settings for rebuys and individual adjustments.")},
        {QStringLiteral("Individual rebuys disabled"),
         QStringLiteral("Everyone uses the same standard setup with no individual rebuy settings.")},
        m_individualConfig);
    connect(m_individualRow, &SettingsSwitchRow::changed, this, [this](bool on) {
        m_individualConfig = on;
        showState();
    });
    // The fields open with the ConfigureGame initial texts, not values from the request, and are
    // capped by kMaxDigits.
    m_startingChips = new SettingsNumberField(
        QStringLiteral("Standard buy-in amount"), QString::fromLatin1(ConfigureGame::kInitialStartingChips),
        QStringLiteral("Used as the standard value for the game"), ConfigureGame::kMaxDigits);
    m_smallBlind = new SettingsNumberField(
        QStringLiteral("Starting small blind"), QString::fromLatin1(ConfigureGame::kInitialSmallBlind),
        QStringLiteral("Big blind starts at double this"), ConfigureGame::kMaxDigits);
    auto *row = new SettingsFlowRow(420);
    row->add(m_startingChips, 3);
    row->add(m_smallBlind, 2);
    m_chipsCard->body()->addWidget(m_individualRow);
    m_chipsCard->body()->addWidget(row);
    addToColumn(m_chipsCard);
}

void ConfigureGameState::buildTournamentBlinds()
{
    m_tournamentCard = new SettingsCard(QStringLiteral("Tournament Blinds"),
                                        QStringLiteral("Control how quickly the blind levels increase."));
    m_blindIncrease = new SettingsDropDown(QStringLiteral("Blind increase"), ConfigureGame::blindIncreaseChoices());
    m_interval = new SettingsDropDown(QStringLiteral("Blind interval"), ConfigureGame::intervalChoices());
    // indexOf gives -1 when the element holds a choice outside the list.
    m_blindIncrease->showIndex(ConfigureGame::blindIncreaseChoices().indexOf(m_element.selectedBlindIncrease));
    m_interval->showIndex(ConfigureGame::intervalChoices().indexOf(m_element.selectedInterval));
    // Only the chosen text is kept, in the element, so save and blindIncreaseToNum read the latest
    // choice.
    connect(m_blindIncrease, &SettingsDropDown::chosen, this, [this](int, const QString &text) {
        m_element.selectedBlindIncrease = text;
        showState();
    });
    connect(m_interval, &SettingsDropDown::chosen, this, [this](int, const QString &text) {
        m_element.selectedInterval = text;
        showState();
    });
    auto *row = new SettingsFlowRow(420);
    row->add(m_blindIncrease);
    row->add(m_interval);
    m_tournamentCard->body()->addWidget(row);
    addToColumn(m_tournamentCard);
}

void ConfigureGameState::buildAutoStop()
{
    m_autoStopCard = new SettingsCard(QStringLiteral("Auto Stop"),
                                      QStringLiteral("Optionally stop the game automatically after a set duration."));
    m_autoStopRow = new SettingsSwitchRow(
        {QStringLiteral("Auto-stop enabled"), QStringLiteral("The game ends automatically after the duration below.")},
        {QStringLiteral("Auto-stop disabled"), QStringLiteral("You will stop the game manually.")},
        m_element.automatically);
    // Auto-stop is stored in the element because save reads it there to decide whether the
    // duration is checked.
    connect(m_autoStopRow, &SettingsSwitchRow::changed, this, [this](bool on) {
        m_element.automatically = on;
        showState();
    });
    m_duration = new SettingsNumberField(
        QStringLiteral("Duration (hours)"), QString::fromLatin1(ConfigureGame::kInitialDuration),
        QStringLiteral("Only used when auto-stop is enabled"), ConfigureGame::kMaxDigits);
    m_autoStopCard->body()->addWidget(m_autoStopRow);
    m_autoStopCard->body()->addWidget(m_duration);
    addToColumn(m_autoStopCard);

    // Enter in any field saves.
    for (SettingsNumberField *field : {m_startingChips, m_smallBlind, m_duration})
        connect(field, &SettingsNumberField::submitted, this, [this] { _saveConfiguration(); });
}

void ConfigureGameState::buildSaveBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("ConfigureGameSaveBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 16);
    // The button is parented to the bar, which is then handed to setBottomBar as a whole.
    m_save = new SettingsButton(QStringLiteral("Save Configuration"), SettingsButton::Kind::main, bar);
    m_save->setIcon(SettingsStyle::saveIcon(QColor(0x03, 0x14, 0x1A)));
    m_save->setIconSize(QSize(20, 20));
    m_save->setMinimumWidth(240);
    row->addStretch(1);
    row->addWidget(m_save);
    row->addStretch(1);
    // Clicking and Enter share one path, so a save with faults behaves the same either way.
    connect(m_save, &QPushButton::clicked, this, [this] { _saveConfiguration(); });
    setBottomBar(bar);
}

void ConfigureGameState::setTabOrder()
{
    // The chain runs from the app bar's back button to Save; consecutive pairs are linked, so 11
    // widgets give 10 setTabOrder calls.
    const QList<QWidget *> chain = {appBar()->backButton(),
                                    m_cardsRow->toggle(),
                                    m_gameModeRow->toggle(),
                                    m_individualRow->toggle(),
                                    m_startingChips->edit(),
                                    m_smallBlind->edit(),
                                    m_blindIncrease->combo(),
                                    m_interval->combo(),
                                    m_autoStopRow->toggle(),
                                    m_duration->edit(),
                                    m_save};
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QWidget *ConfigureGameState::firstControl() const
{
    // The cards switch is the first control after the back button in the tab chain.
    return m_cardsRow->toggle();
}

QList<SettingsCard *> ConfigureGameState::cards() const
{
    return {m_overviewCard, m_playModeCard, m_chipsCard, m_tournamentCard, m_autoStopCard};
}

void ConfigureGameState::showState()
{
    // The tournament card shows only in tournament mode; its drop-downs keep their choice while
    // hidden, and save still reads them.
    m_tournamentCard->setVisible(!m_cashGame);
    const bool autoStop = m_element.automatically;
    // With auto-stop off the duration field is locked and drawn at kDimmedOpacity, but its text is
    // kept and still parsed on save.
    m_duration->setEditable(autoStop);
    m_duration->setDimmed(autoStop ? 1.0 : kDimmedOpacity);
}

int ConfigureGameState::_parseInt(const SettingsNumberField *field, int fallback)
{
    // A null field reads as empty text, so it yields the fallback.
    return ConfigureGame::parseInt(field ? field->text() : QString(), fallback);
}

double ConfigureGameState::_parseDouble(const SettingsNumberField *field)
{
    // A null field reads as empty text and so yields 500.
    return ConfigureGame::parseDouble(field ? field->text() : QString());
}

double ConfigureGameState::blindIncreaseToNum() const
{
    return ConfigureGame::blindIncreaseToNum(m_element.selectedBlindIncrease);
}

int ConfigureGameState::blindIncreaseIntervalToNum() const
{
    return ConfigureGame::blindIncreaseIntervalToNum(m_element.selectedInterval);
}

void ConfigureGameState::_saveConfiguration()
{
    // Once the page is closed, a further click or Enter does nothing.
    if (isClosed())
        return;
    ConfigureGame::Entries entries;
    entries.startingChips = m_startingChips->text();
    entries.smallBlind = m_smallBlind->text();
    entries.duration = m_duration->text();
    entries.cashGame = m_cashGame;
    entries.individualConfig = m_individualConfig;
    entries.withCards = m_withCards;
    // The element decides what is valid; this method only gathers the texts and switch states and
    // shows the outcome.
    const ConfigureGame::Saving saving = m_element.save(entries);
    if (!saving.result) {
        Globals::showSnackBarFun(this, 3, saving.refusal);
        SettingsNumberField *first = nullptr;
        // Each faulty field gets the refusal as its error, in save's order: a 0 buy-in and a 0
        // small blind mark both and put the focus on the buy-in.
        for (ConfigureGame::Field fault : saving.faults) {
            SettingsNumberField *field = fault == ConfigureGame::Field::startingChips ? m_startingChips
                                         : fault == ConfigureGame::Field::smallBlind  ? m_smallBlind
                                                                                      : m_duration;
            field->setError(saving.refusal);
            if (!first)
                first = field;
        }
        // Focus goes to the first fault only when that field can be edited.
        if (first && first->isEditable())
            first->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Settings the server cannot hear would be lost with the page: it stays open with them.
    if (m_element.linkUp && !m_element.linkUp()) {
        Globals::showSnackBarFun(this, 3, ConfigureGame::linkDownNotice());
        return;
    }
    // Reaching this point means the link check passed or none was set. The result is stored before
    // onSaved runs, so result() already holds it during the callback.
    m_result = saving.result;
    if (m_onSaved)
        m_onSaved(*m_result);
    closePage();
}

QCoro::Task<std::optional<ResultData>> openConfigureGame(QWidget *context, GameSettingsRequest request)
{
    // The answer sits in a shared pointer that the onSaved callback also holds, so what the
    // coroutine reads does not depend on the page's lifetime.
    auto *page = new ConfigureGameState(ConfigureGame(request));
    auto answer = std::make_shared<std::optional<ResultData>>();
    page->setOnSaved([answer](const ResultData &saved) { *answer = saved; });
    co_await SettingsPage::showOver(context, page);
    // Still empty when the page closed without saving, as from the back arrow.
    const std::optional<ResultData> result = *answer;
    co_return result;
}
