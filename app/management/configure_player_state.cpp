/*
 * Builds the "Configure player" page from a ConfigurePlayer model and runs its save. The
 * constructor fills m_playerIndex (drop-down position to lender name) before the cards are built,
 * so the borrow card and save() agree on which name each drop-down position stands for. save()
 * checks that the seat is still held, lets the model compute a Saving, and sends it through
 * sendDataToServer. Only when the send succeeds does it store the result, call m_onSaved and
 * close. openConfigurePlayer wraps the page in a coroutine that completes with the saved result or
 * with none.
 */
#include "configure_player_state.h"

#include "management/name_line_label.h"
#include "settings_app_bar.h"
#include "settings_button.h"
#include "settings_card.h"
#include "settings_drop_down.h"
#include "settings_flow_row.h"
#include "settings_number_field.h"
#include "settings_style.h"
#include "ui/globals.h"
#include "ui/lobby/lobby_glyphs.h"
#include "wire/outside_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <memory>

namespace {

// The person in a cyan ring at the head of the page.
class PersonBadge : public QWidget
{
public:
    explicit PersonBadge(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // A fixed size keeps the badge from stretching with the header row.
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel so the 1.5-pixel pen is not clipped at the widget's edge.
        const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(SettingsStyle::accent(), 1.5));
        p.setBrush(QColor(0x14, 0x9A, 0xAD, 70));
        p.drawEllipse(ring);
        // The glyph gets a smaller rect inside the ring, slightly raised because less is taken
        // from the top than from the bottom.
        LobbyGlyphs::paint(p, LobbyGlyph::person, ring.adjusted(9, 8, -9, -10), SettingsStyle::text());
    }
};

// Used for both QLabel and NameLineLabel. It sets the font and the text colour through the
// palette, and returns the same pointer so construction can be wrapped in the call.
template <typename Label>
Label *styled(Label *label, double pixelSize, int weight, const QColor &colour)
{
    label->setFont(SettingsStyle::font(pixelSize, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QLabel *plainLabel(const QString &text, double pixelSize, int weight, const QColor &colour)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText); // names come from other players
    label->setWordWrap(true);
    return styled(label, pixelSize, weight, colour);
}

} // namespace

ConfigurePlayerState::ConfigurePlayerState(ConfigurePlayer element, QWidget *parent)
    : SettingsPage(QStringLiteral("Configure player"), kMaxWidth, parent)
    , m_element(std::move(element))
{
    setObjectName(QStringLiteral("ConfigurePlayer"));
    // Keys run 0 to n-1 in lenders() order, which is also the order in which buildBorrow fills the
    // drop-down.
    const QStringList lenders = m_element.lenders();
    for (int i = 0; i < lenders.size(); ++i)
        m_playerIndex.insert(i, lenders[i]);
    // The build order is the order of the cards in the column. setTabOrder comes last because it
    // reads every control these calls create.
    buildHeader();
    buildBuyIn();
    buildRebuy();
    buildBorrow();
    buildBottomBar();
    setTabOrder();
}

void ConfigurePlayerState::buildHeader()
{
    const QString subtitle = m_element.gameRunning ? QStringLiteral("Changes apply next round.")
                                                   : QStringLiteral("Update buy-in, add-ons, and rebuys.");
    m_header = new SettingsCard(m_element.headerTitle(), subtitle);
    // The heading is split into a name part and a words part, so the name is shown as a name while
    // the text still reads "<name> settings".
    m_header->setHeadingLabel(new NameLineLabel(
        {NameLineLabel::name(m_element.headerName()), NameLineLabel::words(QStringLiteral(" settings"))}));
    // Index 0 puts the badge left of the title.
    m_header->headerRow()->insertWidget(0, new PersonBadge, 0, Qt::AlignTop);
    // m_locked is only created here, so lockedBadge() returns null for a game with individual
    // settings.
    if (!m_element.individualConfig) {
        m_locked = new QLabel(QStringLiteral("Locked"));
        m_locked->setObjectName(QStringLiteral("lockedBadge"));
        m_locked->setAccessibleName(QStringLiteral("Locked"));
        m_locked->setFont(SettingsStyle::font(12, 700));
        m_locked->setStyleSheet(QStringLiteral("QLabel#lockedBadge { color: white; background: %1;"
                                               " border-radius: 10px; padding: 3px 10px; }")
                                    .arg(SettingsStyle::css(SettingsStyle::lockedBadge())));
        m_header->headerRow()->addWidget(m_locked, 0, Qt::AlignTop);
    }
    addToColumn(m_header);
}

