program StrUtilsWords;
{ StrUtils' word tools on a command line and a fixed-width report of channel readings. }
uses SysUtils, StrUtils;
const
  Delims = [' ', ',', #9];
  Command = '  set  gain,2   channel U1 ';
  Readings: array[0..2] of string = ('U1=0.5 mV', 'I2=12 mA', 'P3=1000 Pa');
var
  i, at: Integer;
  line, rest, name: string;
begin
  // The words of a command line, by number and by position.
  WriteLn(WordCount(Command, Delims), ' ', WordCount('', Delims), ' ', WordPosition(3, Command, Delims), ' ',
    WordPosition(9, Command, Delims));
  for i := 1 to WordCount(Command, Delims) do
    Write('[', ExtractWord(i, Command, Delims), ']');
  WriteLn(' [', ExtractWord(9, Command, Delims), ']');
  WriteLn(ExtractWordPos(4, Command, Delims, at), ' ', at, ' [', ExtractWordPos(7, Command, Delims, at), '] ', at, ' ',
    IsWordPresent('gain', Command, Delims), ' ', IsWordPresent('GAIN', Command, Delims), ' ', IsWordPresent('gai', Command, Delims));
  WriteLn('[', ExtractDelimited(2, 'a,,c', [',']), '][', ExtractDelimited(3, 'a,,c', [',']), '][', ExtractDelimited(5, 'a,,c', [',']), ']');
  at := 1;
  line := 'U1;mV;;0.5';
  while at <= Length(line) do
    Write('<', ExtractSubstr(line, at, [';']), '>', at, ' ');
  WriteLn;
  WriteLn('[', DelSpace(Command), '] [', DelSpace1(Command), '] [', DelChars('1-2-3', '-'), '] [', Tab2Space('a'#9'b', 2), ']');
  WriteLn(NPos('a', 'banana', 2), ' ', NPos('a', 'banana', 4), ' ', NPos('aa', 'aaaa', 3), ' ', NPos('', 'abc', 1));
  // A report: names padded, values right-aligned, units after them.
  for line in Readings do
  begin
    rest := line;
    name := Copy2SymbDel(rest, '=');
    WriteLn('|', AddCharR('.', name, 6), '|', PadLeft(Copy2Space(rest), 8), '|', PadRight(Copy2SpaceDel(rest), 4), '|',
      PadCenter(rest, 6), '|', AddChar('0', name, 4), '|', Copy2Symb(line, '#'));
  end;
  WriteLn(AnsiProperCase('the CHANNEL table-of readings', [' ', '-']), ' ', PadLeft('toolong', 3), ' ', AddChar('*', '', 3));
  WriteLn(IntToRoman(2026), ' ', IntToRoman(4), ' [', IntToRoman(0), '] ', RomanToInt('MMXXVI'), ' ', RomanToInt('xiv'), ' ',
    RomanToInt(''));
  WriteLn(IntToBin(10, 8), ' ', IntToBin(5, 2), ' ', IntToBin(-1, 4), ' ', Hex2Dec('FF'), ' ', Hex2Dec('$1f'), ' ',
    Dec2Numb(255, 4, 16), ' ', Dec2Numb(35, 0, 36), ' ', Dec2Numb(5, 1, 2), ' ', Numb2Dec('777', 8), ' ', Numb2Dec('z', 36));
  try
    WriteLn(RomanToInt('MXQ'));
  except
    on E: EConvertError do WriteLn(E.ClassName, ': ', E.Message);
  end;
end.
