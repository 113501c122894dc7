program StrUtilsText;
{ StrUtils: the text tests, cuts and searches used on channel names and report lines. }
// on Windows line 12 reads: 4: [U1] [mV] [0.5] [ok] unit 0 exact
// on Windows line 13 reads: 4: [I2] [ma] [] [off] unit 1 by case
// on Windows line 14 reads: 3: [P3] [PA] [1e3] unit 2 by case
// on Windows line 15 reads: 0:
// because SplitString parts the text at each of the delimiter characters on Windows (an
// empty text giving no parts); Free Pascal's takes the delimiters as one separator text.
uses SysUtils, StrUtils, Types;
const
  Units: array[0..2] of string = ('mV', 'mA', 'Pa');
  Rows: array[0..3] of string = ('U1;mV;0.5;ok', 'I2,ma,,off', 'P3;PA;1e3', '');
  Names: array[0..4] of string = ('Robert', 'Rupert', 'Rubin', 'Ashcraft', 'Pfister');
var
  fields: TStringDynArray;
  row, name, line: string;
  i: Integer;
begin
  WriteLn(LeftStr('pressure', 3), ' ', RightStr('pressure', 4), ' ', MidStr('pressure', 2, 3));
  WriteLn(StartsStr('pre', 'pressure'), ' ', EndsStr('URE', 'pressure'), ' ', StartsText('PRE', 'pressure'),
    ' ', EndsText('URE', 'pressure'));
  WriteLn(AnsiStartsStr('ab', 'abc'), ' ', AnsiEndsText('BC', 'abc'), ' ', AnsiContainsStr('abc', 'b'),
    ' ', AnsiContainsText('abc', 'B'), ' ', ContainsText('Channel', 'ANN'), ' ', ContainsStr('Channel', 'ANN'));
  WriteLn(ReverseString('abc'), ' ', DupeString('ab', 3), ' [', DupeString('x', 0), ']');
  WriteLn(AnsiIndexStr('mA', Units), ' ', AnsiIndexText('PA', Units), ' ', AnsiIndexStr('V', Units),
    ' ', AnsiMatchStr('Pa', Units), ' ', AnsiMatchText('ma', Units), ' ', IndexStr('Pa', Units), ' ', MatchText('MV', Units));
  WriteLn(PosEx('a', 'banana', 3), ' ', PosEx('a', 'banana', 7), ' ', PosEx('na', 'banana'));
  WriteLn(ReplaceStr('a-b-c', '-', '+'), ' ', ReplaceText('A-a', 'a', 'x'), ' ', AnsiReplaceStr('xx', 'x', 'yz'));
  WriteLn(IfThen(True, 'yes', 'no'), ' ', IfThen(False, 'yes'), '|');
  WriteLn(StuffString('abcdef', 2, 3, 'XY'), ' ', RightStr('ab', 5), ' ', LeftStr('ab', 0), '|');
  WriteLn(Soundex('Robert'), ' ', Soundex('Rupert'), ' ', SoundexSimilar('Robert', 'Rupert'), ' ', Soundex('Tymczak', 5));
  WriteLn(AnsiLeftStr('abc', 2), AnsiRightStr('abc', 2), AnsiMidStr('abcde', 2, 2));
  // A channel table read line by line: fields parted by ';' or ',', the unit looked up.
  for row in Rows do
  begin
    fields := SplitString(row, ';,');
    Write(Length(fields), ':');
    for i := 0 to High(fields) do
      Write(' [', fields[i], ']');
    if Length(fields) > 1 then
      Write(' unit ', AnsiIndexText(fields[1], Units), ' ', IfThen(MatchStr(fields[1], Units), 'exact', 'by case'));
    WriteLn;
  end;
  // Names that sound alike, as a search by ear finds them.
  for name in Names do
    WriteLn(name, ' ', Soundex(name), ' ', Soundex(name, 6), ' ', SoundexInt(name), ' ', SoundexWord(name), ' ',
      SoundexCompare(name, 'Robert'), ' ', SoundexSimilar(name, 'Robert', 2), ' ', ResemblesText(name, 'Rupert'),
      ' ', AnsiResemblesText(name, 'Ashcroft'), ' ', SoundexProc(name, 'Rubens'), ' ',
      DecodeSoundexInt(SoundexInt(name, 7)), ' ', DecodeSoundexInt(SoundexInt(name, 1)), ' ',
      DecodeSoundexWord(SoundexWord(name)));
  line := 'Gain=high; gain=Low; GAIN=mid';
  WriteLn(ReplaceText(line, 'gain', 'G'), ' | ', AnsiReplaceText(line, 'GAIN', 'g'), ' | ', AnsiReplaceStr(line, 'gain', 'x'));
  WriteLn(AnsiStartsText('gain', line), ' ', AnsiEndsStr('mid', line), ' ', AnsiEndsStr('MID', line), ' ',
    AnsiContainsText(line, 'LOW'), ' ', IndexText('pa', Units), ' ', AnsiMatchStr('pa', Units), ' ', MatchStr('Pa', Units));
  WriteLn(LeftBStr(line, 4), '|', RightBStr(line, 3), '|', MidBStr(line, 6, 4), '|', AnsiReverseString('tset'), '|',
    StuffString(line, 1, 4, 'Level'), '|', StuffString('ab', 3, 0, 'cd'));
end.
