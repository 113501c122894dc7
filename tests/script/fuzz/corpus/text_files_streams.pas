var
  f: TextFile;
  m: TMemoryStream;
  fs: TFileStream;
  b: array[0..15] of Byte;
  d: array of Double;
  i, n: Integer;
  x: Double;
  s: string;
  c: Char;
  list: TStringList;
begin
  AssignFile(f, 'data.csv');
  Rewrite(f);
  for i := 1 to 5 do
    WriteLn(f, i, ' ', i * 1.5:0:2, ' ', 'x':3);
  Write(f, 7, ' ', 2.5);
  CloseFile(f);
  Append(f);
  WriteLn(f);
  Flush(f);
  CloseFile(f);
  Reset(f);
  while not Eof(f) do
  begin
    ReadLn(f, s);
    if Eoln(f) then Write(s:10);
  end;
  Reset(f);
  Read(f, n, c);
  ReadLn(f, x);
  if SeekEof(f) or SeekEoln(f) then WriteLn(n, c, x:8:3);
  CloseFile(f);
  Str(x:0:1, s);
  m := TMemoryStream.Create;
  try
    FillChar(b, SizeOf(b), 7);
    m.WriteBuffer(b, SizeOf(b));
    SetLength(d, 2);
    m.Write(d[0], 2 * SizeOf(Double));
    m.Seek(0, soFromBeginning);
    n := m.Read(b[4], 12);
    m.Seek(-8, soEnd);
    m.ReadBuffer(x, SizeOf(x));
    fs := TFileStream.Create('copy.bin', fmCreate or fmShareExclusive);
    fs.CopyFrom(m, 0);
    fs.Free;
    fs := TFileStream.Create('copy.bin', fmOpenReadWrite);
    fs.Size := fs.Size div 2;
    fs.Position := 2;
    s := 'Привет';
    fs.WriteBuffer(s[1], Length(s));
    Move(b[0], b[8], 8);
    m.LoadFromStream(fs);
    list := TStringList.Create;
    list.LoadFromStream(m);
    list.SaveToStream(fs);
    fs.Free;
    WriteLn(m.Size, ' ', m.Position, ' ', list.Count);
    list.Free;
  except
    on E: EInOutError do WriteLn(E.Message);
    on E: EStreamError do WriteLn(E.ClassName);
  end;
  m.Free;
  Erase(f);
end.