void ConfigurePlayerState::buildBuyIn()
{
    // A locked field keeps initialBuyInText(); save() then sends that text, or the seat's chips
    // while the game runs.
    const bool locked = m_element.buyInLocked();
    m_buyInCard = new SettingsCard(
        QStringLiteral("Buy-in"),
        locked ? QStringLiteral(
            "Buy-in is locked (already saved, eliminated, game running, or individual config disabled).")
               : QStringLiteral("Set the starting stack for this seat."));
    m_buyIn = new SettingsNumberField(QStringLiteral("Buy-in amount"), m_element.initialBuyInText(), QString(),
                                      ConfigurePlayer::kMaxDigits);
    m_buyIn->setEditable(!locked);
    m_buyInCard->body()->addWidget(m_buyIn);
    addToColumn(m_buyInCard);
}

void ConfigurePlayerState::buildRebuy()
{
    // Only the wording differs: either way, the field's text goes out as the rebuy.
    const bool rebuy = m_element.eliminated;
    m_rebuyCard =
        new SettingsCard(rebuy ? QStringLiteral("Rebuy") : QStringLiteral("Add-on"),
                         rebuy ? QStringLiteral("Enter how many chips this player rebuys for.")
                               : QStringLiteral("Optional: add chips to this player before the game starts."));
    m_rebuy = new SettingsNumberField(rebuy ? QStringLiteral("Rebuy amount") : QStringLiteral("Add-on amount"),
                                      QStringLiteral("0"), QStringLiteral("Leave 0 if there is no rebuy/add-on."),
                                      ConfigurePlayer::kMaxDigits);
    m_rebuyCard->body()->addWidget(m_rebuy);
    addToColumn(m_rebuyCard);
}

void ConfigurePlayerState::buildBorrow()
{
    m_borrowCard = new SettingsCard(
        QStringLiteral("Borrow money"),
        QStringLiteral("Records who lent chips to whom for settlement only. Does not change anyone's table stack "
                       "(buy-in chips). To add chips to a player, use Add-on above."));
    // The lines show the model's borrowings as they were when the page opened, in lender-name
    // order. They are not rebuilt, because a successful save closes the page.
    if (!m_element.borrowlist.isEmpty()) {
        m_borrowCard->body()->addWidget(
            plainLabel(QStringLiteral("Recorded borrows:"), 13, 700, SettingsStyle::text()));
        for (auto it = m_element.borrowlist.cbegin(); it != m_element.borrowlist.cend(); ++it) {
            auto *line =
                styled(new NameLineLabel(
                           {NameLineLabel::words(QStringLiteral("From ")), NameLineLabel::name(it.key()),
                            NameLineLabel::words(QStringLiteral(": ") + ConfigurePlayer::decimalText(it.value()))}),
                       13, 400, SettingsStyle::mutedText());
            m_borrowLines.append(line);
            m_borrowCard->body()->addWidget(line);
        }
    }
    m_borrow = new SettingsNumberField(QStringLiteral("Amount to borrow"), QStringLiteral("0"),
                                       QStringLiteral("0 = no new borrow entry"), ConfigurePlayer::kMaxDigits);
    QStringList shownLenders;
    // The drop-down shows shownName() forms, while m_playerIndex keeps the raw names that save()
    // puts into the message.
    for (const QString &name : m_playerIndex)
        shownLenders.append(OutsideText::shownName(name));
    m_lender = new SettingsDropDown(QStringLiteral("From player"), shownLenders);
    // m_player is 0 when the page is built, so the first lender is shown. The contains check keeps
    // the index inside the list.
    m_lender->showIndex(m_playerIndex.contains(m_player) ? m_player : 0);
    // Only the index is kept; the name is looked up in m_playerIndex at save time.
    connect(m_lender, &SettingsDropDown::chosen, this, [this](int index, const QString &) { m_player = index; });
    auto *row = new SettingsFlowRow(400);
    row->add(m_borrow);
    row->add(m_lender);
    m_borrowCard->body()->addWidget(row);
    // With no lenders, m_player stays 0 and m_playerIndex.value(0) returns an empty name, so
    // save() records no borrow whatever amount is typed.
    if (m_playerIndex.isEmpty()) {
        m_lender->combo()->setEnabled(false);
        m_noLenders = plainLabel(QStringLiteral("No other players available to borrow from."), 13, 600,
                                 SettingsStyle::mutedText());
        m_noLenders->setObjectName(QStringLiteral("noLenders"));
        m_borrowCard->body()->addWidget(m_noLenders);
    }
    addToColumn(m_borrowCard);

    // Enter in any field saves.
    for (SettingsNumberField *field : {m_buyIn, m_rebuy, m_borrow})
        connect(field, &SettingsNumberField::submitted, this, [this] { save(); });
}

