#include "app/window/ts_translator.h"

#include <QFile>
#include <QXmlStreamReader>

namespace kelmo {

bool TsTranslator::loadTs(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // <TS><context><name/><message><source/><comment/><translation/></message>...</context></TS>;
  // <comment> is the disambiguation, and a translation marked unfinished, obsolete or
  // vanished is not one yet (or any more).
  QXmlStreamReader xml(&file);
  QString context, source, disambiguation;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QStringView element = xml.name();
    if (element == u"name") {
      context = xml.readElementText();
    } else if (element == u"message") {
      source.clear();
      disambiguation.clear();
    } else if (element == u"source") {
      source = xml.readElementText();
    } else if (element == u"comment") {
      disambiguation = xml.readElementText();
    } else if (element == u"translation") {
      const bool finished = xml.attributes().value(QLatin1String("type")).isEmpty();
      const QString text = xml.readElementText();
      if (finished && !text.isEmpty()) texts_.insert(key(context, source, disambiguation), text);
    }
  }
  return !xml.hasError();
}

QString TsTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                int /*n*/) const {
  // One form per message: kelmo's texts put counts where no plural form is needed
  // ("строк: %1"), so numerus forms are not read. An empty result makes Qt show the source
  // text.
  return texts_.value(key(QString::fromUtf8(context), QString::fromUtf8(sourceText), QString::fromUtf8(disambiguation)));
}

QString TsTranslator::key(const QString& context, const QString& source, const QString& disambiguation) {
  return context + QChar(u'\x1f') + source + QChar(u'\x1f') + disambiguation;
}

}  // namespace kelmo
