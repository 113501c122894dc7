// The review window in the system's language: every text it shows in Russian under a
// Russian locale, in English under any other.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <qcustomplot.h>
#include <unistd.h>

#include "app/review/picture_file.h"
#include "app/review/review_window.h"
#include "app/window/window_language.h"
#include "measure/data_recorder.h"
#include "qt_test_app.h"

namespace kelmo::test {
namespace {

namespace fs = std::filesystem;

TDateTime at(int minute, int ms) { return encodeDateTime({2026, 12, 10, 10, minute, 0, ms}); }

struct LocaleCase {
  const char* locale;
  WindowLanguage language;
  friend std::ostream& operator<<(std::ostream& out, const LocaleCase& c) { return out << c.locale; }
};

// A picture name "Save picture…" refuses.
constexpr const char* kUnwrittenPicture = "chart.bmp";

class ReviewWindowLanguageTest : public ::testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    testApplication();
    // Two runs and a malformed line, so the window shows its run selector, its title and
    // the notice of malformed lines.
    std::string text = headerLine(at(0, 0));
    for (int i = 0; i < 4; ++i) text += dataLine(at(0, i * 200), {1.0 * i, 2, 3, 4, 5, 6});
    text += "cut short by a power loss\r\n";
    text += headerLine(at(5, 0));
    for (int i = 0; i < 4; ++i) text += dataLine(at(5, i * 200), {1.0 * i, 2, 3, 4, 5, 6});
    fs::create_directories(folder);
    std::ofstream(file, std::ios::binary) << text;
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder = fs::temp_directory_path() / ("kelmo_review_language_" + std::to_string(::getpid()));
  fs::path file = folder / "rig.dat";
};

// What the window shows in words: title, labels, buttons, run selector, the charts' title,
// and the file types and refusals of "Save picture…".
QStringList shownTexts(const ReviewWindow& window) {
  QStringList texts{window.windowTitle()};
  for (const QLabel* label : window.findChildren<QLabel*>())
    if (label->isVisibleTo(&window)) texts << label->text();
  for (const QPushButton* button : window.findChildren<QPushButton*>()) texts << button->text();
  for (int i = 0; i < window.runSelector()->count(); ++i) texts << window.runSelector()->itemText(i);
  for (QCPLayoutElement* element : window.plot()->plotLayout()->elements(true))
    if (const auto* title = qobject_cast<QCPTextElement*>(element)) texts << title->text();
  texts << pictureFileFilter();
  texts << QString::fromStdString(savePlot(window.plot(), QString::fromLatin1(kUnwrittenPicture), 100, 100).value_or(""));
  texts.removeAll(QString());
  return texts;
}

// Latin words a Russian text may hold: the program's and the quantities' names, file types.
const QStringList kNamesInEveryLanguage = {QStringLiteral("kelmo"), QStringLiteral("report"), QStringLiteral("Ur"),
                                           QStringLiteral("Ir"),    QStringLiteral("Uref"),   QStringLiteral("PNG"),
                                           QStringLiteral("PDF"),   QStringLiteral("SVG"),    QStringLiteral("png"),
                                           QStringLiteral("pdf"),   QStringLiteral("svg")};

TEST_P(ReviewWindowLanguageTest, ShowsEveryTextInTheLocalesLanguage) {
  const WindowLanguage language = windowLanguageFor(QLocale(QString::fromLatin1(GetParam().locale)).uiLanguages());
  ASSERT_EQ(language, GetParam().language);
  const WindowTranslations translations(language);
  const ReviewWindow window(file.string());
  ASSERT_FALSE(window.readError().has_value());

  const QRegularExpression cyrillic(QStringLiteral("[А-яЁё]"));
  const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
  const QStringList texts = shownTexts(window);
  ASSERT_GE(texts.size(), 8) << texts.join(u'|').toStdString();
  for (QString text : texts) {
    // The files' names are the user's, in whatever language.
    text.remove(QString::fromStdString(file.string()))
        .remove(QStringLiteral("rig.dat"))
        .remove(QString::fromLatin1(kUnwrittenPicture));
    SCOPED_TRACE(text.toStdString());
    if (language == WindowLanguage::English) {
      EXPECT_FALSE(text.contains(cyrillic));
      continue;
    }
    for (auto word = latinWord.globalMatch(text); word.hasNext();)
      EXPECT_TRUE(kNamesInEveryLanguage.contains(word.next().captured())) << "English word in a Russian window";
  }
  // F5 before the first run: the data file is not there yet, said where the charts would be.
  const ReviewWindow notYetWritten((folder / "none.dat").string());
  const QString notice = notYetWritten.readErrorView()->text();
  EXPECT_TRUE(notice.contains(QStringLiteral("none.dat")) && notice.contains(QStringLiteral("F9"))) << notice.toStdString();
  EXPECT_EQ(notice.contains(cyrillic), language == WindowLanguage::Russian) << notice.toStdString();
  // The texts that are words through and through are in the language's own letters.
  EXPECT_EQ(window.saveButton()->text().contains(cyrillic), language == WindowLanguage::Russian);
  EXPECT_EQ(window.runSelector()->itemText(0).contains(cyrillic), language == WindowLanguage::Russian);
  // Qt's own dialogs (the save dialog's buttons, a message box's) speak the same language.
  const QString cancel = QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
  EXPECT_EQ(cancel.contains(cyrillic), language == WindowLanguage::Russian) << cancel.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, ReviewWindowLanguageTest,
                         ::testing::Values(LocaleCase{"ru_RU", WindowLanguage::Russian},
                                           LocaleCase{"en_US", WindowLanguage::English},
                                           LocaleCase{"de_DE", WindowLanguage::English}),
                         [](const auto& info) { return std::string(info.param.locale); });

}  // namespace
}  // namespace kelmo::test
