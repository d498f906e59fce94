// The restartable root: a restart asked for from inside the tree runs once the current event is
// over, several requests make one restart, and the old tree is gone before the new one is built.

#include "ui/restartable_root.h"

#include "test_support.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <stdexcept>

namespace {

TEST(RestartableRootTest, ARestartAskedFromInsideTheTreeRunsLaterAndOnce)
{
    int built = 0;
    int aliveWhenBuilt = -1;
    QPointer<QWidget> previous;
    RestartableRoot root([&](QWidget *parent) -> QWidget * {
        aliveWhenBuilt = previous.isNull() ? 0 : 1;
        auto *button = new QPushButton(QStringLiteral("Tree %1").arg(++built), parent);
        previous = button;
        return button;
    });
    root.show();
    ASSERT_EQ(built, 1);
    auto *first = qobject_cast<QPushButton *>(root.child());
    ASSERT_NE(first, nullptr);
    QPointer<QPushButton> firstAlive(first);

    // The button restarts the tree it belongs to, twice, and is still there when its handler ends.
    bool stillThere = false;
    QObject::connect(first, &QPushButton::clicked, [&] {
        RestartableRoot::of(first)->restart();
        RestartableRoot::of(first)->restart();
        stillThere = !firstAlive.isNull() && first->text() == QLatin1String("Tree 1");
    });
    first->click();
    EXPECT_TRUE(stillThere);
    EXPECT_TRUE(root.restartPending());
    EXPECT_EQ(built, 1);

    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(firstAlive.isNull());
    EXPECT_EQ(aliveWhenBuilt, 0) << "the old tree goes before the new one is built";
    EXPECT_EQ(built, 2);
    EXPECT_EQ(root.restarts(), 1);
    ASSERT_NE(qobject_cast<QPushButton *>(root.child()), nullptr);
    EXPECT_EQ(qobject_cast<QPushButton *>(root.child())->text(), QStringLiteral("Tree 2"));
    EXPECT_TRUE(root.child()->isVisible());
}

TEST(RestartableRootTest, AWidgetOutsideAnyRootHasNone)
{
    QLabel alone;
    EXPECT_EQ(RestartableRoot::of(&alone), nullptr);
    EXPECT_EQ(RestartableRoot::of(nullptr), nullptr);
}

TEST(RestartableRootTest, AFactoryThatFailsLeavesAnEmptyRootAndTheProgramRunning)
{
    bool fail = false;
    RestartableRoot root([&](QWidget *parent) -> QWidget * {
        if (fail)
            throw std::runtime_error("no screen");
        return new QLabel(QStringLiteral("ok"), parent);
    });
    fail = true;
    root.restart();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(root.child(), nullptr);
    fail = false;
    root.restart();
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(root.child(), nullptr);
}

TEST(RestartableRootTest, TheTreeGoesBeforeWhatTheRootHoldsAndATornDownRootStaysEmpty)
{
    // What the tree uses on its way out (a service the root holds) is still there when it goes.
    QStringList order;
    auto *root = new RestartableRoot([&](QWidget *parent) -> QWidget * {
        auto *tree = new QLabel(QStringLiteral("tree"), parent);
        QObject::connect(tree, &QObject::destroyed, [&] { order.append(QStringLiteral("tree")); });
        return tree;
    });
    auto *service = new QObject;
    QObject::connect(service, &QObject::destroyed, [&] { order.append(QStringLiteral("service")); });
    service->setParent(root);
    delete root;
    EXPECT_EQ(order, (QStringList{"tree", "service"}));

    // Taken down, the root deletes its tree at once and builds no other.
    int built = 0;
    RestartableRoot ended([&](QWidget *parent) -> QWidget * {
        ++built;
        return new QLabel(QStringLiteral("tree"), parent);
    });
    QPointer<QWidget> tree(ended.child());
    ended.restart();
    ended.tearDown();
    EXPECT_TRUE(tree.isNull());
    ended.restart();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(ended.child(), nullptr);
}

} // namespace
