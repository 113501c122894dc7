#pragma once
// A translator that reads Qt Linguist's .ts file itself, so the translations need no
// lrelease at build time: the finished messages of the file, looked up by context, source
// text and disambiguation as Qt's own .qm translator does.
#include <QHash>
#include <QString>
#include <QTranslator>

namespace kelmo {

class TsTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;

  // False when the file cannot be read or is no well-formed XML.
  bool loadTs(const QString& fileName);

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return texts_.isEmpty(); }

 private:
  static QString key(const QString& context, const QString& source, const QString& disambiguation);

  QHash<QString, QString> texts_;
};

}  // namespace kelmo
