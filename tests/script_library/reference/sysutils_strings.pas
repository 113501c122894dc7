program SysUtilsStrings;
{ SysUtils' text routines as a settings script uses them on names, channels and readings. }
// on Windows line 15 reads: 3.14|  -2.500|1.23456780000000E+004|0.5|1,234,567.89
// because Format's %e has 15 significant digits on Windows; Free Pascal prints 17.
uses SysUtils;
const
  Texts: array[0..3] of string = ('10', '2', 'x', '-3');
var
  s: string;
  i: Integer;
begin
  WriteLn(UpperCase('Channel a1'), ' ', LowerCase('Channel A1'));
  WriteLn('[', Trim('  pressure  '), '] [', TrimLeft('  x '), '] [', TrimRight(' x  '), ']');
  WriteLn(IntToStr(-42), ' ', IntToStr(1234567890123), ' ', IntToHex(255, 4), ' ', IntToHex(48879, 1));
  WriteLn(StrToInt('  17'), ' ', StrToIntDef('1x', -1), ' ', StrToInt('$1F'), ' ', StrToInt64('9000000000'));
  WriteLn(CompareStr('abc', 'abd') < 0, ' ', CompareText('ABC', 'abc'), ' ', SameText('Uref', 'UREF'));
  WriteLn(QuotedStr('it''s'), ' ', AnsiQuotedStr('a"b', '"'));
  WriteLn(Pos('ss', 'Mississippi'), ' ', Copy('Mississippi', 3, 4), ' ', Length('Mississippi'));
  s := 'Mississippi';
  Delete(s, 1, 4);
  Insert('--', s, 3);
  WriteLn(s);
  WriteLn(StringReplace('a.b.c', '.', ',', [rfReplaceAll]), ' ', StringReplace('a.b.c', '.', ',', []));
  WriteLn(StringReplace('Aa aA', 'a', 'x', [rfReplaceAll, rfIgnoreCase]));
  WriteLn(StringOfChar('*', 5), ' ', IsDelimiter(',;', 'a;b', 2), ' ', LastDelimiter('.\', 'c:\dir.x\file.txt'));
  WriteLn(ChangeFileExt('run.dat', '.csv'), ' ', ExtractFileExt('a\b.c.txt'), ' ', ExtractFileName('a\b\c.txt'));
  WriteLn(BoolToStr(True, True), ' ', BoolToStr(False, True), ' ', StrToBool('true'), ' ', StrToBoolDef('maybe', False));
  WriteLn(Format('%d|%5d|%-5d|%.3d|%x|%s|%8s|%-8s|', [42, 42, 42, 7, 255, 'ok', 'right', 'left']));
  WriteLn(Format('%.2f|%8.3f|%e|%g|%n', [3.14159, -2.5, 12345.678, 0.5, 1234567.891]));
  WriteLn(Format('%s=%d (%2:s)', ['a', 1, 'c']));
  WriteLn(FloatToStr(0.1), ' ', FloatToStr(1E20), ' ', FloatToStr(-2.5), ' ', FloatToStr(100));
  WriteLn(FloatToStrF(1234.5678, ffFixed, 15, 2), ' ', FloatToStrF(1234.5678, ffNumber, 15, 1), ' ',
    FloatToStrF(1234.5678, ffExponent, 4, 2), ' ', FloatToStrF(0.000123, ffGeneral, 3, 0));
  WriteLn(FormatFloat('0.00', 2.345), ' ', FormatFloat('#,##0.0', 1234567.25), ' ', FormatFloat('000', 7),
    ' ', FormatFloat('0.###', 1.5), ' ', FormatFloat('0.0;(0.0);zero', -3), ' ', FormatFloat('0.0;(0.0);zero', 0));
  WriteLn(StrToFloat('2.5') * 2:0:1, ' ', StrToFloatDef('abc', -1):0:1);
  i := 0;
  for s in Texts do
    if TryStrToInt(s, i) then Write(i, ' ') else Write('(', s, ') ');
  WriteLn;
  WriteLn(Ord(AnsiCompareText('b', 'A') > 0), ' ', AnsiUpperCase('mixed'), ' ', AnsiLowerCase('MIXED'));
  WriteLn(Chr(65), Ord('a'), ' ', Succ('a'), Pred('z'), ' ', UpCase('q'));
end.
