/*
 * Builds the camera consent card and shows it over the host window. The card stacks a scrolling
 * block of texts above three fixed buttons; the texts are an emblem, headings and a panel of glyph
 * rows. Once OverlayDialog::openCard shows the card, each button, and Escape through BackRequest,
 * answers the dialog with an Answer code. The answer callback maps that code onto
 * CameraConsentChoice. The card fades in through an opacity effect that is removed when the fade
 * ends, and the Task overload wraps the callback form through CallbackTask.
 */
#include "public/camera_consent.h"

#include "platform/callback_task.h"
#include "public/camera_glyphs.h"
#include "ui/fitting_scroll_area.h"
#include "ui/lobby/lobby_style.h"
#include "ui/overlay_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// These are the integer answers passed through OverlayDialog::answer. Any value other than kShare
// and kPlayWithout, kCancel included, ends as cancel.
enum Answer { kShare = 1, kPlayWithout = 2, kCancel = 3 };

// The label shows its text as plain text, so markup is shown as written. The text colour comes
// through the palette's WindowText, which the card's style sheet does not override.
QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent,
              Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// The round cyan camera emblem at the top of the card.
class Emblem : public QWidget
{
public:
    explicit Emblem(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 1-pixel inset keeps the 1.5-pixel ring inside the 56-pixel widget. A further
        // 15-pixel inset on each side leaves the glyph a 24 × 24 box.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor fill = LobbyStyle::cyan();
        fill.setAlphaF(0.14);
        QColor ring = LobbyStyle::cyan();
        ring.setAlphaF(0.7);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(fill);
        p.drawEllipse(r);
        CameraGlyphs::paint(p, CameraGlyph::camera, r.adjusted(15, 15, -15, -15), LobbyStyle::cyan());
    }
};

// One row of the facts panel. The 18-pixel glyph is pinned to the top, so it stays beside the
// first line when the text wraps, and the text takes the remaining width with stretch 1.
QWidget *fact(CameraGlyph glyph, const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // The card's style sheet finds rows by this object name to make them transparent.
    row->setObjectName(QStringLiteral("cameraConsentFact"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = new QLabel(row);
    icon->setPixmap(CameraGlyphs::icon(glyph, LobbyStyle::cyan(), 18).pixmap(18, 18));
    icon->setFixedSize(18, 18);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(
        label(text, LobbyStyle::font(13, 500), QColor(255, 255, 255, 220), row, Qt::AlignLeft | Qt::AlignVCenter), 1);
    return row;
}

// Escape is a back request: it answers cancel; clicks outside the card are left alone.
class BackRequest : public QObject
{
public:
    BackRequest(OverlayDialog *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {}

protected:
    // Returning true consumes an Escape that reaches the dialog, so the dialog never handles it
    // itself; every other event passes on.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_dialog->answer(kCancel);
            return true;
        }
        return false;
    }

private:
    OverlayDialog *m_dialog;
};

} // namespace

