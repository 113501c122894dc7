#include "app/window/window_language.h"

#include <QCoreApplication>

namespace kelmo {

WindowLanguage windowLanguageFor(const QStringList& uiLanguages) {
  // "ru", "ru-RU", "ru_RU" alike; English is the texts' own language.
  const auto is = [](const QString& tag, QLatin1String language) {
    return tag == language || tag.startsWith(language + QLatin1Char('-')) ||
           tag.startsWith(language + QLatin1Char('_'));
  };
  for (const QString& tag : uiLanguages) {
    if (is(tag, QLatin1String("ru"))) return WindowLanguage::Russian;
    if (is(tag, QLatin1String("en"))) return WindowLanguage::English;
  }
  return WindowLanguage::English;
}

WindowTranslations::WindowTranslations(WindowLanguage language) {
  if (language != WindowLanguage::Russian) return;
  // Both built into the program (src/app/window/CMakeLists.txt): kelmo's texts from
  // src/app/translations, and Qt's own for its dialogs and buttons.
  if (kelmo_.load(QStringLiteral(":/kelmo/i18n/kelmo_ru.qm"))) QCoreApplication::installTranslator(&kelmo_);
  if (qt_.load(QStringLiteral(":/kelmo/i18n/qtbase_ru.qm"))) QCoreApplication::installTranslator(&qt_);
}

WindowTranslations::~WindowTranslations() {
  QCoreApplication::removeTranslator(&qt_);
  QCoreApplication::removeTranslator(&kelmo_);
}

}  // namespace kelmo
