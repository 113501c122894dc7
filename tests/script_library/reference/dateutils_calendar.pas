program DateUtilsCalendar;
{ SysUtils' and DateUtils' dates: building, taking apart, stepping and comparing the
  moments of a test run. Texts use explicit formats, so regional settings do not matter. }
uses SysUtils, DateUtils;
const
  Stamp = 'yyyy-mm-dd hh:nn:ss.zzz';
var
  start, stop, d: TDateTime;
  y, m, dd, h, n, s, ms: Word;
begin
  start := EncodeDateTime(2026, 7, 4, 8, 5, 9, 120);
  stop := EncodeDateTime(2026, 7, 6, 20, 35, 0, 0);
  WriteLn(FormatDateTime(Stamp, start), ' ', FormatDateTime('d.m.yyyy h:n:s', start));
  WriteLn(FormatDateTime('dddd dd mmmm yy, ddd mmm', start), ' ', FormatDateTime('hh:nn am/pm', start));
  DecodeDate(start, y, m, dd);
  DecodeTime(start, h, n, s, ms);
  WriteLn(y, ' ', m, ' ', dd, ' ', h, ' ', n, ' ', s, ' ', ms);
  DecodeDateTime(stop, y, m, dd, h, n, s, ms);
  WriteLn(y, '/', m, '/', dd, ' ', h, ':', n, ':', s, '.', ms);
  WriteLn(YearOf(start), ' ', MonthOf(start), ' ', DayOf(start), ' ', HourOf(start), ' ', MinuteOf(start), ' ',
    SecondOf(start), ' ', MilliSecondOf(start));
  WriteLn(DayOfWeek(start), ' ', DayOfTheWeek(start), ' ', DayOfTheYear(start), ' ', WeekOf(start), ' ',
    DaysInMonth(EncodeDate(2024, 2, 1)), ' ', DaysInYear(start), ' ', IsLeapYear(2024), ' ', MonthOfTheYear(start));
  WriteLn(DaysBetween(stop, start), ' ', HoursBetween(stop, start), ' ', MinutesBetween(start, stop), ' ',
    SecondsBetween(start, stop), ' ', WeeksBetween(start, stop + 30));
  WriteLn(DaySpan(stop, start):0:4, ' ', HourSpan(stop, start):0:3, ' ', MinuteSpan(stop, start):0:2);
  WriteLn(FormatDateTime(Stamp, IncDay(start)), ' ', FormatDateTime(Stamp, IncDay(start, -5)), ' ',
    FormatDateTime(Stamp, IncMonth(EncodeDate(2026, 1, 31))));
  WriteLn(FormatDateTime(Stamp, IncHour(start, 20)), ' ', FormatDateTime(Stamp, IncMinute(start, -6)), ' ',
    FormatDateTime(Stamp, IncSecond(start, 51)), ' ', FormatDateTime(Stamp, IncMilliSecond(start, 880)));
  WriteLn(FormatDateTime(Stamp, IncYear(EncodeDate(2024, 2, 29))), ' ', FormatDateTime(Stamp, IncWeek(start, 2)));
  WriteLn(FormatDateTime(Stamp, StartOfTheDay(start)), ' ', FormatDateTime(Stamp, EndOfTheDay(start)));
  WriteLn(FormatDateTime(Stamp, StartOfTheMonth(start)), ' ', FormatDateTime(Stamp, EndOfTheMonth(start)));
  WriteLn(FormatDateTime(Stamp, StartOfTheYear(start)), ' ', FormatDateTime(Stamp, EndOfTheYear(start)));
  WriteLn(FormatDateTime(Stamp, StartOfTheWeek(start)), ' ', FormatDateTime(Stamp, EndOfTheWeek(start)));
  WriteLn(CompareDate(start, stop), ' ', CompareDateTime(stop, start), ' ', SameDate(start, start + 0.1), ' ',
    SameDateTime(start, start), ' ', IsSameDay(start, stop), ' ', CompareTime(start, stop));
  WriteLn(IsValidDate(2023, 2, 29), ' ', IsValidDate(2024, 2, 29), ' ', IsValidTime(24, 0, 0, 0), ' ',
    IsValidDateTime(2026, 12, 31, 23, 59, 59, 999));
  d := RecodeDate(start, 2000, 1, 2);
  WriteLn(FormatDateTime(Stamp, d), ' ', FormatDateTime(Stamp, RecodeHour(start, 23)), ' ', FormatDateTime(Stamp, DateOf(start)),
    ' ', FormatDateTime('hh:nn:ss', TimeOf(start)));
  WriteLn(Trunc(EncodeDate(1899, 12, 30)), ' ', Trunc(EncodeDate(2026, 1, 1)), ' ', Frac(EncodeTime(6, 0, 0, 0)):0:4);
  d := 0;
  if TryEncodeDate(2026, 13, 1, d) then WriteLn('encoded') else WriteLn('month 13 refused');
  WriteLn(UnixToDateTime(0) = EncodeDate(1970, 1, 1), ' ', DateTimeToUnix(EncodeDateTime(2026, 1, 1, 0, 0, 1, 0)));
  WriteLn(FormatDateTime(Stamp, ScanDateTime('yyyy-mm-dd hh:nn', '2026-03-15 14:30')));
end.