void showSixMaxCameraConsent(QWidget *host, std::function<void(CameraConsentChoice)> onChoice)
{
    // Without a host window there is nowhere to show the card, yet the caller still gets its one
    // answer, cancel, at once.
    if (!host || !host->window()) {
        if (onChoice)
            onChoice(CameraConsentChoice::cancel);
        return;
    }
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("cameraConsentCard"));
    card->setAccessibleName(QStringLiteral("Camera consent"));
    // The id selector keeps the rounded, gold-edged fill on the card alone. The other two rules
    // make its labels and fact rows transparent so that fill shows through them.
    card->setStyleSheet(QStringLiteral("#cameraConsentCard { background: rgba(14, 26, 43, 235); border: 1px solid "
                                       "rgba(212, 175, 55, 150); border-radius: 20px; }"
                                       "#cameraConsentCard QLabel { background: transparent; }"
                                       "#cameraConsentCard QWidget#cameraConsentFact { background: transparent; }"));
    // The texts scroll where the window is too short for them; the three buttons stay below them,
    // always in view.
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    auto *scroll = new FittingScrollArea(card);
    scroll->setObjectName(QStringLiteral("cameraConsentScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes no focus, so it is not a tab stop between the buttons.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area and its inner widget are transparent. The vertical bar is a 6-pixel rounded
    // handle with zero-height arrow buttons.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 4px 4px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 90); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *texts = new QWidget;
    texts->setObjectName(QStringLiteral("cameraConsentTexts"));
    auto *layout = new QVBoxLayout(texts);
    layout->setContentsMargins(22, 22, 22, 8);
    layout->setSpacing(10);

    layout->addWidget(new Emblem(texts), 0, Qt::AlignHCenter);
    QFont small = LobbyStyle::font(11, 700);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    layout->addWidget(label(QStringLiteral("CAMERA IS OPTIONAL"), small, LobbyStyle::gold(), texts));
    layout->addWidget(label(QStringLiteral("Play with or without it"), LobbyStyle::font(21, 700), Qt::white, texts));
    layout->addWidget(label(QStringLiteral("6-max does not need a camera. If you want, you can share live video and "
                                           "voice on your seat so the others at the table can see and hear you."),
                            LobbyStyle::font(14, 400), QColor(255, 255, 255, 200), texts));

    auto *facts = new QFrame(texts);
    facts->setObjectName(QStringLiteral("cameraConsentFacts"));
    facts->setStyleSheet(QStringLiteral("#cameraConsentFacts { background: rgba(255, 255, 255, 10); border: 1px solid "
                                        "rgba(255, 255, 255, 40); border-radius: 12px; }"));
    auto *factsLayout = new QVBoxLayout(facts);
    factsLayout->setContentsMargins(14, 12, 14, 12);
    factsLayout->setSpacing(8);
    factsLayout->addWidget(fact(CameraGlyph::eye, QStringLiteral("Live only — never recorded or stored"), facts));
    factsLayout->addWidget(
        fact(CameraGlyph::microphone, QStringLiteral("Camera and microphone are shared together"), facts));
    factsLayout->addWidget(
        fact(CameraGlyph::sliders, QStringLiteral("Optional — play with or without sharing"), facts));
    layout->addWidget(facts);
    scroll->setWidget(texts);
    // With stretch 1 the scroll area gets whatever height the buttons leave, so a short window
    // shrinks the texts and never the buttons.
    cardLayout->addWidget(scroll, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(22, 6, 22, 18);
    buttons->setSpacing(10);
    cardLayout->addLayout(buttons);

    auto *share = new QPushButton(CameraGlyphs::icon(CameraGlyph::camera, QColor(0x05, 0x0D, 0x1A)),
                                  QStringLiteral("Share camera && microphone"), card);
    auto *without = new QPushButton(CameraGlyphs::icon(CameraGlyph::cameraOff, Qt::white),
                                    QStringLiteral("Play without sharing"), card);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), card);
    for (QPushButton *b : {share, without, cancel}) {
        // The shown text, without the doubled "&" that keeps it from being a shortcut mark.
        b->setAccessibleName(b->text().replace(QLatin1String("&&"), QLatin1String("&")));
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(LobbyStyle::font(15, 600));
        b->setFixedHeight(b == cancel ? 36 : 46);
        buttons->addWidget(b);
    }
    share->setStyleSheet(QStringLiteral("QPushButton { background: #00E5FF; color: #050D1A; border: none; "
                                        "border-radius: 12px; }"
                                        "QPushButton:hover { background: #4DEEFF; }"
                                        "QPushButton:focus { border: 2px solid #E8C872; }"));
    without->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: white; border: 1px solid "
                                          "rgba(255, 255, 255, 110); border-radius: 12px; }"
                                          "QPushButton:hover { background: rgba(255, 255, 255, 18); }"
                                          "QPushButton:focus { border: 2px solid #E8C872; }"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: rgba(255, 255, 255, 170); "
                                         "border: none; }"
                                         "QPushButton:hover { color: white; }"
                                         "QPushButton:focus { color: #E8C872; }"));

    // With dismissible off, a click on the barrier gives no answer. The barrier opacity 0xCC / 255
    // comes to 0.8, and the card stays between 280 and 420 pixels wide.
    OverlayDialog::Options options;
    options.dismissible = false;
    options.barrierColor = QColor(0x02, 0x06, 0x0E);
    options.barrierOpacity = double(0xCC) / 255.0;
    options.minCardWidth = 280;
    options.maxCardWidth = 420;
    // The answer callback turns the integer answer into a choice: kShare gives share, kPlayWithout
    // gives playWithout, and anything else gives cancel. An empty onChoice is never called.
    OverlayDialog *dialog = OverlayDialog::openCard(host, card, options, [onChoice = std::move(onChoice)](int a) {
        if (!onChoice)
            return;
        onChoice(a == kShare ? CameraConsentChoice::share
                             : (a == kPlayWithout ? CameraConsentChoice::playWithout : CameraConsentChoice::cancel));
    });
    dialog->setAccessibleName(QStringLiteral("Camera consent"));
    dialog->addButton(share);
    dialog->addButton(without);
    dialog->addButton(cancel);
    // BackRequest is parented to the dialog, so it is destroyed with it.
    dialog->installEventFilter(new BackRequest(dialog));
    // Each connection uses the dialog as its context object, so Qt drops it when the dialog is
    // destroyed.
    QObject::connect(share, &QPushButton::clicked, dialog, [dialog] { dialog->answer(kShare); });
    QObject::connect(without, &QPushButton::clicked, dialog, [dialog] { dialog->answer(kPlayWithout); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->answer(kCancel); });

    // It enters in 320 ms, fading in.
    auto *fade = new QGraphicsOpacityEffect(card);
    fade->setOpacity(0.0);
    card->setGraphicsEffect(fade);
    auto *enter = new QVariantAnimation(card);
    enter->setStartValue(0.0);
    enter->setEndValue(1.0);
    enter->setDuration(320);
    enter->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(enter, &QVariantAnimation::valueChanged, card,
                     [fade](const QVariant &v) { fade->setOpacity(v.toDouble()); });
    // At the end the effect is removed, and Qt deletes it, so the fully shown card stops being
    // drawn through an opacity pass.
    QObject::connect(enter, &QVariantAnimation::finished, card, [card] { card->setGraphicsEffect(nullptr); });
    enter->start(QAbstractAnimation::DeleteWhenStopped);
    // Share gets focus at once, so the keyboard can pick it without a click.
    share->setFocus();
}

// Suspends until the callback form answers, with cancel given to CallbackTask::await as its
// fallback value.
QCoro::Task<CameraConsentChoice> showSixMaxCameraConsent(QWidget *host)
{
    return CallbackTask::await<CameraConsentChoice>(
        [host](std::function<void(CameraConsentChoice)> done) { showSixMaxCameraConsent(host, std::move(done)); },
        CameraConsentChoice::cancel);
}
