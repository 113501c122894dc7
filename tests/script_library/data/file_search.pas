{ FindFirst, FindNext and FindClose over a small tree made in the script's fresh folder:
  masks as Windows matches them (without regard to case, '?' matching nothing at a dot or
  the end, '*.' the names without an extension), '.' and '..' first and then the names in
  NTFS's order, the attributes a search takes, and Windows' error codes. }
var
  sr: TSearchRec;

procedure MakeFile(const Name, Text: string);
var
  f: TextFile;
begin
  AssignFile(f, Name);
  Rewrite(f);
  Write(f, Text);
  CloseFile(f);
end;

function Flags(Attr: Integer): string;
begin
  Result := '';
  if Attr and faDirectory <> 0 then Result := Result + 'D';
  if Attr and faReadOnly <> 0 then Result := Result + 'R';
  if Attr and faArchive <> 0 then Result := Result + 'A';
end;

procedure List(const Mask: string; Attr: Integer);
var
  r: Integer;
  line: string;
begin
  line := Mask + ':';
  r := FindFirst(Mask, Attr, sr);
  while r = 0 do
  begin
    line := line + ' ' + sr.Name;
    if sr.Attr and faDirectory = 0 then line := line + '(' + IntToStr(sr.Size) + Flags(sr.Attr) + ')'
    else line := line + '(' + Flags(sr.Attr) + ')';
    r := FindNext(sr);
  end;
  FindClose(sr);
  writeLn(line + ' -> ' + IntToStr(r));
end;

var
  r, n: Integer;
  copy, fresh: TSearchRec;
begin
  MakeFile('data.txt', 'hello');
  MakeFile('Data2.TXT', 'hi');
  MakeFile('notes.md', '# notes');
  MakeFile('readme', 'read me');
  MakeFile('Ёлка.txt', 'ёлка');
  ForceDirectories('sub');
  ForceDirectories('empty');
  MakeFile('sub/inner.txt', '1234567890');
  FileSetReadOnly('notes.md', True);

  List('*', faAnyFile);
  List('*', 0);
  List('*.*', faDirectory);
  List('*.TXT', 0);
  List('*.', faDirectory);
  List('data?.txt', faAnyFile);
  List('?????', faAnyFile);
  List('sub\*.txt', faAnyFile);
  List('sub/*', faDirectory);
  List('SUB', faDirectory);
  List('SUB', 0);
  List('*.none', faAnyFile);
  List('missing\*', faAnyFile);
  List('empty\*', 0);
  List('empty\*', faDirectory);

  // A copy of the record shares its search, as copies of a Windows handle do.
  r := FindFirst('*.txt', faReadOnly, sr);
  copy := sr;
  FindNext(copy);
  FindNext(sr);
  writeLn('shared: ' + IntToStr(r) + ' ' + sr.Name + ' ' + IntToStr(sr.ExcludeAttr));
  FindClose(sr);
  writeLn('after FindClose: ' + IntToStr(FindNext(sr)) + ', the copy: ' + IntToStr(FindNext(copy)) + ' ' + copy.Name);
  n := 0;
  while FindNext(copy) = 0 do Inc(n);
  writeLn('the copy ends: ' + IntToStr(FindNext(copy)) + ' after ' + IntToStr(n));
  FindClose(copy);
  FindClose(copy);
  writeLn('never opened: ' + IntToStr(FindNext(fresh)));
end.

(* output
*: .(D) ..(D) data.txt(5A) Data2.TXT(2A) empty(D) notes.md(7RA) readme(7A) sub(D) Ёлка.txt(4A) -> 18
*: data.txt(5A) Data2.TXT(2A) notes.md(7RA) readme(7A) Ёлка.txt(4A) -> 18
*.*: .(D) ..(D) data.txt(5A) Data2.TXT(2A) empty(D) notes.md(7RA) readme(7A) sub(D) Ёлка.txt(4A) -> 18
*.TXT: data.txt(5A) Data2.TXT(2A) Ёлка.txt(4A) -> 18
*.: .(D) ..(D) empty(D) readme(7A) sub(D) -> 18
data?.txt: data.txt(5A) Data2.TXT(2A) -> 18
?????: empty(D) sub(D) -> 18
sub\*.txt: inner.txt(10A) -> 18
sub/*: .(D) ..(D) inner.txt(10A) -> 18
SUB: sub(D) -> 18
SUB: -> 18
*.none: -> 2
missing\*: -> 3
empty\*: -> 18
empty\*: .(D) ..(D) -> 18
shared: 0 Ёлка.txt 30
after FindClose: 6, the copy: 18 Data2.TXT
the copy ends: 18 after 0
never opened: 6
*)
