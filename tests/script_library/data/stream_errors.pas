{ Stream failures: the Classes unit's exception classes with the system's reason, and
  buffers that cannot hold what is asked of them. }
var
  fs: TFileStream;
  m: TMemoryStream;
  b: array[1..4] of Byte;
  s: string;
  step: Integer;

begin
  m := TMemoryStream.Create;
  m.WriteBuffer(b, 2);
  for step := 1 to 8 do
    try
      case step of
        1: fs := TFileStream.Create('missing.bin', fmOpenRead);
        2: begin ForceDirectories('folder'); fs := TFileStream.Create('folder', fmCreate); end;
        3: begin m.Position := 0; m.ReadBuffer(b, 4); end;
        4: m.Read(b, 5);
        5: begin
             fs := TFileStream.Create('ro.bin', fmCreate);
             fs.Free;
             fs := TFileStream.Create('ro.bin', fmOpenRead);
             fs.WriteBuffer(b, 1);
           end;
        6: begin s := ''; m.WriteBuffer(s[1], 1); end;
        7: begin fs := TFileStream.Create('ro.bin', fmCreate or fmExclusive); end;
        8: begin m.Free; m.Position := 0; end;
      end;
      writeLn(IntToStr(step) + ': no error');
    except
      on E: Exception do writeLn(IntToStr(step) + ': ' + E.ClassName + ': ' + E.Message);
    end;
  fs.Free;
end.

(* output
1: EFOpenError: Cannot open file "missing.bin". No such file or directory
2: EFCreateError: Cannot create file "folder". Is a directory
3: EReadError: Stream read error
4: ERangeError: TStream.Read: argument 2 (Count): 5 bytes do not fit in the buffer, which holds 4
5: EWriteError: Stream write error
6: ERangeError: Range check error: index 1 is outside 1..0
7: EFCreateError: Cannot create file "ro.bin". File exists
8: EAccessViolation: Access to a freed object: the stream was freed
*)
