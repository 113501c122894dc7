/*
 * Checks how the window language is chosen from an ordered list of interface languages, and that
 * Russian translations reach QCoreApplication::translate only while their WindowTranslations
 * object exists.
 */
#include "app/window/window_language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "qt_test_app.h"

namespace kelmo::test {
namespace {

struct LanguagesCase {
  QStringList uiLanguages;
  WindowLanguage expected;
};

// Entries are tried in order and the first Russian or English one decides; others are passed over.
// ru_UA counts as Russian but rue does not, so the whole language code is matched, not a prefix.
TEST(WindowLanguage, TheFirstLanguageKelmoHasWins) {
  const LanguagesCase cases[] = {
      {{QStringLiteral("ru-RU"), QStringLiteral("ru")}, WindowLanguage::Russian},
      {{QStringLiteral("ru")}, WindowLanguage::Russian},
      {{QStringLiteral("ru_UA")}, WindowLanguage::Russian},
      {{QStringLiteral("de-DE"), QStringLiteral("ru-RU")}, WindowLanguage::Russian},  // German it has not
      {{QStringLiteral("en-GB"), QStringLiteral("ru-RU")}, WindowLanguage::English},
      {{QStringLiteral("de-DE")}, WindowLanguage::English},
      {{QStringLiteral("C")}, WindowLanguage::English},
      {{QStringLiteral("rue")}, WindowLanguage::English},  // Rusyn is not Russian
      {{}, WindowLanguage::English},
  };
  for (const LanguagesCase& c : cases) {
    EXPECT_EQ(windowLanguageFor(c.uiLanguages), c.expected) << c.uiLanguages.join(u',').toStdString();
  }
}

TEST(WindowLanguage, RussianTranslationsLastAsLongAsTheirObject) {
  testApplication();
  const char* context = "kelmo::ReviewWindow";
  {
    // Leaving this scope destroys the object, after which the same lookup gives back the source
    // text.
    const WindowTranslations russian(WindowLanguage::Russian);
    EXPECT_EQ(QCoreApplication::translate(context, "Run:"), QStringLiteral("Запуск:"));
  }
  EXPECT_EQ(QCoreApplication::translate(context, "Run:"), QStringLiteral("Run:"));
  const WindowTranslations english(WindowLanguage::English);
  EXPECT_EQ(QCoreApplication::translate(context, "Run:"), QStringLiteral("Run:"));
}

}  // namespace
}  // namespace kelmo::test
