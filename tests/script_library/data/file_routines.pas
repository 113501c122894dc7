{ SysUtils' file routines beside the search: dates (DOS date-times, FileAge, FileSetDate),
  attributes and read-only, folders made and removed, FileSearch, and the name routines.
  Delimiters the routines add are the system's, so names are shown with '/'. }
var
  f: TextFile;
  dt: TDateTime;
  dos, dos2050: Integer;
  sr: TSearchRec;

function Slashed(const S: string): string;
begin
  Result := StringReplace(S, '\', '/', [rfReplaceAll]);
end;

function Yes(B: Boolean): string;
begin
  Result := BoolToStr(B, True);
end;

begin
  AssignFile(f, 'data.txt');
  Rewrite(f);
  Write(f, 'hello');
  CloseFile(f);
  ForceDirectories('sub/deeper');
  AssignFile(f, 'sub/inner.txt');
  Rewrite(f);
  CloseFile(f);

  // DOS date-times count seconds in twos and hold the years 1980..2107.
  dos := DateTimeToFileDate(EncodeDateTime(2021, 6, 15, 10, 20, 31, 500));
  writeLn('dos: ' + IntToHex(dos, 8) + ' ' + FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', FileDateToDateTime(dos)));
  dos2050 := DateTimeToFileDate(EncodeDateTime(2050, 1, 2, 3, 4, 6, 0));
  writeLn('2050: ' + IntToStr(dos2050) + ' ' + FormatDateTime('yyyy-mm-dd hh:nn:ss', FileDateToDateTime(dos2050)));
  try
    FileDateToDateTime(dos + 16);  // 62 seconds
  except
    on E: EConvertError do writeLn('no DOS date: ' + E.ClassName);
  end;
  writeLn('outside: ' + IntToStr(DateTimeToFileDate(EncodeDate(1979, 12, 31))) + ' ' +
    IntToStr(DateTimeToFileDate(EncodeDate(2108, 1, 1))) + ' ' + IntToStr(DateTimeToFileDate(EncodeDate(1980, 1, 1))));

  // A file's date set and read back, by every route.
  writeLn('set: ' + IntToStr(FileSetDate('data.txt', dos)) + ' ' + IntToStr(FileSetDate('missing.txt', dos)) + ' ' +
    IntToStr(FileSetDate('data.txt', 0)));
  writeLn('age: ' + Yes(FileAge('data.txt') = dos) + ' ' + IntToStr(FileAge('missing.txt')) + ' ' + IntToStr(FileAge('sub')));
  if FileAge('data.txt', dt) then writeLn('age as date: ' + FormatDateTime('yyyy-mm-dd hh:nn:ss', dt));
  dt := 1;
  writeLn('no age: ' + Yes(FileAge('missing.txt', dt)) + ' ' + Yes(FileAge('sub', dt)) + ' ' + FloatToStr(dt));
  if FindFirst('DATA.TXT', faAnyFile, sr) = 0 then
    writeLn('found: ' + sr.Name + ' ' + Yes(sr.Time = dos) + ' ' + FormatDateTime('yyyy-mm-dd hh:nn:ss', sr.TimeStamp));
  FindClose(sr);

  // Attributes: read-only and folders; a missing file's are -1, so it reads as read-only.
  writeLn('attr: ' + IntToStr(FileGetAttr('data.txt')) + ' ' + IntToStr(FileGetAttr('sub')) + ' ' +
    IntToStr(FileGetAttr('missing.txt')));
  writeLn('read-only: ' + Yes(FileSetReadOnly('data.txt', True)) + ' ' + Yes(FileIsReadOnly('data.txt')) + ' ' +
    IntToStr(FileGetAttr('data.txt')) + ' ' + Yes(FileIsReadOnly('missing.txt')) + ' ' +
    Yes(FileSetReadOnly('missing.txt', True)));
  writeLn('set attr: ' + IntToStr(FileSetAttr('data.txt', faArchive)) + ' ' + Yes(FileIsReadOnly('data.txt')) + ' ' +
    IntToStr(FileSetAttr('missing.txt', 0)) + ' ' + IntToStr(FileSetAttr('data.txt', faReadOnly or faArchive)) + ' ' +
    IntToStr(FileGetAttr('data.txt')));
  FileSetReadOnly('data.txt', False);
  writeLn('folder: ' + Yes(FileSetReadOnly('sub', True)) + ' ' + IntToStr(FileSetAttr('sub', faReadOnly)) + ' ' +
    Yes(CreateDir('sub/still')) + ' ' + Yes(RemoveDir('sub/still')));
  writeLn('writable again: ' + Yes(not FileIsReadOnly('data.txt')));

  // Folders: CreateDir makes one level, RemoveDir takes only an empty folder.
  writeLn('create: ' + Yes(CreateDir('new')) + ' ' + Yes(CreateDir('new')) + ' ' + Yes(CreateDir('no/such')) + ' ' +
    Yes(CreateDir('')) + ' ' + Yes(DirectoryExists('new')));
  writeLn('remove: ' + Yes(RemoveDir('sub')) + ' ' + Yes(RemoveDir('data.txt')) + ' ' + Yes(RemoveDir('new')) + ' ' +
    Yes(RemoveDir('new')) + ' ' + Yes(DirectoryExists('new')) + ' ' + Yes(RemoveDir('')));

  // FileSearch: the name itself, then each folder of the list in turn.
  writeLn('search: ' + Slashed(FileSearch('inner.txt', 'missing;;sub\deeper;sub')) + ' | ' + FileSearch('data.txt', 'sub') +
    ' | ' + FileSearch('nothing.txt', 'sub;.') + ' | ' + FileSearch('deeper', 'sub'));

  // Names.
  writeLn('drive: ' + ExtractFileDrive('C:\data\x.txt') + ' ' + ExtractFileDrive('\\server\share\dir\f.txt') + ' ' +
    ExtractFileDrive('\\server\share') + ' [' + ExtractFileDrive('data\x.txt') + '] [' + ExtractFileDrive('/home/x') + ']');
  writeLn('relative: ' + Slashed(ExtractRelativePath('C:\a\b\', 'C:\a\c\f.txt')) + ' ' +
    Slashed(ExtractRelativePath('C:\A\b\x.ini', 'c:\a\B\sub\f.txt')) + ' ' +
    Slashed(ExtractRelativePath('C:\a\', 'D:\a\f.txt')) + ' ' + Slashed(ExtractRelativePath('data/', 'other/f.txt')) + ' ' +
    Slashed(ExtractRelativePath('C:\a\b', 'C:\a\f.txt')));
  writeLn('short: ' + ExtractShortPathName('data.txt') + ' [' + ExtractShortPathName('missing.txt') + ']');
  writeLn('change path: ' + Slashed(ChangeFilePath('C:\a\f.txt', 'D:\b')) + ' ' + Slashed(ChangeFilePath('f.txt', 'D:\b\')) +
    ' ' + Slashed(ChangeFilePath('a/f.txt', '')));
  writeLn('backslash: ' + Slashed(IncludeTrailingBackslash('dir')) + ' ' + IncludeTrailingBackslash('dir\') + ' ' +
    ExcludeTrailingBackslash('dir\') + ' ' + ExcludeTrailingBackslash('dir') + ' [' + Slashed(IncludeTrailingBackslash('')) + ']');
  writeLn('unc: ' + Yes(ExpandUNCFileName('data.txt') = ExpandFileName('data.txt')));

  // The system's: the environment and the current folder's disk.
  writeLn('environment: [' + GetEnvironmentVariable('KELMO_SURELY_NOT_SET') + '] ' + Yes(GetEnvironmentVariable('PATH') <> ''));
  writeLn('disk: ' + Yes(DiskSize(0) > 0) + ' ' + Yes((DiskFree(0) >= 0) and (DiskFree(0) <= DiskSize(0))));
end.

(* output
dos: 52CF528F 2021-06-15 10:20:30.000
2050: -1943922557 2050-01-02 03:04:06
no DOS date: EConvertError
outside: 0 0 2162688
set: 0 2 87
age: True -1 -1
age as date: 2021-06-15 10:20:30
no age: False False 1
found: data.txt True 2021-06-15 10:20:30
attr: 32 16 -1
read-only: True True 33 True False
set attr: 0 False 2 0 33
folder: True 0 True True
writable again: True
create: True False False False True
remove: False False True False False False
search: sub/inner.txt | data.txt |  | 
drive: C: \\server\share \\server\share [] []
relative: ../c/f.txt sub/f.txt D:/a/f.txt ../other/f.txt f.txt
short: data.txt []
change path: D:/b/f.txt D:/b/f.txt /f.txt
backslash: dir/ dir\ dir dir [/]
unc: True
environment: [] True
disk: True True
*)
