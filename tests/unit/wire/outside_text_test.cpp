// Names from outside as the screens show and say them: characters that would not show as
// themselves are left out, and a name set apart in a line keeps its direction to itself.

#include "wire/outside_text.h"

#include <gtest/gtest.h>

namespace {

// A name is shown without control characters and without direction controls of its own, so that
// nothing of it reaches past the name; what it shows is kept exactly. Set apart in one isolate, it
// never moves the figures beside it.
TEST(OutsideTextTest, NamesShowWithoutControlsAndKeepTheirDirectionToThemselves)
{
    const QString fsi(QChar(0x2068));
    const QString pdi(QChar(0x2069));
    const QString hebrew = QStringLiteral("שרה כהן");
    const QString nul(QChar(0));
    const struct
    {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("Ava"), QStringLiteral("Ava")},
        {QStringLiteral("<b>Eve</b> &amp; %2"), QStringLiteral("<b>Eve</b> &amp; %2")}, // markup is text
        {hebrew, hebrew},
        {pdi + hebrew, hebrew},                                         // would close the isolate early
        {QChar(0x202E) + QStringLiteral("avA"), QStringLiteral("avA")}, // an override of its own
        {QChar(0x2067) + hebrew + QChar(0x202C), hebrew},
        {QStringLiteral("ev") + nul + QStringLiteral("il"), QStringLiteral("evil")}, // NUL would end it
        {QStringLiteral("a\tb\nc\rd\x1b[31m"), QStringLiteral("abcd[31m")},          // C0
        {QStringLiteral("x") + QChar(0x7F) + QChar(0x85) + QChar(0x9B) + QStringLiteral("y"), QStringLiteral("xy")},
        {QStringLiteral("one") + QChar(0x2028) + QStringLiteral("two") + QChar(0x2029), QStringLiteral("onetwo")},
        {QStringLiteral("Zoë ") + QChar(0x200D) + QStringLiteral("🂡"),
         QStringLiteral("Zoë ") + QChar(0x200D) + QStringLiteral("🂡")}, // joiners and pairs stay
        {nul + QChar(0x202E), QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(OutsideText::shownName(c.name), c.shown);
        EXPECT_EQ(OutsideText::isolatedName(c.name), c.shown.isEmpty() ? QString() : fsi + c.shown + pdi);
    }
}

} // namespace
