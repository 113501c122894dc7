#pragma once
// The language of the windows' own texts (the review window, its notices, dialog titles,
// file-type filters, messages) and of Qt's dialogs: Russian where the system's language is
// Russian, English elsewhere. The main window's and the console's texts are Russian in
// every language and are not translated; command-line output stays English.
#include <QStringList>
#include <QTranslator>

namespace kelmo {

enum class WindowLanguage { English, Russian };

// By the user's interface languages in order of preference (QLocale::uiLanguages()): the
// first that kelmo has, English when none is.
WindowLanguage windowLanguageFor(const QStringList& uiLanguages);

// The translations of one language, installed in the application while this lives.
class WindowTranslations {
 public:
  explicit WindowTranslations(WindowLanguage language);
  ~WindowTranslations();
  WindowTranslations(const WindowTranslations&) = delete;
  WindowTranslations& operator=(const WindowTranslations&) = delete;

 private:
  QTranslator kelmo_;
  QTranslator qt_;
};

}  // namespace kelmo
