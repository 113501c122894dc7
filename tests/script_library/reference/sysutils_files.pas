program SysUtilsFiles;
{ Folders searched with FindFirst and FindNext, names gathered in a sorted list since
  folders list their names in no set order; file dates, attributes, folders made and
  removed. Files are made in the folder the program runs in. }
uses SysUtils, Classes, DateUtils;
// on Windows line 18 reads: C: \\server\share []
// because Windows names have drives, which Free Pascal on Linux does not take apart.
var
  f: TextFile;
  names: TStringList;
  sr: TSearchRec;
  r, age: Integer;
  dt: TDateTime;

procedure MakeFile(const Name, Text: string);
begin
  AssignFile(f, Name);
  Rewrite(f);
  Write(f, Text);
  CloseFile(f);
end;

procedure Search(const Mask: string; Attr: Integer);
var
  kind: string;
begin
  names.Clear;
  r := FindFirst(Mask, Attr, sr);
  while r = 0 do
  begin
    if sr.Attr and faDirectory <> 0 then kind := '<dir>' else kind := IntToStr(sr.Size);
    names.Add(sr.Name + ' ' + kind);
    r := FindNext(sr);
  end;
  FindClose(sr);
  names.Sort;
  WriteLn(Mask, ' [', names.CommaText, ']');
end;

begin
  names := TStringList.Create;
  try
    MakeFile('alpha.txt', 'first');
    MakeFile('beta.txt', 'second file');
    MakeFile('gamma.dat', 'xyz');
    ForceDirectories('logs');
    MakeFile('logs/run1.log', '1');
    MakeFile('logs/run22.log', '22');

    Search('*.txt', faAnyFile);
    Search('*', faAnyFile);
    Search('*', 0);
    Search('*.dat', faAnyFile);
    Search('logs/*.log', faAnyFile);
    Search('logs/run?.log', faAnyFile);
    WriteLn(FindFirst('*.none', faAnyFile, sr) <> 0);
    FindClose(sr);

    // Dates: a DOS date-time keeps seconds in twos.
    dt := EncodeDateTime(2024, 3, 9, 14, 25, 36, 0);
    WriteLn(FileSetDate('alpha.txt', DateTimeToFileDate(dt)));
    age := FileAge('alpha.txt');
    WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss', FileDateToDateTime(age)));
    WriteLn(FileAge('none.txt'));
    if FindFirst('alpha.txt', faAnyFile, sr) = 0 then
      WriteLn(sr.Name, ' ', sr.Size, ' ', sr.Time = age);
    FindClose(sr);

    // Attributes.
    WriteLn(FileGetAttr('logs') and faDirectory <> 0, ' ', FileGetAttr('alpha.txt') and faDirectory <> 0);
    WriteLn(FileIsReadOnly('alpha.txt'), ' ', FileGetAttr('none.txt'));

    // Folders.
    WriteLn(CreateDir('made'), ' ', CreateDir('made'), ' ', DirectoryExists('made'));
    WriteLn(RemoveDir('logs'), ' ', RemoveDir('made'), ' ', DirectoryExists('made'));
    WriteLn(DeleteFile('logs/run1.log'), ' ', DeleteFile('logs/run22.log'), ' ', RemoveDir('logs'));
    Search('*', faDirectory);

    WriteLn(ExtractFileDrive('C:\data\x.txt'), ' ', ExtractFileDrive('\\server\share\dir\f.txt'), ' [',
      ExtractFileDrive('data/x.txt'), ']');
  finally
    names.Free;
  end;
end.
