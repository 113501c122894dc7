{ Text file errors are EInOutError with a text that names the file and says why. Reading
  at the end is no error, as in Object Pascal: 0, '' and #26, with Eof to test for it. }
var
  f, never: TextFile;
  s: string;
  n: Integer;
  x: Double;
  c: Char;

procedure Attempt(const What: string; Step: Integer);
begin
  try
    case Step of
      1: Reset(never);
      2: begin AssignFile(f, 'missing.txt'); Reset(f); end;
      3: Append(f);
      4: begin AssignFile(f, 'out.txt'); Rewrite(f); WriteLn(f, 'abc 12'); ReadLn(f, s); end;
      5: begin CloseFile(f); Reset(f); WriteLn(f, 'more'); end;
      6: begin ReadLn(f, s); ReadLn(f, s); writeLn('a line past the end: ''' + s + ''''); end;
      7: begin Reset(f); Read(f, n); end;
      8: begin CloseFile(f); CloseFile(f); end;
      9: Eof(f);
      10: begin Rewrite(f); WriteLn(f, '1.5x'); CloseFile(f); Reset(f); Read(f, x); end;
      11: begin
            Reset(f); ReadLn(f); n := 5; c := 'a'; Read(f, n, c);
            writeLn('a number and a character past the end: ' + IntToStr(n) + ' #' + IntToStr(Ord(c)));
          end;
      12: begin AssignFile(f, 'dir'); ForceDirectories('dir'); Rewrite(f); end;
    end;
    writeLn(What + ': no error');
  except
    on E: EInOutError do writeLn(What + ': ' + E.ClassName + ': ' + E.Message);
  end;
end;

begin
  Attempt('unassigned', 1);
  Attempt('missing', 2);
  Attempt('append to missing', 3);
  Attempt('read while writing', 4);
  Attempt('write after Reset', 5);
  Attempt('read past the end', 6);
  Attempt('not a number', 7);
  Attempt('closed twice', 8);
  Attempt('eof of a closed file', 9);
  Attempt('not a float', 10);
  Attempt('number past the end', 11);
  Attempt('a folder', 12);
  { A file left open is closed when the script ends: what it wrote is kept. }
  AssignFile(f, 'left_open.txt');
  Rewrite(f);
  WriteLn(f, 'written');
end.

(* output
unassigned: EInOutError: File not assigned: AssignFile names the file first
missing: EInOutError: Cannot open file "missing.txt". No such file or directory
append to missing: EInOutError: Cannot open file "missing.txt". No such file or directory
read while writing: EInOutError: File not open for input: "out.txt" was opened for writing
write after Reset: EInOutError: File not open for output: "out.txt" was opened with Reset
a line past the end: ''
read past the end: no error
not a number: EInOutError: Invalid numeric input in "out.txt": 'abc'
closed twice: EInOutError: File not open: "out.txt"
eof of a closed file: EInOutError: File not open: "out.txt"
not a float: EInOutError: Invalid numeric input in "out.txt": '1.5x'
a number and a character past the end: 0 #26
number past the end: no error
a folder: EInOutError: Cannot create file "dir". Is a directory
*)
