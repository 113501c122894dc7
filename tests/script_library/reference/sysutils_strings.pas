program SysUtilsStrings;
{ SysUtils' text routines as a settings script uses them on names, channels and readings. }
// on Windows line 15 reads: 3.14|  -2.500|1.23456780000000E+004|0.5|1,234,567.89
// because Format's %e has 15 significant digits on Windows; Free Pascal prints 17.
// on Windows line 32 reads: TRUE -1 1 0 1
// because AnsiCompareStr orders by the locale on Windows (letters before case, then lower
// case first); Free Pascal compares the bytes.
// on Windows line 34 reads: a"b ab plain "open []
// because AnsiDequotedStr gives a text back as it is when its closing quote is missing on
// Windows; Free Pascal takes off the opening one.
// on Windows line 35 reads: 17 14 17
// because AdjustLineBreaks writes CR LF by default on Windows, LF on Linux.
// on Windows line 36 reads: Channel U1 reads 0.5 mV, |channel I2 is off and channel |P3 reads 1000 Pa at the end |of the run; self-test passed.
// on Windows line 37 reads: Channel U1 reads 0.5 mV, channel I2 is |off and channel P3 reads 1000 Pa at the |end of the run; self-test passed.
// on Windows line 38 reads: set |'all channels to zero' |now short one two|three |four five
// because WrapText on Windows breaks after the last break character that keeps a line
// within MaxCol (before a quoted part too); Free Pascal breaks at the first one past it.
uses SysUtils;
const
  Texts: array[0..3] of string = ('10', '2', 'x', '-3');
  Settings: array[0..6] of string = ('Enabled=True', 'Gain=2.50505', '"Unit"=''mV''', 'Log=0', 'Mode=false',
    'Rate=-1234.5', '2nd=on');
  Report = 'Channel U1 reads 0.5 mV, channel I2 is off and channel P3 reads 1000 Pa at the end of the '
    + 'run; self-test passed.';
var
  s, key, value: string;
  i, at: Integer;
  flag: Boolean;
  money: Currency;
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
  // A settings file's lines: the key checked, the value read as money, a flag or text.
  for s in Settings do
  begin
    at := LastDelimiter('=', s);
    key := AnsiDequotedStr(Copy(s, 1, at - 1), '"');
    value := Copy(s, at + 1, MaxInt);
    Write(key, ' ', IsValidIdent(key), ' ', IsDelimiter('=', s, at), ': ');
    if TryStrToCurr(value, money) then
      Write('money ', CurrToStr(money), ' ', CurrToStrF(money, ffFixed, 2), ' ', CurrToStrF(money, ffNumber, 1), ' ',
        FormatCurr('#,##0.00', money), ' ', StrToCurr(value) * 2:0:4)
    else if TryStrToBool(value, flag) then
      Write('flag ', BoolToStr(flag, True), ' ', StrToBool(value), ' ', StrToBoolDef(value, not flag))
    else
      Write('text ', AnsiDequotedStr(value, ''''), ' ', StrToBoolDef(value, True), ' ', StrToCurrDef(value, -1):0:2);
    WriteLn;
  end;
  FmtStr(s, '%-6s|%8.3f|%3d%%', ['Ur', 12.3456, 50]);
  WriteLn(s, ' ', SameStr('Ur', 'UR'), ' ', AnsiSameStr('Ur', 'Ur'), ' ', CompareStr('b', 'a'), ' ', TryStrToBool('maybe', flag));
  WriteLn(AnsiCompareStr('apple', 'Banana') < 0, ' ', AnsiCompareStr('a', 'A'), ' ', AnsiCompareStr('B', 'b'), ' ',
    AnsiCompareStr('same', 'same'), ' ', AnsiCompareStr('abc', 'ab'));
  WriteLn(CharInSet('x', ['a'..'z']), ' ', CharInSet('5', ['a'..'z', '_']), ' ', IsValidIdent('Form1.Edit1', True), ' ',
    IsValidIdent('Form1..Edit1', True), ' ', IsValidIdent('_tmp2'), ' ', IsValidIdent(''), ' ', LastDelimiter(',', 'abc'));
  WriteLn(AnsiDequotedStr('"a""b"', '"'), ' ', AnsiDequotedStr('"ab"cd', '"'), ' ', AnsiDequotedStr('plain', '"'), ' ',
    AnsiDequotedStr('"open', '"'), ' [', AnsiDequotedStr('""', '"'), ']');
  s := AdjustLineBreaks('one'#10'two'#13'three'#13#10);
  WriteLn(Length(s), ' ', Length(AdjustLineBreaks(s, tlbsLF)), ' ', Length(AdjustLineBreaks(s, tlbsCRLF)));
  // A report paragraph wrapped for a narrow window, its line breaks shown as '|'.
  WriteLn(StringReplace(AdjustLineBreaks(WrapText(Report, 30), tlbsLF), #10, '|', [rfReplaceAll]));
  WriteLn(WrapText(Report, '|', [' ', ','], 40));
  WriteLn(WrapText('set ''all channels to zero'' now', '|', [' '], 10), ' ', WrapText('short', 40), ' ',
    WrapText('one two|three four five', '|', [' '], 9));
end.
