program StrUtilsText;
{ StrUtils: the text tests, cuts and searches used on channel names and report lines. }
uses SysUtils, StrUtils;
const
  Units: array[0..2] of string = ('mV', 'mA', 'Pa');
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
end.
