{ With I/O checks off (directive I-) a failing text file routine raises nothing: IOResult gives
  its code once (then 0), and until it is taken the text file routines do nothing, Eof
  giving True. With checks on, EInOutError carries the same code in ErrorCode, and a code
  left pending is raised by the next routine. The switch holds from where it stands. }
var
  f, g: TextFile;
  s: string;
  n: Integer;
  e: Boolean;

procedure Show(const What: string);
begin
  writeLn(What + ': ' + IntToStr(IOResult));
end;

procedure Checked(const What: string; Step: Integer);
begin
  try
    case Step of
      1: begin AssignFile(f, 'missing.txt'); Reset(f); end;
      2: begin AssignFile(f, 'no_folder/x.txt'); Rewrite(f); end;
      3: begin AssignFile(f, 'out.txt'); Rewrite(f); ReadLn(f, s); end;
      4: begin CloseFile(f); CloseFile(f); end;
      5: begin Reset(g); end;
      6: begin AssignFile(f, 'numbers.txt'); Reset(f); Read(f, n); end;
      7: begin CloseFile(f); Reset(f); WriteLn(f, 'x'); end;
    end;
    writeLn(What + ': no error');
  except
    on E: EInOutError do writeLn(What + ': ' + IntToStr(E.ErrorCode) + ' ' + E.Message);
  end;
end;

{ Written where checks are off, it runs unchecked wherever it is called from. }
{$I-}
procedure Quiet;
begin
  Reset(g);
end;
{$I+}

begin
  Quiet;
  Show('routine written unchecked');
  AssignFile(f, 'numbers.txt');
  Rewrite(f);
  WriteLn(f, 'abc 12');
  WriteLn(f, '7');
  CloseFile(f);

  {$I-}
  AssignFile(f, 'missing.txt');
  Reset(f);
  e := Eof(f);
  ReadLn(f, s);
  Show('missing file');
  writeLn('Eof while pending: ' + BoolToStr(e, True));
  Show('taken');
  Reset(g);
  Show('not assigned');
  AssignFile(f, 'no_folder/x.txt');
  Rewrite(f);
  Show('missing folder');
  CloseFile(f);
  Show('closed file');
  AssignFile(f, 'numbers.txt');
  Reset(f);
  Read(f, n);
  Show('not a number');
  ReadLn(f);
  ReadLn(f, n);
  Show('the next line');
  writeLn('read: ' + IntToStr(n));
  WriteLn(f, 'x');
  Show('written to input');
  CloseFile(f);
  Append(f);
  ReadLn(f, s);
  Show('read from output');
  { Pending: the next routines do nothing, the file stays open for writing. }
  Reset(g);
  WriteLn(f, 'skipped');
  CloseFile(f);
  Show('first code kept');
  CloseFile(f);
  Show('closed');
  Reset(f);
  while not Eof(f) do
  begin
    ReadLn(f, s);
    writeLn('line: ' + s);
  end;
  CloseFile(f);
  Show('read back');
  ForceDirectories('folder');
  AssignFile(f, 'folder');
  Reset(f);
  Show('a folder');
  AssignFile(f, 'numbers.txt');
  Erase(f);
  Show('erased');
  Erase(f);
  Show('erased again');
  Reset(f);
  {$I+}
  { A code left pending: the next checked routine raises it instead of running. }
  AssignFile(f, 'out.txt');
  try
    Rewrite(f);
  except
    on E: EInOutError do writeLn('pending raised: ' + IntToStr(E.ErrorCode) + ' ' + E.Message);
  end;
  Show('after it');
  Checked('missing', 1);
  Checked('missing folder', 2);
  Checked('read from output', 3);
  Checked('closed twice', 4);
  Checked('not assigned', 5);
  AssignFile(f, 'numbers.txt');
  Rewrite(f);
  WriteLn(f, 'abc');
  CloseFile(f);
  Checked('not a number', 6);
  Checked('written to input', 7);
  (*$IOCHECKS OFF*)
  Reset(g);
  {$IOCHECKS ON}
  Show('long form');
  {$I-,R+} Reset(g); {$R-,I+}
  Show('listed');
  // {$I-} in a line comment is no directive, nor in a string:
  writeLn('{$I-}');
  try
    Reset(g);
  except
    on E: EInOutError do writeLn('still checked: ' + IntToStr(E.ErrorCode));
  end;
  try
    raise EInOutError.Create('own');
  except
    on E: EInOutError do
    begin
      E.ErrorCode := 999;
      writeLn('own: ' + IntToStr(E.ErrorCode) + ' ' + E.Message);
    end;
  end;
end.

(* output
routine written unchecked: 102
missing file: 2
Eof while pending: True
taken: 0
not assigned: 102
missing folder: 3
closed file: 103
not a number: 106
the next line: 0
read: 7
written to input: 105
read from output: 104
first code kept: 102
closed: 0
line: abc 12
line: 7
read back: 0
a folder: 5
erased: 0
erased again: 2
pending raised: 2 File not found
after it: 0
missing: 2 Cannot open file "missing.txt". No such file or directory
missing folder: 3 Cannot create file "no_folder/x.txt". No such file or directory
read from output: 104 File not open for input: "out.txt" was opened for writing
closed twice: 103 File not open: "out.txt"
not assigned: 102 File not assigned: AssignFile names the file first
not a number: 106 Invalid numeric input in "numbers.txt": 'abc'
written to input: 105 File not open for output: "numbers.txt" was opened with Reset
long form: 102
listed: 102
{$I-}
still checked: 102
own: 999 own
*)
