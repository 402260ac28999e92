// Colour names written into text: each known name becomes its colour, an unknown one is kept and
// reported.
#include "app/ColorTokens.h"

#include <gtest/gtest.h>

using namespace tuk;

TEST(ColorTokens, NamesAreReplacedByTheirColoursAndUnknownNamesReported)
{
    QStringList unknown;
    EXPECT_EQ(tokens::Substitute(QStringLiteral("a { color: @AppText; border: 1px solid @Nope; "
                                                "background: @AppAccent }"),
                                 &unknown),
              QStringLiteral("a { color: #242424; border: 1px solid @Nope; background: #0067C0 }"));
    EXPECT_EQ(unknown, QStringList {QStringLiteral("Nope")});
}
