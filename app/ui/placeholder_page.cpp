/*
 * Builds a page for a screen not yet available: a 56-pixel app-coloured bar holding a back arrow
 * and the title, above a centred notice. open() pushes it on the NavigationStack holding the
 * context. Without a stack, it lays the page over the context's top-level window as a child that
 * deletes itself on close. back(), reached by the button or Escape, pops the page or closes the
 * free-standing one. showEvent() resizes the free-standing page to its parent.
 */
#include "ui/placeholder_page.h"

#include "ui/app_identity.h"
#include "ui/navigation_stack.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PlaceholderPage"));
    setAccessibleName(title);
    // Lets open() focus the page itself, so Escape reaches keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("placeholderBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The bar colour comes from AppIdentity as a colour name.
    bar->setStyleSheet(QStringLiteral("#placeholderBar { background: %1; }").arg(AppIdentity::appBarColor().name()));
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);
    // The label is the Unicode left arrow; the tool tip and accessible name give it words.
    m_back = new QPushButton(QStringLiteral("\u2190"), bar);
    m_back->setObjectName(QStringLiteral("placeholderBack"));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(40, 40);
    m_back->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 22px; background: transparent;"
                                         " border: none; border-radius: 20px; }"
                                         "QPushButton:hover { background: rgba(255,255,255,30); }"
                                         "QPushButton:focus { border: 2px solid #00E5FF; }"));
    connect(m_back, &QPushButton::clicked, this, &PlaceholderPage::back);
    row->addWidget(m_back);
    m_title = new QLabel(title, bar);
    // Plain text keeps a title from being read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 600;"));
    row->addWidget(m_title, 1);
    page->addWidget(bar);

    auto *body = new QLabel(notAvailableText(), this);
    body->setObjectName(QStringLiteral("placeholderText"));
    body->setTextFormat(Qt::PlainText);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: #C9D4D9; font-size: 16px; padding: 24px;"));
    // A stretch of 1 lets the notice take all the height under the bar.
    page->addWidget(body, 1);
}

QString PlaceholderPage::notAvailableText()
{
    return QStringLiteral("This page is not available yet.");
}

QString PlaceholderPage::title() const
{
    return m_title->text();
}

PlaceholderPage *PlaceholderPage::open(QWidget *context, const QString &title)
{
    if (!context)
        return nullptr;
    // Inside a stack, the page is created without a parent and handed to push().
    if (NavigationStack *stack = NavigationStack::of(context)) {
        auto *page = new PlaceholderPage(title);
        stack->push(page);
        page->setFocus(Qt::OtherFocusReason);
        return page;
    }
    // No page stack: the page covers the window and follows its size.
    QWidget *window = context->window();
    auto *page = new PlaceholderPage(title, window);
    // Only the free-standing page deletes itself on close, which back() triggers.
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setGeometry(window->rect());
    page->show();
    page->raise();
    page->setFocus(Qt::OtherFocusReason);
    return page;
}

void PlaceholderPage::back()
{
    // A page a stack pops is left to it; close() runs only when no stack holds the page, so a
    // stacked page that was not popped stays open.
    if (NavigationStack::popPage(this))
        return;
    if (!NavigationStack::of(this))
        close();
}

void PlaceholderPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        back();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlaceholderPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An opaque fill hides whatever lies beneath a free-standing page.
    p.fillRect(rect(), QColor(0x10, 0x17, 0x1B));
}

void PlaceholderPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A stacked page leaves its size to the stack; a free-standing one takes its parent's rect
    // each time it is shown.
    if (parentWidget() && !NavigationStack::of(this))
        setGeometry(parentWidget()->rect());
}
