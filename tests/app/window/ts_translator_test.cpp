/*
 * Checks that TsTranslator reads a Qt Linguist .ts file and answers lookups from it. The fixture
 * writes the sample text into a temporary folder and returns its path, loadTs reads that path, and
 * translate is then asked by context, source text and optional disambiguation. The cases show that
 * only finished translations come back: unfinished, vanished and empty ones give an empty string,
 * as does a lookup whose context or disambiguation differs.
 */
#include "app/window/ts_translator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

namespace kelmo::test {
namespace {

// Every kind of message a .ts file holds: finished, unfinished, vanished, with a
// disambiguation, with markup escaped, and one context's text again in another context.
constexpr const char* kTs = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>kelmo::Window</name>
    <message>
        <location filename="window.cpp" line="12"/>
        <source>Run:</source>
        <translation>Запуск:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished">Открыть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="vanished">Закрыть</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation></translation>
    </message>
    <message>
        <source>Save</source>
        <comment>a file</comment>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>cannot write &apos;%1&apos; &amp; more</source>
        <translation>не удалось записать «%1» и прочее</translation>
    </message>
</context>
<context>
    <name>kelmo::Other</name>
    <message>
        <source>Run:</source>
        <translation>Прогон:</translation>
    </message>
</context>
</TS>
)";

// One lookup: a null disambiguation means none is given, and an empty expected string means
// translate must return an empty QString.
struct LookupCase {
  const char* context;
  const char* source;
  const char* disambiguation;
  QString expected;  // empty: not translated
};

class TsTranslatorTest : public ::testing::Test {
 protected:
  // Writes in binary mode so the UTF-8 bytes reach the file unchanged; every call uses the same
  // name, so a second write replaces the first.
  QString write(const char* text) {
    const QString name = dir.filePath(QStringLiteral("kelmo_ru.ts"));
    std::ofstream(name.toStdString(), std::ios::binary) << text;
    return name;
  }
  QTemporaryDir dir;
};

TEST_F(TsTranslatorTest, FindsFinishedMessagesByContextSourceAndDisambiguation) {
  TsTranslator translator;
  ASSERT_TRUE(translator.loadTs(write(kTs)));
  EXPECT_FALSE(translator.isEmpty());
  // The escaped quotes and ampersand are looked up in their decoded form, and Save without its
  // comment finds nothing, so the disambiguation is part of the key.
  const LookupCase cases[] = {
      {"kelmo::Window", "Run:", nullptr, QStringLiteral("Запуск:")},
      {"kelmo::Other", "Run:", nullptr, QStringLiteral("Прогон:")},
      {"kelmo::Nowhere", "Run:", nullptr, QString()},
      {"kelmo::Window", "Open", nullptr, QString()},
      {"kelmo::Window", "Close", nullptr, QString()},
      {"kelmo::Window", "Empty", nullptr, QString()},
      {"kelmo::Window", "Save", "a file", QStringLiteral("Сохранить")},
      {"kelmo::Window", "Save", nullptr, QString()},
      {"kelmo::Window", "cannot write '%1' & more", nullptr, QStringLiteral("не удалось записать «%1» и прочее")},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(translator.translate(c.context, c.source, c.disambiguation), c.expected) << c.context << " " << c.source;
  }
}

TEST_F(TsTranslatorTest, RefusesAMissingOrBrokenFile) {
  TsTranslator missing;
  EXPECT_FALSE(missing.loadTs(dir.filePath(QStringLiteral("none.ts"))));
  EXPECT_TRUE(missing.isEmpty());
  TsTranslator broken;
  // The text stops inside an open message with no closing tags, and loading it must fail.
  EXPECT_FALSE(broken.loadTs(write("<TS><context><name>x</name><message><source>a</source>")));
}

}  // namespace
}  // namespace kelmo::test
