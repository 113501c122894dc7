#include "app/window/window_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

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
  // Built into the program (src/app/translations).
  if (kelmo_.loadTs(QStringLiteral(":/kelmo/i18n/kelmo_ru.ts"))) QCoreApplication::installTranslator(&kelmo_);
  // Qt's own dialogs and buttons, from the system's Qt translations where they are installed.
  if (qt_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt_);
}

WindowTranslations::~WindowTranslations() {
  QCoreApplication::removeTranslator(&qt_);
  QCoreApplication::removeTranslator(&kelmo_);
}

}  // namespace kelmo
