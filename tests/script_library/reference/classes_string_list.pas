program ClassesStringList;
{ Classes: a TStringList of channel settings, sorted, searched, split and joined. }
// on Windows line 8 reads: 3 new=x,Ir=2600,Ur=1666
// because setting a name's value to '' deletes its line in Object Pascal on Windows;
// Free Pascal keeps the line as "a=".
uses SysUtils, Classes;
const
  Mistakes: array[0..2] of string = ('index', 'missing', 'sorted');
var
  list, other, channels: TStringList;
  i, at: Integer;
  line: string;
begin
  list := TStringList.Create;
  try
    list.Add('Uref=5000');
    list.Add('Ir=2500');
    list.Add('Ur=1666');
    list.Insert(0, 'a=1');
    WriteLn(list.Count, ' ', list[1], ' ', list.Names[2], ' ', list.Values['Ur'], ' ', list.ValueFromIndex[0]);
    WriteLn(list.IndexOf('Ir=2500'), ' ', list.IndexOfName('Ur'), ' ', list.IndexOf('none'));
    list.Values['Ir'] := '2600';
    list.Values['new'] := 'x';
    WriteLn(list.CommaText);
    list.Sort;
    WriteLn(list.CommaText, ' ', list.Sorted);
    list.Sorted := True;
    WriteLn(list.Find('Ur=1666', at), ' ', at, ' ', list.Find('V', at), ' ', at);
    list.Duplicates := dupIgnore;
    list.Add('Ur=1666');
    WriteLn(list.Count);
    list.Sorted := False;
    list.Exchange(0, 1);
    list.Move(2, 0);
    list.Delete(list.Count - 1);
    WriteLn(list.CommaText);
    list.Values['a'] := '';
    WriteLn(list.Count, ' ', list.CommaText);
    list.Clear;
    list.Delimiter := ';';
    list.StrictDelimiter := True;
    list.DelimitedText := 'one;two words; three;;';
    for i := 0 to list.Count - 1 do Write('[', list[i], ']');
    WriteLn(' ', list.Count);
    list.StrictDelimiter := False;
    list.DelimitedText := 'a b;"c d";e';
    WriteLn(list.Count, ' ', list.DelimitedText);
    list.CommaText := 'x, "y,z" ,w';
    WriteLn(list.Count, ' ', list[1], ' ', list.CommaText);
    other := TStringList.Create;
    try
      other.Text := 'line 1'#13#10'line 2'#10'line 3';
      WriteLn(other.Count, ' ', other[2]);
      list.Assign(other);
      list.AddStrings(other);
      WriteLn(list.Count, ' ', list.Equals(other));
      list.CaseSensitive := False;
      WriteLn(list.IndexOf('LINE 2'));
      list.NameValueSeparator := ':';
      list.Add('key:value');
      WriteLn(list.Values['key']);
    finally
      other.Free;
    end;
  finally
    list.Free;
  end;
  // A channel table kept as name=value pairs: built, edited by position, compared, reported.
  channels := TStringList.Create;
  other := TStringList.Create;
  try
    channels.BeginUpdate;
    try
      channels.AddPair('U1', '0.5').AddPair('I2', '12');
      channels.Append('P3=1000');
      channels.Capacity := 10;
    finally
      channels.EndUpdate;
    end;
    WriteLn(channels.Count, ' ', channels.Capacity, ' ', channels.CommaText);
    channels.ValueFromIndex[1] := '13';
    channels.ValueFromIndex[0] := '';
    WriteLn(channels.Count, ' ', channels.CommaText, ' ', channels.Names[0], ' ', channels.ValueFromIndex[1]);
    channels.Move(1, 0);
    channels.Move(0, 0);
    WriteLn(channels.CommaText);
    other.Delimiter := ';';
    other.QuoteChar := '''';
    other.NameValueSeparator := ':';
    other.LineBreak := ' / ';
    other.DelimitedText := 'a:1;''b c:2'';d:3';
    WriteLn(other.Count, ' ', other.Text, '| ', other.Values['b c']);
    channels.Assign(other);
    WriteLn(channels.Count, ' ', channels.Delimiter, ' ', channels.QuoteChar, ' ', channels.NameValueSeparator, ' ',
      channels.LineBreak = other.LineBreak, ' ', channels.DelimitedText, ' ', channels.Values['d'],
      ' ', channels.Equals(other));
    channels[0] := 'A:1';
    WriteLn(channels.Equals(other), ' ', other.Equals(other));
    channels.LineBreak := ' / ';
    channels.Text := 'x:9 / y:8 / ';
    WriteLn(channels.Count, ' ', channels[1], ' ', channels.Values['x']);
    channels.Sorted := True;
    WriteLn(channels.Find('y:8', at), ' ', at, ' ', channels.Find('xa', at), ' ', at);
    for line in Mistakes do
      try
        if line = 'index' then channels.Move(5, 0)
        else if line = 'sorted' then channels.Move(1, 0)
        else WriteLn(channels[channels.Count]);
        WriteLn(line, ': no error');
      except
        on E: EStringListError do WriteLn(line, ': ', E.ClassName, ' ', Pos('(5)', E.Message) > 0, ' ', Pos('(2)', E.Message) > 0);
      end;
  finally
    other.Free;
    channels.Free;
  end;
end.
