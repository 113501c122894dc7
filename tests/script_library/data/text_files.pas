{ Text files: a CSV of readings written with Rewrite and WriteLn (write parameters), read
  back line by line and item by item, appended to, and read with every kind of line end. }
type
  TReading = record
    Channel: Integer;
    Volts: Double;
  end;

const
  Readings: array[1..4] of TReading = (
    (Channel: 0; Volts: 1.25), (Channel: 1; Volts: -0.5), (Channel: 2; Volts: 12.125), (Channel: 3; Volts: 3));

var
  f: TextFile;
  g: Text;
  i, n, total: Integer;
  line, name: string;
  x, sum: Double;
  c: Char;
  list: TStringList;
  bytes: TStringStream;

begin
  AssignFile(f, 'readings.csv');
  Rewrite(f);
  WriteLn(f, 'channel;volts');
  for i := Low(Readings) to High(Readings) do
    WriteLn(f, Readings[i].Channel, ';', Readings[i].Volts:0:3);
  Write(f, 'end');
  Write(f, ' of', ' data');
  WriteLn(f);
  CloseFile(f);

  { The bytes as written: CR LF after every line. }
  bytes := TStringStream.Create('');
  bytes.LoadFromFile('readings.csv');
  line := bytes.DataString;
  writeLn(IntToStr(Length(line)) + ' bytes, CR LF: ' + BoolToStr(Pos(#13#10, line) = 14, True));
  bytes.Free;

  { Line by line, summing the second column. }
  Reset(f);
  ReadLn(f, line);
  writeLn('header ' + line);
  sum := 0;
  n := 0;
  while not Eof(f) do
  begin
    ReadLn(f, line);
    if Pos(';', line) = 0 then
    begin
      writeLn('last line: ' + line);
      Continue;
    end;
    sum := sum + StrToFloat(Copy(line, Pos(';', line) + 1, MaxInt));
    Inc(n);
  end;
  CloseFile(f);
  writeLn(Format('%d readings, sum %.3f', [n, sum]));

  { Appending, then reading numbers item by item. }
  AssignFile(g, 'numbers.txt');
  Rewrite(g);
  WriteLn(g, 10, ' ', 20, ' ', 30);
  WriteLn(g, '  1.5   -2.25e1');
  CloseFile(g);
  Append(g);
  WriteLn(g, 'Тест 7');
  CloseFile(g);
  Reset(g);
  total := 0;
  for i := 1 to 3 do
  begin
    Read(g, n);
    total := total + n;
  end;
  ReadLn(g);
  Read(g, x);
  sum := x;
  ReadLn(g, x);
  sum := sum + x;
  ReadLn(g, name);
  writeLn(Format('total %d, sum %.2f, name "%s", eof %s', [total, sum, name, BoolToStr(Eof(g), True)]));
  CloseFile(g);

  { Every line end reads alike: CR LF, LF and CR; the last line needs none. }
  bytes := TStringStream.Create('one'#13#10'two'#10'three'#13'four');
  list := TStringList.Create;
  list.Text := bytes.DataString;
  bytes.SaveToFile('mixed.txt');
  bytes.Free;
  AssignFile(f, 'mixed.txt');
  Reset(f);
  n := 0;
  while not Eof(f) do
  begin
    ReadLn(f, line);
    Inc(n);
    writeLn(IntToStr(n) + ': ' + line + ' (list: ' + list[n - 1] + ')');
  end;
  CloseFile(f);
  list.Free;

  { Eoln, SeekEoln and SeekEof; Read of a character reads the line end too. }
  Rewrite(f);
  WriteLn(f, 'ab  ');
  WriteLn(f, '   ');
  CloseFile(f);
  Reset(f);
  Read(f, c);
  Read(f, c);
  writeLn('read ' + c + ', eoln ' + BoolToStr(Eoln(f), True) + ', seekeoln ' + BoolToStr(SeekEoln(f), True));
  Read(f, c);
  writeLn('next is CR: ' + BoolToStr(c = #13, True) + ', seekeof ' + BoolToStr(SeekEof(f), True));
  CloseFile(f);
  Erase(f);
  writeLn('erased: ' + BoolToStr(not FileExists('mixed.txt'), True));

  { Flush writes what is buffered while the file stays open. }
  AssignFile(f, 'flushed.txt');
  Rewrite(f);
  Write(f, 'kept');
  Flush(f);
  bytes := TStringStream.Create('');
  bytes.LoadFromFile('flushed.txt');
  writeLn('flushed: ' + bytes.DataString);
  bytes.Free;
  CloseFile(f);
end.

(* output
66 bytes, CR LF: True
header channel;volts
last line: end of data
4 readings, sum 15.875
total 60, sum -21.00, name "Тест 7", eof True
1: one (list: one)
2: two (list: two)
3: three (list: three)
4: four (list: four)
read b, eoln False, seekeoln True
next is CR: True, seekeof True
erased: True
flushed: kept
*)
