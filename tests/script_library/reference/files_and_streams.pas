program FilesAndStreams;
{ Text files and streams: a run's readings written as text, read back, copied through
  memory and a file stream. Files are made in the folder the program runs in. }
uses SysUtils, Classes;
var
  f: TextFile;
  line: string;
  x, sum: Double;
  n, i: Integer;
  fs: TFileStream;
  ms: TMemoryStream;
  ss: TStringStream;
  buf: array[0..7] of Byte;
  w: Integer;
begin
  AssignFile(f, 'readings.txt');
  Rewrite(f);
  WriteLn(f, 'Ur Ir');
  for i := 1 to 3 do WriteLn(f, i * 1.5:6:2, ' ', i);
  Write(f, 'last');
  CloseFile(f);
  Append(f);
  WriteLn(f, ' line');
  CloseFile(f);
  Reset(f);
  ReadLn(f, line);
  WriteLn('[', line, ']');
  sum := 0;
  n := 0;
  for i := 1 to 3 do
  begin
    Read(f, x);
    ReadLn(f, w);
    sum := sum + x;
    n := n + w;
  end;
  ReadLn(f, line);
  WriteLn(sum:0:2, ' ', n, ' [', line, '] ', Eof(f));
  CloseFile(f);
  WriteLn(FileExists('readings.txt'), ' ', FileExists('none.txt'));
  try
    AssignFile(f, 'none.txt');
    Reset(f);
    WriteLn('opened');
  except
    on E: EInOutError do WriteLn('EInOutError');
  end;

  ss := TStringStream.Create('0123456789');
  try
    WriteLn(ss.Size, ' ', ss.Position, ' ', ss.DataString);
    ss.Position := 2;
    FillChar(buf, SizeOf(buf), 0);
    WriteLn(ss.Read(buf, 4), ' ', buf[0], ' ', buf[3], ' ', ss.Position);
    WriteLn(ss.Seek(-3, soFromEnd), ' ', ss.Read(buf, SizeOf(buf)), ' ', buf[0]);
    ss.WriteString('AB');
    WriteLn(ss.DataString, ' ', ss.Size);
  finally
    ss.Free;
  end;

  ms := TMemoryStream.Create;
  try
    w := 258;
    ms.WriteBuffer(w, SizeOf(w));
    x := 2.5;
    ms.WriteBuffer(x, SizeOf(x));
    WriteLn(ms.Size, ' ', ms.Position);
    ms.Position := 0;
    w := 0;
    x := 0;
    ms.ReadBuffer(w, SizeOf(w));
    ms.ReadBuffer(x, SizeOf(x));
    WriteLn(w, ' ', x:0:1);
    ms.SaveToFile('block.bin');
  finally
    ms.Free;
  end;
  fs := TFileStream.Create('block.bin', fmOpenRead or fmShareDenyWrite);
  try
    WriteLn(fs.Size);
    fs.ReadBuffer(buf, 2);
    WriteLn(buf[0], ' ', buf[1]);
  finally
    fs.Free;
  end;
  DeleteFile('block.bin');
  WriteLn(FileExists('block.bin'));
  AssignFile(f, 'readings.txt');
  Erase(f);
  WriteLn(FileExists('readings.txt'));
end.
