program DateUtilsSpans;
{ DateUtils for a maintenance plan: ISO weeks, the start and end of periods, where a moment
  lies in its year, month, week and day, spans, checks, recoding and other counts of time. }
uses SysUtils, DateUtils;
const
  Stamp = 'yyyy-mm-dd hh:nn:ss.zzz';
  Day = 'yyyy-mm-dd ddd';
var
  service, due, d, t: TDateTime;
  y, m, w, dow, n, doy, dd, h, s, ms: Word;
  i: Integer;
  leap: Boolean;
begin
  service := EncodeDateTime(2026, 12, 31, 22, 45, 30, 250);

  { ISO weeks: 31 December 2026 lies in week 53 of 2026, 1 January 2027 too }
  WriteLn(WeekOfTheYear(service), ' ', WeeksInYear(service), ' ', WeeksInAYear(2027), ' ', WeekOf(IncDay(service)));
  WriteLn(WeekOfTheYear(EncodeDate(2024, 12, 30), y), ' of ', y, ', ', WeekOfTheYear(EncodeDate(2021, 1, 3), y), ' of ', y);
  DecodeDateWeek(EncodeDate(2027, 1, 1), y, w, dow);
  WriteLn('2027-01-01 is day ', dow, ' of week ', w, ' of ', y);
  WriteLn(FormatDateTime(Day, EncodeDateWeek(2026, 1)), ', ', FormatDateTime(Day, EncodeDateWeek(2026, 53, DaySunday)), ', ',
    FormatDateTime(Day, EncodeDateDay(2026, 256)));
  DecodeDateDay(service, y, doy);
  WriteLn('day ', doy, ' of ', y, ', ', IsValidDateWeek(2026, 53, 1), ' ', IsValidDateWeek(2025, 53, 1), ' ',
    IsValidDateDay(2024, 366), ' ', IsValidDateDay(2026, 366));

  { weeks of a month (a week belongs to the month its Thursday is in) and the Nth weekday }
  WriteLn(WeekOfTheMonth(EncodeDate(2026, 3, 1), y, m), ' of ', y, '-', m, ', ', WeekOfTheMonth(EncodeDate(2026, 3, 31)));
  DecodeDateMonthWeek(EncodeDate(2026, 7, 4), y, m, w, dow);
  WriteLn(y, '-', m, ' week ', w, ' day ', dow, ', ', FormatDateTime(Day, EncodeDateMonthWeek(2026, 7, 2, DayMonday)), ', ',
    IsValidDateMonthWeek(2026, 2, 5, 1), ' ', IsValidDateMonthWeek(2026, 4, 5, 1));
  for i := 1 to 3 do
    Write(FormatDateTime('mmm d', EncodeDayOfWeekInMonth(2026, 10 + i - 1, i, DayTuesday)), ' ');
  WriteLn(NthDayOfWeek(EncodeDate(2026, 7, 30)));
  DecodeDayOfWeekInMonth(EncodeDate(2026, 7, 30), y, m, n, dow);
  WriteLn(y, '-', m, ': the ', n, 'th day ', dow);
  if TryEncodeDayOfWeekInMonth(2026, 2, 5, DayMonday, d) then WriteLn('a fifth Monday') else WriteLn('no fifth Monday in February');
  if TryEncodeDateWeek(2026, 54, d) then WriteLn('week 54') else WriteLn('no week 54');
  if TryEncodeDateDay(2026, 365, d) then WriteLn(FormatDateTime(Day, d));
  if TryEncodeDateMonthWeek(2026, 7, 1, DayFriday, d) then WriteLn(FormatDateTime(Day, d));
  if TryEncodeDateTime(2026, 7, 4, 24, 0, 0, 0, d) then WriteLn('24:00 encoded') else WriteLn('24:00 refused');
  if TryEncodeTime(12, 30, 0, 0, t) then WriteLn(FormatDateTime('hh:nn', t));

  { the start and end of periods }
  WriteLn(FormatDateTime(Stamp, StartOfAYear(2027)), ' ', FormatDateTime(Stamp, EndOfAYear(2027)));
  WriteLn(FormatDateTime(Stamp, StartOfAMonth(2028, 2)), ' ', FormatDateTime(Stamp, EndOfAMonth(2028, 2)));
  WriteLn(FormatDateTime(Stamp, StartOfAWeek(2026, 53)), ' ', FormatDateTime(Stamp, EndOfAWeek(2026, 53)), ' ',
    FormatDateTime(Day, StartOfAWeek(2026, 10, DayWednesday)));
  WriteLn(FormatDateTime(Stamp, StartOfADay(2026, 2, 28)), ' ', FormatDateTime(Stamp, EndOfADay(2026, 60)), ' ',
    FormatDateTime(Stamp, StartOfADay(2026, 32)), ' ', FormatDateTime(Stamp, EndOfADay(2026, 3, 1)));

  { where the service lies in its periods }
  WriteLn(MonthOfTheYear(service), ' ', DayOfTheYear(service), ' ', HourOfTheYear(service), ' ', MinuteOfTheYear(service), ' ',
    SecondOfTheYear(service), ' ', MilliSecondOfTheYear(service));
  WriteLn(DayOfTheMonth(service), ' ', HourOfTheMonth(service), ' ', MinuteOfTheMonth(service), ' ', SecondOfTheMonth(service), ' ',
    MilliSecondOfTheMonth(service));
  WriteLn(DayOfTheWeek(service), ' ', HourOfTheWeek(service), ' ', MinuteOfTheWeek(service), ' ', SecondOfTheWeek(service), ' ',
    MilliSecondOfTheWeek(service));
  WriteLn(HourOfTheDay(service), ' ', MinuteOfTheDay(service), ' ', SecondOfTheDay(service), ' ', MilliSecondOfTheDay(service), ' ',
    MinuteOfTheHour(service), ' ', SecondOfTheHour(service), ' ', MilliSecondOfTheHour(service), ' ', SecondOfTheMinute(service), ' ',
    MilliSecondOfTheMinute(service), ' ', MilliSecondOfTheSecond(service));
  WriteLn(IsPM(service), ' ', IsInLeapYear(service), ' ', DaysInYear(EncodeDate(2028, 5, 1)), ' ', DaysInAYear(2026), ' ',
    DaysInMonth(service), ' ', DaysInAMonth(2028, 2));

  { spans between the last service and the next }
  due := EncodeDateTime(2028, 8, 15, 6, 0, 0, 0);
  WriteLn(YearsBetween(due, service), ' ', MonthsBetween(due, service), ' ', WeeksBetween(due, service), ' ', DaysBetween(due, service), ' ',
    HoursBetween(service, due), ' ', MinutesBetween(service, due), ' ', SecondsBetween(service, due), ' ', MilliSecondsBetween(service, due));
  WriteLn(YearSpan(due, service):0:6, ' ', MonthSpan(due, service):0:4, ' ', WeekSpan(due, service):0:4, ' ', DaySpan(due, service):0:4, ' ',
    SecondSpan(due, service):0:1, ' ', MilliSecondSpan(service, due):0:0);
  WriteLn(WithinPastYears(due, service, 1), ' ', WithinPastYears(due, service, 2), ' ', WithinPastMonths(due, service, 19), ' ',
    WithinPastWeeks(due, service, 84), ' ', WithinPastDays(due, service, 592), ' ', WithinPastHours(due, service, 14215), ' ',
    WithinPastMinutes(due, service, 852914), ' ', WithinPastSeconds(due, service, 1), ' ', WithinPastMilliSeconds(service, service, 0));
  WriteLn(FormatDateTime(Stamp, IncYear(service, -2)), ' ', FormatDateTime(Stamp, IncWeek(service)), ' ',
    FormatDateTime(Stamp, IncMonth(service, 2)));

  { recoding fields; RecodeLeaveFieldAsIs keeps one }
  WriteLn(FormatDateTime(Stamp, RecodeYear(service, 2030)), ' ', FormatDateTime(Stamp, RecodeMonth(service, 7)), ' ',
    FormatDateTime(Stamp, RecodeDay(service, 1)));
  WriteLn(FormatDateTime(Stamp, RecodeMinute(service, 0)), ' ', FormatDateTime(Stamp, RecodeSecond(service, 59)), ' ',
    FormatDateTime(Stamp, RecodeMilliSecond(service, 0)));
  WriteLn(FormatDateTime(Stamp, RecodeTime(service, 6, 30, 0, 0)), ' ',
    FormatDateTime(Stamp, RecodeDateTime(service, RecodeLeaveFieldAsIs, 2, 14, RecodeLeaveFieldAsIs, 0, RecodeLeaveFieldAsIs, 0)));
  if TryRecodeDateTime(service, 2026, 2, 30, 0, 0, 0, 0, d) then WriteLn('30 February recoded') else WriteLn('30 February refused');
  try
    RecodeMonth(service, 2);
  except
    on E: EConvertError do WriteLn('RecodeMonth(2) raised ', E.ClassName);
  end;

  { comparing and ranges }
  WriteLn(CompareDateTime(service, service + OneMillisecond / 2), ' ', CompareDateTime(service, service + 2 * OneMillisecond), ' ',
    CompareDate(due, service), ' ', CompareTime(due, service), ' ', SameTime(service, service + 1), ' ', SameDate(service, due));
  WriteLn(DateTimeInRange(service, service, due), ' ', DateTimeInRange(service, service, due, False), ' ',
    DateInRange(EncodeDate(2027, 6, 1), service, due), ' ', TimeInRange(EncodeTime(23, 0, 0, 0), EncodeTime(22, 0, 0, 0), EncodeTime(6, 0, 0, 0)), ' ',
    TimeInRange(EncodeTime(12, 0, 0, 0), EncodeTime(22, 0, 0, 0), EncodeTime(6, 0, 0, 0)));
  WriteLn(IsSameDay(service, StartOfTheDay(service)), ' ', IsValidDateTime(2026, 2, 29, 0, 0, 0, 0), ' ', IsValidTime(23, 59, 59, 999), ' ',
    IsValidTime(24, 0, 0, 1), ' ', IsValidDate(0, 1, 1));
  WriteLn(Yesterday < Today, ' ', Today < Tomorrow, ' ', IsToday(Now), ' ', IsToday(Tomorrow), ' ', CurrentYear = YearOf(Now));

  { other counts of time }
  WriteLn(DateTimeToJulianDate(EncodeDate(2000, 1, 1)):0:1, ' ', FormatDateTime(Stamp, JulianDateToDateTime(2451545.0)), ' ',
    DateTimeToModifiedJulianDate(EncodeDate(1858, 11, 17)):0:1, ' ', FormatDateTime(Stamp, ModifiedJulianDateToDateTime(61000.5)));
  if TryJulianDateToDateTime(2461000.25, d) then WriteLn(FormatDateTime(Stamp, d));
  if TryModifiedJulianDateToDateTime(0, d) then WriteLn(FormatDateTime(Stamp, d));
  WriteLn(DateTimeToUnix(service), ' ', FormatDateTime(Stamp, UnixToDateTime(1800000000)), ' ', DateTimeToUnix(UnixToDateTime(-86400)));
  WriteLn(DateToISO8601(service), ' ', FormatDateTime(Stamp, ISO8601ToDate('2026-03-15T14:30:00.500+02:00')));
  if TryISO8601ToDate('2026-02-30T00:00:00Z', d) then WriteLn('accepted') else WriteLn('30 February is no ISO date');
  WriteLn(FormatDateTime(Stamp, ScanDateTime('dd.mm.yyyy hh:nn:ss', '05.11.2026 07:08:09')), ' ',
    FormatDateTime(Stamp, ScanDateTime('d mmmm yyyy', '9 March 2027')), ' ', FormatDateTime(Stamp, ScanDateTime('hh:nn am/pm', '03:15 pm')));
  WriteLn(MinsPerHour * HoursPerDay, ' ', DaysPerWeek, ' ', MonthsPerYear, ' ', YearsPerCentury, ' ', OneHour * 24:0:1, ' ', OneMinute * MinsPerDay:0:1);

  { before 30 December 1899 the days count down while the fraction is still the time of day }
  DecodeDateTime(-1.25, y, m, dd, h, n, s, ms);
  WriteLn(y, '-', m, '-', dd, ' ', h, ':', n, ' ', DayOfTheWeek(-1.25), ' ', DayOfWeek(-1.25));
  leap := DecodeDateFully(EncodeDate(2028, 3, 5), y, m, dd, dow);
  WriteLn(leap, ' ', y, '-', m, '-', dd, ' day ', dow);
  d := service;
  ReplaceDate(d, EncodeDate(2027, 1, 2));
  WriteLn(FormatDateTime(Stamp, d));
  ReplaceTime(d, EncodeTime(17, 30, 0, 0));
  WriteLn(FormatDateTime(Stamp, d));
  y := 2024; m := 1; dd := 31;
  IncAMonth(y, m, dd);
  Write(y, '-', m, '-', dd, ' ');
  IncAMonth(y, m, dd, -13);
  WriteLn(y, '-', m, '-', dd);
  WriteLn(FormatDateTime('"week" d mmm, hh:nn AM/PM, h a/p', EncodeDateTime(2026, 7, 4, 0, 5, 0, 0)), ', ',
    FormatDateTime('''at'' h:nn am/pm', EncodeDateTime(2026, 7, 4, 12, 5, 0, 0)));
end.
