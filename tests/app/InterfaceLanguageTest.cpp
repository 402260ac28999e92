// The interface's language: TUKPRESS_LANG, then the locale; and the built-in English translation.
#include "app/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

namespace tuk::test {

using app::InterfaceLanguage;

// The forced value is trimmed and compared without case, and only en and zh count; an empty or
// other value leaves the choice to the locale, where any zh locale, Hant ones included, gives
// Chinese and everything else, C included, gives English.
TEST(InterfaceLanguage, ForcedByTheEnvironmentOtherwiseChineseOnlyForAChineseLocale)
{
    const struct
    {
        const char *forced;
        const char *locale;
        InterfaceLanguage expected;
    } cases[] = {
        {"", "zh_CN", InterfaceLanguage::Chinese},
        {"", "zh_TW", InterfaceLanguage::Chinese},
        {"", "zh_Hant_HK", InterfaceLanguage::Chinese},
        {"", "en_US", InterfaceLanguage::English},
        {"", "de_DE", InterfaceLanguage::English},
        {"", "C", InterfaceLanguage::English},
        {"en", "zh_CN", InterfaceLanguage::English},
        {" EN ", "zh_CN", InterfaceLanguage::English},
        {"zh", "en_US", InterfaceLanguage::Chinese},
        // Anything else is not a choice: the locale decides.
        {"fr", "en_US", InterfaceLanguage::English},
        {"fr", "zh_CN", InterfaceLanguage::Chinese},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::ChooseInterfaceLanguage(QString::fromLatin1(c.forced),
                                               QLocale(QString::fromLatin1(c.locale))),
                  c.expected)
            << c.forced << " / " << c.locale;
}

TEST(InterfaceLanguage, EnglishTranslatesTheInterfaceAndChineseLeavesItsSourceTexts)
{
    const auto texts = [] {
        return QCoreApplication::translate("tuk::ui::RunArea", "开始编码") + u'|'
            + QCoreApplication::translate("TaskStatus", "探测失败");
    };
    // Each language is installed, checked and uninstalled before the next, so English cannot leak
    // into the Chinese check.
    for (const auto &[language, expected] :
         {std::pair {InterfaceLanguage::English, QStringLiteral("Compress|Probe failed")},
          std::pair {InterfaceLanguage::Chinese, QStringLiteral("开始编码|探测失败")}}) {
        // The returned translators belong to the caller, who must remove and delete them.
        const QList<QTranslator *> installed
            = app::InstallInterfaceLanguage(*QCoreApplication::instance(), language);
        EXPECT_EQ(texts(), expected);
        for (QTranslator *translator : installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    // With every translator gone the source texts come back, which is also what Chinese shows.
    EXPECT_EQ(texts(), QStringLiteral("开始编码|探测失败"));
}

} // namespace tuk::test
