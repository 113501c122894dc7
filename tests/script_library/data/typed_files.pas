{ Typed files: records of the file's type, each the bytes of the record as Object Pascal
  lays it out on Windows (an aligned record with its gaps, a packed one without), read and
  written at a position counted in records. }
type
  TReading = record
    Channel: Byte;
    Value: Double;
    Count: Integer;
  end;
  TPacked = packed record
    Channel: Byte;
    Value: Double;
    Ok: Boolean;
  end;
  TNumbers = file of Integer;
  TKind = (kA, kB, kC);
  TSample = record
    Kind: TKind;
    Values: array[1..3] of Word;
    Inner: packed record Flag: Boolean; Letter: Char; end;
  end;
var
  f: file of TReading;
  e: file of TSample;
  x, y: TSample;
  g: file of TPacked;
  h: TNumbers;
  r: TReading;
  p: TPacked;
  i, n: Integer;
  s: TFileStream;
  b: Byte;

function Reading(Channel: Byte; Value: Double; Count: Integer): TReading;
begin
  Result.Channel := Channel;
  Result.Value := Value;
  Result.Count := Count;
end;

// A typed file passed on: the routine reads the caller's file from where it stands.
function Total(var F: TNumbers): Integer;
var
  k: Integer;
begin
  Result := 0;
  while not Eof(F) do
  begin
    Read(F, k);
    Result := Result + k;
  end;
end;

function Bytes(const Name: string): string;
var
  k: Integer;
begin
  Result := '';
  s := TFileStream.Create(Name, fmOpenRead);
  try
    for k := 1 to s.Size do
    begin
      s.ReadBuffer(b, 1);
      Result := Result + IntToHex(b, 2);
    end;
  finally
    s.Free;
  end;
end;

begin
  AssignFile(f, 'readings.dat');
  Rewrite(f);
  for i := 1 to 3 do
    Write(f, Reading(i, i * 1.5, i * 100));
  writeLn('written: ' + IntToStr(FileSize(f)) + ' records, at ' + IntToStr(FilePos(f)));
  CloseFile(f);

  Reset(f);
  while not Eof(f) do
  begin
    Read(f, r);
    writeLn(Format('%d %.1f %d', [r.Channel, r.Value, r.Count]));
  end;
  { Over the second record, then one more at the end. }
  Seek(f, 1);
  Write(f, Reading(9, -0.25, 7));
  Seek(f, FileSize(f));
  Write(f, Reading(4, 6, 400));
  Seek(f, 1);
  Read(f, r);
  writeLn(Format('record 1: %d %.2f %d, now at %d of %d', [r.Channel, r.Value, r.Count, FilePos(f), FileSize(f)]));
  CloseFile(f);

  { The bytes on disk: the Byte, 7 bytes of gap, the Double, the Integer, 4 of gap; packed,
    no gaps. }
  AssignFile(f, 'one.dat');
  Rewrite(f);
  Write(f, Reading(1, 1.5, 258));
  CloseFile(f);
  writeLn('aligned: ' + Bytes('one.dat'));
  AssignFile(g, 'packed.dat');
  Rewrite(g);
  p.Channel := 2;
  p.Value := -2;
  p.Ok := True;
  Write(g, p, p);
  CloseFile(g);
  writeLn('packed: ' + Bytes('packed.dat'));
  Reset(g);
  Seek(g, 1);
  p.Channel := 0;
  Read(g, p);
  writeLn('packed back: ' + IntToStr(p.Channel) + ' ' + FloatToStr(p.Value) + ' ' + BoolToStr(p.Ok, True));
  CloseFile(g);

  { An enumeration, a static array and a nested record, each where it lies in memory. }
  x.Kind := kC;
  x.Values[1] := 1;
  x.Values[2] := 2;
  x.Values[3] := $0304;
  x.Inner.Flag := True;
  x.Inner.Letter := 'z';
  AssignFile(e, 'samples.dat');
  Rewrite(e);
  Write(e, x);
  Reset(e);
  Read(e, y);
  CloseFile(e);
  writeLn('sample: ' + Bytes('samples.dat') + ', back: ' + IntToStr(Ord(y.Kind)) + ' ' + IntToStr(y.Values[3]) + ' ' +
    BoolToStr(y.Inner.Flag, True) + ' ' + y.Inner.Letter + ', SizeOf ' + IntToStr(SizeOf(TSample)));

  AssignFile(h, 'numbers.dat');
  Rewrite(h);
  for i := 1 to 4 do Write(h, i * i);
  Reset(h);
  n := Total(h);
  writeLn('sum: ' + IntToStr(n) + ', bytes: ' + Bytes('numbers.dat'));

  { Errors: EInOutError with Object Pascal's codes, or IOResult where checks are off. }
  try
    Read(h, i);
  except
    on E: EInOutError do writeLn(IntToStr(E.ErrorCode) + ' ' + E.Message);
  end;
  try
    Seek(h, -1);
  except
    on E: EInOutError do writeLn(IntToStr(E.ErrorCode) + ' ' + E.Message);
  end;
  CloseFile(h);
  try
    FileSize(h);
  except
    on E: EInOutError do writeLn(IntToStr(E.ErrorCode) + ' ' + E.Message);
  end;
  {$I-}
  AssignFile(h, 'missing.dat');
  Reset(h);
  writeLn('missing: ' + IntToStr(IOResult));
  AssignFile(h, 'numbers.dat');
  Reset(h);
  Seek(h, 4);
  Read(h, i);
  writeLn('past the end: ' + IntToStr(IOResult));
  CloseFile(h);
  Erase(h);
  writeLn('erased: ' + IntToStr(IOResult) + ' ' + BoolToStr(FileExists('numbers.dat'), True));
  {$I+}
end.

(* output
written: 3 records, at 3
1 1.5 100
2 3.0 200
3 4.5 300
record 1: 9 -0.25 7, now at 2 of 4
aligned: 0100000000000000000000000000F83F0201000000000000
packed: 0200000000000000C0010200000000000000C001
packed back: 2 -2 True
sample: 0200010002000403017A, back: 2 772 True z, SizeOf 10
sum: 30, bytes: 01000000040000000900000010000000
100 Read beyond end of file "numbers.dat": it has 4 records
131 Seek before the start of "numbers.dat": record -1
103 File not open: "numbers.dat"
missing: 2
past the end: 100
erased: 0 False
*)