void ConfigurePlayerState::buildBottomBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("ConfigurePlayerBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, SettingsStyle::narrowBackground());
    bar->setPalette(pal);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 14);
    row->setSpacing(12);
    m_cancel = new SettingsButton(QStringLiteral("Cancel"), SettingsButton::Kind::secondary, bar);
    m_save = new SettingsButton(QStringLiteral("Save"), SettingsButton::Kind::main, bar);
    m_save->setIcon(SettingsStyle::saveIcon(QColor(0x03, 0x14, 0x1A)));
    m_save->setIconSize(QSize(20, 20));
    // The two buttons keep to the column's width.
    m_cancel->setMaximumWidth(kMaxWidth * 2 / 5);
    m_save->setMaximumWidth(kMaxWidth * 3 / 5);
    // The stretches on both sides centre the buttons, which share the row in a 2:3 ratio. With
    // kMaxWidth 560 they are capped at 224 and 336 pixels.
    row->addStretch(1);
    row->addWidget(m_cancel, 2);
    row->addWidget(m_save, 3);
    row->addStretch(1);
    // Cancel leaves m_result empty, so the opener receives none.
    connect(m_cancel, &QPushButton::clicked, this, [this] { goBack(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    setBottomBar(bar);
}

void ConfigurePlayerState::setTabOrder()
{
    // Starts at the app bar's back arrow and follows the page from top to bottom.
    const QList<QWidget *> chain = {appBar()->backButton(), m_buyIn->edit(), m_rebuy->edit(), m_borrow->edit(),
                                    m_lender->combo(),      m_cancel,        m_save};
    // Links each control to the next one, in pairs.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QWidget *ConfigurePlayerState::firstControl() const
{
    // When the buy-in field is locked, focus starts at the rebuy field.
    return m_buyIn->isEditable() ? m_buyIn->edit() : m_rebuy->edit();
}

QStringList ConfigurePlayerState::recordedBorrowLines() const
{
    QStringList lines;
    for (const NameLineLabel *line : m_borrowLines)
        lines.append(line->fullText());
    return lines;
}

bool ConfigurePlayerState::sendDataToServer(const ConfigurePlayer::Saving &saving)
{
    // A missing send operation counts as not sent. Because borrowlist is only replaced after a
    // successful send, retrying after a failure does not add the same borrow twice.
    if (!m_element.sendData || !m_element.sendData(Wire::dumpQ(saving.message)))
        return false;
    m_element.borrowlist = saving.borrowlist;
    return true;
}

void ConfigurePlayerState::save()
{
    // Ignores a second Enter or click that arrives after the page has closed.
    if (isClosed())
        return;
    // The seat changed hands while the page was open: nothing is saved for the player there now.
    if (m_element.seatStillHeld && !m_element.seatStillHeld()) {
        Globals::showSnackBarFun(this, 2, QStringLiteral("Please take a seat first."));
        closePage();
        return;
    }
    ConfigurePlayer::Entries entries;
    entries.buyIn = m_buyIn->text();
    entries.rebuy = m_rebuy->text();
    entries.borrowAmount = m_borrow->text();
    entries.lender = m_playerIndex.value(m_player);
    const ConfigurePlayer::Saving saving = m_element.save(entries);
    // Saved means the server heard of it: otherwise this seat would differ from every other device.
    if (!sendDataToServer(saving)) {
        // The page stays open with its entries intact, so the player can press Save again.
        Globals::showSnackBarFun(this, 3, ConfigurePlayer::linkDownNotice());
        return;
    }
    Globals::showSnackBarFun(this, 3, saving.notice);
    // m_result is set before m_onSaved runs and before the page closes, so result() already holds
    // it by then.
    m_result = saving.result;
    if (m_onSaved)
        m_onSaved(*m_result);
    closePage();
}

QCoro::Task<std::optional<BoxedReturns>> openConfigurePlayer(QWidget *context, PlayerSettingsRequest request)
{
    auto *page = new ConfigurePlayerState(ConfigurePlayer(request));
    // Shared between the callback and this coroutine, so the answer stays readable after the page
    // is gone.
    auto answer = std::make_shared<std::optional<BoxedReturns>>();
    page->setOnSaved([answer](const BoxedReturns &saved) { *answer = saved; });
    // Resumes when the page closes; answer holds a value only if save() reached m_onSaved.
    co_await SettingsPage::showOver(context, page);
    const std::optional<BoxedReturns> result = *answer;
    co_return result;
}
