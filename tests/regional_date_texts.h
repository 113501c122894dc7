#pragma once
// Dates and times shown as on a Russian Windows (10.12.2026 05:41:07), whatever locale the
// tests run in, so that a test can expect the very texts; the previous settings come back
// when the object goes.
#include <string>

#include "platform/text_format.h"

namespace kelmo::test {

class RussianDateTimeTexts {
 public:
  RussianDateTimeTexts()
      : datePattern_(shortDatePattern()), timePattern_(longTimePattern()), date_(dateSeparator()),
        time_(timeSeparator()) {
    setShortDatePattern("dd/mm/yyyy");
    setLongTimePattern("hh:nn:ss");
    setDateSeparator('.');
    setTimeSeparator(':');
  }
  ~RussianDateTimeTexts() {
    setShortDatePattern(datePattern_);
    setLongTimePattern(timePattern_);
    setDateSeparator(date_);
    setTimeSeparator(time_);
  }
  RussianDateTimeTexts(const RussianDateTimeTexts&) = delete;
  RussianDateTimeTexts& operator=(const RussianDateTimeTexts&) = delete;

 private:
  std::string datePattern_;
  std::string timePattern_;
  char date_;
  char time_;
};

}  // namespace kelmo::test
