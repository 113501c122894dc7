{ Streams: bytes of script variables through TMemoryStream, TFileStream and TStringStream,
  Seek in both forms, CopyFrom, files, and TStrings' streams. }
var
  m, copy2: TMemoryStream;
  fs: TFileStream;
  ss: TStringStream;
  b: array[0..7] of Byte;
  w: array[1..2] of Word;
  d: array of Double;
  n, i: Integer;
  big: Int64;
  x: Double;
  s: string;
  list: TStringList;

function Hex(const Bytes: array of Byte; Count: Integer): string;
var
  k: Integer;
begin
  Result := '';
  for k := 0 to Count - 1 do
    Result := Result + IntToHex(Bytes[k], 2);
end;

begin
  writeLn(Format('SizeOf: Byte %d, Word %d, Integer %d, Int64 %d, Double %d, Char %d, b %d, w %d',
    [SizeOf(Byte), SizeOf(Word), SizeOf(Integer), SizeOf(Int64), SizeOf(Double), SizeOf(Char), SizeOf(b), SizeOf(w)]));

  m := TMemoryStream.Create;
  n := $11223344;
  m.WriteBuffer(n, SizeOf(n));
  big := -2;
  m.Write(big, SizeOf(big));
  w[1] := $ABCD;
  w[2] := 7;
  m.WriteBuffer(w, SizeOf(w));
  writeLn(Format('size %d, position %d', [m.Size, m.Position]));
  m.Position := 0;
  i := m.Read(b, SizeOf(b));
  writeLn(IntToStr(i) + ' bytes: ' + Hex(b, i));
  m.Seek(-4, soFromEnd);
  FillChar(b, SizeOf(b), 0);
  i := m.Read(b, 8);
  writeLn('last ' + IntToStr(i) + ': ' + Hex(b, i));
  m.Seek(4, soBeginning);
  m.ReadBuffer(big, 8);
  m.Seek(-12, soCurrent);
  m.ReadBuffer(n, 4);
  writeLn(Format('read back %d and %x', [big, n]));

  { A dynamic array is lent from an element; a string from a character. }
  SetLength(d, 3);
  d[0] := 1.5;
  d[1] := -2;
  d[2] := 1e10;
  m.Clear;
  m.WriteBuffer(d[0], 3 * SizeOf(Double));
  SetLength(d, 4);
  m.Position := 0;
  m.ReadBuffer(d[1], 24);
  writeLn(Format('doubles %g %g %g %g', [d[0], d[1], d[2], d[3]]));
  s := 'Привет';
  m.Clear;
  m.WriteBuffer(s[1], Length(s));
  s := StringOfChar('-', 8);
  m.Position := 0;
  writeLn('string read ' + IntToStr(m.Read(s[3], 6)) + ': ' + s);

  { A file through TFileStream, copied with CopyFrom and read back whole. }
  fs := TFileStream.Create('data.bin', fmCreate or fmShareDenyWrite);
  try
    fs.CopyFrom(m, 0);
    x := 0.25;
    fs.WriteBuffer(x, SizeOf(x));
    writeLn(Format('file size %d', [fs.Size]));
  finally
    fs.Free;
  end;
  fs := TFileStream.Create('data.bin', fmOpenRead or fmShareDenyNone);
  copy2 := TMemoryStream.Create;
  copy2.CopyFrom(fs, fs.Size - 8);
  fs.ReadBuffer(x, 8);
  writeLn(Format('copied %d, then %g; written to a read-only file: %d', [copy2.Size, x, fs.Write(x, 8)]));
  fs.Free;
  fs := TFileStream.Create('data.bin', fmOpenReadWrite);
  fs.Size := 6;
  fs.Seek(0, soFromEnd);
  fs.WriteBuffer(w[2], 2);
  writeLn(Format('resized to %d, position %d', [fs.Size, fs.Position]));
  fs.Free;
  copy2.LoadFromFile('data.bin');
  writeLn('loaded ' + IntToStr(copy2.Size) + ' bytes');
  copy2.SaveToFile('copy.bin');
  writeLn('saved: ' + BoolToStr(FileExists('copy.bin'), True));

  { TStringStream and TStrings. }
  ss := TStringStream.Create('alpha');
  ss.Seek(0, soEnd);
  ss.WriteString(#13#10'beta'#13#10);
  ss.Position := 0;
  writeLn('ReadString: ' + ss.ReadString(3) + ', DataString: ' + IntToStr(Length(ss.DataString)) + ' chars');
  list := TStringList.Create;
  ss.Position := 0;
  list.LoadFromStream(ss);
  writeLn(Format('%d lines: %s', [list.Count, list.CommaText]));
  list.Add('gamma');
  m.Clear;
  list.SaveToStream(m);
  ss.Free;
  ss := TStringStream.Create('');
  m.SaveToStream(ss);
  writeLn('saved list: ' + StringReplace(ss.DataString, #13#10, '|', [rfReplaceAll]));
  list.Free;
  ss.Free;
  m.Free;
  copy2.Free;
end.

(* output
SizeOf: Byte 1, Word 2, Integer 4, Int64 8, Double 8, Char 1, b 8, w 4
size 16, position 16
8 bytes: 44332211FEFFFFFF
last 4: CDAB0700
read back -2 and 11223344
doubles 1.5 1.5 -2 10000000000
string read 6: --Привет
file size 14
copied 6, then 0.25; written to a read-only file: 0
resized to 8, position 8
loaded 8 bytes
saved: True
ReadString: alp, DataString: 13 chars
2 lines: alpha,beta
saved list: alpha|beta|gamma|
*)
